/*
 * Runs the dihedral, Ramachandran and hyper commands in process against models built from shipped
 * PDB data. Each test sets the global command line Cmnd, scripts the answers to the command's
 * prompts with a Keyboard, and throws away what is printed. The answers in each string are
 * consumed in the order the command asks, so changing a prompt's order changes what every later
 * answer means. The checks cover two things: key_model must be the same after a command that walks
 * several models, and the hyper tolerances must fall back to their defaults when the answer is
 * refused.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/state.h"
#include "interpreter/cmd_analysis.h"
#include "support/e2e.h"
#include "support/keyboard.h"
#include "support/residue_library.h"
#include "support/scratch_dir.h"
#include "support/tiny_model.h"

using namespace quillon;

namespace {

class DihedralCommandInProcess : public quillon_test::ResidueLibraryTest {};

}  // namespace

TEST_F(DihedralCommandInProcess, TheCurrentModelIsTheSameAfterwards) {
    quillon_test::ScratchDir dir("dihedral");
    const std::vector<quillon_test::AtomLine> atoms = quillon_test::ReadFirstPdbModel(
        quillon_test::DataFile("6qf8_model1.pdb"));
    // Models 1 to 3 get identical atoms, so every model the command visits has the same residues
    // to tabulate.
    for (int m = 1; m <= 3; ++m) quillon_test::BuildModel(m, atoms);
    for (const char* line : {"dihedral 1", "dihedral all"}) {
        // key_model is set again on each pass, so a wrong value left by "dihedral 1" cannot hide
        // or cause a failure for "dihedral all".
        key_model = 2;
        Cmnd = line;
        // The first answer names the output table. The empty lines answer any further prompts with
        // empty answers.
        quillon_test::Keyboard keys("table.txt\n\n\n\n");
        testing::internal::CaptureStdout();
        DihedralCommand(67);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(key_model, 2) << line;
    }
    // The file named is replaced: the tables of the three models stay.
    EXPECT_EQ(quillon_test::CountOf(quillon_test::ReadFile("table.txt"), "PHI PSI CHI for molecule"), 3);
}

TEST_F(DihedralCommandInProcess, RamachandranKeepsTheCurrentModel) {
    quillon_test::ScratchDir dir("ramachandr");
    const std::vector<quillon_test::AtomLine> atoms = quillon_test::ReadFirstPdbModel(
        quillon_test::DataFile("6qf8_model1.pdb"));
    for (int m = 1; m <= 3; ++m) quillon_test::BuildModel(m, atoms);
    key_model = 2;
    // The value is copied into a std::string before setenv, because setenv may invalidate the
    // pointer that getenv returned.
    const char* had = std::getenv("OrvelPATH");
    const std::string saved = had ? had : "";
    ::setenv("OrvelPATH", QUILLON_LIB_DIR, 1);  // psdefs.ps
    // The answers are consumed in prompt order: the PostScript file name first, then the rest as
    // the command asks for them.
    quillon_test::Keyboard keys("rama.ps\n1 3\n\nresname\nall\n");
    testing::internal::CaptureStdout();
    RamachandranCommand(35);
    testing::internal::GetCapturedStdout();
    // The environment is put back exactly as found, including the case where it was unset, so
    // later tests in the process see no change.
    if (had) ::setenv("OrvelPATH", saved.c_str(), 1);
    else
        ::unsetenv("OrvelPATH");
    EXPECT_EQ(key_model, 2);
    // Three models at 74 point lines each gives 222 lines ending in ") S".
    EXPECT_EQ(quillon_test::CountOf(quillon_test::ReadFile("rama.ps"), ") S\n"), 3 * 74);  // one point line each
}

namespace {

class HyperCommandInProcess : public ::testing::Test {
protected:
    // State is reset at both ends so globals such as allowed_d and allowed_j set here do not leak
    // into other suites.
    void SetUp() override { ResetAllStateForTests(); }
    void TearDown() override { ResetAllStateForTests(); }
};

}  // namespace

// The two tolerances take their answers within range and their defaults
// (0.5 A, 1.0 Hz) outside it or for an empty answer.
TEST_F(HyperCommandInProcess, TheTolerancesFallBackToTheirDefaults) {
    // Each case pairs the two typed answers with the expected distance and J tolerances. "3"/"5"
    // lie outside both ranges, and "0"/"0" keeps a zero J but not a zero distance. So the distance
    // range includes 0.8 and 2.5 but not 0 or 3, and the J range includes 0 and 4.0 but not 5.
    const struct {
        const char* answers;
        float d, j;
    } cases[] = {{"3\n5\n", 0.5f, 1.0f}, {"0.8\n2.5\n", 0.8f, 2.5f}, {"\nunknown\n", 0.5f, 1.0f},
                 {"0\n0\n", 0.5f, 0.0f}, {"2.5\n4.0\n", 2.5f, 4.0f}, {"-1\n-0.5\n", 0.5f, 1.0f}};
    for (const auto& c : cases) {
        // Both are zeroed first, so each expectation reflects only this case's answers and not the
        // previous case.
        allowed_d = allowed_j = 0;
        Cmnd = "hyper";
        // "exit" is appended after the two tolerance answers so the command has an answer for
        // whatever it asks next and ends.
        quillon_test::Keyboard keys(std::string(c.answers) + "exit\n");
        testing::internal::CaptureStdout();
        HyperCommand(0);
        testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(allowed_d, c.d) << c.answers;
        EXPECT_FLOAT_EQ(allowed_j, c.j) << c.answers;
    }
}
