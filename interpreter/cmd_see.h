// see, show, print and list: one handler that shows what is in memory
// (models, shifts, restraints, violations, ranges, library data, random
// numbers, sequences, NEF text ...), choosing the view from word 2.
#pragma once
#include <string>

namespace quillon {

void SeeCommand(int token);

// The words of the violation view: kind ("noe", "aco" or empty), averaging
// mode (a word beginning "sum", "ave" or "cen") and output file (empty for
// the screen); kind and mode words count by their first three letters, case
// ignored. A word right after "violation" that begins with a digit is the
// distance cut-off, which becomes CutUpl when it is one.
struct ViolationWords {
    std::string kind, mode, file;
    std::string cutoff;  // the word of a distance cut-off (a number right after "violation"); empty when none
};
ViolationWords ReadViolationWords(const std::string& w3, const std::string& w4, const std::string& w5);

}  // namespace quillon
