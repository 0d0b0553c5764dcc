// The contact commands: `close`, the close contacts of a model, of the
// average or of every model into one file per model; `contacts`, the
// PostScript contact map of a model's close contacts, of the restraints or
// of the expected NOEs; and the `noes matrix` and `noes diff` forms, the
// residue distance matrix of a model with its map, and the character map of
// the differences between two models' matrices.
#pragma once
#include <string>

namespace quillon {

void CloseCommand(int token);
// The file the close contacts of a model go into, NAME_Close_cntcts_modelN:
// NAME is the last file read by name (read pdb or the read driver), or the
// coordinate file's when no such read named one (read mmcif, read star), so
// that no name begins with the bare "_".
std::string CloseContactFileName(int model);
void ContactsCommand(int token);
// noes matrix MODEL CUT.
void DistanceMatrixMap(const std::string& modelWord, const std::string& cutoffWord);
// noes diff A B [T1 T2].
void DistanceDifferenceMap(const std::string& wordA, const std::string& wordB, const std::string& th1,
                           const std::string& th2);

}  // namespace quillon
