#include "interpreter/cmd_analysis.h"

#include <cstdio>

#include "analysis/summary.h"
#include "core/state.h"
#include "interpreter/options.h"

namespace quillon {

void RunRestraintAnalysis() {
    if (!IsThereAModel() && !HaveSequence) {
        std::printf("Quillon> First you *MUST* read sequence data\n");
        return;
    }
    if (!IsThereConstraints()) {
        std::printf("Quillon> First you *MUST* read constraint data\n");
        return;
    }
    write_analysis(NOE, noecount, 0);
    NoteInHistory(" Analyze");
}

void AnalysisCommand(int /*token*/) { RunRestraintAnalysis(); }

}  // namespace quillon
