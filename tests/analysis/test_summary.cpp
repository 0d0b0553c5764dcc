/*
 * Tests the restraint summary that write_analysis prints and writes, over a ten-residue model
 * whose NOE records are built in the shared global state. Each test resets that state, appends
 * records through add, then calls summary, which feeds keyboard answers and captures stdout. The
 * summary-only form (1) only prints. The full form (0) also writes the _USEFUL_DATA file and
 * ConsScript, plus CONS.OUT when the answer is Yes. The restraint file name holds an apostrophe,
 * so the tests also check how it is quoted in the plot script.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "analysis/summary.h"
#include "model/state.h"
#include "support/e2e.h"
#include "support/keyboard.h"
#include "support/scratch_dir.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;
using quillon_test::Keyboard;

namespace {

// Substring test, so each expectation may pin a multi-line block without matching the whole
// output.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A working model of ten residues (171..180) and restraints given by
// residue order and atom name; each test runs in its own directory.
class SummaryTest : public ::testing::Test {
protected:
    // Owns the per-test directory; resetting it in TearDown ends the test's use of that directory.
    std::unique_ptr<quillon_test::ScratchDir> scratch;
    // Absolute path of that directory, used by file() to read what write_analysis wrote.
    std::string dir;

    void SetUp() override {
        // Clears the globals (records, counters, flags, output name) left by an earlier test
        // before the model is built.
        ResetAllStateForTests();
        std::vector<AtomLine> atoms;
        // Residue order i becomes residue number 170+i, odd orders ALA and even orders GLY: order
        // 1 is ALA 171, order 2 is GLY 172.
        for (int i = 1; i <= 10; ++i) atoms.push_back({"ATOM", " CA  ", i % 2 ? "ALA" : "GLY", "A", 170 + i});
        BuildModel(0, atoms);
        // Without this flag write_analysis prints only the sequence warning, as
        // NeedsASequenceAndResidues shows.
        HaveSequence = 1;
        // The apostrophe makes ConsScript split the quoted file names.
        NoF_rst = "my'noe.tbl";
        scratch = std::make_unique<quillon_test::ScratchDir>("summary");
        dir = scratch->path();
    }
    void TearDown() override { scratch.reset(); }

    // Appends one restraint and increments noecount, so records are numbered 1, 2, ... in call
    // order. The upper bound is 2.5 plus the second residue order: add(3, "HA", 4, "HN") gets
    // [1.8, 6.5].
    static NoeRecord& add(int r1, const char* x, int r2, const char* y, const char* chain2 = "A") {
        NoeRecord& r = AppendRecord(NOE, noecount);
        ++noecount;
        r.present = true;
        r.number = noecount;
        r.atom1[0].resOrder = r1;
        r.atom1[0].resNum = 170 + r1;
        r.atom1[0].atomName = x;
        r.atom1[0].chain = "A";
        r.atom2[0].resOrder = r2;
        r.atom2[0].resNum = 170 + r2;
        r.atom2[0].atomName = y;
        r.atom2[0].chain = chain2;
        r.lower = 1.8f;
        r.upper = 2.5f + r2;
        return r;
    }
    // Keyboard supplies answers to the prompts; the default "no" keeps CONS.OUT from being
    // written.
    std::string summary(int summaryOnly, const std::string& answers = "no\n") {
        Keyboard keys(answers);
        testing::internal::CaptureStdout();
        write_analysis(NOE, noecount, summaryOnly);
        return testing::internal::GetCapturedStdout();
    }
    // Reads a file from the test's directory by name.
    std::string file(const std::string& name) const { return quillon_test::ReadFile(dir + "/" + name); }
};

TEST_F(SummaryTest, ClassesHydrogenBondsDisulfidesAndBackboneSplit) {
    add(3, "HA", 3, "HN");       // intra, backbone-backbone
    add(3, "HA2", 4, "HN");      // sequential, backbone-side chain
    // An O to HN pair counts only as a hydrogen bond, so no medium-range row counts it.
    add(3, "o", 7, "hn");        // medium-range hydrogen bond only
    add(2, "sg", 9, "SG");       // disulfide
    add(2, "ha", 5, "HB2");      // medium, lower-case ha is no backbone atom
    add(1, "HB1", 10, "HG2");    // long range: the chain is not cyclic
    add(10, "HB1", 1, "HG2");    // long range the other way round as well
    // Same residue order on chain B, so it fills the intra-residue row as well as INTER-CHAIN.
    add(4, "HN", 4, "HA", "B");  // inter-chain
    // The inactive record is left out of every count.
    add(5, "HA", 6, "HN").active = 0;
    const std::string out = summary(1);
    EXPECT_TRUE(has(out, "\n -------------- SUMMARY OF RESTRAINTS  --------------- \n"
                         " TOTAL NUMBER OF NOE RESTRAINTS            :     7\n"
                         "      INTRA-RESIDUE RESTRAINTS   (I=J)     :     2\n"
                         "          BACKBONE-BACKBONE                :         2\n"
                         "          BACKBONE-SIDE CHAIN              :         0\n"
                         "          SIDE CHAIN-SIDE CHAIN            :         0\n"
                         "      SEQUENTIAL    RESTRAINTS   (I-J)=1   :     1\n"
                         "          BACKBONE-BACKBONE                :         0\n"
                         "          BACKBONE-SIDE CHAIN              :         1\n"
                         "          SIDE CHAIN-SIDE CHAIN            :         0\n"
                         "      MEDIUM RANGE  RESTRAINTS  1<(I-J)<5  :     1\n"
                         "          BACKBONE-BACKBONE                :         0\n"
                         "          BACKBONE-SIDE CHAIN              :         0\n"
                         "          SIDE CHAIN-SIDE CHAIN            :         1\n"
                         "      LONG  RANGE   RESTRAINTS   (I-J)>=5  :     2\n"));
    EXPECT_TRUE(has(out, " TOTAL HYDROGEN BOND RESTRAINTS            :     1\n"
                         "      SEQUENTIAL H-BOND RESTR.   (I-J)=1   :     0\n"
                         "      MEDIUM RANGE H-BOND RESTR.1<(I-J)<5  :     1\n"
                         "      LONG RANGE H-BOND RESTR.   (I-J)>=5  :     0\n"
                         " DISULFIDE RESTRAINTS                      :     1\n"
                         " INTRA-CHAIN RESTRAINTS                    :     7\n"
                         " INTER-CHAIN RESTRAINTS                    :     1\n"
                         " AMBIGUOUS RESTRAINTS                      :     0\n"
                         " ----------------------------------------------------- \n"
                         " ----------------------------------------------------- \n"
                         " ----------------------------------------------------- \n\n"));
    // The data file name is the restraint file name plus _USEFUL_DATA, set even in the
    // summary-only form.
    EXPECT_EQ(output_name, "my'noe.tbl_USEFUL_DATA");
    EXPECT_FALSE(has(out, "CONS.OUT"));
    // The summary-only form creates no data file.
    EXPECT_FALSE(::access(output_name.c_str(), F_OK) == 0);
}

TEST_F(SummaryTest, CyclicPeptideJoinsItsEnds) {
    // With Cyclic set, orders 1 and 10 are neighbours, so both 1–10 records move from long range
    // to sequential.
    Cyclic = 1;
    add(1, "HB1", 10, "HG2");
    add(10, "HB1", 1, "HG2");
    EXPECT_TRUE(has(summary(1), "      SEQUENTIAL    RESTRAINTS   (I-J)=1   :     2\n"));
}

TEST_F(SummaryTest, DihedralAndRdcCountsWithoutDistanceRestraints) {
    const char* angles[] = {"PHI", "PSI", "CHI3"};
    for (int i = 1; i <= 2; ++i) {
        AcoRecord& a = AppendRecord(ACO, acocount);
        ++acocount;
        a.present = true;
        // Record numbers 7 and 14 differ from positions 1 and 2.
        a.number = 7 * i;  // numbers need not follow the positions
        // The first record has three alternatives (PHI, PSI, CHI3), the second one (CHI21). Each
        // name row counts alternatives, while Total counts records: 2.
        a.nalt = i == 1 ? 3 : 1;
        for (int k = 1; k <= a.nalt; ++k) a.alt(k).angleName = i == 1 ? angles[k - 1] : "CHI21";
    }
    // The four pairs fill the HN-N, CA-HA, N-C and Other rows once each, so the order of atoms
    // within a pair does not pick the row.
    const char* pairs[][2] = {{"N", "HN"}, {"CA", "N"}, {"HA", "CA"}, {"H1", "H2"}};
    for (auto& p : pairs) {
        RdcRecord& r = AppendRecord(RDC, sanicount);
        ++sanicount;
        r.present = true;
        r.number = sanicount;
        r.atom1[0].atomName = p[0];
        r.atom2[0].atomName = p[1];
    }
    // The full form runs with no distance restraints at all and still prints a zero total.
    const std::string out = summary(0);
    EXPECT_TRUE(has(out, " TOTAL NUMBER OF NOE RESTRAINTS            :     0\n"));
    EXPECT_TRUE(has(out, " Dihedral angle restraints:                     \n"
                         "     PHI                                   :     1\n"
                         "     PSI                                   :     1\n"
                         "     CHI3                                  :     1\n"
                         "     CHI21                                 :     1\n"
                         "     Total                                 :     2\n"));
    EXPECT_TRUE(has(out, " Residual dipolar couplings                     \n"
                         "     HN-N                                  :     1\n"
                         "     CA-HA                                 :     1\n"
                         "     N-C                                   :     1\n"
                         "     Other                                 :     1\n"
                         "     Total                                 :     4\n"));
    // In the data file the dihedral rows are commented with '#' and hold PHI, PSI and Total only.
    const std::string data = file("my'noe.tbl_USEFUL_DATA");
    EXPECT_TRUE(has(data, "#     PHI                                   :     1\n"
                          "#     PSI                                   :     1\n"
                          "#     Total                                 :     2\n"));
    EXPECT_FALSE(has(data, "CHI"));
}

TEST_F(SummaryTest, FullFormWritesDataFileBoundsAndPlotScript) {
    add(3, "HA", 3, "HN");
    add(3, "HA2", 4, "HN");
    add(2, "HB2", 8, "HG3").active = 0;
    add(1, "HA", 6, "QB", "B");
    // "Yes" answers the CONS.OUT prompt, so the bounds file is written.
    const std::string out = summary(0, "Yes\n");
    // Each inter-residue restraint adds 0.5 to each of its two residues. The 171 to 176 record on
    // chain B gives ALA 171 0.5 inter, 0.5 long and 0.5 interchain. The inactive 172 to 178 record
    // adds nothing.
    EXPECT_TRUE(has(out, "\n RES     NUM   INTRA  INTER    SEQ     MED    LONG   INTERCHAIN\n"
                         " ALA A  171      0     0.5     0.0     0.0     0.5     0.5\n"
                         " GLY A  172      0     0.0     0.0     0.0     0.0     0.0\n"
                         " ALA A  173      1     0.5     0.5     0.0     0.0     0.0\n"));
    // Total row: 1 intra, 2.0 inter (1.0 sequential plus 1.0 long), 0 medium.
    EXPECT_TRUE(has(out, " TOTAL           1     2.0     1.0     0.0     1.0     1.0\n\n"));
    EXPECT_TRUE(has(out, "  > ANALYZE_cns: Do you want a CONS.OUT file [default no] ?_ "));
    const std::string data = file("my'noe.tbl_USEFUL_DATA");
    // The data file begins with the '#'-commented summary. There the intra-residue row is followed
    // directly by the sequential row.
    EXPECT_EQ(data.find("\n# -------------- SUMMARY OF RESTRAINTS  --------------- \n"
                        "# TOTAL NUMBER OF NOE RESTRAINTS            :     3\n"
                        "#      INTRA-RESIDUE RESTRAINTS   (I=J)     :     1\n"
                        "#      SEQUENTIAL    RESTRAINTS   (I-J)=1   :     1\n"
                        "#          BACKBONE-BACKBONE                :         0\n"),
              0u);
    EXPECT_TRUE(has(data, "#      LONG  RANGE   RESTRAINTS   (I-J)>=5  :     1\n"
                          "# TOTAL HYDROGEN BOND RESTRAINTS            :     0\n"
                          "#      LONG RANGE H-BOND RESTR.   (I-J)>=5  :     0\n"));
    EXPECT_TRUE(has(data, "# ----------------------------------------------------- \n\n"
                          "\n# RES   NUM  INTRA   INTER    SEQ   MEDIUM   LONG InterChain\n"
                          " ALA   171      0     0.5     0.0     0.0     0.5     0.5\n"));
    // The check total 3.0 is the intra count plus the inter sum, 1 + 2.0.
    EXPECT_TRUE(has(data, "# TOTAL         1     2.0     1.0     0.0     1.0     1.0\n"
                          "\n# TOTAL NUMBER OF RESTRAINTS  (CHECKING):    3.0 \n"));
    // Every record's bounds, the inactive one too.
    EXPECT_EQ(file("CONS.OUT"), " 1.80   5.50\n 1.80   6.50\n 1.80  10.50\n 1.80   8.50\n");
    // The x range runs from the first to the last residue number, with 0.5 added on each side.
    // Each apostrophe in the name is written as a closed quote joined with "'" by '.'. The plot
    // takes column 2 (residue number) against column 4 (inter).
    EXPECT_EQ(file("ConsScript"),
              "set xrange [170.5:180.5]\n"
              "set term png truecolor enhanced\n"
              "set out 'my'.\"'\".'noe.tbl_ConsPerRes.png'\n"
              "set title 'Inter-residue distance constraints per residue'\n"
              "set ylabel '# Inter-residue distance constraints'\n"
              "set xlabel 'Residue Number' center\n"
              "set grid\n"
              "unset key\n"
              "plot 'my'.\"'\".'noe.tbl_USEFUL_DATA' using 2:4 with impulses lc rgbcolor 'black' lw 6.0\n");
    // The active inter-chain HA–QB record gets code "b", and the intra HA–HN record "a".
    EXPECT_EQ(NOE[4].bbCode, "b");
    EXPECT_EQ(NOE[3].bbCode, "");  // inactive: not coded
    EXPECT_EQ(NOE[1].bbCode, "a");
}

TEST_F(SummaryTest, AnswersOtherThanYesWriteNoBoundsFile) {
    add(3, "HA", 3, "HN");
    add(3, "HA2", 4, "HN");
    // Empty input, a bare newline and any other word all count as no.
    for (const char* answer : {"\n", "no\n", "maybe\n", ""}) {
        summary(0, answer);
        EXPECT_NE(::access("CONS.OUT", F_OK), 0) << answer;
    }
}

TEST_F(SummaryTest, RestraintsOutsideTheSequenceAreReportedNotCounted) {
    add(3, "HA", 3, "HN");
    // Orders 12 and 0 lie outside 1..10; these two records are reported and only the first is
    // counted.
    add(3, "HA", 12, "HN");
    add(0, "HA", 4, "HN");
    const std::string out = summary(1);
    EXPECT_TRUE(has(out, "2 restraints name a residue outside the sequence and are not counted"));
    EXPECT_TRUE(has(out, " TOTAL NUMBER OF NOE RESTRAINTS            :     1\n"));
}

TEST_F(SummaryTest, NeedsASequenceAndResidues) {
    add(3, "HA", 3, "HN");
    HaveSequence = 0;
    output_name = "before";
    // Without a sequence the two warning lines are the whole output, and output_name is left as it
    // was.
    EXPECT_EQ(summary(0), "  > ANALYZE_cns: ** First you need to read a sequence file \n"
                          "  > ANALYZE_cns: ** for this molecule \n");
    EXPECT_EQ(output_name, "before");
    HaveSequence = 1;
    // With zero residues the allocation message goes to stderr, and the data file is left empty.
    MODELS[0].nres = 0;
    testing::internal::CaptureStderr();
    summary(0);
    EXPECT_TRUE(has(testing::internal::GetCapturedStderr(), "Trying to allocate with _ZERO_ residues"));
    EXPECT_EQ(file("my'noe.tbl_USEFUL_DATA"), "");
}

}  // namespace
