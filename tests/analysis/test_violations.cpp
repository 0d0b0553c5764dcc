#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/kept_resolutions.h"
#include "analysis/violations.h"
#include "model/library.h"
#include "model/resolve.h"
#include "model/state.h"
#include "support/e2e.h"
#include "support/lib_fixture.h"
#include "support/scratch_dir.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

// Two models; the HA of residue 1 at the origin and the HA of residues 2, 4
// and 9 on the x axis at the distances each model gives. Restraints from
// residue 1 to each (sequential, medium, long range), one to an atom no
// model holds, and an inactive one. Cut-off 0.25.
//   sequential  [0 4]: 4.25 (v 0.25 = cut-off) | 4.125 (v 0.125)
//   medium      [3 5]: 2.5  (v 0.5, lower)     | 4.0   (v 0)
//   long        [0 5]: 5.75 (v 0.75)           | 5.0625 (v 0.0625)
class ViolationsTest : public ::testing::Test {
protected:
    std::unique_ptr<quillon_test::ScratchDir> scratch;
    std::string dir;

    void SetUp() override {
        ResetAllStateForTests();
        quillon_test::LoadShippedAtomLibrary();
        ASSERT_GT(MaxLib, 0);
        model(1, 4.25f, 2.5f, 5.75f);
        model(2, 4.125f, 4.0f, 5.0625f);
        add(2, "HA", 0, 4, "sequential");
        add(4, "HA", 3, 5, "medium range");
        add(9, "HA", 0, 5, "long range");
        add(9, "HZ", 0, 5, "long range");
        add(2, "HA", 0, 1, "intra residue").active = 0;
        scratch = std::make_unique<quillon_test::ScratchDir>("viol");
        dir = scratch->path();
    }
    void TearDown() override {
        scratch.reset();
        ClearLibrariesForTests();
    }

    static void model(int slot, float x2, float x4, float x9) {
        BuildModel(slot, {{"ATOM", " HA  ", "ALA", "A", 1, 0, 0, 0},
                          {"ATOM", " HA  ", "ALA", "A", 2, x2, 0, 0},
                          {"ATOM", " HA  ", "ALA", "A", 4, x4, 0, 0},
                          {"ATOM", " HA  ", "ALA", "A", 9, x9, 0, 0}});
    }
    static NoeRecord& add(int res, const char* name, float lower, float upper, const char* cls) {
        NoeRecord& r = AppendRecord(NOE, noecount);
        ++noecount;
        r.present = true;
        r.number = noecount;
        r.atom1[0].resNum = 1;
        r.atom2[0].resNum = res;
        for (AtomDesc* d : {&r.atom1[0], &r.atom2[0]}) {
            d->chain = "A";
            d->resName = "ALA";
            d->atomName = "HA";
        }
        r.atom2[0].atomName = name;
        r.lower = lower;
        r.upper = upper;
        r.rangeClass = cls;
        return r;
    }
    std::string run(const char* method = "cen") {
        std::string m = method;
        testing::internal::CaptureStdout();
        SeeResidualViol(NOE, "viol.txt", m, 0.25f);
        testing::internal::GetCapturedStdout();
        std::string text = quillon_test::ReadFile(dir + "/viol.txt");
        std::remove((dir + "/viol.txt").c_str());
        return text;
    }
};

bool has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

