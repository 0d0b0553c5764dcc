/*
 * Copies one model's current coordinates of the listed atoms into points, in list order; a model
 * slot that does not exist leaves every point default.
 */
#include "model/gathered_coords.h"

#include "model/state.h"

namespace quillon {

std::vector<Vec3> GatherCoordinates(int model, const std::vector<int>& atoms) {
    std::vector<Vec3> points(atoms.size());
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return points;
    const ModelRecord& m = MODELS[model];
    for (size_t k = 0; k < atoms.size(); ++k) {
        const int a = atoms[k];
        // Both natoms and the PDB size are checked before indexing.
        if (a >= 1 && a <= m.natoms && static_cast<size_t>(a) < m.PDB.size()) points[k] = PointOf(m.PDB[a].xyz);
    }
    return points;
}

}  // namespace quillon
