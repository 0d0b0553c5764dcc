#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/state.h"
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
    for (int m = 1; m <= 3; ++m) quillon_test::BuildModel(m, atoms);
    for (const char* line : {"dihedral 1", "dihedral all"}) {
        key_model = 2;
        Cmnd = line;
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
    const char* had = std::getenv("OrvelPATH");
    const std::string saved = had ? had : "";
    ::setenv("OrvelPATH", QUILLON_LIB_DIR, 1);  // psdefs.ps
    quillon_test::Keyboard keys("rama.ps\n1 3\n\nresname\nall\n");
    testing::internal::CaptureStdout();
    RamachandranCommand(35);
    testing::internal::GetCapturedStdout();
    if (had) ::setenv("OrvelPATH", saved.c_str(), 1);
    else
        ::unsetenv("OrvelPATH");
    EXPECT_EQ(key_model, 2);
    EXPECT_EQ(quillon_test::CountOf(quillon_test::ReadFile("rama.ps"), ") S\n"), 3 * 74);  // one point line each
}