// The figures of the fixture, read from the compute step.
TEST_F(ViolationsTest, ComputeGivesDistancesViolationsAndTallies) {
    const ViolationResults run = ComputeViolations(NOE, DistMethod::Centre, 0.25f);
    ASSERT_TRUE(run.complete);
    ASSERT_EQ(run.models, 2);
    ASSERT_EQ(run.restraints.size(), 4u);  // the inactive one is left out
    const struct {
        int index, violatedModels, notMeasured;
        float d1, d2, v1, v2, smallest, largest;
    } rows[] = {{1, 2, 0, 4.25f, 4.125f, 0.25f, 0.125f, 0.125f, 0.25f},
                {2, 1, 0, 2.5f, 4.0f, 0.5f, 0.0f, 0.5f, 0.5f},
                {3, 2, 0, 5.75f, 5.0625f, 0.75f, 0.0625f, 0.0625f, 0.75f},
                {4, 0, 2, kNoAtomPair, kNoAtomPair, kNotMeasured, kNotMeasured, 9999.0f, 0.0f}};
    for (size_t row = 0; row < 4; ++row) {
        const RestraintViolations& r = run.restraints[row];
        EXPECT_EQ(r.index, rows[row].index);
        EXPECT_EQ(r.violatedModels, rows[row].violatedModels) << row;
        EXPECT_EQ(r.notMeasured, rows[row].notMeasured) << row;
        EXPECT_FLOAT_EQ(run.distance(row, 1), rows[row].d1) << row;
        EXPECT_FLOAT_EQ(run.distance(row, 2), rows[row].d2) << row;
        EXPECT_FLOAT_EQ(run.violation(row, 1), rows[row].v1) << row;
        EXPECT_FLOAT_EQ(run.violation(row, 2), rows[row].v2) << row;
        EXPECT_FLOAT_EQ(r.smallest, rows[row].smallest) << row;
        EXPECT_FLOAT_EQ(r.largest, rows[row].largest) << row;
        EXPECT_FLOAT_EQ(NOE[r.index].modelDistance[2], rows[row].d2) << row;
    }
    EXPECT_EQ(run.classRestraints[kSequential], 1);
    EXPECT_EQ(run.classRestraints[kMedium], 1);
    EXPECT_EQ(run.classRestraints[kLong], 2);
    EXPECT_EQ(run.classRestraints[kIntra], 0);

    // Model 1: 0.25, 0.5, 0.75; model 2: 0.125, 0.0625.
    const ModelViolations& m1 = run.perModel[1];
    const ModelViolations& m2 = run.perModel[2];
    EXPECT_EQ(m1.nViol, 3);
    EXPECT_EQ(m2.nViol, 2);
    EXPECT_EQ(m1.nAboveCutoff, 3);  // a violation equal to the cut-off counts
    EXPECT_EQ(m2.nAboveCutoff, 0);
    EXPECT_EQ(m1.nBin0102 * 100 + m1.nBin0205 * 10 + m1.nBinOver05, 21);
    EXPECT_EQ(m2.nBin0102 * 100 + m2.nBin0205 * 10 + m2.nBinOver05, 100);
    EXPECT_EQ(m1.nNotMeasured, 1);
    EXPECT_DOUBLE_EQ(m1.maxViol, 0.75);
    EXPECT_DOUBLE_EQ(m1.meanViol, 0.5);
    EXPECT_DOUBLE_EQ(m2.meanViol, 0.09375);
    EXPECT_NEAR(m1.stdDev, std::sqrt(0.125 / 3), 1e-12);
    EXPECT_NEAR(m1.rmsViol, std::sqrt(0.875 / 3), 1e-12);
    EXPECT_DOUBLE_EQ(m1.classMax[kMedium], 0.5);
    EXPECT_EQ(m1.classViol[kLong], 1);
    EXPECT_EQ(m1.classMeasured[kLong], 1);  // the restraint to the missing atom is not measured
    EXPECT_DOUBLE_EQ(m2.classSum[kSequential], 0.125);
    EXPECT_FLOAT_EQ(MODELS[1].energyRst, 0.0625f + 0.25f + 0.5625f);
}

