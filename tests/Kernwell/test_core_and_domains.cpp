#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Kernwell/core_atoms.h"
#include "Kernwell/domains.h"
#include "Kernwell/ensemble.h"
#include "model/state.h"
#include "support/tiny_model.h"

using namespace quillon;

namespace {

// An atom of residue index `index`, residue number `number`, chain A, at atom
// index `serial` of its model.
atom atomOf(int serial, const char* name, int index, int number) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "%-6.6s%5d %-5.5s%3.3s %1.1s%4d    %8.3f%8.3f%8.3f%6.2f%6.2f      %-4.4s%-2.2s %5d %c", "ATOM  ",
                  serial, name, "ALA", "A", index, 0.0, 0.0, 0.0, 1.0, 0.0, "", " C", number, ' ');
    return atom(line);
}

std::string textOf(const std::vector<int>& indexes, char mode = KW_TRACE) {
    std::vector<atom> held;
    for (int i : indexes) held.push_back(atomOf(i, " CA  ", i, i));
    std::vector<atom*> atoms;
    for (atom& a : held) atoms.push_back(&a);
    return ResidueText(ListedResidues(atoms, mode));
}

}  // namespace

TEST(KernwellCore, PercentileIndexAndThresholdGrid) {
    for (auto [n, k] : std::vector<std::pair<size_t, size_t>>{{1, 0}, {3, 2}, {21, 19}, {137, 130}, {200, 190}})
        EXPECT_EQ(Percentile95Index(n), k) << n;
    const std::vector<float> grid = ThresholdGrid(0.035f);
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_FLOAT_EQ(grid[0], 0.01f);
    EXPECT_FLOAT_EQ(grid[2], 0.01f + 0.01f + 0.01f);
    EXPECT_TRUE(ThresholdGrid(0.01f).empty());
    EXPECT_EQ(ThresholdGrid(0.0101f).size(), 1u);
}

TEST(KernwellCore, TwoClassesByTheSmallestSumOfSquares) {
    // counts in row order: the classes 5, 5, 6 and 20, 21
    const ClassSplit split = SplitCounts({20, 5, 21, 6, 5});
    EXPECT_EQ(split.critical, 20u);
    EXPECT_EQ(split.upperRows, (std::vector<size_t>{0, 2}));
    // 5, 5, 6: the mean 5.33 is not below the variance 0.22 at the third row
    EXPECT_FALSE(split.minimal.has_value());
    // 1, 2, 6 below 30, 31: at the third row the mean 3 is below the variance 4.67
    const ClassSplit spread = SplitCounts({1, 2, 6, 30, 31});
    EXPECT_EQ(spread.critical, 30u);
    ASSERT_TRUE(spread.minimal.has_value());
    EXPECT_EQ(*spread.minimal, 6u);
}

TEST(KernwellCore, ResidueTextOfRunsAndSingleResidues) {
    EXPECT_EQ(textOf({3, 4, 5, 9, 12, 13}), "A:3..A:5,A:9,A:12..A:13");
    EXPECT_EQ(textOf({7}), "A:7");
    EXPECT_EQ(textOf({}), "");
    EXPECT_EQ(textOf({2, 2, 3}), "A:2..A:3");
}

TEST(KernwellCore, BackboneAtomsListTheirResidueOncePerPair) {
    std::vector<atom> held = {atomOf(1, " N   ", 3, 3), atomOf(2, " CA  ", 3, 3), atomOf(3, " C   ", 3, 3),
                              atomOf(4, " CB  ", 3, 3), atomOf(5, " N   ", 4, 4), atomOf(6, " CA  ", 4, 4)};
    std::vector<atom*> atoms;
    for (atom& a : held) atoms.push_back(&a);
    const std::vector<std::string> listed = ListedResidues(atoms, KW_BB);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].substr(0, 5), "    2");  // residue 3 at its CA
    EXPECT_EQ(listed[1].substr(0, 5), "    6");  // residue 4 at its CA
    EXPECT_EQ(ResidueText(listed), "A:3..A:4");
    EXPECT_TRUE(ListedResidues({atoms[1]}, KW_BB).empty());
    EXPECT_EQ(ListedResidues({atoms[1]}, KW_TRACE).size(), 1u);
}

