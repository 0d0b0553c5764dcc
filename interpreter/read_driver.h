// The read driver: reads a file named by the kind of data it holds
// (coordinates, sequence, distance restraints and their bounds, RDCs,
// dihedral restraints, J couplings, NEF, mmCIF) and a format word, asking
// for what is missing, then makes freshly read restraints usable.
#pragma once
#include <string>

namespace quillon {

// `kind` is the first word after "read", `format` the format word (answers
// typed at the driver's prompts replace it), `file` the file name ("unknown"
// asks for one).
void reading(const std::string& kind, std::string& format, const std::string& file);

}  // namespace quillon