// Each restraint is resolved once for models whose atoms are laid out alike
// and anew where the layout changes: model 2 lacks residue 2 (the indices of
// the atoms after it move), models 3 and 4 name the HA of residue 9 HZ.
TEST_F(ViolationsTest, ModelsLaidOutOtherwiseAreResolvedAnew) {
    BuildModel(2, {{"ATOM", " HA  ", "ALA", "A", 1, 0, 0, 0},
                   {"ATOM", " HA  ", "ALA", "A", 4, 3.0f, 0, 0},
                   {"ATOM", " HA  ", "ALA", "A", 9, 6.0f, 0, 0}});
    for (int slot : {3, 4})
        BuildModel(slot, {{"ATOM", " HA  ", "ALA", "A", 1, 0, 0, 0},
                          {"ATOM", " HA  ", "ALA", "A", 2, 4.0f + slot, 0, 0},
                          {"ATOM", " HA  ", "ALA", "A", 4, 3.0f + slot, 0, 0},
                          {"ATOM", " HZ  ", "ALA", "A", 9, 5.0f + slot, 0, 0}});
    iatNoe(NOE[3], 1);
    const ViolationResults run = ComputeViolations(NOE, DistMethod::Centre, 0.25f);
    ASSERT_EQ(run.models, 4);
    // Rows: residue 2 HA, residue 4 HA, residue 9 HA, residue 9 HZ; models 1-4.
    const float expected[4][4] = {{4.25f, kNoAtomPair, 7.0f, 8.0f},
                                  {2.5f, 3.0f, 6.0f, 7.0f},
                                  {5.75f, 6.0f, kNoAtomPair, kNoAtomPair},
                                  {kNoAtomPair, kNoAtomPair, 8.0f, 9.0f}};
    for (size_t row = 0; row < 4; ++row)
        for (int m = 1; m <= 4; ++m) EXPECT_FLOAT_EQ(run.distance(row, m), expected[row][m - 1]) << row << " " << m;
    // A restraint keeps the atoms it held before the run.
    EXPECT_EQ(NOE[3].atom2[0].iat[0], 1);
    EXPECT_EQ(NOE[3].atom2[0].iat[1], 4);
}

// The restraint list keeps its resolutions, in the same place, whatever
// other lists are measured in between; a list that is neither it nor the
// expected NOEs keeps none.
TEST_F(ViolationsTest, TheRestraintsKeepTheirResolutionsWhateverElseIsMeasured) {
    ComputeViolations(NOE, DistMethod::Centre, 0.25f);
    const std::vector<int> layouts = ResolutionLayouts(2);
    KeptResolutions& kept = KeptResolutions::ForMeasure(MeasuredList::Restraints, layouts);
    ASSERT_TRUE(kept.find(1, NOE[1], 0));
    ExpNOE = NOE;
    ComputeViolations(ExpNOE, DistMethod::Centre, 0.25f);
    for (int round = 0; round < 5; ++round) {
        std::vector<NoeRecord> other = NOE;
        ComputeViolations(other, DistMethod::Centre, 0.25f);
        EXPECT_EQ(MeasuredListOf(other), MeasuredList::Unkept);
        EXPECT_FALSE(KeptResolutions::ForMeasure(MeasuredList::Unkept, layouts).find(1, NOE[1], 0));
    }
    EXPECT_EQ(&KeptResolutions::ForMeasure(MeasuredList::Restraints, layouts), &kept);
    const std::optional<ResolvedPairs> pairs = kept.find(1, NOE[1], 0);
    ASSERT_TRUE(pairs);
    using Pairs = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Pairs(pairs->begin(), pairs->end()), (Pairs{{1, 2}}));
    EXPECT_TRUE(KeptResolutions::ForMeasure(MeasuredList::ExpectedNoes, layouts).find(1, ExpNOE[1], 0));
}

// The kept resolutions of a layout are used while its first model's atoms
// are what they were resolved in, and dropped once an atom of it is renamed:
// the restraint to residue 9's HA is then measured nowhere.
TEST_F(ViolationsTest, KeptResolutionsGoWhenAnAtomOfTheirLayoutIsRenamed) {
    ViolationResults run = ComputeViolations(NOE, DistMethod::Centre, 0.25f);
    run = ComputeViolations(NOE, DistMethod::Centre, 0.25f);
    EXPECT_FLOAT_EQ(run.distance(2, 1), 5.75f);
    for (int m : {1, 2}) MODELS[m].PDB[4].atomName = " HB ";
    run = ComputeViolations(NOE, DistMethod::Centre, 0.25f);
    EXPECT_FLOAT_EQ(run.distance(2, 1), kNoAtomPair);
    EXPECT_FLOAT_EQ(run.distance(2, 2), kNoAtomPair);
}

