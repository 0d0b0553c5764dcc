// The model and coordinate commands in batch mode: version, debug, which,
// choose, info, center, copy, move, initial, chain, energy, history and the
// rigid moves. The moved coordinates themselves are checked against numpy
// by tests/py/test_model_moves.py.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const char* const kUbiquitin = "6qf8_upload.pdb";  // 20 models of 1231 atoms

// The ATOM and HETATM lines of each model of a written PDB file, without
// their serial numbers (columns 7-11).
std::vector<std::vector<std::string>> atomLinesByModel(const std::string& text) {
    // Holds one inner list per model, in file order.
    std::vector<std::vector<std::string>> models;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Each MODEL record starts a new model.
        if (line.rfind("MODEL", 0) == 0) models.emplace_back();
        if (line.rfind("ATOM", 0) != 0 && line.rfind("HETATM", 0) != 0) continue;
        // A file with no MODEL records still yields one model, made when its first atom line is
        // read.
        if (models.empty()) models.emplace_back();
        // Columns 1 to 6 and everything from column 12 on are kept, which drops the serial number.
        // Models that were copied or moved, and so renumbered, can then still compare equal.
        models.back().push_back(line.substr(0, 6) + line.substr(11));
    }
    return models;
}

std::string whichLine(int models, int current) {
    return "\n  > WHAT_mdl: ** " + std::to_string(models) + " models are in memory, " + std::to_string(current) +
           " model is being worked out\n";
}

}  // namespace

