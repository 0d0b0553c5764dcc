// Restraints held while the models' chains or residue numbers change
// (chain, renumber coordinates, restore and reset of the residue numbers).
// What a restraint takes from the models when it is read must follow them,
// so that the order of the reads and the change does not matter: each atom
// description keeps the chain and residue name it was read with and how its
// chain was placed (KeepReadLabels() in model/records.h, PlaceOnNumber() in
// model/resolve.h), is given them back (TakeReadLabelsBack()) and takes the
// rest from the models again as a read does.
#pragma once

namespace quillon {

// Every restraint held takes from the models again what a read takes from
// them, so that a restraint read before the change ends as one read after
// it: its chain where its file named none, residue order and names (the
// dihedral angle too, where the atoms name it), library names, atoms in
// model 1, class and NEF rows. A restraint that names a residue the models
// now lack is left out as a read leaves it out (and is counted as not
// measured); one left out so comes back once they hold the residue again.
// The NEF sequence rows of model 1's residues take their chains and numbers
// again too.
void RestraintsAfterModelChange();
// After the restraints' own residue numbers changed (renumber and restore
// of noes, aco or rdc): those left out for naming residues the models
// lacked (dihedral ones with an atom the models lacked) take from the
// models again and are in use where the models now hold their residues;
// the others stay as they are.
void RestraintsLeftOutTakenUp();

}  // namespace quillon
