// Writers of distance restraints for XPLOR/CNS, CYANA/DYANA (upper and
// lower limits), DIANA and DISMAN. Each writes the active restraints of the
// list to an open stream, flushes it and leaves it open.
#pragma once
#include <cstdio>

namespace quillon {

// XPLOR/CNS assign statements; asks for a relaxation of the upper bound (per
// cent) and of the lower bound (per cent, "vdw" or 0) first. A kind word
// containing "exp" writes the expected restraints.
void write_constraints_xplor(std::FILE* out, const char* kind);
// CYANA/DYANA upper limits; residue numbers of chain n > 1 are raised by
// (n - 1) * CyanaOffset. A kind word containing "exp" writes the expected
// restraints.
void write_constraints_dyana(std::FILE* out, const char* kind);
// CYANA/DYANA lower limits, numbered as the upper limits.
void write_constraints_dyana_lol(std::FILE* out);
// DIANA upper and lower limits (no ambiguous restraints).
void write_constraints_diana(std::FILE* out);
void write_constraints_diana_lol(std::FILE* out);
// DISMAN limits (no ambiguous restraints): upper bounds, or lower bounds
// when `lower` is set.
void write_constraints_disman(std::FILE* out, bool lower = false);

}  // namespace quillon
