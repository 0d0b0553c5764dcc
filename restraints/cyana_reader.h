// Reader of the upper-limit files of DIANA, DYANA and CYANA ("UPL" files):
// distance restraints, ambiguous ones over several lines (an alternative
// line carries a bound of 0 or less), the DIANA layout that leaves out the
// first atom's residue, dimers numbered with CyanaOffset, and dihedral lines.
#pragma once
#include <cstdio>
#include <string>

#include "model/records.h"

namespace quillon {

// Reads the stream into NOE (and its dihedral lines into ACO) after the
// restraints held; returns acocount + noecount. The caller opens and closes
// the file.
int read_constraints_dyana(std::FILE* in);

// The first-occurrence marks of the restraints from `first` to the end of
// NOE: an alternative that repeats an earlier pair of the same restraint is
// not resolved again.
void CheckNew(int first);

// 0 when the atom a line names for side 1 (fields 1-3) or side 2 (fields
// 4-6) repeats a group of that side other than its last; else 1.
int IsNewAtom(const NoeRecord& r, const std::string& line, int side);

}  // namespace quillon
