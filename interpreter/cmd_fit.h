// fitt: superposition of the models onto one of them (or onto the average
// structure), of one model onto another, or the table of pairwise RMSDs.
#pragma once

namespace quillon {

void FitCommand(int token);

}  // namespace quillon
