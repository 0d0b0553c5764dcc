// Listings of restraints with their values in every model.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "model/records.h"

namespace quillon {

// The dihedral restraints 1..acocount, a line per alternative: its residue,
// angle, bounds as held and resolved atoms, then its angle in each model
// (-180..180; 999.0 where it is not defined, -360.0 for a degenerate
// geometry), which the restraint keeps in AcoRecord::modelValue. Without
// dihedral restraints it writes nothing; the screen is paged.
void SeeAco(std::FILE* out);

// The active distance restraints of a list, a line per atom-group pair (a
// restraint with the number of the one before continues its lines). The
// word chooses the form: "sum", "ave" or "cen" measure each restraint by
// that method in every model, keep the distances in NoeRecord::modelDistance
// and list them; "format" shows each atom's DIANA, CYANA, XPLOR, IUPAC and
// ECEPP names; "shift" its shift, marks the first pair's missing ones and
// gives their total on the screen; any other word lists plainly. An empty
// word becomes "cent". A mode holding "amb" lists only the ambiguous
// restraints, with their distances; "miss" with "shift" only those missing a
// shift. The screen is paged.
void SeeNoes(std::vector<NoeRecord>& list, std::FILE* out, std::string& word, const std::string& mode);

// The active RDCs 1..sanicount, every group of side 1 with every group of
// side 2, with the back-calculated values (mode "va...") or violations
// ("vi...") of each model's fit in their medium. On the screen a line per
// group pair with the coupling's value, error, weight, medium and code (the
// screen is paged); into a file one data line per coupling: side 1 and value
// of each pair, the model columns and the code. Without RDCs it writes
// nothing.
void SeeRdc(std::FILE* out, bool toFile, const std::string& mode);

}  // namespace quillon
