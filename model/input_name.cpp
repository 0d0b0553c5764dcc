/*
 * Chooses the session's input name: NamFile when it is set, otherwise NoF_crd's name without its
 * folder.
 */
#include "model/input_name.h"

#include "core/fileio.h"
#include "core/session.h"
#include "model/state.h"

namespace quillon {

std::string NameOfInput() { return NamFile.empty() ? BaseName(NoF_crd) : NamFile; }

}  // namespace quillon
