// fitt: superposition of the models onto one of them (or onto the average
// structure), of one model onto another, or the table of pairwise RMSDs;
// rmsd (also std): the RMSD analysis of the ensemble; average: the average
// structure.
#pragma once

namespace quillon {

void FitCommand(int token);
void RmsdCommand(int token);
void AverageCommand(int token);

}  // namespace quillon
