// missing: lists the atoms that the atom-name library expects and the
// models lack.
#pragma once

namespace quillon {

// missing [model]: "all" (or "*") for every model, else one model (1 when
// none is named).
void MissingCommand(int token);

}  // namespace quillon
