// The PDB coordinate reader: an ensemble of models from a PDB file into
// MODELS, appended after the models held, built through the model builder.
//
// Where it departs from the layout's usual reading, on purpose:
// - a change of chain always starts a new residue, also when the new chain
//   begins with the number the last one ended with (chain A ending at 2 and
//   chain B beginning at 2 are two residues, not one: reading by number
//   alone would merge them and lose the second residue);
// - blank lines are skipped with one note; a line that is no record, or
//   coordinates that are no numbers, refuse the whole file after the scan,
//   with the models in memory left as they were.
//
// The file is read in two passes, a piece at a time (never mapped: a file
// cut short by another process only ends the text early, and the read says
// so). The first counts models, atoms and residues against the capacities,
// so a file too large is refused before anything changes, and tells which
// models repeat the atom lines of the model before but for their
// coordinates: such a model begins as a copy of the one before, its lines
// shared, and only its coordinates are read. A file that changed while it
// was read, or a model past a capacity, gives back the models held and
// fails the command.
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
