#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const char* const kBoth =
    "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nread constraints xplor 1brv_dih.tbl\n";
const std::vector<std::string> kFiles = {"pdb1brv.ent", "1brv_noe.tbl", "1brv_dih.tbl"};

}  // namespace

// One see violation writes the distance and the dihedral report into one
// file, opened once: when the name typed exists, both go to the numbered
// name beside it and the older file stays as it was.
TEST(DihedralViolations, BothReportsGoToOneFile) {
    RunResult r = run(std::string(kBoth) + "see violation ave both.txt\nsee violation aco\n", kFiles,
                      WithText("both.txt", "kept\n"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.file("both.txt"), "kept\n");
    const std::string both = r.file("both.txt001");
    const size_t distances = both.find("NOEs/model"), dihedrals = both.find("ACOs/model");
    ASSERT_NE(distances, std::string::npos) << both.substr(0, 300);
    ASSERT_NE(dihedrals, std::string::npos);
    EXPECT_LT(distances, dihedrals);
    EXPECT_TRUE(has(r, "\n  Writing ACO Violations greater than 5.0 to file: `both.txt'\n"));
    EXPECT_TRUE(has(r, "\n  Writing ACO Violations greater than 5.0 to screen \n"));
    EXPECT_TRUE(has(r, " Final --global-- Summary for 48 models, 29 ACOs/model, 1392 ACOs total\n"));
    EXPECT_FALSE(r.exists("both.txt002"));
}

TEST(DihedralViolations, AFolderThatDoesNotExistFailsAndWritesNothing) {
    RunResult r = run(std::string(kBoth) + "see violation nodir/both.txt\nsee violation aco nodir/aco.txt\n", kFiles);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "Quillon> 2 commands failed, the first at line 4 of the script\n"));
    EXPECT_FALSE(has(r, "Final --global--"));
}
