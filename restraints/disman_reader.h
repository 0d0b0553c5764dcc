// Readers of DISMAN and DYANA upper-limit files (one restraint a line) and
// of lower-limit files of the whole family (DISMAN, DYANA, DIANA, CYANA),
// whose bounds are merged into the distance restraints held.
#pragma once
#include <cstdio>

namespace quillon {

// The atom names of a limit file: DISMAN numbers methylene protons 1/2,
// which the read turns into their IUPAC names 2/3; the others are kept.
enum class LimitNames { AsRead, Disman };

// Reads one restraint a line into NOE after those held; returns noecount.
// Both layouts read alike.
int read_upl_disman(std::FILE* in, LimitNames names);

// Merges each lower bound into the first held restraint whose alternative
// joins the same two atoms, in either order; a bound that finds none becomes
// a restraint of its own (upper bound 99.99). Returns noecount, or 0 when no
// distance restraint was held.
int read_lol_disman(std::FILE* in, LimitNames names);

// The lines of the last lower-limit read that merged a bound or made a
// restraint: a read that took none read no lower-limit file.
int LowerLimitsTaken();

}  // namespace quillon