// A kept resolution is dropped when any group of its restraint changed,
// the third group of a side as much as the first, however often it changes
// (what each change leaves behind is let go of at times).
TEST_F(ViolationsTest, AKeptResolutionGoesWhenAnyGroupOfItsRestraintChanges) {
    NoeRecord& r = add(2, "HA", 0, 5, "sequential");
    for (int res : {4, 9}) {
        r.atom2.push_back(r.atom2[0]);
        r.atom2.back().resNum = res;
    }
    r.atom2[2].atomName = "HZ";
    r.ngroups2 = 3;
    r.combination = 1;
    const size_t index = static_cast<size_t>(&r - NOE.data()), row = 4;  // the fixture's fifth is inactive
    for (int change = 0; change < 6; ++change) {
        const bool third = change % 2 == 1;
        // GCC 12 unrolls the name's copy over a pointer to either text and,
        // not seeing that both end at their third byte, reports reads past
        // them that the copy, which stops at the terminator, never makes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
        NOE[index].atom2[2].atomName = third ? "HA" : "HZ";
#pragma GCC diagnostic pop
        const float expected = third ? (4.25f + 2.5f + 5.75f) / 3 : (4.25f + 2.5f) / 2;
        EXPECT_FLOAT_EQ(ComputeViolations(NOE, DistMethod::Centre, 0.25f).distance(row, 1), expected) << change;
    }
}

// The same, for the models of a later layout: model 2 lists the atoms of
// model 1 in reversed order, so each change is seen in both layouts.
TEST_F(ViolationsTest, AChangedRestraintIsResolvedAnewInEveryLayout) {
    BuildModel(2, {{"ATOM", " HA  ", "ALA", "A", 9, 5.75f, 0, 0},
                   {"ATOM", " HA  ", "ALA", "A", 4, 2.5f, 0, 0},
                   {"ATOM", " HA  ", "ALA", "A", 2, 4.25f, 0, 0},
                   {"ATOM", " HA  ", "ALA", "A", 1, 0, 0, 0}});
    ASSERT_EQ(ResolutionLayouts(2), (std::vector<int>{-1, 0, 1}));
    const size_t row = 2;  // 1 HA - 9 HA, [0 5]
    for (int change = 0; change < 4; ++change) {
        const bool toResidue4 = change % 2 == 1;
        NOE[3].atom2[0].resNum = toResidue4 ? 4 : 9;
        const ViolationResults run = ComputeViolations(NOE, DistMethod::Centre, 0.25f);
        for (int m : {1, 2}) EXPECT_FLOAT_EQ(run.distance(row, m), toResidue4 ? 2.5f : 5.75f) << change << m;
    }
}

// A model without atoms between two layouts takes no part, and leaves the
// pairs kept for the layout after it alone: three runs over model 1, an
// emptied model and model 1 with its atoms in reversed order give the same
// distances, each model 3's the same as model 1's.
TEST_F(ViolationsTest, AModelWithoutAtomsLeavesTheKeptPairsOfTheNextLayoutAlone) {
    BuildModel(3, {{"ATOM", " HA  ", "ALA", "A", 9, 5.75f, 0, 0},
                   {"ATOM", " HA  ", "ALA", "A", 4, 2.5f, 0, 0},
                   {"ATOM", " HA  ", "ALA", "A", 2, 4.25f, 0, 0},
                   {"ATOM", " HA  ", "ALA", "A", 1, 0, 0, 0}});
    testing::internal::CaptureStdout();
    haz_ceros(2);
    for (int round = 0; round < 3; ++round) {
        const ViolationResults run = ComputeViolations(NOE, DistMethod::Centre, 0.25f);
        EXPECT_EQ(run.measured, (std::vector<int>{1, 3}));
        for (size_t row = 0; row < 3; ++row)
            EXPECT_FLOAT_EQ(run.distance(row, 3), run.distance(row, 1)) << round << " " << row;
        EXPECT_FLOAT_EQ(run.distance(2, 3), 5.75f) << round;
        EXPECT_EQ(run.perModel[2].nViol + run.perModel[2].nNotMeasured, 0) << round;
    }
    testing::internal::GetCapturedStdout();
}

