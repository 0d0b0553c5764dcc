// RMSD residue by residue: how far each model's backbone (N, CA, C) and
// side-chain heavy atoms lie from a reference, from the superposed (working)
// coordinates, and the table of both values per residue and model.
#pragma once
#include <string>

namespace quillon {

// Stores in every model's residue records the backbone and side-chain RMSD
// to the reference: a model number in 1..total_models, or the average slot
// for "ave...", any other word or a number out of range. Atom k of the
// reference is paired with atom k of each model (the models share one atom
// order) when both carry one residue number. A residue with nothing to
// pair gets NaN.
void CalcRmsdByRes(const std::string& reference);

// The table of the stored values, one row per residue of model 1 and two
// columns per model: on the screen (paged) for an empty name, else into a
// new file (numbered when the name is taken). False when the file could not
// be opened or written.
bool WriteRMSDbyRes(const std::string& fileName);

}  // namespace quillon
