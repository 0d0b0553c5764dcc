// set: changes a setting for the rest of the run, or rewrites occupancies,
// B factors and segment ids of every model for the PDB output.
#pragma once

namespace quillon {

void SetCommand(int token);

}  // namespace quillon
