#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "analysis/template_restraints.h"
#include "model/library.h"
#include "model/state.h"
#include "support/lib_fixture.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::BuildModel;

namespace {

// ALA 1 and GLY 2 on a line: N, CA, C, O of ALA at 0, 1.5, 3, 4.2 A, its
// HA at 5 A; GLY N at 5 A and CA at 8 A. O1-N2 (0.8 A) is too short and
// C1-N2 lies at 2 A: seven heavy pairs across the residues, one of them
// within 2 A.
class TemplatePairsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        quillon_test::LoadShippedAtomLibrary();
        ASSERT_GT(MaxLib, 0);
        BuildModel(1, {{"ATOM", " N   ", "ALA", "A", 1, 0, 0, 0},
                       {"ATOM", " CA  ", "ALA", "A", 1, 1.5f, 0, 0},
                       {"ATOM", " C   ", "ALA", "A", 1, 3, 0, 0},
                       {"ATOM", " O   ", "ALA", "A", 1, 4.2f, 0, 0},
                       {"ATOM", " HA  ", "ALA", "A", 1, 5, 0, 0},
                       {"ATOM", " N   ", "GLY", "A", 2, 5, 0, 0},
                       {"ATOM", " CA  ", "GLY", "A", 2, 8, 0, 0}});
        key_model = 1;
    }
    void TearDown() override { ClearLibrariesForTests(); }
};

TEST_F(TemplatePairsTest, TakesEveryHeavyPairAcrossResiduesAndStopsWhenNoneIsLeft) {
    EXPECT_EQ(DrawTemplatePairs(50, -7, 99.99f),
              (std::vector<TemplatePair>{{1, 6}, {1, 7}, {2, 6}, {2, 7}, {3, 6}, {3, 7}, {4, 7}}));
    EXPECT_EQ(DrawTemplatePairs(50, -7, 2.0f), (std::vector<TemplatePair>{{3, 6}}));
}

TEST_F(TemplatePairsTest, TheSameNegativeSeedGivesTheSamePairs) {
    const std::vector<TemplatePair> first = DrawTemplatePairs(3, -31415, 99.99f);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(DrawTemplatePairs(3, -31415, 99.99f), first);
    EXPECT_NE(DrawTemplatePairs(3, -5, 99.99f), first);
}

TEST_F(TemplatePairsTest, RestraintsReplaceTheListWithBoundsTenPercentAroundTheDistance) {
    noecount = 9;
    ReplaceNoesByPairs({{1, 6}, {2, 7}}, MaxLib);
    ASSERT_EQ(noecount, 2);
    const NoeRecord& r = NOE[1];
    EXPECT_FLOAT_EQ(r.target, 5.0f);
    EXPECT_FLOAT_EQ(r.lower, 4.5f);
    EXPECT_FLOAT_EQ(r.upper, 5.5f);
    EXPECT_FLOAT_EQ(r.targetMinusLower, 0.5f);
    EXPECT_FLOAT_EQ(r.upperMinusTarget, 0.5f);
    EXPECT_EQ(r.atom1[0].atomName.str(), "N");
    EXPECT_EQ(r.atom1[0].resNum, 1);
    EXPECT_EQ(r.atom2[0].resName.str(), "GLY");
    EXPECT_EQ(NOE[2].atom1[0].atomName.str(), "CA");
    EXPECT_EQ(NOE[2].number, 2);
    EXPECT_FALSE(NOE[3].present);
}

}  // namespace
