// Residue dihedrals: the by-name lookup that every dihedral analysis uses,
// and the backbone geometry table of one model.
#pragma once
#include <cstdio>

namespace quillon {

// The named dihedral ("PHI", "PSI", "OMEGA", "OMEG2", "CHIX", "CHIY", "CHI1"
// to "CHI5", "oldCHI2") of the residue with that order index in a model, in
// degrees from that model's current coordinates; 999.0 when the angle is not
// defined for the residue or an atom is missing, -360.0 for a degenerate
// geometry. resName (the residue's three-letter name) chooses the side-chain
// atoms. key_model is the same before and after.
float DihedralResModel(int model, int residue, const char* dihedral, const char* resName);

// Phi, psi, omega and chi1 to chi5 of every residue of a model through
// DihedralResModel, stored in its residue records. The atoms are found by
// name once for each atom layout, so the models of one file share them.
void StoreDihedralsByName(int model);

// Phi and psi alone, stored as StoreDihedralsByName stores them.
void StorePhiPsiByName(int model);

// Phi, psi, omega, chi1, the carbonyl and amide planarities and the CA and
// side-chain chiralities of every residue of key_model, stored in its
// residue records and per-residue text lines. Mode 0 (and any mode but 1
// and 999) only computes; modes 1 and 999 also write the table to out.
// False, with the command marked as failed and the model left as it was,
// when the model holds more values of one kind than the table does.
bool phi_psi_chi(std::FILE* out, int mode);
// The table phi_psi_chi wrote of key_model, on the screen: mode 1 pages it,
// mode 999 does not.
void ListDihedralTable(int mode);

}  // namespace quillon
