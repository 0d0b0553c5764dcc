// The analysis and noes commands around the restraint summary, in batch mode.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

RunResult withBrv(const std::string& commands) {
    RunOptions options;
    options.inputs = {DataFile("pdb1brv.ent"), DataFile("1brv_noe.tbl")};
    return RunQuillon("read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n" + commands + "quit\n", options);
}

}  // namespace

TEST(RestraintCommands, NoesSummaryCountsWithoutFilesOrQuestions) {
    RunResult r = withBrv("noes summary\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "\n     -- Summary of restraints in memory -- \n"
                       "     261 NOE-distance constraints (0 ambig. NOE, 0 ambig. NOE descriptions) \n"
                       "     261 TOTAL constraints/restraints in memory\n"
                       "\n -------------- SUMMARY OF RESTRAINTS  --------------- \n"));
    EXPECT_TRUE(has(r, "      LONG  RANGE   RESTRAINTS   (I-J)>=5  :    33\n"));
    EXPECT_FALSE(has(r, "CONS.OUT"));
    EXPECT_FALSE(has(r, " RES     NUM"));
    EXPECT_FALSE(r.exists("1brv_noe.tbl_USEFUL_DATA"));
    EXPECT_FALSE(r.exists("ConsScript"));
}

TEST(RestraintCommands, AnalysisAndNoeAnalysisAgree) {
    RunResult a = withBrv("analysis\nyes\n");
    RunResult b = withBrv("noe analysis\nyes\n");
    EXPECT_EQ(a.file("1brv_noe.tbl_USEFUL_DATA"), b.file("1brv_noe.tbl_USEFUL_DATA"));
    EXPECT_EQ(a.file("CONS.OUT"), b.file("CONS.OUT"));
    EXPECT_EQ(CountOf(a.file("CONS.OUT"), "\n"), 261);
    EXPECT_TRUE(has(a, "\n RES     NUM   INTRA  INTER    SEQ     MED    LONG   INTERCHAIN\n"));
}

TEST(RestraintCommands, WhatIsMissingIsSaid) {
    RunResult r = RunQuillon("analysis\nnoe analysis\nnoes\nnoes matrix 1 5\n quit\n");
    // analysis, noe analysis and noes matrix find nothing to work on; noes alone lists the words and
    // fails, having done nothing.
    EXPECT_TRUE(has(r, "\nQuillon> 4 commands failed, the first at line 1 of the script\n"));
    EXPECT_TRUE(has(r, "Quillon> First you *MUST* read sequence data\n"));
    EXPECT_EQ(CountOf(r.out, "First you *MUST*"), 1);  // noe analysis: says that no restraint is held
    EXPECT_TRUE(has(r.err, " ** Warning ** no NOE present. First read a NOE file \n"));
    EXPECT_TRUE(has(r, "Quillon> [noes] is not understood\n You will need to provide one of the following \n"
                       "Quillon> keywords: matrix, analysis, modify, clear,\n remove, to \n"));
    EXPECT_TRUE(has(r, "Quillon> First you MUST read a model with coordinates\n"));
    RunOptions options;
    options.inputs = {DataFile("pdb1brv.ent")};
    RunResult noRestraints = RunQuillon("read pdb pdb1brv.ent\nanalysis\nsee violation noe v.txt\nquit\n", options);
    EXPECT_TRUE(has(noRestraints, "Quillon> First you *MUST* read constraint data\n"));
    EXPECT_FALSE(noRestraints.exists("v.txt"));
}

TEST(RestraintCommands, ViolationsOnTheScreenAndAgainWithTheSameFigures) {
    RunResult r = withBrv("see violation noe cen\nsee violation 0.2 ave second.txt\nsee violation noe ave third.txt\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "\n  Writing Residual Violations greater than 0.30 to screen \n"
                       "\n  Residual Violations greater than 0.30 \n"
                       "  Distances of atom groups: cen, the mean distance of the atom pairs"));
    // The report, on the screen and in the file, names the averaging.
    EXPECT_TRUE(has(r.file("third.txt"), "\n  Distances of atom groups: ave, the r^-6 average of the atom pairs, "
                                         "(sum r^-6 / n)^-1/6 (ave, the default, or sum, or cen)\n\n"));
    EXPECT_TRUE(has(r, "\n  Writing Residual Violations greater than 0.20 to file: `second.txt'\n"));
    // The cut-off given stays for the next command.
    EXPECT_EQ(r.file("third.txt"), r.file("second.txt"));
    EXPECT_TRUE(has(r, "Final --global-- Summary for 48 models, 261 NOEs/model, 12528 NOEs total"));
}

// Kind and method words count whatever their case: the file is the word after them.
TEST(RestraintCommands, ViolationWordsIgnoreCase) {
    RunResult r = withBrv("see violation noe SUM f\nsee violation NOE sum g\nsee violation noe sum h\n");
    EXPECT_FALSE(r.exists("SUM"));
    EXPECT_FALSE(r.exists("NOE"));
    ASSERT_TRUE(r.exists("h"));
    EXPECT_EQ(r.file("f"), r.file("h"));
    EXPECT_EQ(r.file("g"), r.file("h"));
}

// A report measures the restraints and models as they are when it runs:
// after the restraints, then the models are renumbered, each report is the
// one a session that renumbered them before its first report gives.
TEST(RestraintCommands, ViolationReportsFollowChangesToRestraintsAndModels) {
    RunResult session = withBrv("see violation noe ave v1.txt\nrenumber noes 10\nsee violation noe ave v2.txt\n"
                                "renumber coordinates 10\nsee violation noe ave v3.txt\n");
    RunResult restraintsMoved = withBrv("renumber noes 10\nsee violation noe ave v2.txt\n");
    RunResult bothMoved = withBrv("renumber noes 10\nrenumber coordinates 10\nsee violation noe ave v3.txt\n");
    ASSERT_TRUE(session.exists("v3.txt"));
    EXPECT_NE(session.file("v2.txt"), session.file("v1.txt"));
    EXPECT_TRUE(has(session.file("v2.txt"), "Restraints that cannot be measured"));
    EXPECT_EQ(session.file("v2.txt"), restraintsMoved.file("v2.txt"));
    EXPECT_FALSE(has(session.file("v3.txt"), "Restraints that cannot be measured"));
    EXPECT_EQ(session.file("v3.txt"), bothMoved.file("v3.txt"));
}
