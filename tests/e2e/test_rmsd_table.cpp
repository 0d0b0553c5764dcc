// The RMSD table, the representative model and the ordering of models in
// batch mode: prompts, refusals and files. The values are checked against
// numpy by tests/py/test_rmsd_table.py.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const char* const kFourModels = "1l2y_models4to7.pdb";

}  // namespace

TEST(RmsdTable, RangesAreAskedForWhenTheLineHasNone) {
    RunResult r = runOn(kFourModels, "see rmsd table\n2-19\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "  > Ranges [4-30,40-56,57] :_? ")) << r.out;
    EXPECT_TRUE(has(r, "Printing RMSD table for residue range: 2-19\n  (up diagonal--backbone, below diagonal--all "
                       "heavy) \n\n         1     2     3     4\n   1      "))
        << r.out;
    // The end of input in place of the ranges fails the command.
    r = runOn(kFourModels, "see rmsd table");
    EXPECT_EQ(r.status, 1);
}

TEST(RmsdTable, WrittenAsPrintedOrRefusedWithTheModelsAsTheyWere) {
    RunResult r = runOn(kFourModels, "see rmsd table 1-20\nwrite rmsd table 1-20 table.txt\n");
    EXPECT_EQ(r.status, 0);
    const std::string table = r.file("table.txt");
    ASSERT_NE(table, "");
    EXPECT_TRUE(has(r, table)) << table;

    const std::string before = runOn(kFourModels, "write coordinates pdb all out.pdb\n").file("out.pdb");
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
// the residue ranges in force and points at the fitted table.
TEST(FittTable, TheTitleNamesTheRangesAndThatTheModelsAreNotFitted) {
    struct Case {
        const char* lines;
        const char* ranges;
    } cases[] = {{"fitt table\n", "1-20"}, {"see rmsd table A2-9\nfitt table\n", "A2-9"}};
    for (const Case& c : cases) {
        RunResult r = runOn(kFourModels, c.lines);
        EXPECT_EQ(r.status, 0) << c.lines;
        EXPECT_TRUE(has(r, std::string("Printing RMSD table for residue range: ") + c.ranges +
                               "\n  (the models as they stand, not fitted pair by pair: see rmsd table for fitted "
                               "RMSDs)\n  (up diagonal--backbone, below diagonal--all heavy) \n"))
            << r.out;
    }
}
