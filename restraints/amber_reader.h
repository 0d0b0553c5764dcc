// The reader of AMBER restraint files. Their &rst namelists name atoms by
// the numbers of an AMBER topology, which the program does not read: the
// namelists are listed, each on one line with its commas and equal signs
// as blanks, and no restraint is made of them. The list lives until the
// next AMBER file is read.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace quillon {

// Lists the namelists of the file and says that no restraint is made of
// them; returns their number.
int getrst(std::FILE* in);

// The namelists of the AMBER file read last.
const std::vector<std::string>& AmberNamelists();

}  // namespace quillon
