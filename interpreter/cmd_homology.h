// The commands of the homology-derived restraints (homa, get, cambia,
// evaluate homa) and of the buried-residue rotamers (rotamer): their words,
// questions, defaults and checks. get draws the random template restraints,
// cambia carries the restraints held over to the target through an
// alignment file, and homa does both; rotamer compares the rotamers of the
// buried residues across the models.
#pragma once
#include <string>

namespace quillon {

// homa [TEMPLATE] [ALIGNMENT] [N LONGEST SEED] [FORMAT BASE] [COLUMNS]
void HomaCommand(int token);
// get ranges TEXT | get: random restraints from the current model
void GetCommand(int token);
// cambia: the restraints held carried over to the target through an
// alignment file (asked for), in the form and under the base name of the
// last homa (asked for when it gave none).
void CambiaCommand(int token);
// evaluate homa ALIGNMENT [OUT] [COLUMNS]: the atoms each aligned residue
// pair shares, to the screen or into OUT; a digit in place of OUT is the
// column count (4 or 6; 4 when absent).
void EvaluateHomologousAtoms(std::string alignment, std::string output, std::string columnsWord);
// rotamer [MODEL] [FILE]
void RotamerCommand(int token);

}  // namespace quillon
