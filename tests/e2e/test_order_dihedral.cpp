// The order and dihedral (phi) commands and the dihedral spread views on
// real ensembles, in batch mode. The numbers themselves are checked against
// gemmi and numpy by tests/py/test_order_parameters.py.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

// The first `order` is answered with exit at its cutoff prompt and measures nothing; the second is
// answered with 0.9, so the prompt shows twice but only one cutoff marks residues.
TEST(OrderCommand, AsksForTheCutoffAndMarksTheWellOrderedResidues) {
    RunResult r = runWithoutPlots("read pdb 6qf8_upload.pdb\norder\nexit\nsee ranges\norder\n0.9\nsee daop\nquit\n",
                                  "6qf8_upload.pdb");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(CountOf(r.out, "  > ORDER_param: Order parameter cutoff ?:_  "), 2);
    EXPECT_TRUE(has(r, " -- Ranges in RNG structure, total  0\n"));  // exit ran nothing
    // The one-range listing appears exactly once, from the order answered with 0.9, after `see
    // ranges` had listed no range.
    EXPECT_EQ(CountOf(r.out, "\n   Ranges: 1\n     from:  A    2   to    A   71\n\n"), 1);
    EXPECT_TRUE(has(r, "      DAOP   core residues: A:2..A:71 \n"));
    EXPECT_TRUE(has(r, "\n   RES  ID DIH  S(phi)  S(psi)  S(chi1) S(chi2) S(chi3) S(chi4) S(chi5)  0.90     1.6 \n"));
    EXPECT_NE(r.file("Order_phi_psi").find("\n   ARG  A  72   0.892   0.880"), std::string::npos);
    EXPECT_TRUE(r.exists("OrderScript"));
}

TEST(OrderCommand, TwoIdenticalModelsAreOrderedEverywhere) {
    // Model 1 of the ubiquitin ensemble, then the same atoms as model 2.
    const std::string model = ReadFile(DataFile("6qf8_model1.pdb"));
    // The body runs up to, but not including, the END line that follows ENDMDL, so model 1 keeps
    // its ENDMDL and the copy can be appended after it.
    const std::string body = model.substr(0, model.find("END\n", model.find("ENDMDL")));
    RunOptions options = WithoutPlots();
    // The copy drops the body's first line, whose place the MODEL 2 line takes; a single END
    // closes the file.
    options.texts["twice.pdb"] = body + "MODEL        2\n" + body.substr(body.find('\n') + 1) + "END\n";
    RunResult r = RunQuillon("read pdb twice.pdb\nsee all\norder 0.9\nquit\n", options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(CountOf(r.out, "  > Models in memory:  twice.pdb"), 2);
    std::istringstream table(r.file("Order_phi_psi"));
    std::string line;
    int rows = 0, values = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        ++rows;
        // Fields are 8 characters wide from column 13, at most seven of them: c = 13, 21, …, 61,
        // and 61 + 8 = 69 ends the seventh. They match the S(phi) to S(chi5) columns of the
        // listing, and a short line stops the loop early.
        for (size_t c = 13; c + 8 <= 13 + 7 * 8 && c + 8 <= line.size(); c += 8) {
            const std::string field = line.substr(c, 8);
            if (field == "       ?") continue;  // an angle the residue lacks
            // Two identical models give every measured angle an order parameter of exactly 1.000.
            EXPECT_EQ(field, "   1.000") << line;
            ++values;
        }
    }
    // Lines that are empty or begin with '#' are skipped above, so 76 counts residue rows only.
    EXPECT_EQ(rows, 76);
    EXPECT_GT(values, 300);
    // Here the single range runs to A 75, where the 20-model ensemble's runs only to A 71.
    EXPECT_TRUE(has(r, "\n   Ranges: 1\n     from:  A    2   to    A   75\n\n"));
}

TEST(OrderCommand, SetDaoMarksWithoutTheListing) {
    RunResult r = runWithoutPlots("read pdb 6qf8_upload.pdb\nset dao\nsee daop\nquit\n", "6qf8_upload.pdb");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(has(r, "S(phi)"));
    EXPECT_NE(r.file("Order_phi_psi").find("  1.80     1.6 "), std::string::npos);  // the sum test
    EXPECT_TRUE(has(r, "      DAOP   core residues: A:2..A:71 \n"));
}

