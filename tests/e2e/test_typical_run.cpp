// The typical run on real data in batch mode: an ensemble and its XPLOR
// restraints read, the upper bounds written for CYANA, the restraint summary
// with its data file and plot, the violations written to a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// Builds the batch script of the typical run. `answer` goes on the line right after `noe analysis`
// because the CONS.OUT question reads it there. With "no" no CONS.OUT is written, and with "y" one
// is, which the ARIA case counts. The violation report is written last, to viol.txt.
std::string typicalRun(const std::string& pdb, const std::string& restraints, const std::string& answer = "no") {
    return "read pdb " + pdb + "\nread constraints xplor " + restraints + "\nwrite upl cyana out.upl\nnoe analysis\n" +
           answer + "\nsee violation noe viol.txt\nquit\n";
}

// `command -v` exits 0 only when gnuplot is on the shell's path, so `system` returns 0 exactly
// then. Tests use this to expect the png only where it can be drawn.
bool gnuplotInstalled() { return std::system("command -v gnuplot > /dev/null 2>&1") == 0; }

// Counts newline characters, so a last line without a newline is not counted.
int lines(const std::string& text) { return CountOf(text, "\n"); }

// The expected ConsScript text. The x range runs half a residue beyond each end so the first and
// last impulses are not cut off: first 171 and last 189 give "[170.5:189.5]". Columns 2 and 4 of
// the _USEFUL_DATA file are plotted, into base_ConsPerRes.png.
std::string consScript(const std::string& base, int first, int last) {
    return "set xrange [" + std::to_string(first - 1) + ".5:" + std::to_string(last) +
           ".5]\n"
           "set term png truecolor enhanced\n"
           "set out '" +
           base +
           "_ConsPerRes.png'\n"
           "set title 'Inter-residue distance constraints per residue'\n"
           "set ylabel '# Inter-residue distance constraints'\n"
           "set xlabel 'Residue Number' center\n"
           "set grid\n"
           "unset key\n"
           "plot '" +
           base + "_USEFUL_DATA' using 2:4 with impulses lc rgbcolor 'black' lw 6.0\n";
}

}  // namespace

TEST(TypicalRun, BrvEnsembleWithItsXplorRestraints) {
    RunResult r = run(typicalRun("pdb1brv.ent", "1brv_noe.tbl"), {"pdb1brv.ent", "1brv_noe.tbl"});
    EXPECT_EQ(r.status, 0);
    const std::string upl = r.file("out.upl");
    EXPECT_TRUE(has(upl, "# UPL file -- produced by Quillon"));
    EXPECT_EQ(CountOf(upl, "\n1"), 261);  // one line per restraint, residues 171..189
    EXPECT_TRUE(has(r.out, "\n -------------- SUMMARY OF RESTRAINTS  --------------- \n"
                           " TOTAL NUMBER OF NOE RESTRAINTS            :   261\n"));
    EXPECT_TRUE(has(r.out, "\n RES     NUM   INTRA  INTER    SEQ     MED    LONG   INTERCHAIN\n"
                           " VAL A  171      1     3.5     1.0     0.0     2.5     0.0\n"));
    EXPECT_TRUE(has(r.out, "  > ANALYZE_cns: Do you want a CONS.OUT file [default no] ?_ "));
    // The data file takes its name from the restraint file plus _USEFUL_DATA. A find result of 0
    // means the summary, led by an empty line, opens the file.
    const std::string data = r.file("1brv_noe.tbl_USEFUL_DATA");
    EXPECT_EQ(data.find("\n# -------------- SUMMARY OF RESTRAINTS  --------------- \n"
                        "# TOTAL NUMBER OF NOE RESTRAINTS            :   261\n"),
              0u);
    EXPECT_TRUE(has(data, "\n# RES   NUM  INTRA   INTER    SEQ   MEDIUM   LONG InterChain\n"
                          " VAL   171      1     3.5     1.0     0.0     2.5     0.0\n"));
    EXPECT_TRUE(has(data, "\n# TOTAL NUMBER OF RESTRAINTS  (CHECKING):  261.0 \n"));
    // The "no" answer given by typicalRun is why no CONS.OUT may exist.
    EXPECT_FALSE(r.exists("CONS.OUT"));
    // 1BRV's residues 171 to 189 set the plot's x range.
    EXPECT_EQ(r.file("ConsScript"), consScript("1brv_noe.tbl", 171, 189));
    if (gnuplotInstalled()) {
        EXPECT_TRUE(r.exists("1brv_noe.tbl_ConsPerRes.png"));
    }
    // The answer line was the question's, not a command.
    EXPECT_TRUE(has(r.out, "\n  Writing Residual Violations greater than 0.30 to file: `viol.txt'\n"));
    // A find result of 0 means the averaging header is the very start of the file.
    const std::string viol = r.file("viol.txt");
    // see violation noe names the averaging of its default, the r^-6 average.
    EXPECT_EQ(viol.find("\n  Residual Violations greater than 0.30 \n  Distances of atom groups: ave, the r^-6 "
                        "average of the atom pairs, (sum r^-6 / n)^-1/6 (ave, the default, or sum, or cen)\n\n"),
              0u);
    EXPECT_TRUE(has(viol, "\n        ----  Summary Of Residual Distance Constraint Violations ---- "));
    // 12528 is 48 models times 261 restraints.
    EXPECT_TRUE(has(viol, "\n Final --global-- Summary for 48 models, 261 NOEs/model, 12528 NOEs total\n"
                          "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ \n"
                          "Total dist. restr :      12528\nTotal Violations  :"));
    EXPECT_FALSE(has(viol, "not measured"));
}

