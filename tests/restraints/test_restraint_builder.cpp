/*
 * Tests of the restraint builder against the shared restraint state: distance restraints whose
 * groups pair pairwise or every-with-every, bounds built from margins or from limits, dihedral
 * records with their first alternative, the close of a read, dihedral target and half-width from
 * two limits, neighbour marks on backbone atoms, and a replacing read that is refused. The builder
 * calls write straight into the global NOE and ACO arrays and their counts. Every test starts from
 * ResetAllStateForTests, so counts begin at zero and record numbers at 1.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "model/state.h"
#include "restraints/restraint_builder.h"

using namespace quillon;

namespace {

// Resets the whole state before each test, so a restraint appended first is record 1 and the flags
// start down.
class RestraintBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
};

// One side of a restraint: n groups in chain A at residue resNum, the first named HA and the rest
// HB2, so n = 3 gives HA, HB2, HB2.
std::vector<AtomDesc> groups(int n, int resNum) {
    std::vector<AtomDesc> side;
    for (int k = 0; k < n; ++k) side.push_back(RestraintGroup('A', "", resNum, k == 0 ? "HA" : "HB2"));
    return side;
}

}  // namespace

// The alternatives are the product of the group counts for EVERY_WITH_EVERY (2 by 3 gives 6) and
// one per group pair for PAIRWISE (2 and 2 give 2); each case expects one NEF block per
// alternative.
TEST_F(RestraintBuilderTest, AlternativesFollowTheGroupsAndHowTheyPair) {
    struct Case {
        int n1, n2;
        GroupPairing pairing;
        int nalt, blocks;
    } cases[] = {
        {1, 1, PAIRWISE, 1, 1},         {2, 2, PAIRWISE, 2, 2},         {2, 1, EVERY_WITH_EVERY, 2, 2},
        {1, 3, EVERY_WITH_EVERY, 3, 3}, {2, 3, EVERY_WITH_EVERY, 6, 6},
    };
    // The state is not reset between cases, so the restraints pile up and the expected count and
    // record number grow by one per case.
    int held = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n1 << " x " << c.n2);
        NoeRecord& r = AppendDistanceRestraint(groups(c.n1, 5), groups(c.n2, 12), c.pairing,
                                               DistanceBounds::FromLimits(1.8f, 2.5f, 3.2f));
        ++held;
        EXPECT_EQ(noecount, held);
        EXPECT_EQ(r.number, held);
        EXPECT_EQ(r.combination, static_cast<int>(c.pairing));
        EXPECT_EQ(r.nalt, c.nalt);
        EXPECT_EQ(r.ambiguous, c.nalt > 1 ? 1 : 0);
        EXPECT_EQ(r.ngroups1, c.n1);
        EXPECT_EQ(r.ngroups2, c.n2);
        EXPECT_EQ(static_cast<int>(r.nef.size()), c.blocks);
        // Checked after every append, so each new record must leave the slot after it empty.
        EXPECT_FALSE(NOE[held + 1].present);  // the end record follows the last restraint
    }
}

TEST_F(RestraintBuilderTest, BoundsKeepWhatTheFileGave) {
    // XPLOR margins stay as read: 0.6 is not recomputed as (3.0 + 0.6) - 3.0.
    DistanceBounds m = DistanceBounds::FromMargins(3.0f, 1.2f, 0.6f);
    EXPECT_FLOAT_EQ(m.lower, 1.8f);
    EXPECT_FLOAT_EQ(m.upper, 3.6f);
    // Compared exactly, not with FLOAT_EQ, since the margins are kept as given rather than derived
    // from the limits.
    EXPECT_EQ(m.targetMinusLower, 1.2f);
    EXPECT_EQ(m.upperMinusTarget, 0.6f);
    // Limits stay as read; the margins follow.
    DistanceBounds l = DistanceBounds::FromLimits(1.8f, 3.0f, 5.5f);
    EXPECT_EQ(l.lower, 1.8f);
    EXPECT_EQ(l.upper, 5.5f);
    EXPECT_FLOAT_EQ(l.targetMinusLower, 1.2f);
    EXPECT_FLOAT_EQ(l.upperMinusTarget, 2.5f);
}

TEST_F(RestraintBuilderTest, DihedralCopiesItsAtomsIntoTheRecordAndItsAlternative) {
    const std::array<AtomDesc, 4> atoms = {RestraintGroup('A', "", 4, "C"), RestraintGroup('A', "", 5, "N"),
                                           RestraintGroup('A', "", 5, "CA"), RestraintGroup('A', "", 5, "C")};
    AcoRecord& r = AppendDihedralRestraint(atoms);
    // The first value is the weight and the last two are the lower and upper limits, as the checks
    // below show; they must reach both the record and alternative 1.
    SetDihedralValues(r, DihedralValues{5.0f, -60.0f, 20.0f, -80.0f, -40.0f});
    EXPECT_EQ(acocount, 1);
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.alt(1).number, 1);
    EXPECT_EQ(r.alt(1).resNum, 5);  // the residue of atom 2
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r.resNums[k], atoms[k].resNum);
        EXPECT_EQ(r.atomNames[k], atoms[k].atomName);
        EXPECT_EQ(r.group(k + 1)[0].atomName, atoms[k].atomName);
        EXPECT_EQ(r.chains[k], "A");
    }
    for (float v : {r.lower, r.alt(1).lower}) EXPECT_EQ(v, -80.0f);
    for (float v : {r.upper, r.alt(1).upper}) EXPECT_EQ(v, -40.0f);
    for (float v : {r.weight, r.alt(1).weight}) EXPECT_EQ(v, 5.0f);
    EXPECT_FALSE(ACO[2].present);
}

// With nothing held, each close lowers its flag even though all three flags were raised.
TEST_F(RestraintBuilderTest, CloseOfAReadSetsTheFlagsAndBuildsRowsFromTheFirstNewRecord) {
    ConsTrue = AcoTrue = SaniTrue = 1;
    CloseDistanceRead(0, true);
    CloseDihedralRead(0, true);
    CloseRdcRead(1, true);
    EXPECT_EQ(ConsTrue, 0);  // nothing held: the flags go down
    EXPECT_EQ(AcoTrue, 0);
    EXPECT_EQ(SaniTrue, 0);

    // The closes print while building rows, so that output is kept out of the test log.
    testing::internal::CaptureStdout();
    AppendDistanceRestraint(groups(1, 5), groups(1, 12), PAIRWISE, DistanceBounds::FromLimits(1.8f, 2.5f, 3.2f));
    CloseDistanceRead(0, true);
    AppendDistanceRestraint(groups(1, 6), groups(1, 13), PAIRWISE, DistanceBounds::FromLimits(1.8f, 2.5f, 3.2f));
    // This close starts at record 2 and passes false, so record 2 gets no rows while record 1
    // keeps the rows from the first close.
    CloseDistanceRead(2, false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ConsTrue, 1);
    EXPECT_GT(NOE[1].nef[0].ntags, 0);
    EXPECT_EQ(NOE[2].nef[0].ntags, 0);  // rows not wanted
}

// For 100 to 50 the range runs upward through 180: it is 310 wide, so the half-width is 155 and
// the target is 100 + 155 = 255, stored as -105. An upper of 190 is stored as -170.
TEST_F(RestraintBuilderTest, DihedralTargetAndHalfWidthFromItsLimits) {
    struct Case {
        float lower, upper, target, halfWidth, storedUpper;
    } cases[] = {
        {-80, -40, -60, 20, -40},  {-160, -60, -110, 50, -60}, {170, -170, 180, 10, -170},
        {170, 190, 180, 10, -170}, {100, 50, -105, 155, 50},   {-10, 10, 0, 10, 10},
    };
    for (const Case& c : cases) {
        const DihedralValues v = DihedralFromLimits(c.lower, c.upper);
        EXPECT_FLOAT_EQ(v.target, c.target) << c.lower << " " << c.upper;
        EXPECT_FLOAT_EQ(v.uncertainty, c.halfWidth) << c.lower << " " << c.upper;
        EXPECT_FLOAT_EQ(v.upper, c.storedUpper) << c.lower << " " << c.upper;
    }
}

// Residues follow by number and by insertion code: 24B after 24 (the
// commented NEF example's chain A: 24, 24B, 24C, 24D, 25), 9, 9A, 9B, 9C
// and 10 each after the one before, so phi of 9A reaches back into 9 and
// psi of 9C forward into 10; a residue of another chain is no neighbour.
TEST_F(RestraintBuilderTest, NeighbourMarksOfTheBackboneAngles) {
    // Builds a residue key with no insertion code in chain A unless told otherwise.
    auto at = [](int number, char code = ' ', char chain = 'A') { return ResidueKey{number, chain, code}; };
    struct Case {
        std::array<ResidueKey, 4> res;
        std::array<const char*, 4> names, marked;
    } cases[] = {
        {{at(4), at(5), at(5), at(5)}, {"C", "N", "CA", "C"}, {"C-", "N", "CA", "C"}},       // phi
        {{at(5), at(5), at(5), at(6)}, {"N", "CA", "C", "N"}, {"N", "CA", "C", "N+"}},       // psi
        {{at(5), at(5), at(6), at(6)}, {"CA", "C", "N", "CA"}, {"CA", "C", "N+", "CA+"}},    // omega
        {{at(5), at(5), at(5), at(5)}, {"CA", "CB", "CG", "CD"}, {"CA", "CB", "CG", "CD"}},  // side chain
        {{at(9), at(9, 'A'), at(9, 'A'), at(9, 'A')}, {"C", "N", "CA", "C"}, {"C-", "N", "CA", "C"}},
        {{at(9, 'A'), at(9, 'B'), at(9, 'B'), at(9, 'B')}, {"C", "N", "CA", "C"}, {"C-", "N", "CA", "C"}},
        {{at(9, 'C'), at(9, 'C'), at(9, 'C'), at(10)}, {"N", "CA", "C", "N"}, {"N", "CA", "C", "N+"}},
        {{at(9, 'B'), at(9, 'B'), at(9, 'C'), at(9, 'C')}, {"CA", "C", "N", "CA"}, {"CA", "C", "N+", "CA+"}},
        {{at(4, ' ', 'B'), at(5), at(5), at(5)}, {"C", "N", "CA", "C"}, {"C", "N", "CA", "C"}},  // other chain
        {{at(24), at(24, 'B'), at(24, 'B'), at(24, 'B')}, {"C", "N", "CA", "C"}, {"C-", "N", "CA", "C"}},
        {{at(24), at(24), at(24), at(24, 'B')}, {"N", "CA", "C", "N"}, {"N", "CA", "C", "N+"}},
        {{at(24, 'D'), at(24, 'D'), at(24, 'D'), at(25)}, {"N", "CA", "C", "N"}, {"N", "CA", "C", "N+"}},
    };
    for (const Case& c : cases) {
        std::array<std::string, 4> names = {c.names[0], c.names[1], c.names[2], c.names[3]};
        // The names are marked in place; true means every mark fitted.
        ASSERT_TRUE(MarkNeighbourAtoms(names, c.res));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(names[k], c.marked[k]) << c.res[1].numberText() << " " << k;
    }
    // Atom 4 is in the residue after atom 2, so it takes "+": HD21+ has five characters and is
    // accepted, while HD211+ would have six and the call returns false.
    std::array<std::string, 4> long_names = {"C", "N", "CA", "HD21"};
    EXPECT_TRUE(MarkNeighbourAtoms(long_names, {at(4), at(5), at(5), at(6)}));
    long_names = {"C", "N", "CA", "HD211"};
    EXPECT_FALSE(MarkNeighbourAtoms(long_names, {at(4), at(5), at(5), at(6)}));
    EXPECT_EQ(long_names[0], "C");  // unchanged when a mark does not fit
}

// A file that replaces a list starts it afresh; refused, it gives the list
// set aside back whole, with its flag.
TEST_F(RestraintBuilderTest, ARefusedReplacingReadGivesTheListHeldBack) {
    // Three distance restraints at residues 5, 6 and 7 and one phi dihedral, with both flags
    // raised, form the list that is held.
    const DistanceBounds bounds = DistanceBounds::FromLimits(1.8f, 2.5f, 3.2f);
    for (int k = 0; k < 3; ++k) AppendDistanceRestraint(groups(1, 5 + k), groups(1, 12), PAIRWISE, bounds);
    AppendDihedralRestraint({groups(1, 4)[0], groups(1, 5)[0], groups(1, 5)[0], groups(1, 5)[0]});
    ConsTrue = AcoTrue = 1;
    testing::internal::CaptureStdout();
    {
        // The replacing calls empty both lists at once; the restraint appended afterwards stands
        // for one read from the file before it is refused.
        RestraintsBeforeRead before;
        before.ReplaceDistances();
        before.ReplaceDihedrals();
        EXPECT_EQ(noecount, 0);
        EXPECT_EQ(acocount, 0);
        EXPECT_FALSE(NOE[1].present);
        AppendDistanceRestraint(groups(1, 20), groups(1, 21), PAIRWISE, bounds);
        before.Refuse("  > test:", 9);
    }
    // Refuse prints a line, so its output is captured.
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(noecount, 3);
    EXPECT_EQ(acocount, 1);
    // Residue 7 shows the third original record came back, not the restraint appended during the
    // refused read.
    EXPECT_EQ(NOE[3].atom1[0].resNum, 7);
    EXPECT_FALSE(NOE[4].present);
    EXPECT_EQ(ACO[1].alt(1).resNum, 5);
    EXPECT_EQ(ConsTrue, 1);
    EXPECT_EQ(AcoTrue, 1);
}
