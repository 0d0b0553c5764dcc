#include <gtest/gtest.h>

#include <vector>

#include "model/model_distances.h"
#include "model/records.h"

using namespace quillon;

namespace {

// Each restraint's distances lie in one table shared by all: the tests hold
// what they make in a scope of their own and expect the rows back after.
class ModelDistancesTest : public ::testing::Test {
protected:
    void SetUp() override { heldBefore = ModelDistances::RowsHeld(); }
    void TearDown() override { EXPECT_EQ(ModelDistances::RowsHeld(), heldBefore); }
    size_t heldBefore = 0;
};

}  // namespace

TEST_F(ModelDistancesTest, ARestraintReadsWhatWasSetAndZeroElsewhere) {
    NoeRecord r;
    EXPECT_FALSE(r.modelDistance.held());
    EXPECT_FLOAT_EQ(r.modelDistance[3], 0.0f);
    r.modelDistance.set(3, 4.5f);
    r.modelDistance.set(0, 9.0f);  // no model 0: nothing held
    EXPECT_FLOAT_EQ(r.modelDistance[3], 4.5f);
    EXPECT_FLOAT_EQ(r.modelDistance[0], 0.0f);
    EXPECT_FLOAT_EQ(r.modelDistance[2], 0.0f);
    EXPECT_FLOAT_EQ(r.modelDistance[-1], 0.0f);
    EXPECT_FLOAT_EQ(r.modelDistance[100000], 0.0f);
    InitNoeRecord(r);
    EXPECT_FALSE(r.modelDistance.held());
    EXPECT_FLOAT_EQ(r.modelDistance[3], 0.0f);
}

// A copy holds a row of its own, and a list that moves its records (grows,
// sorts, erases) keeps every restraint's distances with it.
TEST_F(ModelDistancesTest, CopiesAndMovesKeepEachRestraintsOwnDistances) {
    std::vector<NoeRecord> list(3);
    for (int i = 0; i < 3; ++i)
        for (int m = 1; m <= 20; ++m) list[i].modelDistance.set(m, 10.0f * i + m);
    NoeRecord copy = list[1];
    copy.modelDistance.set(5, -1.0f);
    EXPECT_FLOAT_EQ(list[1].modelDistance[5], 15.0f);
    list[2] = copy;
    EXPECT_FLOAT_EQ(list[2].modelDistance[5], -1.0f);
    EXPECT_FLOAT_EQ(list[2].modelDistance[6], 16.0f);
    list[2].modelDistance.set(6, -2.0f);
    EXPECT_FLOAT_EQ(copy.modelDistance[6], 16.0f);
    for (int k = 0; k < 100; ++k) list.emplace_back();  // moves the three
    list.erase(list.begin());
    EXPECT_FLOAT_EQ(list[0].modelDistance[20], 30.0f);
    EXPECT_FLOAT_EQ(list[1].modelDistance[6], -2.0f);
    list[0] = NoeRecord();
    EXPECT_FLOAT_EQ(list[0].modelDistance[20], 0.0f);
}

// A row given back is taken again before the table grows, and reads 0 in
// every model for its new holder, not the distances of the one before.
TEST_F(ModelDistancesTest, ARowTakenAgainHoldsNothingOfItsFormerRestraint) {
    NoeRecord first, second;
    for (int m = 1; m <= 20; ++m) first.modelDistance.set(m, 7.0f);
    second.modelDistance.set(1, 1.0f);
    const size_t made = ModelDistances::RowsMade();
    first.modelDistance.reset();
    NoeRecord third;
    third.modelDistance.set(2, 2.0f);
    EXPECT_EQ(ModelDistances::RowsMade(), made);
    for (int m = 1; m <= 20; ++m) EXPECT_FLOAT_EQ(third.modelDistance[m], m == 2 ? 2.0f : 0.0f) << m;
    EXPECT_FLOAT_EQ(second.modelDistance[1], 1.0f);
}

// More models than the rows hold make every row wider, each keeping its
// distances; room made for a list at once changes none.
TEST_F(ModelDistancesTest, WiderRowsKeepTheDistancesHeld) {
    std::vector<NoeRecord> list(50);
    for (size_t i = 0; i < list.size(); ++i) list[i].modelDistance.set(2, static_cast<float>(i));
    ModelDistances::ReserveRows(1000, 40);
    list[7].modelDistance.set(300, 3.0f);
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_FLOAT_EQ(list[i].modelDistance[2], static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(list[i].modelDistance[300], i == 7 ? 3.0f : 0.0f) << i;
    }
}
