// The commands of the homology-derived restraints (homa, get, cambia) and of
// the buried-residue rotamers (rotamer): their words, questions, defaults and
// checks. The analyses themselves are not part of this version: each command
// says so once its words are settled.
#pragma once

namespace quillon {

// homa [TEMPLATE] [ALIGNMENT] [N LONGEST SEED] [RES1 RES2] [COLUMNS]
void HomaCommand(int token);
// get ranges TEXT | get
void GetCommand(int token);
// cambia: the atoms of the template renamed after the alignment.
void CambiaCommand(int token);
// rotamer [MODEL] [FILE]
void RotamerCommand(int token);

}  // namespace quillon
