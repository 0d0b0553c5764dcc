// Listings of restraints with their values in every model.
#pragma once
#include <cstdio>

namespace quillon {

// The dihedral restraints 1..acocount, a line per alternative: its residue,
// angle, bounds as held and resolved atoms, then its angle in each model
// (-180..180; 999.0 where it is not defined, -360.0 for a degenerate
// geometry), which the restraint keeps in AcoRecord::modelValue. Without
// dihedral restraints it writes nothing; the screen is paged.
void SeeAco(std::FILE* out);

}  // namespace quillon
