// Violation analysis of distance restraints: each restraint measured in
// every model, its violations of the bounds listed, and the per-model and
// ensemble summaries.
#pragma once
#include <string>
#include <vector>

#include "core/records.h"

namespace quillon {

// Measures every active restraint of the list (records 1.. up to the end
// record) in every model with the averaging method (an empty word becomes
// "cent"), stores the distances in NoeRecord::modelDistance, and writes the
// restraints violated by more than the cut-off (Angstrom), the summary table
// and the global summary to the file (through safeopen; an empty name: the
// screen, paged). Restraints that cannot be measured in a model are listed
// apart and enter no count, average or energy. A run on NOE first clears
// every model's restraint energy and then adds the squared violations.
void SeeResidualViol(std::vector<NoeRecord>& list, const std::string& file, std::string& method, float cutoff);

}  // namespace quillon
