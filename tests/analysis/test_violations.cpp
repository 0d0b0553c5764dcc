#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/violations.h"
#include "core/library.h"
#include "core/state.h"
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

TEST_F(ViolationsTest, ListsRestraintsAboveTheCutoffAndTheUnmeasurableApart) {
    const std::string t = run();
    EXPECT_TRUE(has(t, "\n  Residual Violations greater than 0.25 \n\n"));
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
    EXPECT_FALSE(has(t, "Intra Viol"));   // the only intra restraint is inactive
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
