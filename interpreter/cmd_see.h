// see, show, print and list: one handler that shows what is in memory
// (models, shifts, restraints, violations, ranges, library data, random
// numbers, sequences, NEF text ...), choosing the view from word 2.
#pragma once
#include <string>
#include <vector>

namespace quillon {

void SeeCommand(int token);

// The words of the violation view, after "violation": [CUT] [KIND] [MODE]
// [FILE], each optional in that order. CUT is a word that begins as a
// number (BeginsAsNumber: the distance cut-off, CutUpl once taken within
// its range, else refused); KIND "noe",
// "aco" or "cons" (empty when absent), MODE a word beginning "sum", "ave" or
// "cen" ("ave" when absent), each by its first three letters, case ignored;
// FILE the output file (empty for the screen). `taken` counts the words
// they took: a word after them is none of the view's.
struct ViolationWords {
    std::string kind, mode, file;
    std::string cutoff;  // the word of a distance cut-off; empty when none
    size_t taken = 0;
};
ViolationWords ReadViolationWords(const std::vector<std::string>& words);

}  // namespace quillon
