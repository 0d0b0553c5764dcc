// The hydrogen-bond and backbone-energy commands in batch mode: the model
// choice, the questions and what ends a command. The numbers are checked
// against numpy and mkdssp by tests/py/test_hydrogen_bonds.py.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <sys/stat.h>

#include "support/e2e.h"

using namespace quillon_test;

namespace {
// The prompts are matched by their whole text, trailing spaces included, so CountOf counts how
// many times each question was asked.
const char* const kDistancePrompt = "  > HYDRGN_bnd: distance cutoff (donor - acceptor) [def. 3.50 Angs.] ?:_ ";
const char* const kAnglePrompt = "  > HYDRGN_bnd: angle cutoff (donor-hydrogen-accept) [def. 120 deg.] ?:_ ";
const char* const kModelPrompt = "  > WHAT_mdl: What model do you want ?_ :  ";
}  // namespace

// With all, the cut-offs are taken without asking (3.40 Angstrom, 120 degrees), so the kabsch 2
// line must run as the next command rather than be read as an answer; its model 2 summary shows
// that it ran.
TEST(HbondCommand, AllAsksNothingAndTheNextLineRunsAsACommand) {
    RunResult r = run("read pdb 6qeu_upload.pdb\nhydro all\nkabsch 2\nquit\n", {"6qeu_upload.pdb"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r, "[def. 3.50 Angs.]"));
    const std::string table = r.file("HydrogenBondData_6qeu_upload.pdb");
    EXPECT_EQ(table.rfind("# Possible hydrogen bonds for molecule `6qeu_upload.pdb' all models (10) \n"
                          "#    3.40 angstrom and  120.00 degrees cutoff\n",
                          0),
              0u)
        << table;
    EXPECT_TRUE(has(r, "Model:   2, average EHbond:"));

    // The two counts say what they count: the bonds of every model, and the
    // distinct bonds of the table, whose model counts add up to the first.
    std::istringstream rows(table);
    std::string row;
    int distinct = 0, overModels = 0;
    // A bond row is told apart from headers by its " - " at columns 19 to 21 and a length over 46;
    // columns 43 to 45 hold how many models show that bond, so two rows with counts 10 and 3 give
    // distinct 2 and overModels 13.
    while (std::getline(rows, row))
        if (row.size() > 46 && row[0] != '#' && row.compare(19, 3, " - ") == 0) {
            ++distinct;
            overModels += std::stoi(row.substr(43, 3));
        }
    ASSERT_GT(distinct, 0) << table;
    // The screen total over all models must equal the sum of the per-row model counts, and the
    // distinct count must appear both on screen and in the table's footer.
    EXPECT_TRUE(has(r, "  > HYDRGN_bnd: " + std::to_string(overModels) +
                           " Possible hydrogen bonds have been found over all 10 models \n"));
    EXPECT_TRUE(
        has(r, "  > HYDRGN_bnd: " + std::to_string(distinct) +
                   " distinct hydrogen bonds (atom pairs, each once) written to `HydrogenBondData_6qeu_upload.pdb'\n"));
    EXPECT_TRUE(has(table, "    " + std::to_string(distinct) + " distinct hydrogen bonds \n"));
}

TEST(HbondCommand, OneModelAsksForTheCutoffsAndExitEndsIt) {
    // hydro 1 asks the distance and then the angle, and both empty answers take the defaults;
    // hbond 2 asks the distance, gets exit and stops before the angle, giving two distance
    // prompts, one angle prompt and a failed command.
    RunResult r = run("read pdb 6qf8_upload.pdb\nhydro 1\n\n\nhbond 2\nexit\nquit\n", {"6qf8_upload.pdb"});
    EXPECT_EQ(r.status, 1);  // the exit answer ends the second command
    EXPECT_EQ(CountOf(r.out, kDistancePrompt), 2);
    EXPECT_EQ(CountOf(r.out, kAnglePrompt), 1);
    EXPECT_TRUE(has(r, "  > HYDRGN_bnd: with  3.50 angs 120.00 deg cutoff\n"));
    EXPECT_TRUE(has(r, "Possible hydrogen bonds written to `HydrogenBondData_6qf8_upload.pdb'\n"));
    // A single-model run writes one file under the plain name, with no numbered suffix.
    EXPECT_FALSE(r.exists("HydrogenBondData_6qf8_upload.pdb001"));
    const std::string report = r.file("HydrogenBondData_6qf8_upload.pdb");
    EXPECT_EQ(report.rfind("Possible hydrogen bonds for molecule `6qf8_upload.pdb' model #1 \n", 0), 0u);
}

// Every form prints the cut-offs it uses: all and one model differ.
TEST(HbondCommand, EveryFormPrintsTheCutoffsItUses) {
    struct Case {
        const char* lines;
        const char* cutoffs;
    } cases[] = {{"hbond all\n", " 3.40 angs 120.00 deg"},
                 {"hbond all 3.0 130\n", " 3.00 angs 130.00 deg"},
                 {"hbond 1\n\n\n", " 3.50 angs 120.00 deg"}};
    // Each form must print its cut-off line exactly once: all with its 3.40 default or the two
    // numbers given after it, and a single model with the 3.50 default from its questions.
    for (const Case& c : cases) {
        RunResult r = run(std::string("read pdb 6qf8_model1.pdb\n") + c.lines + "quit\n", {"6qf8_model1.pdb"});
        EXPECT_EQ(r.status, 0) << c.lines;
        EXPECT_EQ(CountOf(r.out, std::string("  > HYDRGN_bnd: with ") + c.cutoffs + " cutoff\n"), 1) << c.lines;
    }
}

