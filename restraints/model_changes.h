// Restraints held while the models' chains or residue numbers change
// (chain, renumber coordinates, restore and reset of the residue numbers).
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