// The names of a restraint resolve by the atom library held: once another
// is read, the kept resolutions give what a fresh resolution gives. The
// shipped library knows leucine, whose amide proton a DIANA name calls HN;
// the small test library does not, and then HN is the name of no atom of it.
TEST_F(ViolationsTest, KeptResolutionsGoWhenAnotherLibraryIsRead) {
    for (int m : {1, 2})
        BuildModel(m, {{"ATOM", " HA  ", "ALA", "A", 1, 0, 0, 0}, {"ATOM", " H   ", "LEU", "A", 2, 3.0f, 4.0f, 0}});
    add(2, "HN", 0, 6, "sequential").atom2[0].resName = "LEU";
    const size_t row = 4;  // the fixture's fifth restraint is inactive
    EXPECT_FLOAT_EQ(ComputeViolations(NOE, DistMethod::Centre, 0.25f).distance(row, 1), 5.0f);
    ClearLibrariesForTests();
    quillon_test::LoadMiniGenCons();
    std::vector<NoeRecord> unkept = NOE;
    const float fresh = ComputeViolations(unkept, DistMethod::Centre, 0.25f).distance(row, 1);
    EXPECT_FLOAT_EQ(fresh, kNoAtomPair);
    EXPECT_FLOAT_EQ(ComputeViolations(NOE, DistMethod::Centre, 0.25f).distance(row, 1), fresh);
}

// A list whose resolutions are not kept is resolved in every run: what one
// run resolved is not copied into the next once the models changed.
TEST_F(ViolationsTest, EachRunResolvesTheModelsAsTheyAreThen) {
    std::vector<NoeRecord> unkept = NOE;
    ViolationResults run = ComputeViolations(unkept, DistMethod::Centre, 0.25f);
    ASSERT_EQ(MeasuredListOf(unkept), MeasuredList::Unkept);
    EXPECT_FLOAT_EQ(run.distance(2, 1), 5.75f);
    EXPECT_FLOAT_EQ(run.distance(3, 1), kNoAtomPair);
    for (int m : {1, 2}) MODELS[m].PDB[4].atomName = " HZ  ";
    run = ComputeViolations(unkept, DistMethod::Centre, 0.25f);
    for (int m : {1, 2}) {
        EXPECT_FLOAT_EQ(run.distance(2, m), kNoAtomPair) << m;
        EXPECT_FLOAT_EQ(run.distance(3, m), m == 1 ? 5.75f : 5.0625f) << m;
    }
}

// The report's pager can stop the run: the restraints measured so far keep
// their figures, the rest are not measured.
TEST_F(ViolationsTest, ComputeStopsWhenTold) {
    int told = 0;
    const ViolationResults run = ComputeViolations(NOE, DistMethod::Centre, 0.25f,
                                                   [&](const ViolationResults&, size_t) { return ++told < 2; });
    EXPECT_FALSE(run.complete);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(run.restraints.size(), 2u);
    EXPECT_FLOAT_EQ(MODELS[1].energyRst, 0.0625f + 0.25f);
    EXPECT_FLOAT_EQ(NOE[3].modelDistance[1], 0.0f);
}

TEST_F(ViolationsTest, ListsRestraintsAboveTheCutoffAndTheUnmeasurableApart) {
    const std::string t = run();
    EXPECT_TRUE(has(t, "\n  Residual Violations greater than 0.25 \n"
                       "  Distances of atom groups: cen, the mean distance of the atom pairs (ave, the default, or "
                       "sum, or cen)\n\n"));
    // A violation equal to the cut-off is not listed; lower-bound violations are.
    EXPECT_FALSE(has(t, "   1 ALA A  1 HA  - ALA A  2 HA  ["));
    EXPECT_TRUE(has(t, "   2 ALA A  1 HA  - ALA A  4 HA  [ 3.00  5.00]  0.50  0.00 -   1 [ 0.50 ..  0.50]\n"));
    EXPECT_TRUE(has(t, "   3 ALA A  1 HA  - ALA A  9 HA  [ 0.00  5.00]  0.75  0.06 -   2 [ 0.06 ..  0.75]\n"));
    EXPECT_TRUE(has(t, "Restraints that cannot be measured (an atom not found in the model): 1\n"
                       "   4 ALA A  1 HA  - ALA A  9 HZ  [ 0.00  5.00] not measured in 2 of 2 models\n"));
    EXPECT_FALSE(has(t, "   5 ALA"));
    EXPECT_FLOAT_EQ(NOE[3].modelDistance[1], 5.75f);
    EXPECT_FLOAT_EQ(NOE[3].modelDistance[2], 5.0625f);
}

