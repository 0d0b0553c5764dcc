// NEF and NMR-STAR files at the prompt: "write nef|star [FILE]" writes
// everything held (to the terminal without FILE), "see nef|star KINDS
// [SELECTOR]" shows the chosen kinds, and "parse FORMAT FILE [WHAT] [NAMES]"
// reads NEF, NMR-STAR and mmCIF files with a naming convention.
#pragma once
#include <string>

namespace quillon {

// word2 is the second word of the command (it names the format: "nef", or
// "sta"), fileWord the third ("unknown" when absent).
void WriteNefOrStarFile(const std::string& word2, const std::string& fileWord);

// word2 as above; kinds and selector are words 3 and 4 ("unknown" when absent).
void SeeNefOrStar(const std::string& word2, const std::string& kinds, const std::string& selector);

void ParseCommand(int token);

}  // namespace quillon
