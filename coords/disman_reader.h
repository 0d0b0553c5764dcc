// The DISMAN coordinate reader: one model, or one or all of several, appended
// after the models held and built through the model builder.
//
// Each model begins with a header line whose first word is "NUMBER" (its
// fourth word the residue count, its eighth the number of atom lines that
// follow); an atom line holds the atom number (columns 1-5), its name
// (columns 6-10), then the residue number and name and x, y, z as words.
//
// Where it departs from the layout's usual reading, on purpose: residues are
// kept in their order, so residue numbers need not run from 1; the models
// are appended after those held, whatever the current model; and a model
// refused (a capacity exceeded) leaves the models in memory as they were.
#pragma once
#include <cstdio>

namespace quillon {

// False when the file was refused or the answer ended the command: the
// models in memory are then as they were.
bool read_coords_disman(std::FILE* in);

}  // namespace quillon
