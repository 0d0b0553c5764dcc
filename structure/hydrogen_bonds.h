// Hydrogen-bond donors and acceptors by atom name, and the geometric search
// for hydrogen bonds in one model or in every model of the ensemble, with its
// report ("HydrogenBondData_" and the coordinate file's name) and the marks
// it leaves on the bonded heavy atoms (PDBRecord::hbonded).
#pragma once
#include <string>
#include <vector>

#include "model/records.h"

namespace quillon {

// Labels every atom of models 1..total_models "donor", "acceptor", "both" or
// "none" by its name (the backbone N of a proline is an acceptor); the
// labels of a layout of atoms are found once for the models laid out alike.
// Gives the layouts of the models, numbered as ResolutionLayouts() numbers
// them.
std::vector<int> AssignDonorAcceptor();

// An angle the search did not find the atoms for.
constexpr float kAngleNotFound = -9999.09f;

struct HydrogenBondCriteria {
    float distance = 3.5f;  // donor-acceptor, Angstrom
    float angle = 120.0f;   // donor-hydrogen-acceptor, or in crystal mode oxygen-antecedent
    bool crystal = false;   // the models hold no hydrogens: heavy-atom pairs
};

// One bond found: the pair's atoms in model order (earlier < later), the
// hydrogen-acceptor distance, the angles at the hydrogen (donor-H-acceptor)
// and at the acceptor (H-acceptor-antecedent carbon), and the donor-acceptor
// distance. In crystal mode the first two are 0 and the acceptor angle is
// the one at the oxygen between its carbon and the partner.
struct HydrogenBond {
    int earlier = 0, later = 0;
    float hydrogenAcceptor = 0;
    float atHydrogen = kAngleNotFound, atAcceptor = kAngleNotFound;
    float donorAcceptor = 0;
};

// The bonds of one model in the order the pairs are met (by the earlier
// atom, then the later); prints nothing and changes nothing. Partners (the
// donor of a hydrogen, the carbon before an acceptor) are the first fitting
// atoms of the atom's own residue in model order, whatever the atom order.
std::vector<HydrogenBond> FindHydrogenBonds(int model, const HydrogenBondCriteria& criteria);

// Marks the heavy atom that stands for atom `atom` of the model: for a polar
// hydrogen the nearest N or O of its residue named like it (" HD1" marks
// " ND1", " H  " the backbone N), else the atom itself; a polar hydrogen
// without such an atom marks nothing.
void MarkDonorHbonded(int model, int atom);

// The search of models 1..total_models ("all", any case, in its first three
// letters) or of the model whose slot number the text gives, with the
// cut-offs (0 or less: 3.5 A; 120 degrees, or 60 in crystal mode). Labels
// the atoms, clears and sets the marks of the models searched, prints and
// writes the report (its name in output_name); in all-models mode merges
// the bonds into one table with the models each occurs in. False, with the
// command marked as failed, when a model holds no atoms or the report
// cannot be opened (nothing marked), or when there are more bonds than it
// can hold.
bool hydrogen_bonds(const std::string& selector, float distance, float angle);

// The tables read from a search of every model at 3.4 A and 120 degrees,
// which they run first (false when it fails). The donor table: every donor
// or acceptor of model 1, with '+' for each model in which the atom at its
// place is marked.
bool ShowDonorAcceptorTable();
// The donors and acceptors left without a bond in models first..last.
bool ShowUnbondedDonorsAcceptors(int first, int last);

}  // namespace quillon
