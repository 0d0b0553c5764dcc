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
//   a residue for each atom or shift row;
// - each record of a FASTA or PIR file, and each "!SEQRES  A" part of the
//   program's own three-letter form, is a chain named as its header names
//   one (>A, 101M:A, >P1;1abcA, "Chains A, B[auth D]"), else by a letter no
//   record names;
// - a nucleotide's name of one or two letters (G, DG) is a name where a line
//   holds only names, or a name and its number; never the chain of a
//   SEQRES line;
// - the file is read whole before anything is held: then the sequence goes
//   into the working slot through model/working_sequence.h, as the NEF and
//   NMR-STAR sequence frames put theirs, so that every reader of the
//   sequence held sees its chains; a file that reads no residue or stops
//   part-way leaves the sequence held as it was.
#pragma once
#include <cstdio>

namespace quillon {

// Reads the sequence file `in` into SeqRes, SeqResOne and the residue
// records of the working model (slot 0); restraints already held take the
// new residue names. Returns the number of residues read, 0 when the file
// held none or was refused.
int reading_sequence(std::FILE* in);

}  // namespace quillon
