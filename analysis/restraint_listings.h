// Listings of restraints with their values in every model.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "core/records.h"

namespace quillon {

// The dihedral restraints 1..acocount, a line per alternative: its residue,
// angle, bounds as held and resolved atoms, then its angle in each model
// (-180..180; 999.0 where it is not defined, -360.0 for a degenerate
// geometry), which the restraint keeps in AcoRecord::modelValue. Without
// dihedral restraints it writes nothing; the screen is paged.
void SeeAco(std::FILE* out);

// The active distance restraints of a list (only the ambiguous ones with
// ambiguousOnly), a line per atom-group pair, then the distance in each
// model by the method (sum, ave or cen), which the restraint keeps in
// NoeRecord::modelDistance. The screen is paged.
void SeeNoesMeasured(std::vector<NoeRecord>& list, std::FILE* out, std::string& method, bool ambiguousOnly);

}  // namespace quillon
