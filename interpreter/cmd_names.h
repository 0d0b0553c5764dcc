// to and renumber: the models' atom names and chain layout switched to
// another program's, and the residue numbers of the models, restraints,
// RDCs, dihedral restraints or shifts moved, their NEF rows made again.
#pragma once

namespace quillon {

// to iupac|pdb|xplor|cns|congen|diana|dyana|ros|cyana|cyanadi [OFFSET]|dimer|xmer
void ToCommand(int token);

// renumber coordinates|noes|rdc|aco|shifts [FIRST] [CHAIN]
void RenumberCommand(int token);

}  // namespace quillon
