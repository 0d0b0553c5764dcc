#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const char* const kPdb = "1l2y_3models.pdb";
const char* const kMissing = "\n  ** missing NOE or expected NOE, please provide  \n";

}  // namespace

// What is missing ends the command, counted as failed, and the next line runs.
TEST(ExpectedNoes, FormsAndTheirRefusals) {
    RunResult r = run(std::string("evaluate expect\n") + "read pdb " + kPdb +
                          "\nevaluate expect shift 4.0\nexpect compl\nevaluate expect 25\nexpect matched show\n"
                          "expect foo\nsee expect\nsee expect cen\nsee expect for\nsee expect shi\n",
                      {kPdb});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "Quillon> 5 commands failed, the first at line 1 of the script\n"));  // expect foo too
    EXPECT_TRUE(has(r, "Quillon> First you MUST read a model with coordinates\n"));
    EXPECT_TRUE(has(r, "  **Warning**  *first read* a chemical shifts  \n"
                       "  **Warning**  *NO* chemical shifts read, returning \n"));
    EXPECT_EQ(CountOf(r.out, kMissing), 2);
    EXPECT_TRUE(has(r, " expected NOEs with CutOff 4.0\n"));
    EXPECT_TRUE(has(r, " **expected "));
    // see expect cen: each expected NOE with its mean distance in the three models.
    const size_t first = r.out.find(" Debug is: 0 \n    1-> ");
    ASSERT_NE(first, std::string::npos) << r.out;
    const std::string line = r.out.substr(first + 15, r.out.find('\n', first + 15) - first - 15);
    EXPECT_EQ(CountOf(line.substr(line.find(']')), "."), 3) << line;
    // see expect for: each atom's names in braces; see expect shi: no shift
    // anywhere (none were read), two sides counted per expected NOE.
    const size_t names = r.out.find(" Debug is: 0 \n", first + 1);
    ASSERT_NE(names, std::string::npos);
    EXPECT_EQ(CountOf(r.out.substr(names, r.out.find('\n', names + 15) - names), "{"), 2);
    const int listed = CountOf(r.out.substr(r.out.find(" Debug is: 0 \n", names + 1)), "-> ");
    EXPECT_GT(listed, 0);
    EXPECT_TRUE(has(r, "\n   ** There are a total of " + std::to_string(2 * listed) + " missing shifts\n"));
}

TEST(ExpectedNoes, AMissingObservableLibraryEndsOnlyTheCommand) {
    RunOptions o;
    o.libDir = DataFile("minilib");  // no Observable.nmr there
    RunResult r = run(std::string("read pdb ") + kPdb + "\nevaluate expect\nsee expect\n", {kPdb}, o);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, " > AssignExpected(): Unable to open Library data file: Observable.nmr \n"
                       " > AssignExpected(): OrvelPATH is _UNSET_ or set wrong or file is missing \n"));
    EXPECT_TRUE(has(r, "\n *Warning* there are no expected noes to show \n"));
    EXPECT_TRUE(has(r, "Quillon>  *END* of program detected"));
}

// A peak list without shifts or without expected NOEs writes no peak and no
// file, the 13C list as the others.
TEST(SimulatedPeakLists, RefusedWithoutShiftsOrExpectedNoes) {
    RunResult r = run("write rp rp.list\nread pdb 6qeu_upload.pdb\nread shifts 6qeu_shifts.str\n"
                      "write rp rp.list\nwrite nnoesy n.list\nwrite cnoesy c.list\nwrite rp\n",
                      {"6qeu_upload.pdb", "star/6qeu_shifts.str"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "Quillon> 5 commands failed, the first at line 1 of the script\n"));
    EXPECT_TRUE(has(r, "  ** no CS available, please load chemical shifts\n"));
    EXPECT_EQ(CountOf(r.out, "  ** no expected NOEs present: please run first \"eval expe shift 4.0\" or some other "
                             "cutoff \n"),
              2);
    EXPECT_TRUE(has(r, " ~~nnoesy: no Expected peaks vailable, please run 'eval expe shift' \n"));
    EXPECT_TRUE(has(r, " ~~cnoesy: no Expected peaks vailable, please run 'eval expe shift' \n"));
    EXPECT_FALSE(r.exists("rp.list"));
    EXPECT_FALSE(r.exists("n.list"));
    EXPECT_FALSE(r.exists("c.list"));
}