TEST(ModelCommands, VersionPrintsTheBannerAndTheLimits) {
    RunResult r = run("version\ndim\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(CountOf(r.out, "\nQuillon>    ====================> CURRENT SETS <======================="), 2);
    // The banner text is printed at start-up and once each by version and dim, three times in all.
    EXPECT_EQ(CountOf(r.out, "Quillon: protein NMR restraint conversion"), 3);  // start-up, then twice
    for (const char* line : {"\nQuillon>    -- Version 5.23.08 6000 models Thu Jul 13 17:35:26 UTC 2023 --",
                             "\nQuillon>           Max. Number of models       :   6000",
                             "\nQuillon>           Max. number of residues/mod :  10001",
                             "\nQuillon>           Max. number of atoms/model  : 100010",
                             "\nQuillon>           Max. Number of noes/model   : 200000",
                             "\nQuillon>           Max. Number of JCOUP        :  50005",
                             "\nQuillon>    ===========================================================\nQuillon> \n"})
        EXPECT_TRUE(has(r, line)) << line;
}

TEST(ModelCommands, DebugTakesItsLevelFromTheLineOrTheNextLine) {
    // The bare debug takes 0 from the next line. The last debug finds no next line, so the run
    // ends with status 1.
    RunResult r = run("debug 2\ndebug\n0\nset debug 1\ndebug\n");
    EXPECT_TRUE(has(r, " > DEBUG: level now : 2 \n"));
    EXPECT_TRUE(has(r, " > DEBUG: level ?_:  > DEBUG: level now : 0 \n"));
    EXPECT_TRUE(has(r, " > DEBUG: level now : 1 \n"));
    EXPECT_EQ(r.status, 1);  // the last question met the end of the script
}

// The census goes by the element column: the carbons CA and CD of a modified
// residue (a HETATM) are carbons, not calcium and cadmium; the residues are
// those of the sequence, the modified one too.
TEST(ModelCommands, InfoCountsElementsByTheirColumnAndEveryResidue) {
    const std::string pdb = "ATOM      1  N   GLY A   1       0.000   0.000   0.000  1.00  0.00           N\n"
                            "ATOM      2  CA  GLY A   1       1.458   0.000   0.000  1.00  0.00           C\n"
                            "ATOM      3  C   GLY A   1       2.009   1.420   0.000  1.00  0.00           C\n"
                            "ATOM      4  O   GLY A   1       1.251   2.390   0.000  1.00  0.00           O\n"
                            "HETATM    5  N   XYZ A   2       3.332   1.536   0.000  1.00  0.00           N\n"
                            "HETATM    6  CA  XYZ A   2       3.988   2.839   0.000  1.00  0.00           C\n"
                            "HETATM    7  CD  XYZ A   2       5.504   2.693   0.000  1.00  0.00           C\n"
                            "END\n";
    // The whole input is the seven-atom file above, so the counts below can be checked by hand.
    RunResult r = RunQuillon("read pdb modified.pdb\ninfo\nquit\n", WithText("modified.pdb", pdb));
    EXPECT_EQ(r.status, 0);
    // CA and CD of the HETATM residue are counted as carbons because their element column says C:
    // 4 C, 1 O and 2 N make 7 atoms.
    EXPECT_TRUE(has(r, "  > INFO_mol: # atoms:        7 (4 C, 0 H, 1 O, 2 N, 0 S, 0 Q, 0 Metals)\n")) << r.out;
    EXPECT_TRUE(has(r, "  > INFO_mol: # residues:       2 (Avg. mol. weight: 46.0)\n")) << r.out;
}

TEST(ModelCommands, WhichChooseAndInfo) {
    // choose without a number asks the question, and 7 answers it. choose 22 is out of range and
    // is the command that fails.
    RunResult r = runOn(kUbiquitin, "which\nchoose 5\nwhich\ninfo 3\nwhich\nchoose\n7\nchoose 22\n");
    EXPECT_TRUE(has(r, "\n  > WHAT_mdl: of 20 models in memory, the 5 is being worked out\n"));
    EXPECT_TRUE(has(r, whichLine(20, 5)));
    EXPECT_TRUE(has(r, "  > =============================== INFO ================================ \n"
                       "  > INFO_mol: # atoms:     1231 ("));
    EXPECT_TRUE(has(r, "  > INFO_mol: CenterMass() -- Working PDB model 3 in file"));
    EXPECT_TRUE(has(r, whichLine(20, 1)));  // info leaves model 1 current
    EXPECT_TRUE(has(r, "  > SELECT_mdl: What model do you want ?_ :  "));
    EXPECT_TRUE(has(r, "\n  > WHAT_mdl: of 20 models in memory, the 7 is being worked out\n"));
    EXPECT_TRUE(
        has(r, "  > `22' names no model: models 1 to 20 are held, and 21 the average once average builds it\n"));
    EXPECT_EQ(r.status, 1);  // choose 22

    RunResult none = run("info\nwhich\n");
    EXPECT_TRUE(has(none, "  > INFO_model: **NO MODELS** in memory ... going back ... "));
    EXPECT_EQ(none.status, 1);
}

TEST(ModelCommands, CopyPastTheLastModelAddsAModelThatTheAverageLeavesAlone) {
    // copy 2 21 puts a copy of model 2 in the slot after the last of the 20 models, so 21 are
    // held. The average is then built with 21 models held.
    RunResult r = runOn(kUbiquitin, "copy 2 21\nwhich\naverage heavy\nwrite coordinates pdb all out.pdb\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "** 21 models are in memory"));
    const auto models = atomLinesByModel(r.file("out.pdb"));
    ASSERT_EQ(models.size(), 21u);
    // Index 20 is model 21, and it matches model 2 (index 1) line for line, serial numbers aside.
    EXPECT_EQ(models[20], models[1]);
    EXPECT_NE(models[20], models[0]);
    EXPECT_TRUE(has(r.file("out.pdb"), "MODEL       21\n"));
}

TEST(ModelCommands, CopyAndMoveRefuseModelsThatAreNotThere) {
    // The file written with nothing changed is the baseline each refused command must reproduce.
    const std::string before = run("read pdb 6qf8_upload.pdb\nwrite coordinates pdb all out.pdb\n", {kUbiquitin})
                                   .file("out.pdb");
    // Each line names a missing model or lacks its target. The run fails, the current model stays
    // 20 and the written coordinates stay unchanged.
    for (const char* line : {"copy 2 25", "copy 2", "move 0 3", "copy 22 2"}) {
        RunResult r = runOn(kUbiquitin, std::string(line) + "\nwhich\nwrite coordinates pdb all out.pdb\n");
        EXPECT_EQ(r.status, 1) << line;
        EXPECT_TRUE(has(r, whichLine(20, 20))) << line;
        EXPECT_EQ(r.file("out.pdb"), before) << line;
    }
    RunResult r = runOn(kUbiquitin, "copy 2 25\n");
    EXPECT_TRUE(has(r, "  > COPY_mdl: `25' is no whole model number from 1 to 21: nothing done\n"));
}

TEST(ModelCommands, MoveTakesTheModelToItsNewPlace) {
    // Moving model 1 to slot 21, one past the last, copies it there and deletes the original, so
    // 20 models remain.
    RunResult r = runOn(kUbiquitin, "write coordinates pdb all before.pdb\nmove 1 21\nwhich\n"
                                    "write coordinates pdb all after.pdb\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "  > DELETE_MDL: *** Deleting  1 models from  1 to  1 \n"));
    const auto before = atomLinesByModel(r.file("before.pdb")), after = atomLinesByModel(r.file("after.pdb"));
    ASSERT_EQ(after.size(), 20u);
    EXPECT_EQ(after[19], before[0]);
    // Every other model moves down one place: new model m+1 is old model m+2.
    for (size_t m = 0; m < 19; ++m) EXPECT_EQ(after[m], before[m + 1]) << m;
}

TEST(ModelCommands, CenterPrintsTheCentreAndMovesNothing) {
    RunResult r = runOn(kUbiquitin,
                        "write coordinates pdb all before.pdb\ncenter\nwrite coordinates pdb all after.pdb\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(CountOf(r.out, "  > INFO_mol: Center of Masses: x_cm("), 1);
    // The file written after center matches the one written before it byte for byte, so center
    // moved nothing.
    EXPECT_EQ(r.file("before.pdb"), r.file("after.pdb"));

    RunResult none = run("center\n");
    EXPECT_TRUE(has(none, "Quillon> First you MUST read a model with coordinates\n"));
    EXPECT_EQ(none.status, 1);
}

TEST(ModelCommands, ChainGivesEveryAtomOneIdentifier) {
    // blank and its shortening BLA set a blank chain. A line feed right after chain leaves the
    // word missing, and B on the next line answers the question.
    for (const char* word : {"blank", "BLA", "\nB"}) {
        RunResult r = runOn(kUbiquitin, std::string("chain ") + word + "\nwrite coordinates pdb all out.pdb\n");
        EXPECT_EQ(r.status, 0) << word;
        const char expected = word[0] == '\n' ? 'B' : ' ';
        const auto models = atomLinesByModel(r.file("out.pdb"));
        ASSERT_EQ(models.size(), 20u) << word;
        for (const auto& model : models)
            for (const std::string& line : model) ASSERT_EQ(line[21 - 5], expected) << word << ": " << line;
    }
}

TEST(ModelCommands, InitialForgetsEverythingOrOneModel) {
    RunResult r = runOn(kUbiquitin, "initial\nwhich\n");
    EXPECT_TRUE(has(r, "  > INIT: ... Initialization DONE "));
    EXPECT_TRUE(has(r, "** 0 models are in memory"));

    r = runOn(kUbiquitin, "initial all\nwhich\n");
    EXPECT_TRUE(has(r, "** 0 models are in memory"));
    // A word that names no model slot forgets nothing.
    for (const char* word : {"xyz", "99", "1e308", "3x"}) {
        r = runOn(kUbiquitin, std::string("initial ") + word + "\nwhich\n");
        EXPECT_TRUE(has(r, "** 20 models are in memory")) << word;
        EXPECT_TRUE(
            has(r, "  > INIT: `" + std::string(word) + "' is no whole model number from 1 to 21: nothing done\n"))
            << word;
        EXPECT_EQ(r.status, 1) << word;
    }
    // initial 3 empties model 3's atoms but keeps the count at 20, so info 3 finds no molecule.
    r = runOn(kUbiquitin, "initial 3\nwhich\ninfo 3\n");
    EXPECT_TRUE(has(r, "** 20 models are in memory"));
    EXPECT_TRUE(has(r, "  > INFO_mol: ** No molecule read ** "));
}

TEST(ModelCommands, EnergyOfFilesThatGaveNoneIsRefused) {
    RunResult r = runOn(kUbiquitin, "energy\n");
    EXPECT_TRUE(has(r, "  > ENERGY: ** no model holds an energy: the files read gave none\n"));
    EXPECT_EQ(CountOf(r.out, "  > ENERGY: For model "), 0);
    EXPECT_EQ(r.status, 1);
}

TEST(ModelCommands, RandomMovesRepeatWithTheSameSeed) {
    // Two random modes with the default seed must give the same 20 matrices. A third with seed 7
    // must give different ones.
    RunResult r = runOn(kUbiquitin, "random mode\nrandom MODE\nrandom mode 7\n");
    EXPECT_EQ(r.status, 0);
    // The matrix printed for each model, in order: 20 per random mode.
    std::vector<std::string> matrices;
    const std::string title = "  > Applying rotation matrix:";
    // Each match keeps the title line and the three rows after it.
    for (size_t at = r.out.find(title); at != std::string::npos; at = r.out.find(title, at + 1)) {
        size_t end = at;
        for (int row = 0; row < 3 && end != std::string::npos; ++row) end = r.out.find('\n', end + 1);
        matrices.push_back(r.out.substr(at, end - at));
    }
    // Three random moves of 20 models each make 60 matrices.
    ASSERT_EQ(matrices.size(), 60u);
    for (size_t m = 0; m < 20; ++m) {
        EXPECT_EQ(matrices[m], matrices[20 + m]) << m;
        EXPECT_NE(matrices[m], matrices[40 + m]) << m;
    }
    // Different models in one move get different matrices.
    EXPECT_NE(matrices[0], matrices[1]);
    // random alone names no move: it moves nothing and fails.
    r = runOn(kUbiquitin, "random\n");
    EXPECT_EQ(CountOf(r.out, title), 0);
    EXPECT_EQ(r.status, 1);
}

TEST(ModelCommands, RotationFilesThatAreNotThereOrHoldNoMatrix) {
    RunOptions o = WithText("bad.txt", "just words\n1 2\n");
    o.inputs.push_back(DataFile(kUbiquitin));
    // Five rotate lines fail: two with a missing file, two with a file holding no three-row
    // matrix, and one with no keyword. The coordinates written before and after must match.
    RunResult r = RunQuillon("read pdb 6qf8_upload.pdb\nwrite coordinates pdb all before.pdb\n"
                             "rotate fil none.txt\nrotate matrix bad.txt\nrotate dali bad.txt\nrotate tm none.txt\n"
                             "rotate sideways\nwrite coordinates pdb all after.pdb\n",
                             o);
    EXPECT_TRUE(has(r, " 'none.txt' File not found\n"));
    EXPECT_EQ(CountOf(r.out, "`bad.txt' holds no rotation matrix of three rows, no model moved"), 2);
    EXPECT_TRUE(has(r, "Quillon> **WARNING** You should provide either angle or matrix keywords,\n"
                       "         the command 'rotate sideways' was not understood \n"));
    EXPECT_EQ(r.file("before.pdb"), r.file("after.pdb"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "5 commands failed")) << r.out.substr(r.out.size() - 500);
}

TEST(ModelCommands, HistoryInBatchModeListsNoScriptLine) {
    // In batch mode the history lists no script lines, so only the heading appears.
    RunResult r = run("which\nhistory\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "\n     ------- Historic of commands ------ \n\n"));
    EXPECT_FALSE(has(r, "History["));
}