TEST(TypicalRun, AvbdEnsembleWithAriaRestraints) {
    RunResult r = run(typicalRun("6qeu_upload.pdb", "6qeu.mr", "y"), {"6qeu_upload.pdb", "6qeu.mr"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.exists("out.upl"));
    EXPECT_TRUE(has(r.out, " TOTAL HYDROGEN BOND RESTRAINTS            :    26\n"));
    EXPECT_TRUE(has(r.out, " Dihedral angle restraints:                     \n"));
    EXPECT_TRUE(has(r.file("6qeu.mr_USEFUL_DATA"), "# TOTAL NUMBER OF NOE RESTRAINTS            :"));
    // The "y" answer writes CONS.OUT. Its 1646 lines match the 1646 NOEs per model of the report,
    // whose total is 10 × 1646 = 16460.
    EXPECT_EQ(lines(r.file("CONS.OUT")), 1646);
    // This ensemble is numbered 1 to 82, giving the range [0.5:82.5].
    EXPECT_EQ(r.file("ConsScript"), consScript("6qeu.mr", 1, 82));
    const std::string viol = r.file("viol.txt");
    // The disulfides from residues 88 and 89, which the sequence does not
    // hold, are read but left inactive: every record has its bounds in
    // CONS.OUT, and the report counts those two as not measured.
    EXPECT_TRUE(has(viol, "\n Final --global-- Summary for 10 models, 1646 NOEs/model, 16460 NOEs total\n"));
    EXPECT_TRUE(has(viol, "  Restraints that cannot be measured (an atom not found in the model): 2\n"));
}

// Under WithoutPlots the run still ends with status 0. The data file and the script are written in
// full, the missing png is reported on the terminal, and the violation file is still written
// afterwards.
TEST(TypicalRun, SummaryCompletesWithoutGnuplot) {
    RunResult r = run(typicalRun("pdb1brv.ent", "1brv_noe.tbl"), {"pdb1brv.ent", "1brv_noe.tbl"}, WithoutPlots());
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(
        has(r.out, "  > ANALYZE_cns: gnuplot could not be run: the plot 1brv_noe.tbl_ConsPerRes.png was not drawn\n"));
    EXPECT_TRUE(has(r.file("1brv_noe.tbl_USEFUL_DATA"), "# TOTAL NUMBER OF RESTRAINTS  (CHECKING):  261.0 \n"));
    EXPECT_EQ(r.file("ConsScript"), consScript("1brv_noe.tbl", 171, 189));
    EXPECT_FALSE(r.exists("1brv_noe.tbl_ConsPerRes.png"));
    EXPECT_TRUE(has(r.file("viol.txt"), "Final --global-- Summary for 48 models"));
}

// Restraint file names with quotes, blanks and shell or gnuplot syntax
// (given as the answer to the file question, which keeps blanks): the plot
// gets the name as it stands, and nothing else is created or run.
TEST(TypicalRun, RestraintFileNamesReachThePlotAsTheyStand) {
    // plotOut is the `set out` line expected for the name. Each single quote closes gnuplot's
    // single-quoted string and joins a double-quoted "'" with the `.` operator before reopening,
    // so "a'b" becomes 'a'."'".'b_ConsPerRes.png'. Backticks and $( ) stay literal inside single
    // quotes.
    struct Case {
        const char* name;
        const char* plotOut;  // the script's output line
    } cases[] = {
        {"a''b", "set out 'a'.\"'\".\"'\".'b_ConsPerRes.png'\n"},
        {"a'b", "set out 'a'.\"'\".'b_ConsPerRes.png'\n"},
        {"a b", "set out 'a b_ConsPerRes.png'\n"},
        {"$(x)", "set out '$(x)_ConsPerRes.png'\n"},
        {"it's'`touch pwned`'", "set out 'it'.\"'\".'s'.\"'\".'`touch pwned`'.\"'\".'_ConsPerRes.png'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // The name goes on its own line as the answer to the file question, so blanks survive.
        // WithText puts the 1BRV restraints under that exact name.
        RunResult r = run("read pdb pdb1brv.ent\nread constraints xplor\n" + name + "\nnoe analysis\nno\nquit\n",
                          {"pdb1brv.ent"}, WithText(name, ReadFile(DataFile("1brv_noe.tbl"))));
        EXPECT_EQ(r.status, 0);
        const std::string script = r.file("ConsScript");
        EXPECT_TRUE(has(script, c.plotOut)) << script;
        // Every entry of the run directory is collected and compared both ways against `expected`.
        // A file created by a shell or gnuplot substitution in the name would show up as
        // unexpected, and a write that did not happen shows up as missing.
        std::set<std::string> made;
        for (const auto& entry : std::filesystem::directory_iterator(r.dir)) made.insert(entry.path().filename());
        std::set<std::string> expected = {
            ".stdin", ".stdout", ".stderr", "pdb1brv.ent", name, "ConsScript", name + "_USEFUL_DATA"};
        if (gnuplotInstalled()) expected.insert(name + "_ConsPerRes.png");
        for (const std::string& f : made) {
            // rfind(".history", 0) == 0 is a prefix test. Every file whose name starts with
            // .history is allowed.
            if (f.rfind(".history", 0) == 0) continue;
            EXPECT_TRUE(expected.count(f)) << "unexpected file " << f;
        }
        for (const std::string& f : expected) EXPECT_TRUE(made.count(f)) << "missing " << f;
    }
}

TEST(TypicalRun, ShippedExampleRunsAsTheReadmeSays) {
    // The shipped example lies two folders above the test data folder. Its typical_run.txt is run
    // as given, with only its two input files copied in.
    const std::string example = std::string(QUILLON_TEST_DATA) + "/../../examples/1brv/";
    RunOptions options;
    options.inputs = {example + "pdb1brv.ent", example + "1brv_noe.tbl"};
    RunResult r = RunQuillon(ReadFile(example + "typical_run.txt"), options);
    EXPECT_EQ(r.status, 0);
    for (const char* written : {"out.upl", "1brv_noe.tbl_USEFUL_DATA", "ConsScript", "viol.txt"})
        EXPECT_TRUE(r.exists(written)) << written;
    // The example's script leaves CONS.OUT unwritten, as the typical run does by default.
    EXPECT_FALSE(r.exists("CONS.OUT"));
    EXPECT_TRUE(has(r.file("viol.txt"), "Final --global-- Summary for 48 models, 261 NOEs/model"));
}

// The script of `help typical`, taken from the topic as printed and run on
// the shipped example's files, runs through as the topic says.
TEST(TypicalRun, TheHelpTopicScriptRuns) {
    const std::string topic = run("help typical\n").out;
    // The script is cut from the printed topic, from its first `read pdb ensemble.pdb` line
    // through the first `quit` line after it. The extra 8 is the length of "   quit\n", so the
    // quit line is kept.
    const size_t begin = topic.find("   read pdb ensemble.pdb\n");
    const size_t end = topic.find("   quit\n", begin);
    ASSERT_NE(begin, std::string::npos) << topic;
    ASSERT_NE(end, std::string::npos) << topic;
    std::string script = topic.substr(begin, end + 8 - begin);
    // Only the first occurrence of each placeholder file name is swapped for the shipped file.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"ensemble.pdb", "pdb1brv.ent"},
                                   std::pair<std::string, std::string>{"noe.tbl", "1brv_noe.tbl"}})
        script.replace(script.find(from), from.size(), to);
    RunResult r = run(script, {"pdb1brv.ent", "1brv_noe.tbl"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.file("viol.txt"), "Final --global-- Summary for 48 models, 261 NOEs/model"));
    EXPECT_FALSE(r.exists("CONS.OUT"));
}
