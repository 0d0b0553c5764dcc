// The side-chain rotamers of buried residues over an ensemble: chi1 and chi2
// sorted into the three staggered wells, tabulated model by model, and the
// share of each model's buried residues that sit in the same well as in a
// reference model. The residues are flagged by AssignBuried
// (coords/buried_list.h).
#pragma once
#include <cstdio>
#include <optional>

namespace quillon {

// The well of a side-chain dihedral, in degrees: "g+" within 32 of -60,
// "g-" within 32 of 60, "t " within 32 of 180; two blanks for any other
// value and for an undefined angle (999.0, or -360.0 for a degenerate one).
const char* RotamerWell(float chi);

// Which side-chain dihedral a table shows.
enum class Chi { One, Two };

// Percentage of model's tabulated residues (buried, neither GLY nor ALA)
// with a defined angle whose well is the one of the reference model's
// residue record of the same index; nothing when none has a defined angle.
// The wells are those MatchBuriedRotamers stored.
std::optional<double> RotamerAgreement(int model, int reference, Chi chi);

// Whether some model has a residue to tabulate: without one the tables
// would hold titles and agreements of nothing.
bool AnyTabulatedResidue();

// Recomputes phi, psi, omega and chi1 to chi5 of every residue of models
// 1..total_models and stores the wells of chi1 and chi2 (water left out);
// then writes to out the chi1 and the chi2 table of the tabulated residues,
// a row per model ending in its agreement with the reference model, 15
// residues to a line, and the summary of both agreements per model.
// Nothing for a reference outside 1..total_models.
void MatchBuriedRotamers(int reference, std::FILE* out);

}  // namespace quillon
