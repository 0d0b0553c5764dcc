#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "model/state.h"
#include "structure/dihedral_rmsd.h"
#include "support/keyboard.h"

using namespace quillon;

namespace {

class DihedralRmsd : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
    void TearDown() override { ResetAllStateForTests(); }
};

// Models 1..models and the reference in the average slot, `residues`
// residues each, every angle undefined. The reference is an average unless
// `copiedFrom` names the model it is a copy of.
void ensemble(int models, int residues, int copiedFrom = 0) {
    total_models = models;
    AverageModel = models + 1;
    MODELS.assign(models + 3, ModelRecord());
    for (int m = 0; m <= AverageModel; ++m) {
        ModelRecord& model = MODELS[m];
        model.natoms = 1;  // the models measured hold atoms
        model.nres = residues;
        model.modelNumber = m;
        model.DIH.assign(residues + 2, DihedralRecord());
        for (int r = 1; r <= residues; ++r) {
            model.DIH[r].present = true;
            model.DIH[r].resOrder = model.DIH[r].resNum = r;
        }
    }
    if (copiedFrom) MODELS[AverageModel].modelNumber = copiedFrom;
    key_model = 1;
}

DihedralRecord& res(int model, int r) { return MODELS[model].DIH[r]; }
DihedralRecord& ref(int r) { return MODELS[AverageModel].DIH[r]; }

// The RMSD with the answers given, the prompts kept out of the way.
float rmsd(const char* cls, const std::string& answers, std::string* screen = nullptr) {
    quillon_test::Keyboard keys(answers);
    testing::internal::CaptureStdout();
    const float value = rmsd_dihedrals(cls);
    const std::string out = testing::internal::GetCapturedStdout();
    if (screen) *screen = out;
    return value;
}

}  // namespace

TEST_F(DihedralRmsd, CasesOfTheCircularDeviation) {
    const struct {
        const char* what;
        const char* cls;
        std::function<void()> setUp;
        double expected;
    } cases[] = {
        {"179 and -179 differ by 2", "backbone",
         [] {
             ensemble(2, 1);
             res(1, 1).phi = res(2, 1).phi = 179;
             ref(1).phi = -179;
         },
         2.0},
        {"the model the reference was copied from is left out", "backbone",
         [] {
             ensemble(3, 1, 2);
             res(1, 1).phi = res(3, 1).phi = 10;
             res(2, 1).phi = 100;
             ref(1).phi = 0;
         },
         10.0},
        {"the backbone class compares omega, phi and psi only", "backbone",
         [] {
             ensemble(1, 1);
             res(1, 1).phi = res(1, 1).omega = res(1, 1).psi = 3;
             ref(1).phi = ref(1).omega = ref(1).psi = 0;
             res(1, 1).chi1 = res(1, 1).planO = 40;
             ref(1).chi1 = ref(1).planO = 0;
         },
         3.0},
        {"any other class also chi1, the planarities and the chirality", "all up to chi1",
         [] {
             ensemble(1, 1);
             res(1, 1).phi = 3;
             ref(1).phi = 0;
             res(1, 1).chi1 = res(1, 1).planO = res(1, 1).planH = res(1, 1).chiral = 30;
             ref(1).chi1 = ref(1).planO = ref(1).planH = ref(1).chiral = 0;
             res(1, 1).chi2 = 90;  // never compared
             ref(1).chi2 = 0;
         },
         std::sqrt((9.0 + 4 * 900.0) / 5)},
        {"an undefined or degenerate value on either side is skipped", "backbone",
         [] {
             ensemble(2, 2);
             res(1, 1).phi = res(2, 1).phi = 4;
             ref(1).phi = 0;
             res(1, 1).psi = res(2, 1).psi = 50;  // reference psi undefined
             res(1, 2).phi = 50;                  // model 2 phi undefined
             res(2, 2).phi = -360.0f;
             ref(2).phi = 46;
         },
         4.0},
    };
    for (const auto& c : cases) {
        c.setUp();
        EXPECT_NEAR(rmsd(c.cls, "1\n0 0\n"), c.expected, 1e-5) << c.what;
    }
}

TEST_F(DihedralRmsd, IntervalsAreAskedForCheckedAndKept) {
    ensemble(1, 4);
    for (int r = 1; r <= 4; ++r) {
        res(1, r).phi = 10.0f * r;  // residue r deviates by 10 r
        ref(r).phi = 0;
    }
    std::string screen;
    EXPECT_NEAR(rmsd("ba", "1\n2 3\n", &screen), std::sqrt((400.0 + 900.0) / 2), 1e-4);
    EXPECT_NE(screen.find("  > RMSD_dihdrl: ranges for interval [1] blank space separated ?_: "), std::string::npos);
    // Bounds not given again keep their values.
    EXPECT_NEAR(rmsd("ba", "1\n\n"), std::sqrt((400.0 + 900.0) / 2), 1e-4);
    EXPECT_NEAR(rmsd("ba", "2\n1 1\n4 4\n"), std::sqrt((100.0 + 1600.0) / 2), 1e-4);
    // One interval of zeros (or past the last residue) is the whole chain.
    EXPECT_NEAR(rmsd("ba", "1\n0 99\n"), std::sqrt(3000.0 / 4), 1e-4);
    // Too many intervals, a pair of zeros among two, one number, no answer or
    // a command line end the command, at a terminal as in a script.
    for (const int interactive : {1, 0}) {
        Interactive = interactive;
        EXPECT_EQ(rmsd("ba", "7\n1\n2 3\n", &screen), kNoDihedralRmsd);
        EXPECT_NE(screen.find("  > RMSD_dihdrl: How many intervals (MAXIMUM of five)?_: "
                              "  > RMSD_dihdrl: Numb. of interv. too high,choose again 1-5\n"),
                  std::string::npos);
        for (const char* answers : {"2\n0 0\n1 1\n", "2\n1 1\n4\n", "", "1\n", "1\nsee vars\n", "six\n"})
            EXPECT_EQ(rmsd("ba", answers), kNoDihedralRmsd) << answers;
    }
}

TEST_F(DihedralRmsd, NoModelOrNoAngleToCompare) {
    ensemble(1, 1, 1);  // the only model is the reference's source
    res(1, 1).phi = 5;
    ref(1).phi = 5;
    std::string screen;
    EXPECT_FLOAT_EQ(rmsd("ba", "1\n0 0\n", &screen), 9999.09f);
    EXPECT_NE(screen.find("  > RMSD_dhdrl: **** Error with total of models, check \n"), std::string::npos);
    ensemble(2, 1);  // no angle defined anywhere
    EXPECT_FLOAT_EQ(rmsd("ba", "1\n0 0\n", &screen), 9999.09f);
    EXPECT_NE(screen.find("no angle is defined in both the models and the reference"), std::string::npos);
}
