// The bonds a coordinate file names between its atoms: the LINK and CONECT
// records of a PDB file, the _struct_conn rows of an mmCIF file (a ligand
// or a sugar on the protein, a heme's thioether links and its iron's
// ligands, a disulfide). The readers gather them as the file names them;
// once the models are read they become pairs of atom indices of each model
// (ModelRecord::fileBonds), which the covalent bonds of a model take
// (structure/covalent_bonds.h).
#pragma once
#include <string>
#include <vector>

#include "model/records.h"

namespace quillon {

// One atom of a bond: by its residue as read (chain, number and insertion
// code) and its name (blanks around it left out), or, where `serial` is
// given, by the serial number its PDB line carries (the text of columns
// 7-11, blanks around it left out: a CONECT record's).
struct NamedBondEnd : ResidueKey {
    std::string atom;
    std::string serial;
};

struct NamedBond {
    NamedBondEnd ends[2];
};

// Gives models first..last, just read, the bonds `bonds` names between
// their atoms: a bond whose two ends name two atoms of a model is that
// model's; a bond named twice (CONECT gives each from both ends) is held
// once. The models whose atoms are named alike share one list.
void HoldFileBonds(const std::vector<NamedBond>& bonds, int first, int last);

}  // namespace quillon
