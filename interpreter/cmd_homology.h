// The commands of the homology-derived restraints (homa, get, cambia) and of
// the buried-residue rotamers (rotamer): their words, questions, defaults and
// checks. get draws the random template restraints; the translation to the
// target and the rotamers are not part of this version: those commands say
// so once their words are settled.
#pragma once

namespace quillon {

// homa [TEMPLATE] [ALIGNMENT] [N LONGEST SEED] [FORMAT BASE] [COLUMNS]
void HomaCommand(int token);
// get ranges TEXT | get: random restraints from the current model
void GetCommand(int token);
// cambia: the atoms of the template renamed after the alignment.
void CambiaCommand(int token);
// rotamer [MODEL] [FILE]
void RotamerCommand(int token);

}  // namespace quillon
