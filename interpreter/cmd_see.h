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
// ignored. A number right after "violation" becomes the distance cut-off CutUpl.
struct ViolationWords {
    std::string kind, mode, file;
};
ViolationWords ReadViolationWords(const std::string& w3, const std::string& w4, const std::string& w5);

}  // namespace quillon
