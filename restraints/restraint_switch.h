// Restraints under another program's atom names, and the restraints of a
// symmetric dimer between its two numberings: chains A and B with their own
// residue numbers, or one chain whose second molecule follows the first
// shifted by CyanaOffset (CYANA dimer numbering).
#pragma once
#include <vector>

#include "model/records.h"

namespace quillon {

// The target word: a program (xplor, cns, diana, dyana, cyana, congen,
// disman, ecepp, ros, pdb, iupac), "restore" for the names as read, "dimer"
// or "xmer" for chains A/B, "cyanadi" for the dimer numbering. Afterwards
// the NEF rows are rebuilt and, with a model, the atoms resolved again. A
// word of no target changes nothing and fails the command.
void NoeTo(std::vector<NoeRecord>& list, const char* word);
// The same for the RDCs 1..sanicount (no NEF rows; "cns" and "ros" are not
// RDC targets).
void RdcTo(const char* word);
// Dihedral restraints 1..acocount: only the dimer numberings.
void AcoTo(const char* word);

}  // namespace quillon
