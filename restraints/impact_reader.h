// The reader of IMPACT distance restraint files: one restraint a line,
// "res atom res atom lower upper". The file replaces the distance list.
#pragma once
#include <cstdio>

namespace quillon {

// Returns the number of distance restraints read.
int read_constraints_impact(std::FILE* in);

}  // namespace quillon
