// The RMSD table, the representative model and the ordering of models in
// batch mode: prompts, refusals and files. The values are checked against
// numpy by tests/py/test_rmsd_table.py.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/e2e.h"
#include "support/reference_figures.h"

using namespace quillon_test;

namespace {

const char* const kFourModels = "1l2y_models4to7.pdb";

}  // namespace

TEST(RmsdTable, RangesAreAskedForWhenTheLineHasNone) {
    RunResult r = runOn(kFourModels, "see rmsd table\n2-19\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "  > Ranges [A1-20] :_? ")) << r.out;
    EXPECT_TRUE(has(r, "Printing RMSD table for residue range: 2-19\n  (up diagonal--backbone, below diagonal--all "
                       "heavy) \n\n         1     2     3     4\n   1      "))
        << r.out;
    // An empty answer takes every residue held, as the question offers; no
    // answer prints nothing.
    r = runOn(kFourModels, "see rmsd table\n\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "Printing RMSD table for residue range: A1-20\n")) << r.out;
    r = runOn(kFourModels, "see rmsd table");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(has(r, "Printing RMSD table")) << r.out;
}

// Printed, written or refused, the table leaves the models where they were.
TEST(RmsdTable, WrittenAsPrintedOrRefusedWithTheModelsAsTheyWere) {
    const std::string before = runOn(kFourModels, "write coordinates pdb all out.pdb\n").file("out.pdb");
    ASSERT_NE(before, "");
    RunResult r = runOn(kFourModels,
                        "see rmsd table 1-20\nwrite rmsd table 1-20 table.txt\nwrite coordinates pdb all out.pdb\n");
    EXPECT_EQ(r.status, 0);
    const std::string table = r.file("table.txt");
    ASSERT_NE(table, "");
    EXPECT_TRUE(has(r, table)) << table;
    EXPECT_EQ(r.file("out.pdb"), before);

    r = runOn(kFourModels, "write rmsd table 1-20 nodir/table.txt\nwrite coordinates pdb all out.pdb\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(has(r, "Printing RMSD table"));
    EXPECT_EQ(r.file("out.pdb"), before);
}

TEST(ModelOrder, WithoutModelsClassAndRepresentFail) {
    for (const char* line : {"class\n", "class rmsd\n", "represent all heavy\n", "see rmsd table 1-5\n"}) {
        const RunResult r = run(line);
        EXPECT_TRUE(has(r, "\n   *Warn* no models, read first some coordinates \n")) << line;
        EXPECT_EQ(r.status, 1) << line;
    }
}

// fitt table measures the models as they stand: its title says so, names
// the residue ranges in force (those select chose) and points at the
// fitted table. Right after
// the read its RMSDs are numpy's of the models as read (centred, not
// rotated), the backbone above the diagonal and the heavy atoms below.
TEST(FittTable, TheTitleNamesTheRangesAndThatTheModelsAreNotFitted) {
    struct Case {
        const char* lines;
        const char* ranges;
        bool asRead;
    } cases[] = {{"fitt table\n", "1-20", true}, {"select * A2-9 *\nfitt table\n", "A2-9", false}};
    for (const Case& c : cases) {
        RunResult r = runOn(kFourModels, c.lines);
        EXPECT_EQ(r.status, 0) << c.lines;
        const std::string title = std::string("Printing RMSD table for residue range: ") + c.ranges +
                                  "\n  (the models as they stand, not fitted pair by pair: see rmsd table for "
                                  "fitted RMSDs)\n  (up diagonal--backbone, below diagonal--all heavy) \n\n";
        const size_t at = r.out.rfind(title);
        ASSERT_NE(at, std::string::npos) << r.out;
        if (!c.asRead) continue;
        const ReferenceRmsds reference = ComputeReferenceRmsds(DataFile(kFourModels), 1, 20, 1);
        ASSERT_TRUE(reference.ok);
        std::istringstream table(r.out.substr(at + title.size()));
        std::string line;
        std::getline(table, line);  // the model numbers
        for (int i = 1; i <= 4; ++i) {
            ASSERT_TRUE(std::getline(table, line));
            for (int j = 1; j <= 4; ++j) {
                if (i == j) continue;
                const auto& expected = reference.standing.at({i, j});
                const double value = std::stod(line.substr(4 + 6 * (j - 1), 6));
                EXPECT_NEAR(value, j > i ? expected.first : expected.second, 0.0051) << c.ranges << " " << i << j;
            }
        }
    }
}
