// The atom numbers of an AMBER topology for the models: the atoms of each
// residue in AMBER's order (N and its H, CA and HA, the side chain with its
// hydrogens, then C and O), so that the atom numbers of AMBER restraints
// can be related to the models.
#pragma once

namespace quillon {

// Numbers the atoms of model 1 in AMBER order into their serials and gives
// every model the numbers of model 1's atoms at the same places. False,
// after a message, when no model is held.
bool AmberIATs();

}  // namespace quillon
