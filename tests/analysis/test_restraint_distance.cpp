/*
 * Tests DistNoe, which measures the distance a restraint spans in one model, on a tiny two-residue
 * model with known coordinates. The fixture loads the atom library and builds model 1, and
 * restraint assembles a record from atom groups. DistNoe resolves those groups in the model asked
 * for and combines the atom-pair distances by the method word: sum gives the r^-6 sum, ave the
 * r^-6 mean and cen the plain mean of the pair distances. Failures come back as the marker values
 * kBadMethod or kNoAtomPair, and measuring leaves the record's atoms as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/restraint_distance.h"
#include "model/library.h"
#include "model/state.h"
#include "support/lib_fixture.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

// ALA 1: HA at the origin and its methyl protons at 3, 4 and 5 A from it;
// LYS 2: H at (6,0,0), HA at (0,6,0).
class DistNoeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // State is global, so it is reset before the library is loaded and the model built.
        ResetAllStateForTests();
        quillon_test::LoadShippedAtomLibrary();
        ASSERT_GT(MaxLib, 0);
        BuildModel(1, {{"ATOM", " HA  ", "ALA", "A", 1, 0, 0, 0},
                       {"ATOM", "1HB  ", "ALA", "A", 1, 3, 0, 0},
                       {"ATOM", "2HB  ", "ALA", "A", 1, 0, 4, 0},
                       {"ATOM", "3HB  ", "ALA", "A", 1, 0, 0, 5},
                       {"ATOM", " H   ", "LYS", "A", 2, 6, 0, 0},
                       {"ATOM", " HA  ", "LYS", "A", 2, 0, 6, 0}});
    }
    void TearDown() override { ClearLibrariesForTests(); }

    // Residue 1 is ALA and any other number is LYS; the read number, number and order are all set
    // to res.
    static AtomDesc group(int res, const char* name) {
        AtomDesc d;
        d.chain = "A";
        d.resNum = d.resNumRead = d.resOrder = res;
        d.resName = res == 1 ? "ALA" : "LYS";
        d.atomName = name;
        return d;
    }
    // One restraint; sides given as groups, combined every-with-every or pairwise.
    static NoeRecord restraint(std::vector<AtomDesc> side1, std::vector<AtomDesc> side2, int combination, int nalt) {
        NoeRecord r;
        r.present = true;
        r.number = 1;
        r.atom1 = side1;
        r.atom2 = side2;
        r.ngroups1 = static_cast<int>(side1.size());
        r.ngroups2 = static_cast<int>(side2.size());
        r.combination = combination;
        r.nalt = nalt;
        return r;
    }
    static float measure(NoeRecord& r, const char* word) {
        std::string method = word;
        // DistNoe takes the word by non-const reference and can rewrite it, so each call gets its
        // own copy.
        return DistNoe(1, r, method);
    }
};

TEST_F(DistNoeTest, MethylAgainstOneProtonAveragesThreePairs) {
    NoeRecord r = restraint({group(1, "HA")}, {group(1, "HB*")}, 0, 1);
    // Pairs at 3, 4 and 5 A: sum gives (3^-6 + 4^-6 + 5^-6)^(-1/6) = 2.900, ave divides the sum by
    // 3 first, and cen gives (3 + 4 + 5) / 3 = 4.0.
    const double s6 = std::pow(3.0, -6) + std::pow(4.0, -6) + std::pow(5.0, -6);
    EXPECT_NEAR(measure(r, "sum"), std::pow(s6, -1.0 / 6), 1e-4);
    EXPECT_NEAR(measure(r, "sum"), 2.900, 1e-3);
    EXPECT_NEAR(measure(r, "ave"), std::pow(s6 / 3, -1.0 / 6), 1e-4);
    EXPECT_NEAR(measure(r, "cen"), 4.0, 1e-5);
    // Measuring leaves the restraint's atoms as they were: none resolved here.
    EXPECT_EQ(r.atom2[0].iat[0], 0);
}

TEST_F(DistNoeTest, MethodWordsByTheirFirstThreeLettersAnyCase) {
    NoeRecord r = restraint({group(1, "HA")}, {group(1, "HB*")}, 0, 1);
    EXPECT_NEAR(measure(r, "CENTRE"), 4.0, 1e-5);
    EXPECT_NEAR(measure(r, "Summ"), 2.900, 1e-3);
    std::string empty;
    // An empty word measures as ave and is rewritten to ave.
    EXPECT_NEAR(DistNoe(1, r, empty), measure(r, "ave"), 1e-6);
    EXPECT_EQ(empty, "ave");
    // key_model is set beforehand to check that a failed measure leaves it unchanged.
    key_model = 7;
    testing::internal::CaptureStdout();
    EXPECT_FLOAT_EQ(measure(r, "xyz"), kBadMethod);
    // Two letters are too few to name a method, so ce fails like an unknown word.
    EXPECT_FLOAT_EQ(measure(r, "ce"), kBadMethod);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("\n *** Something wrong in DistNoe \n"), std::string::npos);
    EXPECT_EQ(key_model, 7);
}

TEST_F(DistNoeTest, NoResolvedAtomGivesTheMarkerAndNoPairs) {
    // LYS 2 has no HZ in the model, so no pair exists and every method gives the marker.
    NoeRecord r = restraint({group(1, "HA")}, {group(2, "HZ")}, 0, 1);
    for (const char* m : {"sum", "ave", "cen"}) EXPECT_FLOAT_EQ(measure(r, m), kNoAtomPair) << m;
    EXPECT_FALSE(MeasureRestraint(1, r, DistMethod::Average).measured());
    NoeRecord noGroups = restraint({group(1, "HA")}, {}, 0, 1);
    EXPECT_FLOAT_EQ(measure(noGroups, "ave"), kNoAtomPair);
    NoeRecord badCombination = restraint({group(1, "HA")}, {group(2, "H")}, 2, 1);
    EXPECT_FLOAT_EQ(measure(badCombination, "ave"), kNoAtomPair);
}

TEST_F(DistNoeTest, SameAtomOnBothSidesGivesZeroAndCountsInTheMean) {
    // Every side-2 group with the side-1 group: distances 0, 3, 4, 5.
    NoeRecord r = restraint({group(1, "HA")}, {group(1, "HA"), group(1, "HB*")}, 1, 2);
    // The HA-HA pair at zero makes the r^-6 sum infinite, so sum and ave both give 0, while cen is
    // (0 + 3 + 4 + 5) / 4 = 3.
    EXPECT_FLOAT_EQ(measure(r, "sum"), 0.0f);
    EXPECT_FLOAT_EQ(measure(r, "ave"), 0.0f);
    EXPECT_NEAR(measure(r, "cen"), 3.0, 1e-5);
}

TEST_F(DistNoeTest, PairwiseModeUsesTheFirstNaltGroupPairsOnly) {
    // Alternatives HA1-H2 (6 A) and H2-HA2 (6*sqrt 2); the third pair is not used.
    NoeRecord r = restraint({group(1, "HA"), group(2, "H"), group(1, "HB*")},
                            {group(2, "H"), group(2, "HA"), group(2, "HA")}, 0, 2);
    // cen is the mean of 6 and 6 * sqrt 2, about 7.24.
    EXPECT_NEAR(measure(r, "cen"), (6.0 + 6.0 * std::sqrt(2.0)) / 2, 1e-4);
    const double s6 = std::pow(6.0, -6) + std::pow(6.0 * std::sqrt(2.0), -6);
    EXPECT_NEAR(measure(r, "sum"), std::pow(s6, -1.0 / 6), 1e-4);
}

TEST_F(DistNoeTest, ResolvesInTheModelAskedFor) {
    std::vector<AtomLine> moved = {{"ATOM", " HA  ", "ALA", "A", 1, 0, 0, 0},
                                   {"ATOM", " H   ", "LYS", "A", 2, 7.5, 0, 0}};
    BuildModel(2, moved);
    // The HN group finds the atom named H, which is 6 A from HA in model 1 and 7.5 A in model 2.
    NoeRecord r = restraint({group(1, "HA")}, {group(2, "HN")}, 0, 1);
    EXPECT_NEAR(measure(r, "ave"), 6.0, 1e-5);
    std::string method = "ave";
    EXPECT_NEAR(DistNoe(2, r, method), 7.5, 1e-5);
}

}  // namespace

// A measure in another model gives every group back its atoms exactly as
// held before: groups the resolution rewrites, groups past the declared
// count (never resolved), lists holding slots past their count and empty
// lists; a smaller restraint measured next gets its own back as well.
TEST_F(DistNoeTest, MeasuringInAnotherModelLeavesEveryGroupAsItWas) {
    BuildModel(2, {{"ATOM", " HA  ", "ALA", "A", 1, 0, 0, 0}, {"ATOM", " H   ", "LYS", "A", 2, 7.5, 0, 0}});
    NoeRecord big = restraint({group(1, "HA"), group(1, "HB")}, {group(2, "HN"), group(2, "HA")}, 1, 1);
    // Declared counts of 1 leave atom1[1] and atom2[1] unresolved; iat slot 0 is the count, so {2,
    // 2, 3, 77} holds a slot past its count and {1, 5, 6} one more.
    big.ngroups1 = big.ngroups2 = 1;
    big.atom1[0].iat = {1, 1};
    big.atom1[1].iat = {2, 2, 3, 77};
    big.atom2[0].iat = {1, 5, 6};
    big.atom2[0].chainNumber = 3;
    NoeRecord small = restraint({group(1, "HA")}, {group(2, "HA")}, 0, 1);
    small.atom1[0].iat = {1, 1};
    // Collects every slot of every group, including those past each count, so any change shows.
    const auto slotsOf = [](const NoeRecord& r) {
        std::vector<std::vector<int>> all;
        for (const auto* side : {&r.atom1, &r.atom2})
            for (const AtomDesc& d : *side) all.push_back(d.iat.slots());
        return all;
    };
    const auto bigBefore = slotsOf(big), smallBefore = slotsOf(small);
    std::string method = "ave";
    EXPECT_NEAR(DistNoe(2, big, method), 7.5, 1e-5);
    // HA of LYS 2 is absent in model 2, so small has no pair there.
    EXPECT_EQ(DistNoe(2, small, method), kNoAtomPair);
    EXPECT_EQ(slotsOf(big), bigBefore);
    EXPECT_EQ(big.atom2[0].chainNumber, 3);
    EXPECT_EQ(slotsOf(small), smallBefore);
}
