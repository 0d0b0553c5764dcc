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

// see rmsd table [RANGES] and write rmsd table [RANGES] [FILE] (withFile):
// the table of every pair of models over the ranges of word 4 (asked for
// when absent; "bes..." the best-superimposable ranges), on the screen
// without a file. A lone word 4 of a write that is no range names the file
// (the ranges are asked for); a word that is no range, given or answered,
// or ranges without a backbone atom, fail the command.
void RmsdTableOfLine(bool withFile);

}  // namespace quillon
