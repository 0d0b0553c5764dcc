/*
 * Checks PackedTriangle's slots for unordered pairs of n items: n(n-1)/2 of them, numbered row by
 * row, one slot for (i,j) and (j,i), and none below two items.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/gathered_coords.h"

using quillon::PackedTriangle;

TEST(PackedTriangle, PairsRowByRowInEitherOrder) {
    const PackedTriangle four(4);
    EXPECT_EQ(four.size(), 6u);
    std::vector<size_t> places;
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = i + 1; j < 4; ++j) {
            places.push_back(four(i, j));
            EXPECT_EQ(four(j, i), four(i, j));
        }
    EXPECT_EQ(places, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
    // Row 0 holds slots 0-2 and row 1 holds 3-4, so row 2 begins at 5.
    EXPECT_EQ(four.RowStart(2), 5u);
    EXPECT_EQ(PackedTriangle(1).size(), 0u);
    EXPECT_EQ(PackedTriangle(0).size(), 0u);
}
