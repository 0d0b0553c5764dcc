// Repeated NEF rows: rows that name the same atoms as an earlier row are
// marked duplicate (and not to be written), so the NEF writers print each
// pair of atoms once.
#pragma once
#include <vector>

#include "core/records.h"
#include "core/state.h"

namespace quillon {

// A row the NEF writers print: to be written and not a duplicate.
inline bool NefRowWritten(const NefDesc& row) { return row.kept && !row.duplicate; }
inline bool NefRowDuplicate(const NefDesc& row) { return row.duplicate != 0; }

// Marks the repeated rows of a distance-restraint list: a later alternative
// of a restraint that repeats an earlier one, and a later restraint of the
// same frame whose rows all repeat an earlier restraint's. Then numbers the
// rows that stay: index and restraint id from 1 in every frame.
void RemoveNEFnoeduplicates(std::vector<NoeRecord>& list = NOE);

// Marks every shift whose row repeats the key of an earlier shift.
void RemoveNEFshiftduplicates();

}  // namespace quillon
