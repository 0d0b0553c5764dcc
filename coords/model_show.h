// Listings of the models in memory: selected atoms, quality marks, good and
// bad models and residues, energies, RMSDs and dihedrals. The quality lists
// run the geometry screen first.
#pragma once
#include <string>

namespace quillon {

// One of the model listings, chosen by words 2 and 3 of the command line:
// coords, model, bad|good <what>, omega|phi|psi|chi1..chi5, dih.
void ShowModel(const std::string& line);

}  // namespace quillon
