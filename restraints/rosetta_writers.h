// Distance restraints for ROSETTA: the 2.3 form (a count line, then one line
// per restraint; ambiguous restraints left out) and the 3 form
// (AmbiguousNMRDistance lines, an ambiguous restraint as an
// AmbiguousNMRConstraint block of its alternatives). Atoms carry their
// ROSETTA names; a pseudo-atom, which ROSETTA names as CYANA does (QB, QQD),
// its CYANA name. A restraint with a name longer than ROSETTA's four
// characters is left out, with one warning line. Each writes to an open
// stream, flushes it and leaves it open, and changes no record.
#pragma once
#include <cstdio>

namespace quillon {

void write_constraints_rosetta2(std::FILE* out);
void write_constraints_rosetta3(std::FILE* out);

}  // namespace quillon
