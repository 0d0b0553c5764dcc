#include "core/neighbour_grid.h"

#include <utility>

namespace quillon {

namespace {

// A grid holds at most this many cells per point: far-flung points with a
// small edge would otherwise ask for a huge, nearly empty grid. Larger cells
// find the same pairs, only with more distances tested.
constexpr double kCellsPerPoint = 8.0;

// The pairs sorted by (i, j), every index below `points`: placed by i in one
// counting pass, then the few pairs of each i put in j order, in time linear
// in the pairs and points where one sort of them all would not be.
std::vector<NearPair> sortedByIndices(const std::vector<NearPair>& pairs, size_t points) {
    std::vector<int> start(points + 1, 0);
    for (const NearPair& p : pairs) ++start[p.i + 1];
    for (size_t i = 0; i < points; ++i) start[i + 1] += start[i];
    std::vector<NearPair> sorted(pairs.size());
    std::vector<int> next(start.begin(), start.end() - 1);
    for (const NearPair& p : pairs) sorted[next[p.i]++] = p;
    for (size_t i = 0; i < points; ++i)
        std::sort(sorted.begin() + start[i], sorted.begin() + start[i + 1],
                  [](const NearPair& a, const NearPair& b) { return a.j < b.j; });
    return sorted;
}

}  // namespace

NeighbourGrid::NeighbourGrid(std::vector<Vec3> points, double edge) : points_(std::move(points)) {
    edge_ = edge > 0 && std::isfinite(edge) ? edge : 1.0;
    if (points_.empty()) {
        cellStart_.assign(2, 0);
        return;
    }
    Vec3 lo = points_[0], hi = points_[0];
    for (const Vec3& p : points_) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    origin_ = lo;
    const double span[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    const double limit = kCellsPerPoint * static_cast<double>(points_.size()) + 27.0;
    for (;;) {
        double cells = 1;
        for (int k = 0; k < 3; ++k) {
            dims_[k] = static_cast<int>(span[k] / edge_) + 1;
            cells *= dims_[k];
        }
        if (cells <= limit) break;
        edge_ *= std::cbrt(cells / limit) * 1.01;
    }
    const int ncells = dims_[0] * dims_[1] * dims_[2];
    std::vector<int> cellOfPoint(points_.size());
    cellStart_.assign(ncells + 1, 0);
    for (size_t i = 0; i < points_.size(); ++i) {
        int c[3];
        cellOf(points_[i], c);
        cellOfPoint[i] = (c[0] * dims_[1] + c[1]) * dims_[2] + c[2];
        ++cellStart_[cellOfPoint[i] + 1];
    }
    for (int c = 0; c < ncells; ++c) cellStart_[c + 1] += cellStart_[c];
    order_.resize(points_.size());
    std::vector<int> next(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < points_.size(); ++i) order_[next[cellOfPoint[i]]++] = static_cast<int>(i);
}

void NeighbourGrid::cellOf(const Vec3& p, int c[3]) const {
    const double offset[3] = {p.x - origin_.x, p.y - origin_.y, p.z - origin_.z};
    for (int k = 0; k < 3; ++k) {
        const double cell = std::floor(offset[k] / edge_);
        c[k] = cell < 0 ? 0 : cell >= dims_[k] ? dims_[k] - 1 : static_cast<int>(cell);
    }
}

int NeighbourGrid::reachOf(double r) const {
    if (!(r > 0)) return 0;
    const double cells = std::ceil(r / edge_);
    const int most = std::max({dims_[0], dims_[1], dims_[2]});
    return cells >= most ? most : static_cast<int>(cells);
}

std::vector<NearPair> NeighbourGrid::PairsWithin(double cutoff) const {
    std::vector<NearPair> pairs;
    if (!(cutoff >= 0)) return pairs;
    std::vector<NearPair> ofPoint;
    for (size_t i = 0; i < points_.size(); ++i) {
        ofPoint.clear();
        const int self = static_cast<int>(i);
        ForEachNear(points_[i], cutoff, [&](int j, double d2) {
            if (j > self) ofPoint.push_back({self, j, d2});
        });
        std::sort(ofPoint.begin(), ofPoint.end(), [](const NearPair& a, const NearPair& b) { return a.j < b.j; });
        pairs.insert(pairs.end(), ofPoint.begin(), ofPoint.end());
    }
    return pairs;
}

std::vector<NearPair> PairsBetween(const std::vector<Vec3>& points, const std::vector<int>& from,
                                   const std::vector<int>& to, double cutoff) {
    std::vector<NearPair> found;
    if (!(cutoff >= 0)) return found;
    std::vector<Vec3> targets(to.size());
    for (size_t k = 0; k < to.size(); ++k) targets[k] = points[to[k]];
    const NeighbourGrid grid(std::move(targets), std::max(cutoff, 1.0));
    for (int f : from)
        grid.ForEachNear(points[f], cutoff, [&](int k, double d2) {
            found.push_back({std::min(f, to[k]), std::max(f, to[k]), d2});
        });
    return sortedByIndices(found, points.size());
}

}  // namespace quillon
