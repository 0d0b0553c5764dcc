// Disulfide bridges: cysteine SG pairs close enough to be bonded.
#pragma once

namespace quillon {

// Lists, for every model, each pair of cysteine SG atoms at most sscutoff
// apart, on standard output.
void FindSSbridges();

}  // namespace quillon
