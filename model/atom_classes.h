// The atom classes that analyses choose atoms by, each a named variant: the
// analyses read the words "heavy" and "hydrogen" in their own ways, and each
// keeps its own reading, but all take it from here.
#pragma once
#include "model/records.h"

namespace quillon {

// The atom type begins "he" in any case: the heavy atoms of the superposition.
bool HeavyByTypePrefix(const PDBRecord& a);
// The atom type does not begin "hydr": every atom but the hydrogens (water,
// metals and pseudo-atoms included), the heavy atoms of the average structure.
bool NotHydrogenType(const PDBRecord& a);
// The atom type is exactly "heavy": the heavy atoms of the core selections.
bool HeavyTypeExactly(const PDBRecord& a);
// The atom type begins "hydr".
bool HydrogenType(const PDBRecord& a);

}  // namespace quillon
