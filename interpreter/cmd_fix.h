// fix: stereospecific names of prochiral atoms, PHE/TYR ring flips and the
// atom-label normalisation, on every model in memory.
#pragma once

namespace quillon {

// fix stereo [beta|gamma|delta|epsilon|carbon|all], fix ph.../ty...,
// fix label [ecepp].
void FixCommand(int token);

}  // namespace quillon
