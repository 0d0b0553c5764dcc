#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/neighbour_grid.h"

using namespace quillon;

namespace {

// Every pair i < j within the cut-off, by testing them all.
std::vector<NearPair> allPairsWithin(const std::vector<Vec3>& points, double cutoff) {
    std::vector<NearPair> pairs;
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j) {
            const Vec3 d = points[i] - points[j];
            if (Dot(d, d) <= cutoff * cutoff) pairs.push_back({static_cast<int>(i), static_cast<int>(j), Dot(d, d)});
        }
    return pairs;
}

std::vector<Vec3> randomPoints(int n, double box, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-box / 2, box / 2);
    std::vector<Vec3> points(n);
    for (Vec3& p : points) p = {u(gen), u(gen), u(gen)};
    return points;
}

}  // namespace

// The grid finds exactly the pairs a test of every pair finds, in (i, j)
// order, for a search radius below, at and beyond the cell edge, and for
// points spread far apart (where the grid widens its cells).
TEST(NeighbourGrid, FindsThePairsEveryPairTestFinds) {
    struct Case {
        int points;
        double box, edge, cutoff;
    };
    for (const Case& c : {Case{500, 30, 4.0, 4.0}, Case{500, 30, 4.0, 2.5}, Case{500, 30, 2.0, 7.3},
                          Case{300, 5000, 1.0, 60.0}, Case{2, 10, 3.0, 20.0}, Case{1, 10, 3.0, 3.0}}) {
        const std::vector<Vec3> points = randomPoints(c.points, c.box, 7);
        const std::vector<NearPair> want = allPairsWithin(points, c.cutoff);
        const std::vector<NearPair> got = NeighbourGrid(points, c.edge).PairsWithin(c.cutoff);
        ASSERT_EQ(got.size(), want.size()) << c.points << " " << c.cutoff;
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(got[k].i, want[k].i);
            EXPECT_EQ(got[k].j, want[k].j);
            EXPECT_DOUBLE_EQ(got[k].d2, want[k].d2);
        }
    }
}

TEST(NeighbourGrid, PointsNearAPointInsideOrOutsideTheGrid) {
    const std::vector<Vec3> points = randomPoints(400, 25, 11);
    const NeighbourGrid grid(points, 3.0);
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{14, -3, 2}, Vec3{40, 40, 40}, Vec3{-13.5, 0, 12.9}}) {
        std::vector<int> found, want;
        grid.ForEachNear(p, 5.0, [&](int j, double) { found.push_back(j); });
        for (size_t j = 0; j < points.size(); ++j) {
            const Vec3 d = points[j] - p;
            if (Dot(d, d) <= 25.0) want.push_back(static_cast<int>(j));
        }
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, want);
    }
    EXPECT_TRUE(NeighbourGrid({}, 4.0).PairsWithin(4.0).empty());
}

// The pairs between two kinds of points are the pairs of every pair test
// that join the kinds, in the same order and with the same squared
// distances, bit for bit, whichever kind a pair's lower index has and in
// whatever order the points of the first kind are listed.
TEST(NeighbourGrid, PairsBetweenTwoKindsAreThoseOfEveryPairTestThatJoinThem) {
    const std::vector<Vec3> points = randomPoints(400, 30.0, 11);
    std::vector<int> from, to;
    std::vector<bool> isFrom(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        isFrom[i] = i % 3 == 0;
        (isFrom[i] ? from : to).push_back(static_cast<int>(i));
    }
    for (double cutoff : {0.0, 2.3, 5.2}) {
        SCOPED_TRACE(cutoff);
        std::vector<NearPair> expected;
        for (const NearPair& p : NeighbourGrid(points, 4.5).PairsWithin(cutoff))
            if (isFrom[p.i] != isFrom[p.j]) expected.push_back(p);
        std::vector<int> backwards(from.rbegin(), from.rend());
        for (std::vector<int>* listed : {&from, &backwards}) {
            const std::vector<NearPair> between = PairsBetween(points, *listed, to, cutoff);
            ASSERT_EQ(between.size(), expected.size());
            for (size_t k = 0; k < between.size(); ++k) {
                EXPECT_EQ(between[k].i, expected[k].i);
                EXPECT_EQ(between[k].j, expected[k].j);
                EXPECT_EQ(between[k].d2, expected[k].d2);
            }
        }
    }
    EXPECT_TRUE(PairsBetween(points, from, {}, 5.2).empty());
}
