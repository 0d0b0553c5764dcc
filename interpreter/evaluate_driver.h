// The evaluate driver: named geometry of the models (bond angles and
// dihedrals between atoms given by residue and name, and phi, psi or omega
// of every residue), on the terminal and in the file Selected_Measurements.
#pragma once
#include <string>

namespace quillon {

// Measures what word 2 of the evaluate line names; -1 when no model is held.
int DriverEvaluate(const std::string& line);

}  // namespace quillon