// Before any expected NOE the forms that work on them say so and fail; once
// built, statistics and analysis give the same summary, each reading its one
// answer, and the line after them runs as a command.
TEST(ExpectedNoes, ExpectFormsOnTheList) {
    RunResult before = run(std::string("read pdb ") + kPdb +
                               "\nexpect violation\nexpect iat\nexpect checklib\nexpect assign\nexpect clear\n"
                               "statistics\n",
                           {kPdb});
    EXPECT_EQ(before.status, 1);
    EXPECT_TRUE(has(before, "Quillon> 6 commands failed, the first at line 2 of the script\n"));
    EXPECT_EQ(CountOf(before.out, "\n *Warning* there are no expected noes to show \n"), 4);
    EXPECT_TRUE(has(before, "  ** No expected NOE to clean -- create one set first\n"));
    EXPECT_TRUE(has(before, "Quillon> First you *MUST* read constraint data\n"));  // statistics is analysis

    RunResult after = run(std::string("read pdb ") + kPdb +
                              "\nevaluate expect 4.0\nexpect statistics\nn\nexpect analysis\nn\nexpect violation\n"
                              "expect iat\nexpect assign\nversion\n",
                          {kPdb});
    EXPECT_EQ(after.status, 0) << after.out;
    ASSERT_TRUE(has(after, "expected NOEs with CutOff 4.0\n"));
    // The two summaries, each from the prompt before it to its question.
    const std::string question = "  > ANALYZE_cns: Do you want a CONS.OUT file [default no] ?_ ";
    const std::string& out = after.out;
    const size_t first = out.find(question), second = out.find(question, first + 1);
    ASSERT_NE(second, std::string::npos) << out;
    const auto summary = [&](size_t at) {
        const size_t from = out.rfind("Quillon> ", at);
        return out.substr(from, at - from);
    };
    EXPECT_GT(summary(first).size(), 200u);
    EXPECT_EQ(summary(first), summary(second));
    EXPECT_TRUE(has(after, "Max. Number of models"));  // the version after them ran
}

namespace {

// The restraint lines of a CYANA upl file, without their "#" comments.
std::string restraintLines(const std::string& upl) {
    std::string lines, line;
    std::istringstream in(upl);
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') lines += line.substr(0, line.find('#')) + "\n";
    return lines;
}

const char* const kReport = "\n    intra NOEs removed \n    Expected NOEs:     138\n";

}  // namespace

// noes compl cleans a copy of the restraints: they are written as before,
// with the matches in their comments; a stop for missing shifts leaves
// them untouched and fails the command. A cut-off beyond 10 is 4.0, and a
// word that is no number writes the report to that file too.
TEST(NoesCompl, LeavesTheRestraintsAsTheyWere) {
    RunResult r = run("read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nwrite upl cyana before.upl\n"
                      "noes compl shifts\nwrite upl cyana stopped.upl\nnoes compl 12\nnoes compl report.txt\n"
                      "write upl cyana after.upl\nnoes matched\n",
                      {"pdb1brv.ent", "1brv_noe.tbl"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "Quillon> 1 command failed, the first at line 4 of the script\n"));
    EXPECT_TRUE(has(r, "  **Warning**  *NO* chemical shifts read, returning,   please read first a chemical shifts "
                       "list  \n"));
    EXPECT_EQ(r.file("stopped.upl"), r.file("before.upl"));
    ASSERT_FALSE(r.file("after.upl").empty());
    EXPECT_EQ(restraintLines(r.file("after.upl")), restraintLines(r.file("before.upl")));
    EXPECT_TRUE(has(r.file("after.upl"), "# matched (   7) atom-atom      \n"));
    EXPECT_EQ(CountOf(r.out, " ExpectedNoes(): created a set of   271 expected NOEs with CutOff 4.0\n"), 2);
    EXPECT_EQ(CountOf(r.out, kReport), 2);
    EXPECT_EQ(r.file("report.txt"), std::string(kReport) +
                                        "    Matched NOEs:       55\n    NOE not matched:   132 \n\n"
                                        "    NOE completeness: 38.4% (53 of 138 expected NOEs matched) \n\n");
    // noes matched counts the intra-residue restraints and the meaningless ones.
    EXPECT_TRUE(has(r, "\n    intra NOEs included\n    Expected NOEs:     138\n    Matched NOEs:       55\n"
                       "    NOE not matched:   206 \n"));
}

