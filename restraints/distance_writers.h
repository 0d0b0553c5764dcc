// Writers of distance restraints for XPLOR/CNS, CYANA/DYANA (upper and
// lower limits), DIANA and DISMAN. Each writes the active restraints of the
// list to an open stream, flushes it and leaves it open.
#pragma once
#include <cstdio>

namespace quillon {

// How the XPLOR writer relaxes the bounds: fractions added to the target and
// upper bound and taken from the lower bound, or every lower bound made 1.8
// (van der Waals contact) or 0.
struct XplorRelaxation {
    float upper = 0;
    float lower = 0;
    bool vdw = false;
    bool zero = false;
};
// Asks for the relaxation of the upper bound (per cent) and of the lower
// bound (per cent, "vdw" or 0), before the output file is opened. False when
// an answer is "exit" (any case): nothing is to be written.
bool AskXplorRelaxation(XplorRelaxation& rx);
// XPLOR/CNS assign statements with the bounds relaxed. A kind word
// containing "exp" writes the expected restraints.
void write_constraints_xplor(std::FILE* out, const char* kind, const XplorRelaxation& rx);
// CYANA/DYANA upper limits; residues numbered as the family numbers them
// (FamilyNumber: chain n > 1 raised by (n - 1) * CyanaOffset), a restraint
// on a residue no number places back left out, counted. A kind word
// containing "exp" writes the expected restraints.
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
