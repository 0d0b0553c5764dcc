// A cell grid over a set of points for the searches that ask which points lie
// near each other: the pairs within a cut-off, or the points near one point.
// Points are binned once into cubic cells; a search looks only at the cells
// its radius can reach. Results come in index order, never in cell order, so
// that what a caller builds from them does not depend on the grid.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/coordinate_math.h"

namespace quillon {

struct NearPair {
    int i = 0, j = 0;  // indices into the points, i < j
    double d2 = 0;     // squared distance
};

class NeighbourGrid {
public:
    // Cells of the given edge (Angstrom) over the points; a search radius of
    // about the edge visits the fewest cells.
    NeighbourGrid(std::vector<Vec3> points, double edge);

    // Every pair i < j whose distance is at most the cut-off, once, sorted
    // by (i, j).
    std::vector<NearPair> PairsWithin(double cutoff) const;

    // Calls visit(j, d2) for every point j within distance r of p (p itself
    // included when it is one of the points), in no set order.
    template <class Visit>
    void ForEachNear(const Vec3& p, double r, Visit visit) const {
        if (points_.empty()) return;
        const int reach = reachOf(r);
        const double r2 = r * r;
        int c[3];
        cellOf(p, c);
        const int lo[3] = {std::max(c[0] - reach, 0), std::max(c[1] - reach, 0), std::max(c[2] - reach, 0)};
        const int hi[3] = {std::min(c[0] + reach, dims_[0] - 1), std::min(c[1] + reach, dims_[1] - 1),
                           std::min(c[2] + reach, dims_[2] - 1)};
        // The cells of one row along z hold their points side by side in
        // order_, so a row is one run.
        for (int x = lo[0]; x <= hi[0]; ++x)
            for (int y = lo[1]; y <= hi[1]; ++y) {
                const int row = (x * dims_[1] + y) * dims_[2];
                for (int k = cellStart_[row + lo[2]]; k < cellStart_[row + hi[2] + 1]; ++k) {
                    const int j = order_[k];
                    const Vec3 d = points_[j] - p;
                    const double d2 = Dot(d, d);
                    if (d2 <= r2) visit(j, d2);
                }
            }
    }

private:
    // The cell coordinates of a point, clamped to the grid.
    void cellOf(const Vec3& p, int c[3]) const;
    // How many cells a radius reaches on each side.
    int reachOf(double r) const;

    std::vector<Vec3> points_;
    Vec3 origin_;
    double edge_ = 1.0;
    int dims_[3] = {1, 1, 1};
    std::vector<int> cellStart_;  // points of cell c: order_[cellStart_[c] .. cellStart_[c + 1])
    std::vector<int> order_;      // point indices sorted by cell
};

// Every pair of a point listed in `from` and a point listed in `to` (indices
// into `points`, no index in both lists) whose distance is at most the
// cut-off, as {lower index, higher index, squared distance}, sorted by
// (i, j) as PairsWithin() gives them: the pairs of two kinds of points
// without the pairs of one kind. The grid is over the points of `to`.
std::vector<NearPair> PairsBetween(const std::vector<Vec3>& points, const std::vector<int>& from,
                                   const std::vector<int>& to, double cutoff);
}  // namespace quillon
