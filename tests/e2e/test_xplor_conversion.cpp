// Restraint conversion through the real program: XPLOR/CNS files of real
// entries read and written as CYANA and XPLOR.
#include <gtest/gtest.h>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const char* kRead1brv = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n";

}  // namespace

// The first lines of a typical run: read the models, the XPLOR restraints,
// write CYANA upper limits.
TEST(XplorConversion, TypicalRunWritesCyanaUpperLimits) {
    RunResult r = run(std::string(kRead1brv) + "write upl cyana out.upl\nquit\n", {"pdb1brv.ent", "1brv_noe.tbl"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("   261 TOTAL constraints read \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" > write_constraints_dyana():    261 Final NOEs (    0 ambiguous) written \n"),
              std::string::npos);
    std::string upl = r.file("out.upl");
    size_t end = 0;
    for (int line = 0; line < 4; ++line) end = upl.find('\n', end) + 1;
    EXPECT_EQ(upl.substr(0, end),
              "#\n# UPL file -- produced by Quillon [5.23.08 6000 models Thu Jul 13 17:35:26 UTC 2023] \n#\n"
              "179 ASN  HB3   180 LEU  HA      4.33    # tgt:  4.33  lo:  1.80  up:  4.33\n");
    EXPECT_EQ(CountOf(upl, "\n"), 3 + 261);
    EXPECT_EQ(r.out.find("*WARN*"), std::string::npos) << r.out;
}

// XPLOR statements written by the program read back to the same restraints:
// the CYANA lists of the original and of the re-read file are equal, and so
// are the XPLOR files written from both.
TEST(XplorConversion, WrittenXplorReadsBackToTheSameRestraints) {
    RunResult first = run(std::string(kRead1brv) + "write upl xplor out.tbl\n\n\nwrite upl cyana a.upl\nquit\n",
                          {"pdb1brv.ent", "1brv_noe.tbl"});
    ASSERT_EQ(first.status, 0);
    ASSERT_TRUE(first.exists("out.tbl"));
    RunOptions written;
    written.inputs = {first.dir + "/out.tbl"};
    RunResult again = run(
        "read pdb pdb1brv.ent\nread constraints xplor out.tbl\nwrite upl xplor out2.tbl\n\n\nwrite upl cyana b.upl\n"
        "quit\n",
        {"pdb1brv.ent"}, written);
    EXPECT_NE(again.out.find("   261 TOTAL constraints read \n"), std::string::npos) << again.out;
    EXPECT_EQ(first.file("a.upl"), again.file("b.upl"));
    EXPECT_EQ(first.file("out.tbl"), again.file("out2.tbl"));
}

// 6qeu.mr: hydrogen bonds, "not resid" disulfides, phi/psi restraints and
// ARIA ambiguous restraints, each file of it counted.
TEST(XplorConversion, ConcatenatedCnsFilesOf6qeu) {
    RunResult r = run("read pdb 6qeu_2models.pdb\nread constraints xplor 6qeu.mr\nwrite upl cyana out.upl\nquit\n",
                      {"6qeu_2models.pdb", "6qeu.mr"});
    EXPECT_NE(r.out.find("     129 ACO (dihedral) constraints read \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    1646 NOE-distance constraints"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  1775 TOTAL constraints read \n"), std::string::npos) << r.out;
    // The disulfide restraints of residues 88 and 89, which the entry's
    // sequence does not hold, are left out of the written list.
    EXPECT_NE(r.out.find("1644 Final NOEs (  655 ambiguous) written"), std::string::npos) << r.out;
}