// Each refusal must fail the command and leave no bond table; model 21 is one past the 20 models
// read, and a bare hydro asks for the model, where exit ends it.
TEST(HbondCommand, RefusedModelsEndTheCommandAsFailed) {
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"hydro 99\n", "  > SELECT_mdl: ** Model should be between 1 - 20 \n"},
        {"hydro 21\n", "  > HYDROGEN_prep: ** No molecule read \n"},  // the average slot, never built
        {"hydro\nexit\n", "  > CLOSE_cntcts: What model do you want ?_ :  "},
        {"kabsch 99\n", "  > SELECT_mdl: ** Model should be between 1 - 20 \n"},
        {"evaluate packing 99\n", "  > SELECT_mdl: `99' is no whole model number from 1 to 20: nothing done\n"},
    };
    for (const Case& c : cases) {
        RunResult r = run(std::string("read pdb 6qf8_upload.pdb\n") + c.line + "quit\n", {"6qf8_upload.pdb"});
        EXPECT_EQ(r.status, 1) << c.line;
        EXPECT_TRUE(has(r, c.says)) << c.line;
        EXPECT_FALSE(r.exists("HydrogenBondData_6qf8_upload.pdb")) << c.line;
    }
    // With no coordinates read, each of the three commands reports that no molecule is read, and
    // the run fails.
    RunResult none = run("hydro all\nkabsch all\nsee donor\nquit\n");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(CountOf(none.out, "** No molecule read"), 3);
}

TEST(KabschCommand, AsksForTheModelAndAllRunsEveryModel) {
    RunResult r = run("read pdb pdb1brv.ent\nkabsch\nall\nquit\n", {"pdb1brv.ent"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(CountOf(r.out, kModelPrompt), 1);
    // With all, one summary line per model is expected, 48 for this file, both on screen and in
    // the _Kabsch_Sander file, and no per-pair table.
    EXPECT_EQ(CountOf(r.out, "  > KABSCH_sander: Family:  pdb1brv.ent  Model:"), 48);
    EXPECT_EQ(CountOf(r.file("pdb1brv.ent_Kabsch_Sander"), " Model "), 48);
    EXPECT_FALSE(has(r, "  > KABSCH_sander:    #    ATOM 1"));  // every model: summaries only
}

TEST(KabschCommand, OneModelListsItsPairsOnTheScreen) {
    RunResult r = run("read pdb 6qeu_upload.pdb\nkabsch\n3\nkabsch all\nquit\n", {"6qeu_upload.pdb"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "  > KABSCH_sander:    #    ATOM 1            ATOM 2        E    dON   dCN \n"));
    EXPECT_TRUE(has(r, "Model:   3, average EHbond:"));
    // every model of the ensemble whose residues list their atoms by name
    for (int m = 1; m <= 10; ++m)
        EXPECT_TRUE(has(r, "Model: " + std::string(m < 10 ? "  " : " ") + std::to_string(m) + ", average EHbond:"))
            << m;
}

TEST(KabschCommand, AFileThatCannotBeOpenedFailsTheCommand) {
    RunOptions options;
    // A directory placed under the output file's name makes opening that file for writing fail, so
    // the command must fail before any energy is printed.
    options.prepare = [](const std::string& dir) { mkdir((dir + "/6qf8_upload.pdb_Kabsch_Sander").c_str(), 0755); };
    RunResult r = run("read pdb 6qf8_upload.pdb\nevaluate kabsch\nquit\n", {"6qf8_upload.pdb"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, " Something went wrong while opening output file "));
    EXPECT_FALSE(has(r, "average EHbond"));
}

TEST(EvaluatePacking, ListsTheUnbondedDonorsAndAcceptorsOfTheChosenModel) {
    RunResult r = run("read pdb 6qf8_upload.pdb\nevaluate packing 2\nquit\n", {"6qf8_upload.pdb"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "   Donors or acceptors with no hbond ... \n"));
    // Only the chosen model's rows, headed "Mdl   2, ", may appear, and there must be more than
    // ten of them.
    EXPECT_GT(CountOf(r.out, "     Mdl   2, "), 10);
    EXPECT_EQ(CountOf(r.out, "     Mdl   1, "), 0);
    EXPECT_EQ(CountOf(r.out, "     Mdl   3, "), 0);
}

TEST(DihedralCommand, AverageWritesTheTableOfTheAverageModel) {
    // The line avg.txt answers the question for the output file name, and the table must name
    // residues of the average model built from the backbone atoms.
    RunResult r = run("read pdb 6qf8_upload.pdb\ndihedral average\navg.txt\nquit\n", {"6qf8_upload.pdb"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r, "not available"));
    EXPECT_TRUE(has(r, "do_average_coords(): Making average for backbone atoms"));
    const std::string table = r.file("avg.txt");
    EXPECT_NE(table.find("MET"), std::string::npos) << table.substr(0, 400);
}
