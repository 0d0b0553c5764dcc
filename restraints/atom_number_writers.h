// Distance restraints for the programs that name atoms by number: AMBER
// (&rst namelists), GROMACS ([ distance_restraints ]) and AMMP (noel
// lines). The numbers are the atoms' places in model 1 (AMMP: their AMMP
// serials there), so every restraint is resolved in model 1 first; one whose
// atoms are not all found there is left out, with one warning line. Each
// writes to an open stream, flushes it and leaves it open; the write driver
// asks for a model before it opens the file.
#pragma once
#include <cstdio>

namespace quillon {

// Ambiguous restraints are left out. The upper bound of a restraint between
// atom groups of p and q atoms is multiplied by (p q)^(1/6), as r^-6 sums
// over the group's pairs.
void write_constraints_amber(std::FILE* out);
// Every restraint, ambiguous ones too: one label per restraint, one line per
// pair of atoms.
void write_constraints_gromacs(std::FILE* out);
// Ambiguous restraints are left out.
void write_constraints_ammp(std::FILE* out);

}  // namespace quillon
