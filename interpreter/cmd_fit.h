// fitt: superposition of the models onto one of them (or onto the average
// structure), of one model onto another, or the table of pairwise RMSDs;
// rmsd (also std): the RMSD analysis of the ensemble; average: the average
// structure; class: the models ordered by energy or RMSD; represent: the
// most representative model.
#pragma once
#include <string>

namespace quillon {

void FitCommand(int token);
void RmsdCommand(int token);
void AverageCommand(int token);
void ClassCommand(int token);
void RepresentCommand(int token);

// see rmsd table [RANGES] and write rmsd table [RANGES] [FILE]: the table of
// every pair of models over the ranges of word 4 (asked for when absent;
// "bes..." the best-superimposable ranges), on the screen when fileName is
// empty.
void RmsdTableOfLine(const std::string& fileName);

}  // namespace quillon
