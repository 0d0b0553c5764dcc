// Readers of DISMAN and DYANA upper-limit files (one restraint a line) and
// of lower-limit files of the whole family (DISMAN, DYANA, DIANA, CYANA),
// whose bounds are merged into the distance restraints held.
#pragma once
#include <cstdio>

namespace quillon {

// Reads one restraint a line into NOE after those held; returns noecount.
// The format and kind words are not used: both layouts read alike.
int read_upl_disman(std::FILE* in, const char* format, const char* kind);

// Merges each lower bound into the first held restraint whose alternative
// joins the same two atoms, in either order; a bound that finds none becomes
// a restraint of its own (upper bound 99.99). Returns noecount, or 0 when no
// distance restraint was held.
int read_lol_disman(std::FILE* in, const char* format, const char* kind);

// The lines of the last lower-limit read that merged a bound or made a
// restraint: a read that took none read no lower-limit file.
int LowerLimitsTaken();

}  // namespace quillon
