// How much the dihedral angles of an ensemble vary: one RMS deviation from a
// reference, and a per-residue table of the spread.
#pragma once

namespace quillon {

// rmsd_dihedrals when there is nothing to compare or the command ends.
constexpr float kNoDihedralRmsd = 9999.09f;

// RMS circular deviation, in degrees, of the angles stored in the residue
// records of models 1..total_models from those of the reference in the
// average slot, over residue intervals asked for on standard input (at
// most five, kept for the next call; the end of input gives the whole chain,
// and an answer that ends the command gives kNoDihedralRmsd). A class beginning "ba" compares
// omega, phi and psi; any other also chi1, the two planarities and the
// chirality. Only angles defined in both the model and the reference
// count, and the model the reference was copied from is left out.
// kNoDihedralRmsd when there is no model or no angle to compare.
float rmsd_dihedrals(const char* dihedralClass);

// Per-residue table of phi, psi, omega and chi1 to chi5 over the ensemble,
// recomputed in every model: with a mode beginning "rm" the RMS circular
// difference from model 1, with "st" the circular standard deviation about
// the circular mean. Undefined angles are left out; an angle with nothing
// to show prints blanks.
void ShowRmsdDih(const char* mode);

}  // namespace quillon
