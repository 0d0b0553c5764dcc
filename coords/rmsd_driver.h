// The RMSD analysis of an ensemble: every selected model measured against
// one reference (a model or the average structure), by coordinates after a
// superposition or by its backbone and side-chain dihedrals.
#pragma once
#include <string>

namespace quillon {

// Runs one RMSD command line (its first word, "rmsd" or "std", is passed
// over):
//   rmsd coords CLASS RANGES REFERENCE FILE   over an atom class
//   rmsd selected [REFERENCE]                 over the atom selection
//   rmsd best [CLASS [FILE] | MODEL]          over the ranges in force
//   rmsd [dih CLASS | CLASS]                  the dihedral RMSD
// asking for what the line leaves out. With `report` the per-model lines
// and the statistics go to the screen and to a report file; without, only
// the range of the values is printed. Each model keeps its RMSD
// (ModelRecord::modelRmsd). False when the command could not be carried out.
bool CalcRmsdDriver(const std::string& command, bool report);

// The models superposed over their well-ordered backbone (order
// parameters, cut-off 0.9), then the RMSD of every residue to the reference
// ("average" or a model number) listed on the screen (empty name) or
// written to a file.
bool RmsdByResidueAfterBestFit(const std::string& reference, const std::string& fileName);

}  // namespace quillon
