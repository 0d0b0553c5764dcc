// Coordinates gathered from a model into a plain array, so that searches and
// tables over many atoms run on points instead of reading atom records
// through the current-model globals.
#pragma once
#include <vector>

#include "core/coordinate_math.h"

namespace quillon {

// The current coordinates of the listed atoms (1-based indices into the
// model's PDB) in the order listed. An index outside 1..natoms gives the
// origin; callers check their indices against the model first.
std::vector<Vec3> GatherCoordinates(int model, const std::vector<int>& atoms);

}  // namespace quillon
