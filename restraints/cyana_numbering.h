// How the CYANA family (CYANA, DYANA, DIANA, DISMAN) numbers the residues
// of its restraint files, for its writers and its readers alike: chains
// after the first follow at CyanaOffset steps, and the peptide-bond angle
// OMEGA belongs to the residue of its nitrogen.
#pragma once
#include "model/records.h"

namespace quillon {

// Chain number of a group: that of its residue in the sequence when the
// group has been placed there, so that chains are told apart also when no
// atom was resolved; else the number resolution stored.
int GroupChainNumber(const AtomDesc& d);
// Chain letter of a group, found the same way; blank for a chain without one.
char GroupChainLetter(const AtomDesc& d);

// Residue number as CYANA counts it: chains after the first follow at
// CyanaOffset steps.
int CyanaResidue(const AtomDesc& d);

// A residue number moved by the CYANA offset of its chain (0 for the
// first chain). A residue the model already numbers past CyanaOffset keeps
// its own number, as the readers take such a number back unchanged: a
// dimer whose second chain is numbered 201-304 is written 201-304.
int WithCyanaOffset(int resNum, int chainOffset);

// The program and its library number OMEGA by the residue of its carbonyl
// (CA C N+ CA+), the CYANA family by the residue of its nitrogen
// (CA- C- N CA), one residue later. The number of residues by which the
// CYANA family's residue of an angle follows the program's: 1 for OMEGA, 0
// for every other angle. A writer gives residue + shift, a reader takes
// the CYANA residue - shift ("180 LEU OMEGA" is OMEGA of residue 179).
int CyanaResidueShift(const char* angleName);

}  // namespace quillon
