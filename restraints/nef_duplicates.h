// Repeated NEF rows: rows that name the same atoms as an earlier row are
// marked duplicate, so that a listing can show them. A row repeating an
// alternative of its own restraint is left out of the files written (in NEF
// names it is that alternative); the writers still write every restraint
// held: a restraint repeated with other bounds may be the stricter one, and
// what goes is for the user to say.
#pragma once
#include <vector>

#include "model/records.h"
#include "model/state.h"

namespace quillon {

// A row the NEF writers print: one not left out, a repeated restraint or not.
inline bool NefRowWritten(const NefDesc& row) { return row.kept != 0; }
inline bool NefRowDuplicate(const NefDesc& row) { return row.duplicate != 0; }

// Marks the repeated rows of a distance-restraint list: a later alternative
// of a restraint that repeats an earlier one, and a later restraint of the
// same frame whose rows all repeat an earlier restraint's. Then numbers the
// rows written: index from 1 in every frame, and the restraint id too where
// the restraint has none from the file it was read from.
void RemoveNEFnoeduplicates(std::vector<NoeRecord>& list = NOE);

// Marks every shift whose row repeats the key of an earlier shift.
void RemoveNEFshiftduplicates();

}  // namespace quillon
