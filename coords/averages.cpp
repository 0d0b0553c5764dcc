#include "coords/averages.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "structure/model_info.h"
#include "model/atom_classes.h"
#include "model/atom_index.h"
#include "model/models_held.h"
#include "model/resolve.h"
#include "model/state.h"
#include "structure/superposition.h"

namespace quillon {

namespace {

// Warnings about atoms missing from a selected model: a few per run, so
// that an ensemble of differing models does not flood the screen.
int selectedMisses = 0;
const ResetHook forgetSelectedMisses(ResetScope::StartUpOnly, [] { selectedMisses = 0; });

const char* classOfWord(const char* word) {
    switch (word ? word[0] : '\0') {
        case 'a':
        case 'A': return "all";
        case 'h':
        case 'H': return "heavy";
        case 't':
        case 'T': return "trace";
        default: return "backbone";
    }
}

bool inClass(const char* cls, const PDBRecord& a) {
    if (std::strcmp(cls, "backbone") == 0) return std::strstr(a.atomClass.c_str(), "backbone") != nullptr;
    if (std::strcmp(cls, "heavy") == 0) return NotHydrogenType(a);
    if (std::strcmp(cls, "trace") == 0) return std::strcmp(a.atomName.c_str(), " CA ") == 0;
    return true;
}

// The average slot as a copy of the reference, with room for it.
ModelRecord& startAverageFrom(int reference) {
    if (AverageModel < total_models + 1) AverageModel = total_models + 1;
    AllocateModels(AverageModel, AverageModel + 1);
    do_copy_model(reference, AverageModel);
    return MODELS[AverageModel];
}

// Coordinates summed over the models that hold an atom.
struct Sum {
    double xyz[3] = {0, 0, 0};
    int count = 0;
    void add(const PDBRecord& a) {
        for (int c = 0; c < 3; ++c) xyz[c] += a.xyz[c];
        ++count;
    }
    // The mean into the atom of the average; an atom no model holds keeps
    // the reference's coordinates.
    bool storeIn(PDBRecord& a) const {
        a.written = 0;
        if (count == 0) return false;
        for (int c = 0; c < 3; ++c) a.xyz[c] = a.xyzWork[c] = static_cast<float>(xyz[c] / count);
        return true;
    }
};

// The average model numbered and centred as the models it was made from: on
// the centre of its atoms of the class when one is given.
void finishAverage(int centreMode, const char* atomClass = nullptr) {
    ModelRecord& avg = MODELS[AverageModel];
    avg.modelNumber = avg.serial = AverageModel;
    ModelAtomsChanged(AverageModel);
    key_model = AverageModel;
    CenterMass(centreMode);
    if (atomClass) CentreOnFittedAtoms(AverageModel, atomClass);
    key_model = 1;
}

void reportNoModelHolds(const char* who, const PDBRecord& a) {
    std::fprintf(stderr, " *** %s(): no model holds %s%d [%s]: kept as in the reference\n", who, a.resName.c_str(),
                 a.resNum, a.atomName.c_str());
}

}  // namespace

int do_average_coords(const char* classWord) {
    const char* cls = classOfWord(classWord);
    if (OntoModel < 1 || OntoModel > total_models) {
        std::printf("  > do_average_coords(): no model %d to average onto (1-%d): nothing built\n", OntoModel,
                    total_models);
        return 0;
    }
    // Ranges that hold none of the reference's atoms of the class (left by an
    // earlier command over other numbers) would fit no model: an average of
    // models left where they are is no average.
    if (!RangesHoldAtoms("AVERAGE", OntoModel, cls)) {
        std::printf("  > do_average_coords(): nothing built\n");
        return 0;
    }
    std::printf("  > do_average_coords(): Making average for %s atoms \n", cls);
    std::printf("  > do_average_coords(): Calculating center of masses \n");
    const std::vector<int> models = ModelsMeasured("do_average_coords");
    for (int m : models) {
        key_model = m;
        CenterMass(CM_RANGES_BACKBONE);
    }
    const int reference = OntoModel;
    CentreOnFittedAtoms(reference, cls);
    std::printf("  > do_average_coords(): Calling optimal rotation for %s onto model %2d \n", cls, reference);
    for (int m : models)
        if (m != reference) optimal_rotate(reference, m, cls);

    std::printf("  > do_average_coords(): Calc. average coordinates %s \n", cls);
    ModelRecord& avg = startAverageFrom(reference);
    const ModelRecord& ref = MODELS[reference];
    const bool trace = std::strcmp(cls, "trace") == 0;
    int misses = 0;
    for (int k = 1; k <= ref.natoms; ++k) {
        const PDBRecord& key = ref.PDB[k];
        if (!inClass(cls, key)) continue;
        Sum sum;
        for (int i : models) {
            const int found = trace ? FindSameTraceAtom(i, reference, k, "ave") : FindSameAtom(i, reference, k);
            if (found > 0) {
                sum.add(MODELS[i].PDB[found]);
            } else if (++misses <= 4) {
                std::fprintf(stderr, " *** do_average_coords(): *DIFFERENT* model %d Res %s%d Atom [%s]\n", i,
                             key.resName.c_str(), key.resNum, key.atomName.c_str());
            }
        }
        if (!sum.storeIn(avg.PDB[k])) reportNoModelHolds("do_average_coords", key);
    }
    if (misses > 0) std::fprintf(stderr, " *** do_average_coords(): Expect wrong values\n");
    finishAverage(CM_RANGES_BACKBONE, cls);
    return 1;
}

bool do_average_selected(const char* mode) {
    const bool trace = mode && std::strstr(mode, "tra") != nullptr;
    std::vector<int> models;
    for (int m : ModelsMeasured("do_average_selected"))
        if (MODELS[m].selected) models.push_back(m);
    if (models.empty()) {
        std::printf("  > do_average_selected(): no model is selected: nothing averaged\n");
        return false;
    }
    const int reference = models.front();
    if (DEBUG > 0) std::printf("  > do_average_selected(): Calculating center of masses \n");
    for (int m : models) {
        key_model = m;
        CenterMass(CM_SELECTED);
    }
    if (DEBUG > 0)
        std::printf("  > do_average_selected(): Calling optimal rotation for %s onto model %d\n", mode, reference);
    for (int m : models)
        if (m != reference) optimal_rotate(reference, m, trace ? "trace" : "selected");

    if (DEBUG > 0) std::printf("  > do_average_selected(): Calc. average coordinates %s \n", mode);
    // In trace mode the k-th CA of a chain pairs with the k-th selected CA
    // of that chain in every model, each atom used once.
    std::vector<std::unique_ptr<SelectedCounterparts>> inOrder(total_models + 1);
    if (trace)
        for (int m : models) inOrder[m] = std::make_unique<SelectedCounterparts>(m, reference, "ave");
    for (int m : EveryModelSlot())
        for (PDBRecord& a : MODELS[m].PDB) a.written = 0;
    ModelRecord& avg = startAverageFrom(reference);
    const ModelRecord& ref = MODELS[reference];
    for (int k = 1; k <= ref.natoms; ++k) {
        const PDBRecord& key = ref.PDB[k];
        if (!key.selected || key.written) continue;
        if (DEBUG >= 3)
            std::printf("  > do_average_selected(): Working .. %3d %s%-3d %s %5d \n", reference, key.resName.c_str(),
                        key.resNum, key.atomName.c_str(), k);
        Sum sum;
        for (int i : models) {
            PDBRecord* found = nullptr;
            if (trace) {
                const int f = inOrder[i]->of(k);
                if (f > 0) found = &MODELS[i].PDB[f];
            } else {
                const int f = FindSameAtom(i, reference, k);
                if (f > 0 && !MODELS[i].PDB[f].written) found = &MODELS[i].PDB[f];
                if (found) found->written = 1;
            }
            if (found) {
                sum.add(*found);
                continue;
            }
            if (++selectedMisses < 5) {
                const PDBRecord& other = MODELS[i].PDB[k <= MODELS[i].natoms ? k : 0];
                std::fprintf(stderr, " * do_average_selected(): *DIFFERENT*  %3d  %s%-3d  %s  --  %3d  %s%-3d  %s \n",
                             i, key.resName.c_str(), key.resNum, key.atomName.c_str(), i, other.resName.c_str(),
                             other.resNum, other.atomName.c_str());
            }
        }
        if (!sum.storeIn(avg.PDB[k])) reportNoModelHolds("do_average_selected", key);
    }
    finishAverage(CM_SELECTED);
    return true;
}

}  // namespace quillon
