// The PDB coordinate reader: an ensemble of models from a PDB file into
// MODELS, appended after the models held.
#pragma once
#include <cstdio>

namespace quillon {

// Reads models from an open PDB stream (the caller closes it). The choice
// "all" reads every model without asking; a single blank asks which models
// to read when the file holds several. False when the file was refused or
// the choice ended the command: nothing in memory changed.
bool read_coords_pdb(std::FILE* in, const char* choice);

// Whether model 1 holds copies of one chain: -1 when the chains differ, 0
// when there is no second chain, else the matching residue pairs (at most
// 11). The argument only labels the trace lines.
int IsTrueDimer(int model);

}  // namespace quillon
