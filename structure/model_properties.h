// The per-residue property listing of a model, with its dihedrals.
#pragma once

namespace quillon {

// Lists model m residue by residue (sequence, numbers, atoms, phi, psi,
// omega), pausing every page even in batch mode; 0 for a model not held.
int SetModelProperties(int m);

}  // namespace quillon
