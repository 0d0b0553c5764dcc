// The sequence reader: a protein's sequence without coordinates, so that
// restraints can be read, checked and converted before any model exists.
//
// Two layouts: blank-separated three-letter names (CYANA .seq files, one or
// several names a line, residue numbers after them left unread), or
// one-letter codes after a FASTA/PIR header line (">" or ";"). Names and
// codes are looked up in the residue table of Aminos.Lib, the first entry
// that matches winning. Numbering comes from the starting residue number
// asked of the user.
//
// Where it departs from the layout's usual reading, on purpose:
// - a three-letter name followed by a charge sign ("ASP-", "LYS+", as CYANA
//   writes charged residues) is read as that residue, not skipped;
// - a name at the very end of a file without a final line end is read;
// - at most 10,000 residues are read, however few lines carry them;
// - the sequence counts as known only when at least one residue was read;
// - a file whose first lines show it to be a PDB, mmCIF, NEF or NMR-STAR
//   file is refused, naming the reader that takes it, rather than read as
//   a residue for each atom or shift row.
#pragma once
#include <cstdio>

namespace quillon {

// Reads the sequence file `in` into SeqRes, SeqResOne and the residue
// records of the working model (slot 0); restraints already held take the
// new residue names. Returns the number of residues read, 0 when the file
// held none or was refused.
int reading_sequence(std::FILE* in);

}  // namespace quillon
