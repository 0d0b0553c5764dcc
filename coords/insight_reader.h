// The INSIGHT/DISCOVER archive reader: every frame of an archive appended
// as a model after the models held, built through the model builder.
//
// An "input" line gives the energy of the next frame, a "!MODEL" marker its
// model number (columns 13-26); a frame starts at a "!DATE" line and ends at
// "end". Atom lines: name columns 1-4, x, y, z as words 2-4, residue name
// columns 52-54, residue number columns 56-61. The terminal groups NTER,
// CTER and OH join their neighbouring residues.
//
// Where it departs from the layout's usual reading, on purpose: an archive
// with more than 40,000 lines without a model marker, or more than ten lines
// before a frame starts, is refused after its messages and the program goes
// on; a terminal group without its neighbour refuses the file; a refused
// file leaves the models in memory as they were.
#pragma once
#include <cstdio>

namespace quillon {

// False when the file was refused or the answer ended the command: the
// models in memory are then as they were.
bool read_coords_insight(std::FILE* in);

}  // namespace quillon
