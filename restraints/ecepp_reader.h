// The reader of ECEPP restraint files: distance lines ("serial residue atom
// serial residue atom lower upper", further fields ignored) and "DIHEDRAL
// residue type target half-width weight" lines, type 1 phi and type 2 psi.
// ECEPP numbers residues one above the program (program_forms.h). Lines
// beginning with "!" are comments. The file replaces both lists.
#pragma once
#include <cstdio>

namespace quillon {

// Returns the number of distance and dihedral restraints read.
int read_constraints_ecepp(std::FILE* in);

}  // namespace quillon