TEST(NoesCompl, RefusedWithoutWhatItNeeds) {
    RunResult r = run("noes compl\nread sequence 1brv.seq\n158\nread constraints xplor 1brv_noe.tbl\nnoes compl\n"
                      "noes matched\nread pdb pdb1brv.ent\nnoes compl nodir/report.txt\nexit\n",
                      {"pdb1brv.ent", "1brv_noe.tbl", "1brv.seq"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "Quillon> 4 commands failed, the first at line 1 of the script\n"));
    EXPECT_TRUE(has(r, "\n  **Warning**  *NO* set of NOEs present, please first read a file with restraints\n\n"));
    EXPECT_TRUE(has(r, "Quillon> First you MUST read a model with coordinates\n"));
    EXPECT_TRUE(has(r, kMissing));
    EXPECT_TRUE(has(r, kReport));  // shown, though the file cannot be written
}

namespace {

// The residue distances of the restraints of a CYANA upl file, one a line.
std::vector<int> residueSpans(const std::string& upl) {
    std::vector<int> spans;
    std::istringstream in(upl);
    std::string line, name;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        int a = 0, b = 0;
        words >> a >> name >> name >> b;
        spans.push_back(std::abs(a - b));
    }
    return spans;
}

long spansOf(const std::string& upl, int span) {
    const std::vector<int> spans = residueSpans(upl);
    return std::count(spans.begin(), spans.end(), span);
}

}  // namespace

// expect remove, keep and clear take expected NOEs out of use as noes
// delete, keep and clear do restraints: one class out, one class (and the
// inter-chain ones) kept, repeated and meaningless ones out; a word that
// selects no class is refused.
TEST(ExpectedNoes, KeepRemoveAndClearTheList) {
    RunResult r = run(std::string("read pdb ") + kPdb +
                          "\nevaluate expect 4.0\nwrite expect cyana all.upl\nexpect remove intra\n"
                          "write expect cyana nointra.upl\nexpect keep sequential\nwrite expect cyana seq.upl\n"
                          "expect keep foo\nexpect delete\nexpect clear\nexpect modify dup\n",
                      {kPdb});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "Quillon> 2 commands failed, the first at line 8 of the script\n"));
    const std::string all = r.file("all.upl"), nointra = r.file("nointra.upl"), seq = r.file("seq.upl");
    const long intra = spansOf(all, 0);
    ASSERT_GT(intra, 10);
    char eliminated[64];
    std::snprintf(eliminated, sizeof eliminated, "  Eliminated %5ld intra \n", intra);
    EXPECT_TRUE(has(r, eliminated));
    EXPECT_EQ(spansOf(nointra, 0), 0);
    EXPECT_EQ(static_cast<long>(residueSpans(nointra).size()), static_cast<long>(residueSpans(all).size()) - intra);
    EXPECT_EQ(spansOf(seq, 1), static_cast<long>(residueSpans(seq).size()));
    EXPECT_EQ(spansOf(seq, 1), spansOf(all, 1));
    EXPECT_TRUE(has(r, "Quillon> `foo' selects no class of restraints; one of: InterChain, intra"));
    EXPECT_TRUE(has(r, "  ~EliminateDuplicatedNoes(): Found      0 Duplicated NOEs  \n"
                       "  ~~EliminateNoRestriction(): Found "));
    EXPECT_EQ(CountOf(r.out, "~EliminateDuplicatedNoes()"), 2);
    EXPECT_EQ(CountOf(r.out, "~~EliminateNoRestriction()"), 1);
}
