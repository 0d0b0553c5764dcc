#include "interpreter/cmd_align.h"

#include <cstdio>
#include <cstdlib>

#include "coords/alignment.h"
#include "core/failure.h"
#include "core/prompts.h"
#include "core/residues.h"
#include "core/state.h"
#include "interpreter/options.h"

namespace quillon {

namespace {

bool holdsModel(int m) { return m >= 1 && m <= total_models && MODELS[m].natoms > 0; }

}  // namespace

void AlignCommand(int /*token*/) {
    ReadOptions();
    NoteInHistory(" Align %s", Option1.c_str());
    const int a = std::atoi(Option1.c_str()), b = std::atoi(Option2.c_str());
    if (!holdsModel(a) || !holdsModel(b)) {
        std::printf("  > SELECT_mdl: ** Model should be between 1 - %d \n", total_models);
        MarkCommandFailed();
        return;
    }
    const float gap = IsAbsent(Option3) ? 1.0f : static_cast<float>(std::atof(Option3.c_str()));
    // The alignment names models by their numbers as read.
    for (int m = 1; m <= total_models; ++m)
        if (MODELS[m].modelNumber == 0) MODELS[m].modelNumber = m;
    resetResidueNumbers("all", 1);
    SmithWaterman(a, b, false, gap);
}

}  // namespace quillon
