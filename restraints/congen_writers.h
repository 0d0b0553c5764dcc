// Distance restraints for CONGEN ("CONS ATOM" lines) and CHARMM (NOE
// assignments with the user's @ variables). Both name atoms by residue
// number and current name and leave the ambiguous restraints out; each
// writes to an open stream, flushes it and leaves it open, and changes no
// record.
#pragma once
#include <cstdio>

namespace quillon {

// A lower bound of 0 or less is written 1.8 and a blank chain A: in the file
// only.
void write_constraints_congen(std::FILE* out);
// RMIN is always 1.80: CHARMM's NOE module takes the lower bound as the
// distance below which no force acts. On a molecule of several chains each
// atom is selected in its chain's segment.
void write_constraints_charmm(std::FILE* out);

}  // namespace quillon