namespace {

// Two models of ubiquitin with residues 40 on in chain B: the phi of residue
// 40 then takes no atom of chain A, until `chain A` joins the chains.
std::string ubiquitinInTwoChains() {
    std::istringstream in(ReadFile(DataFile("6qf8_2models.pdb")));
    std::string text, line;
    while (std::getline(in, line)) {
        // Only ATOM and TER lines are relabelled, and only when long enough to hold the residue
        // number in columns 23 to 26; column 22, index 21, is the chain.
        if ((line.compare(0, 4, "ATOM") == 0 || line.compare(0, 3, "TER") == 0) && line.size() > 26 &&
            std::stoi(line.substr(22, 4)) >= 40)
            line[21] = 'B';
        text += line + "\n";
    }
    return text;
}

// Returns, in their order in the text, the lines that contain part anywhere.
std::vector<std::string> linesHolding(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

}  // namespace

// Angles measured by a command are measured again after a command that
// changed the atoms' labels, as in a session that changed them first.
TEST(OrderCommand, AnglesFollowLabelsChangedBetweenMeasuringCommands) {
    RunOptions options = WithoutPlots();
    options.texts["split.pdb"] = ubiquitinInTwoChains();
    const std::string measure = "evaluate ramachandran\norder 0.9\n";
    // This run measures twice on the split chains. The next measures twice, joins the chains with
    // `chain A`, then measures again; the third joins them before its only measurement.
    RunResult before = RunQuillon("read pdb split.pdb\n" + measure + measure + "quit\n", options);
    RunResult changed = RunQuillon("read pdb split.pdb\n" + measure + measure + "chain A\n" + measure + "quit\n",
                                   options);
    RunResult fresh = RunQuillon("read pdb split.pdb\nchain A\n" + measure + "quit\n", options);
    for (const RunResult* r : {&before, &changed, &fresh}) ASSERT_EQ(r->status, 0) << r->out;

    const std::vector<std::string> split = linesHolding(before.out, " Richardson ");
    const std::vector<std::string> all = linesHolding(changed.out, " Richardson ");
    const std::vector<std::string> joined = linesHolding(fresh.out, " Richardson ");
    // Each measurement prints three Richardson lines, so two measurements give 6 and three give 9.
    ASSERT_EQ(split.size(), 6u);
    ASSERT_EQ(all.size(), 9u);
    // The first six lines of the run with the join match the unjoined run, and its last three
    // match the run that joined first.
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 6), split);
    EXPECT_EQ(std::vector<std::string>(all.begin() + 6, all.end()), joined);
    EXPECT_NE(joined, std::vector<std::string>(split.begin(), split.begin() + 3));  // the change shows

    // The order file from the measurement after the join matches the one from the run that joined
    // first, not the one from the split chains.
    EXPECT_EQ(changed.file("Order_phi_psi"), fresh.file("Order_phi_psi"));
    EXPECT_NE(before.file("Order_phi_psi"), fresh.file("Order_phi_psi"));
}

TEST(DihedralCommand, AllModelsIntoTheFileNamed) {
    // `dihedral all` writes every model to all.txt, and `phi 3` writes only model 3 to three.txt.
    RunResult r = runWithoutPlots("read pdb 6qf8_upload.pdb\ndihedral all\nall.txt\nphi 3\nthree.txt\nsee vars\nquit\n",
                                  "6qf8_upload.pdb");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "  > PHI_PSI_CHI_eval: Name for output file ?:_  "));
    // One header and one MET A 1 row for each of the 20 models.
    EXPECT_EQ(CountOf(r.file("all.txt"), "PHI PSI CHI for molecule"), 20);
    EXPECT_EQ(CountOf(r.file("all.txt"), "\n  MET  A   1 "), 20);
    // One model: listed whole, without pauses that would read the script.
    EXPECT_EQ(CountOf(r.file("three.txt"), "PHI PSI CHI for molecule: `6qf8_upload.pdb', model #3 ( 3)"), 1);
    EXPECT_EQ(CountOf(r.out, "Hit return when ready"), 0);
    EXPECT_TRUE(has(r, "    Show Vars -> Total models on memory:   20\n"));
}

TEST(DihedralCommand, ModelAskedForAndExitAtTheFileName) {
    // Model 99 is refused and fails the command. The second `dihedral` takes model 2 but exits at
    // the file-name prompt, so nothing is calculated.
    RunResult r = runWithoutPlots("read pdb 6qf8_upload.pdb\ndihedral\n99\ndihedral\n2\nexit\nsee vars\nquit\n",
                                  "6qf8_upload.pdb");
    EXPECT_EQ(r.status, 1);  // the refused model number
    EXPECT_EQ(CountOf(r.out, "  > PHI_PSI_CHI_eval: What model do you want ?_ :  "), 2);
    EXPECT_TRUE(has(r, "  > SELECT_mdl: ** Model should be between 1 - 20 \n"));
    EXPECT_TRUE(has(r, "\nQuillon> 1 command failed, the first at line 2 of the script\n"));
    EXPECT_FALSE(has(r, "Calculating phi, psi and chi"));
    EXPECT_TRUE(has(r, "    Show Vars -> Total models on memory:   20\n"));
}

TEST(SeeRmsdDih, OneModelShowsNoSpreadAndBlanksForMissingAngles) {
    // With a single model, every spread is zero for both `see rmsd dih` and `see std dih`.
    RunResult r = runWithoutPlots("read pdb 6qf8_model1.pdb\nsee rmsd dih\nsee std dih\nquit\n", "6qf8_model1.pdb");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(CountOf(r.out,
                      " RES CH RSN       PHI      PSI     OMEGA    CHI1    CHI2      CHI3      CHI4    CHI5\n"
                      " ----------   -------- -------- --------- -------- ------- ---------- ------- ------- \n"),
              2);
    // Glycine has no chi angles, so 45 blanks follow its omega in each of the two tables.
    EXPECT_EQ(CountOf(r.out, " GLY  A  10     0.0000   0.0000   0.0000 " + std::string(45, ' ') + "\n"), 2);
    // The first residue has a blank phi field, and blanks follow its last chi.
    EXPECT_EQ(CountOf(r.out, " MET  A   1" + std::string(14, ' ') + "0.0000   0.0000   0.0000   0.0000   0.0000" +
                                 std::string(19, ' ') + "\n"),
              2);
}
