// Disulfide bridges: cysteine SG pairs close enough to be bonded.
#pragma once

#include "model/records.h"

namespace quillon {

// Whether two atoms d apart make a bridge: both cysteine SG, at most
// sscutoff apart.
bool DisulfideBond(const PDBRecord& a, const PDBRecord& b, float d);

// Lists, for every model, each pair of cysteine SG atoms at most sscutoff
// apart, on standard output.
void FindSSbridges();

}  // namespace quillon