TEST(KernwellDomains, WardCostsAndTheRecurrence) {
    const float a[2] = {1, 2}, b[2] = {2, 4};
    EXPECT_FLOAT_EQ(SquaredDistance(a, b, 2), 5.0f);
    EXPECT_FLOAT_EQ(WardUpdate(1, 1, 1, 4.0f, 6.0f, 2.0f), 6.0f);
}

TEST(KernwellDomains, ClusteringMergesTheCheapestPairFirstAndPartitionsInOrderOfMaking) {
    // Rows 0 and 2 close together, 1 and 3 close together, the pairs apart.
    const std::vector<float> vectors = {0, 0, 10, 10, 0, 1, 10, 12};
    const WardClustering ward(vectors, 4, 2);
    const std::vector<float> costs = ward.MergeCosts();
    ASSERT_EQ(costs.size(), 3u);
    EXPECT_FLOAT_EQ(costs[0], 1.0f);  // rows 0 and 2
    EXPECT_FLOAT_EQ(costs[1], 4.0f);  // rows 1 and 3
    const std::vector<std::vector<size_t>> two = ward.Partition(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], (std::vector<size_t>{0, 2}));
    EXPECT_EQ(two[1], (std::vector<size_t>{1, 3}));
    EXPECT_EQ(ward.Partition(4).size(), 4u);
    EXPECT_EQ(ward.Partition(1).front().size(), 4u);
}

TEST(KernwellDomains, SeriesAndTheNumberOfDomains) {
    const std::vector<float> series = ErrorSumSeries({2.0f, 4.0f, 10.0f});
    ASSERT_EQ(series.size(), 3u);
    EXPECT_FLOAT_EQ(series[0], 0.0f);
    EXPECT_FLOAT_EQ(series[1], std::log(3.0f));
    EXPECT_FLOAT_EQ(series[2], std::log(8.0f));
    EXPECT_TRUE(ErrorSumSeries({0.0f, 0.0f}).empty());

    float p = -1.0f;
    EXPECT_EQ(DomainsFromSeries({1.0f}, 1.0f, p), 1u);
    EXPECT_EQ(DomainsFromSeries({}, 1.0f, p), 1u);
    EXPECT_FLOAT_EQ(p, -1.0f);
    // Two values test only the second: 1 standard deviation up (z = 0.707
    // with n - 1 in the divisor) has the tail 0.51: one domain at factor 1,
    // two when the factor makes p fall below 0.5.
    EXPECT_EQ(DomainsFromSeries({1.0f, 2.0f}, 1.0f, p), 1u);
    EXPECT_FLOAT_EQ(p, 0.51f);
    EXPECT_EQ(DomainsFromSeries({1.0f, 2.0f}, 0.5f, p), 2u);
    // Every tested p below 0.5: the length of the series.
    EXPECT_EQ(DomainsFromSeries({1.0f, 2.0f, 3.0f, 4.0f}, 0.1f, p), 4u);

    EXPECT_FLOAT_EQ(PriorFactor(7, 0.2f, 0.37f, 0.33f), 7 * 2.030303f);
    EXPECT_FLOAT_EQ(PriorFactor(7, 0.5f, 0.37f, 0.33f), 7.0f);
    EXPECT_FLOAT_EQ(NormalTail(0.5f), 0.51f);
    EXPECT_FLOAT_EQ(NormalTail(5.0f), 2.867e-7f);
    EXPECT_FLOAT_EQ(NormalTail(std::nanf("")), 2.867e-7f);
    EXPECT_NEAR(NormalTail(2.0f), 0.02302, 1e-4);  // the sum runs 1-4 % above the normal tail
}
