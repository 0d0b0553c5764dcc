// The input of HYPER, an outside grid search over residue dihedrals: a
// "djlist" of one block per residue holding short-range proton distances
// and three-bond J couplings with their ranges. The data come from the
// distance restraints held (intra-residue and sequential restraints named
// by HYPER's conventions) or from one model (distances measured, J
// couplings from Karplus equations on its dihedrals). The program only
// writes the file; it never runs HYPER.
#pragma once
#include <string>
#include <vector>

#include "model/records.h"

namespace quillon {

// One distance line of a block, with the residue whose block holds it,
// whole.
struct HyperDistance : ResidueKey {
    std::string resName, name;
    float distance = 0;
};

// One J coupling: its residue (in no chain: a coupling list names residues
// by number alone), type ("j1" ... "j13", "j1p", "j6p"), HYPER name and
// value (Hz).
struct HyperCoupling : ResidueKey {
    std::string type, name;
    float value = 0;
};

struct HyperInput {
    std::vector<HyperDistance> distances;
    std::vector<HyperCoupling> couplings;
};

// The HYPER name of a restraint between DIANA names a (of a residue named
// resA) and b (of a residue named resB), b's residue `steps` after a's along
// their chain (0: one residue, 1: the next), "" when it has none.
std::string HyperRestraintName(const std::string& a, const std::string& resA, const std::string& b,
                               const std::string& resB, int steps);

// The Karplus coupling of a type at the dihedral theta (radians); 0 for an
// unknown type.
float KarplusCoupling(const std::string& type, double theta);

// The named intra-residue and sequential restraints of the list (their
// hyperName and hyperMark set, the others unmarked), with the J couplings
// read from files.
HyperInput HyperFromRestraints(std::vector<NoeRecord>& list, int count);

// The distances and, for `kinds` of 1 or more, the J couplings measured in
// a model (kinds 0: none; 6: j1 to j6p; 13: all thirteen). The pair names
// follow the PDB version 2 names of the atoms (HB2, HB3 as 1HB, 2HB), read
// with either convention.
HyperInput HyperFromModel(int model, int kinds);

// The questions of the coordinate route, then HyperFromModel and the file.
// False, the command marked as failed, when a question or the file is refused.
bool selec_dis_for_hyper(int model);
// The restraint route: the restraints named, then the file.
bool for_hyper(int model);

}  // namespace quillon
