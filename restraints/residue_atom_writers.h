// Distance restraints for the programs that name an atom by its residue
// number and name alone: DISCOVER (#NOE_distance section), ECEPP (bounds
// lines, then the dihedral restraints) and IMPACT. Ambiguous restraints are
// left out. Each writes to an open stream, flushes it and leaves it open,
// and changes no record.
#pragma once
#include <cstdio>

namespace quillon {

void write_constraints_discover(std::FILE* out);
// Residue numbers one above the program's (kEceppResidueShift); the
// dihedral restraints held follow in ECEPP's DIHEDRAL lines.
void write_constraints_ecepp(std::FILE* out);
void write_constraints_impact(std::FILE* out);

}  // namespace quillon
