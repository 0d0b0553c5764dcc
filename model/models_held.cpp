#include "model/models_held.h"

#include <algorithm>
#include <string>

#include "model/state.h"

namespace quillon {

namespace {

// The slots past the end of MODELS are none to walk.
int lastSlot() { return std::min(total_models, static_cast<int>(MODELS.size()) - 1); }

// Each model by ModelName(), its place with the number it was read under
// beside it: "model 48 (read as model 3) holds no atoms", "model 3, model 48
// (read as model 5) hold no atoms".
void sayWithoutAtoms(int first, int last, const char* tag, std::FILE* out) {
    std::string empty;
    int count = 0;
    for (int m = std::max(first, 1); m <= last; ++m)
        if (!ModelHasAtoms(m)) empty += (count++ ? ", " : "") + ModelName(m);
    if (count > 0)
        std::fprintf(out, "  > %s: %s hold%s no atoms: left out\n", tag, empty.c_str(), count > 1 ? "" : "s");
}

std::vector<int> withAtoms(int first, int last) {
    std::vector<int> held;
    for (int m = std::max(first, 1); m <= last; ++m)
        if (ModelHasAtoms(m)) held.push_back(m);
    return held;
}

}  // namespace

std::vector<int> ModelsWithAtoms() { return withAtoms(1, lastSlot()); }

void SayModelsWithoutAtomsLeftOut(const char* tag, std::FILE* out) { sayWithoutAtoms(1, lastSlot(), tag, out); }

std::vector<int> ModelsMeasured(const char* tag, std::FILE* out) { return ModelsMeasuredIn(1, total_models, tag, out); }

std::vector<int> ModelsMeasuredIn(int first, int last, const char* tag, std::FILE* out) {
    last = std::min(last, static_cast<int>(MODELS.size()) - 1);
    sayWithoutAtoms(first, last, tag, out);
    return withAtoms(first, last);
}

int NumberReadAs(int slot) {
    return slot >= 0 && static_cast<size_t>(slot) < MODELS.size() ? MODELS[slot].modelNumber : kNoModelNumber;
}

std::string ReadAsNote(int slot) {
    const int read = NumberReadAs(slot);
    return read != slot && read != kNoModelNumber ? " (read as model " + std::to_string(read) + ")" : "";
}

std::string ModelName(int slot) { return "model " + std::to_string(slot) + ReadAsNote(slot); }

ModelSlots EveryModelSlot(int first) { return ModelSlots(std::max(first, 0), lastSlot() + 1); }

ModelSlots EveryModelSlotAndAverage(int first) {
    return ModelSlots(std::max(first, 0), std::min(AverageModel, static_cast<int>(MODELS.size()) - 1) + 1);
}

}  // namespace quillon
