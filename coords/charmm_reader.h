// The CONGEN/CHARMM card-file reader: one model appended after the models
// held, built through the model builder.
//
// The card: title lines up to one of at most two characters ("*"), a line
// with the atom count, then one line an atom (atom number, residue number,
// residue name, atom name, x, y, z, segment id). The N- and C-terminal patch
// residues NTE and CTE are folded into their neighbours, the residues are
// numbered in order from 1, and the terminal atom names take the program's
// forms.
//
// Where it departs from the layout's usual reading, on purpose: a file
// refused after its model was begun (an atom count that disagrees with the
// count line, a capacity exceeded, a patch atom without its neighbour)
// leaves the models in memory as they were, with no half-read model; and a
// file without atom lines is refused, as the other coordinate readers
// refuse one, instead of adding a model without atoms.
#pragma once
#include <cstdio>

namespace quillon {

// False when the file was refused or the answer ended the command: the
// models in memory are then as they were.
bool read_coords_congen(std::FILE* in);

}  // namespace quillon
