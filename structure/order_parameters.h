// Dihedral order parameters of an ensemble and the well-ordered residue
// ranges they give.
#pragma once
#include <array>
#include <vector>

namespace quillon {

struct PDBRecord;

// Order parameters of one residue, in the table's column order: phi, psi,
// chi1 to chi5. 999.0 when the angle is undefined in some model.
constexpr int kOrderAngles = 7;
using ResidueOrder = std::array<float, kOrderAngles>;
constexpr float kUndefinedOrder = 999.0f;

// S = |mean over models 1..total_models of exp(i angle)| of every residue
// of model 1 (entry k for its residue k; entry 0 unused), from the angles
// stored in the models' residue records.
std::vector<ResidueOrder> OrderParametersOfStoredAngles();

// Makes the well-ordered residues of model 1 (entry k of `order` for its
// residue k) the residue ranges: the backbone ranges RNG, ResRanges and
// their text BestSupRes, the side-chain ranges SCRNG and ScResRanges, both
// copied into every model. A range opens after a residue that is not well
// ordered and at a change of chain; a range of one residue is dropped.
void SetWellOrderedRanges(const std::vector<ResidueOrder>& order, float cutoff);

// Recomputes the dihedrals of every model and measures their order
// parameters. Writes the table to "Order_phi_psi" (also to the terminal when
// `print` is set), makes the well-ordered residues the backbone ranges (RNG,
// ResRanges, BestSupRes) and the side chains with an ordered chi1 the
// side-chain ranges (SCRNG, ScResRanges), copies both into every model, and
// plots S(phi), S(psi) and S(chi1) with gnuplot through "OrderScript". A
// cutoff of 1 or more bounds S(phi) + S(psi), a smaller one each of them.
// False, after a message, when there is no model or the table cannot be
// created: then nothing has changed.
bool calc_order_parameters(char print, float cutoff);

// Clears the order-parameter mark of every atom of every model, then sets it
// and the selected flag on the atoms of the residues in the backbone ranges;
// when that selects atoms not selected before, the selection's atoms are
// named "all" (every atom of the ranges).
void MarkWellOrderedAtoms();

// Whether the atom's residue lies in one of the ranges calc_order_parameters
// left (RNG, ResRanges).
bool InWellOrderedRange(const PDBRecord& a);

}  // namespace quillon
