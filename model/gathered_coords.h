// Coordinates gathered from a model into a plain array, so that searches and
// tables over many atoms run on points instead of reading atom records
// through the current-model globals; and the index of tables over the pairs
// of n items held in one array.
#pragma once
#include <cstddef>
#include <vector>

#include "core/coordinate_math.h"

namespace quillon {

// The current coordinates of the listed atoms (1-based indices into the
// model's PDB) in the order listed. An index outside 1..natoms gives the
// origin; callers check their indices against the model first.
std::vector<Vec3> GatherCoordinates(int model, const std::vector<int>& atoms);

// The pairs i < j of n items in one array, row by row (the pairs of row i
// are contiguous), as a condensed distance matrix is stored.
class PackedTriangle {
public:
    explicit PackedTriangle(std::size_t n = 0) : n_(n) {}
    std::size_t items() const { return n_; }
    // The number of pairs, n (n - 1) / 2.
    std::size_t size() const { return n_ < 2 ? 0 : n_ * (n_ - 1) / 2; }
    // The place of pair (i, i + 1); the pairs (i, j > i) follow it in order.
    std::size_t RowStart(std::size_t i) const { return i * (2 * n_ - i - 1) / 2; }
    // The place of pair {i, j}, i != j, in either order.
    std::size_t operator()(std::size_t i, std::size_t j) const {
        return i < j ? RowStart(i) + (j - i - 1) : RowStart(j) + (i - j - 1);
    }

private:
    std::size_t n_;
};

}  // namespace quillon
