// Chemical shifts of the atoms of the distance restraints: every restraint
// atom takes the shift of its atom in the shift list, and its NEF name
// follows the name the shift list uses for it (a stereo pair HBx/HBy, a
// group HB%). Both sides meet by their NEF names, whatever convention the
// restraints and the list were read in (an XEASY list's HN and QG2 are H and
// HG2%). The NEF rows are then searched again for repeated atoms.
#pragma once

#include "model/records.h"

namespace quillon {

// The shift kept in an atom description: none found, or an atom that has no
// shift of its own (an oxygen, SG of cysteine ...).
constexpr float kShiftNotFound = 999.0f;
constexpr float kNoShiftOfItsOwn = 990.0f;

// Gives every atom of every distance restraint its shift (or one of the two
// marks), rebuilds the key and bounds texts of the NEF rows and marks the
// repeated rows anew.
void AssignCStoNoes();

// The NEF atom name of one side ("1" or "2") of a restraint row, and of the
// atom description, becomes the NEF name of the shift's atom.
void UpdateNEFname(const NoeRecord& restraint, AtomDesc& atom, const CSRecord& shift, NefDesc& row, const char* side);

}  // namespace quillon
