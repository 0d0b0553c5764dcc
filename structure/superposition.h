// Least-squares superposition of one model onto another, and the
// root-mean-square deviation of the matched atoms of two models, over a class
// of atoms. Both read the working coordinates. A fit is the least-squares one
// over the atoms it pairs: the moved model is turned about the centre of its
// paired atoms and put on the centre of their counterparts.
#pragma once

namespace quillon {

// rmsd_coords when a model has no atoms or no atom pair is found: callers
// tell it from an RMSD by its sign.
constexpr float kNoRmsd = -9999.0f;

// Turns model `moved` about the origin so that its atoms of the class lie as
// close as possible to their counterparts in model `reference`; the working
// and then the current coordinates of every atom of the moved model change.
// Classes: "backbone" (N, CA, C), "backO" (and O), "backCB" (and CB),
// "heavy", "all", "trace" (selected CA) and "sele..." (selected atoms); only
// atoms in the current residue ranges take part. A fit that would mirror the
// model is refused and marks the model (badDetU); a fit on atoms that do not
// span three dimensions is refused with one line. Either way the model stays.
void optimal_rotate(int reference, int moved, const char* atomClass);

// Moves a model so that the mass-weighted centre of its atoms of the class
// in the current residue ranges lies at the origin: the frame that the fits
// onto a reference leave the models in.
void CentreOnFittedAtoms(int model, const char* atomClass);

// RMSD of the matched atoms of the class between the working coordinates of
// two models, as they stand; tmpRet receives the number of atom pairs.
float rmsd_coords(int reference, int compared, const char* atomClass);

// True when the word names one of the classes above.
bool IsAtomClassWord(const char* word);

}  // namespace quillon
