#include "interpreter/cmd_align.h"

#include <cstdio>
#include <string>

#include "coords/alignment.h"
#include "core/failure.h"
#include "core/number_words.h"
#include "core/prompts.h"
#include "model/models_held.h"
#include "model/residues.h"
#include "model/selections.h"
#include "model/state.h"
#include "interpreter/options.h"

namespace quillon {

namespace {

bool holdsModel(int m) { return m >= 1 && m <= total_models && MODELS[m].natoms > 0; }

// The model a word names, 0 (no model) for a word left out; false, after
// the line that refuses it, for a word that names no model held.
bool modelOfWord(const std::string& word, int& model) {
    model = 0;
    return TakeWholeNumberIfGiven("SELECT_mdl", word, {"model number", 1, static_cast<double>(total_models)}, model);
}

}  // namespace

void AlignCommand(int /*token*/) {
    ReadOptions();
    NoteInHistory(" Align %s", Option1.c_str());
    int a = 0, b = 0;
    float gap = 1.0f;
    if (!modelOfWord(Option1, a) || !modelOfWord(Option2, b) ||
        !TakeNumberIfGiven("ALIGN", Option3, {"gap penalty", 0, 100}, gap))
        return;
    if (!holdsModel(a) || !holdsModel(b)) {
        std::printf("  > SELECT_mdl: ** Model should be between 1 - %d \n", total_models);
        MarkCommandFailed();
        return;
    }
    // The alignment names models by their numbers as read.
    for (int m : EveryModelSlot())
        if (MODELS[m].modelNumber == 0) MODELS[m].modelNumber = m;
    // The superposition takes ranges in the numbering from 1 for its own
    // passes; the ranges in force stay those of before it, so that a later
    // command naming none measures what it measured before the alignment.
    const ScopedRanges kept;
    resetResidueNumbers("all", 1);
    SmithWaterman(a, b, false, gap);
}

}  // namespace quillon