TEST_F(ViolationsTest, SummaryTableCountsPerModelAndClass) {
    const std::string t = run();
    EXPECT_TRUE(has(t, "     Number of Violations greater than 0.25        3     0\n"
                       "     Total number of Violations                    3     2\n"
                       "     Restraints not measurable                     1     1\n"
                       "   -------------------------------------------  \n"));
    EXPECT_TRUE(has(t, "\n      0.1 - 0.2 ang :      0      1         0.50"));
    EXPECT_TRUE(has(t, "\n      0.2 - 0.5 ang :      2      0         1.00"));
    EXPECT_TRUE(has(t, "\n        > 0.5   ang :      1      0         0.50"));
    EXPECT_TRUE(has(t, "\n        Total       :      3      2         2.50"));
    EXPECT_TRUE(has(t, "\n    Num  Seque Viol :      1      1         1.00"));
    EXPECT_TRUE(has(t, "\n    Num   Long Viol :      1      1         1.00"));
    EXPECT_FALSE(has(t, "Intra Viol"));  // the only intra restraint is inactive
    EXPECT_TRUE(has(t, "\n         Max. viol. :  0.750  0.125        0.750"));
    EXPECT_TRUE(has(t, "\n    Max Medium Viol :  0.500  0.000        0.500"));
    // Model 1: 0.25, 0.5, 0.75; model 2: 0.125, 0.0625.
    EXPECT_TRUE(has(t, "\n Average Violation  :  0.500  0.094       0.2969"));
    EXPECT_TRUE(has(t, "\n     Std. Dev. Viol :  0.204  0.031       0.1177"));
    EXPECT_TRUE(has(t, "\n RMS     Violation  :  0.540  0.099       0.3194"));
    EXPECT_TRUE(has(t, "\n    Avge  Long Viol :  0.750  0.062       0.4062"));
    EXPECT_TRUE(has(t, "\n Final --global-- Summary for 2 models, 4 NOEs/model, 8 NOEs total\n"));
    EXPECT_TRUE(has(t, "Total dist. restr :          6\n   Not measurable :          2\n"
                       "Total Violations  :          5\n        Max. viol :      0.750\n"
                       "     Average viol :     0.3375\n   Std. Dev. viol :     0.2550\n"
                       "        RMSD viol :     0.4230\n\n"));
}

TEST_F(ViolationsTest, RepeatedRunsGiveTheSameEnergyAndDistances) {
    const std::string first = run();
    EXPECT_FLOAT_EQ(MODELS[1].energyRst, 0.0625f + 0.25f + 0.5625f);
    EXPECT_FLOAT_EQ(MODELS[2].energyRst, 0.015625f + 0.00390625f);
    EXPECT_EQ(run(), first);
    EXPECT_FLOAT_EQ(MODELS[1].energyRst, 0.0625f + 0.25f + 0.5625f);
}

TEST_F(ViolationsTest, ExpectedNoesLeaveTheEnergyAlone) {
    ExpNOE = NOE;
    MODELS[1].energyRst = 12.5f;
    std::string m = "sum";
    testing::internal::CaptureStdout();
    SeeResidualViol(ExpNOE, "", m, 0.25f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(has(out, "Final --global-- Summary for 2 models"));
    EXPECT_FLOAT_EQ(MODELS[1].energyRst, 12.5f);
}

TEST_F(ViolationsTest, EmptyListBadMethodAndNoModelsChangeNothing) {
    std::string m = "xyz";
    testing::internal::CaptureStdout();
    SeeResidualViol(NOE, "bad.txt", m, 0.25f);
    std::vector<NoeRecord> none(2);
    m.clear();
    SeeResidualViol(none, "", m, 0.25f);
    total_models = 0;
    SeeResidualViol(NOE, "", m, 0.25f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m, "cent");
    EXPECT_TRUE(has(out, "`xyz' is no averaging method"));
    EXPECT_TRUE(has(out, " \n  ** First read a constraint file \n"));
    EXPECT_TRUE(has(out, "no model with coordinates in memory"));
    EXPECT_FALSE(quillon_test::ReadFile(dir + "/bad.txt").size());
    EXPECT_FLOAT_EQ(MODELS[1].energyRst, 0.0f);
}

}  // namespace
