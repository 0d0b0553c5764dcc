// Readers of CONGEN restraint files: distance restraints ("CONS ATOM seg res
// atom : ATOM seg res atom LOWE l UPPE u") and dihedral restraints ("CONS
// DIHE seg res atom : ... FORCE f MIN l MAX u"). Each replaces its list:
// the restraints of the file are the only ones held afterwards. A line that
// cannot be read is passed over with a message naming it.
#pragma once
#include <cstdio>

namespace quillon {

// Returns the number of distance restraints read.
int read_constraints_congen(std::FILE* in);
// Returns the number of dihedral restraints read.
int read_aco_congen(std::FILE* in);

}  // namespace quillon
