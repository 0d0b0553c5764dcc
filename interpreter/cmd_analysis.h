// The analysis commands: `analysis` (also `statistics`), the restraint
// summary with its data file and plot.
#pragma once

namespace quillon {

void AnalysisCommand(int token);
// The restraint summary of the distance restraints in memory, full form,
// once a model or a sequence and restraints are there; shared with `noes
// analysis`.
void RunRestraintAnalysis();

}  // namespace quillon
