// The read driver: reads a file named by the kind of data it holds
// (coordinates, sequence, distance restraints and their bounds, RDCs,
// dihedral restraints, J couplings, NEF, mmCIF) and a format word, asking
// for what is missing, then makes freshly read restraints usable.
#pragma once
#include <cstdio>
#include <string>

namespace quillon {

// `kind` is the first word after "read", `format` the format word (answers
// typed at the driver's prompts replace it), `file` the file name ("unknown"
// asks for one).
void reading(const std::string& kind, std::string& format, const std::string& file);

// Closes the input file of a read (fpi, opened by locate_file), if open.
void CloseReadInput();

// The kinds of a NEF file that the selector word takes (scanNef), read from
// an open stream; the RDCs read get the maximal coupling of their bond type.
// Restraints read name `file` as their source, the base name of what an
// analysis of them writes.
void ReadNefStream(std::FILE* stream, const std::string& file, const std::string& what, const std::string& convention);
// The same for an NMR-STAR file; `naming` guesses the naming convention.
void ReadStarStream(std::FILE* stream, const std::string& file, const std::string& what, const std::string& naming);

}  // namespace quillon
