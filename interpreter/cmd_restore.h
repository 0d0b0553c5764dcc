// clear, reset and restore: undo earlier changes. clear cleans the
// restraint list or the screen; reset makes restraints active again or puts
// back coordinates and residue numbers; restore puts back residue numbers,
// atom names, occupancies, B factors and coordinates as they were read.
#pragma once

namespace quillon {

void ClearCommand(int token);
void ResetCommand(int token);
void RestoreCommand(int token);

}  // namespace quillon
