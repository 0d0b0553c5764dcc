// The see/show/print/list views on real ensembles, in batch mode.
#include <gtest/gtest.h>

#include <fstream>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// What the program printed after the banner: the part that depends on the commands.
std::string afterStart(const RunResult& r) {
    const std::string mark = "[qui]t...\n";
    const size_t at = r.out.find(mark);
    return at == std::string::npos ? r.out : r.out.substr(at + mark.size());
}

// Rows of a library file that are not comments.
int libraryRows(const std::string& name) {
    std::ifstream in(std::string(QUILLON_LIB_DIR) + "/" + name);
    std::string line;
    int rows = 0;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#' && line.find_first_not_of(" \t\r") != std::string::npos) ++rows;
    return rows;
}

}  // namespace

TEST(SeeCommand, ResidueTableTheSameUnderEveryCommandWord) {
    RunResult see = run("see residues\nquit\n");
    EXPECT_EQ(see.status, 0);
    EXPECT_TRUE(has(see, "\n  ** Currently recognized (loaded) residues, three, one letter codes and full names\n"));
    EXPECT_TRUE(has(see, "     10.  ALA  A  Alanine\n"));
    const int rows = CountOf(see.out, ".  ");
    EXPECT_EQ(rows, libraryRows("Aminos.Lib"));
    for (const char* line : {"show residues", "print residues", "list residues", "see res", "see aminos"}) {
        SCOPED_TRACE(line);
        RunResult other = run(std::string(line) + "\nquit\n");
        EXPECT_EQ(afterStart(other), afterStart(see));
    }
    // A word that only holds "res" or "am" names no view of the table (see
    // frame is the frames).
    for (const char* line : {"see restraints", "see frame", "see ham"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(has(run(std::string(line) + "\nquit\n"), "Currently recognized (loaded) residues"));
    }
}

TEST(SeeCommand, PdbKeywordsFivePerLine) {
    RunResult r = run("see pdb keywords\nsee pdb foo\nquit\n");
    EXPECT_TRUE(has(r, "\n  Recognized PDB keywords: \n\t HEADER   OBSLTE   TITLE    SPLIT    CAVEAT  \n\t COMPND "));
    const size_t loaded = r.out.find("PDB Keyords: ");
    ASSERT_NE(loaded, std::string::npos);
    const int keywords = std::atoi(r.out.c_str() + loaded + 13);
    ASSERT_GT(keywords, 5);
    EXPECT_EQ(CountOf(r.out, "\n\t"), 1 + keywords / 5);
    EXPECT_TRUE(has(r, "  > see pdb: `foo' is not understood; the words it takes: keywords\n"));
}

TEST(SeeCommand, ChainTablesOfEveryModel) {
    RunResult r = run("read pdb 1gya_2models.pdb\nsee chain\nquit\n", {"1gya_2models.pdb"});
    EXPECT_TRUE(has(r, "    In main menu ...  Model  1 --  2 [(A 105) (B   9) ]\n"
                       "    In main menu ...  Model  2 --  2 [(A 105) (B   9) ]\n"));
}

namespace {

// Lines "     0.dddddddddd  d.dddddddddddddddddd": a uniform value with ten
// decimals and an R250 value with eighteen.
int randomPairs(const std::string& out) {
    std::istringstream lines(out);
    std::string line;
    int pairs = 0;
    while (std::getline(lines, line)) {
        const size_t at = line.find("     0.");
        if (at == std::string::npos) continue;
        const std::string pair = line.substr(at);
        bool ok = pair.size() == 5 + 12 + 2 + 20;
        for (size_t k = 7; ok && k < pair.size(); ++k) {
            const bool point = k == 5 + 12 + 2 + 1, blank = k == 17 || k == 18;
            ok = point ? pair[k] == '.' : blank ? pair[k] == ' ' : std::isdigit(static_cast<unsigned char>(pair[k]));
        }
        pairs += ok ? 1 : 0;
    }
    return pairs;
}

}  // namespace

TEST(SeeCommand, RandomNumbersSeededWithTheirCount) {
    RunResult r = run("see random 3\nquit\n");
    EXPECT_EQ(randomPairs(r.out), 3);
    EXPECT_EQ(afterStart(run("see random 3 3\nquit\n")), afterStart(r));
    EXPECT_NE(afterStart(run("see random 3 4\nquit\n")), afterStart(r));
    // Without a count nothing is drawn.
    EXPECT_EQ(randomPairs(run("see random\nquit\n").out), 0);
}

TEST(SeeCommand, ModelPropertiesInRangeAndBeyond) {
    // 76 residues, listed whole: in batch mode a listing never pauses.
    RunResult r = run("read pdb 6qf8_2models.pdb\nsee model 2\nquit\n", {"6qf8_2models.pdb"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "   SetModelProperties(): MODEL number: 2, Family: 6qf8_2models.pdb \n"));
    EXPECT_EQ(CountOf(r.out, "  > SetModelProperties:  2 "), 76);
    EXPECT_FALSE(has(r, "press <return>"));

    // The slot after the last model is the average one once average built
    // it; one further is refused.
    r = run("read pdb 1l2y_3models.pdb\nsee model 4\naverage backbone\nsee model 4\nsee model 5\nsee\nquit\n",
            {"1l2y_3models.pdb"});
    EXPECT_TRUE(has(r, "  > `4' names no model: models 1 to 3 are held, and 4 the average once average builds it\n"));
    EXPECT_TRUE(has(r, "  > `5' names no model: models 1 to 3, and 4 the average, are held\n"));
    EXPECT_TRUE(has(r, "\nQuillon> 2 commands failed, the first at line 2 of the script\n"));
    EXPECT_TRUE(has(r, "   SetModelProperties(): MODEL number: 1, Family: 1l2y_3models.pdb \n"));  // see alone

    r = run("see model 2\nsee\nsee bad models\nquit\n");
    EXPECT_EQ(CountOf(r.out, "\n   *Warn* no models, read first some coordinates \n"), 3);
    EXPECT_TRUE(has(r, "\nQuillon> 3 commands failed, the first at line 1 of the script\n"));
    EXPECT_FALSE(has(r, "SetModelProperties(): MODEL"));
}

TEST(SeeCommand, ModelsInMemoryAndFrames) {
    RunResult r = run(
        "read pdb 1l2y_3models.pdb\nsee all\nsee paf\nsee vars\nsee omega\nsee ranges\nsee sequence\nquit\n",
        {"1l2y_3models.pdb"});
    EXPECT_TRUE(has(r, "  > Models in memory:  1l2y_3models.pdb Serial:   2, Orig:   2 atoms:    304, residues:    20, "
                       "starting:    1, ending:   20 \n"));
    EXPECT_EQ(CountOf(r.out, " Models:  1l2y_3models.pdb     "), 3);
    EXPECT_TRUE(
        has(r, "    Show Vars -> Total models on memory:    3\n    Show Vars -> Average model:             4\n"));
    EXPECT_TRUE(has(r, "\n Dihedrals for model:   3[Mdl_no:   3] \n   Mod   3 [ASN A   1]  OMEGA  179.37\n"));
    EXPECT_TRUE(has(r, " -- Ranges stored in model structure\n    In main menu ...  Model  1 --  0 []\n"));
    EXPECT_TRUE(has(r, " -- Ranges in RNG structure, total  0\n BestSupres: \n -- Side Chain Ranges"));
    EXPECT_TRUE(has(r, "  ASN   LEU   TYR   ILE   GLN   TRP   LEU   LYS   ASP   GLY \n  GLY   PRO "));
}

TEST(SeeCommand, GoodAndBadListsAfterTheScreen) {
    RunResult r = run(
        "read pdb 1l2y_models4to7.pdb\nsee bad models\nsee good models\nsee bad rama\nsee bad foo\nquit\n",
        {"1l2y_models4to7.pdb"});
    EXPECT_TRUE(has(r, "\n   SHOW: Model   2 is a *BAD* model\n   SHOW: Model   3 is a *BAD* model\n"));
    EXPECT_TRUE(has(r, "\n   SHOW: Model   1 is a *GOOD* model\n   SHOW: Model   4 is a *GOOD* model\n"));
    EXPECT_TRUE(has(r, "\n   SHOW: Model   2 residue    2 (LEU) has *bad* ramachandran PHI   72.95 PSI  -34.83\n"));
    EXPECT_TRUE(r.err.find("\n   SHOW: ** unknown option, \n") != std::string::npos);
}

TEST(SeeCommand, ViewsWithNothingToShowSaySoInOneLine) {
    RunResult r = run("see ion\nquit\n");
    EXPECT_TRUE(has(r, "\n   *Warn* no models, read first some coordinates \n"));
    EXPECT_NE(r.status, 0);
    r = run("see rdc\nsee contacts\nsee expect\nquit\n");
    EXPECT_TRUE(has(r, "\n  ** First read some RDC or SANI constraints ** \n"));
    EXPECT_TRUE(r.err.find("\n *NO* contacts to show, first calculate some contacts \n\n") != std::string::npos);
    EXPECT_TRUE(has(r, "\n *Warning* there are no expected noes to show \n"));
}

// The shift list of 6qeu without the rows of TYR 14: see noes shift marks
// each side of a restraint's first atom pair without a shift; the total
// counts the marked sides, and "miss" lists exactly the marked restraints.
TEST(SeeCommand, ShiftListingMarksAndCountsTheSidesWithoutAShift) {
    std::istringstream full(ReadFile(DataFile("star/6qeu_shifts.str")));
    std::string withoutTyr14;
    for (std::string line; std::getline(full, line);) {
        std::istringstream words(line);
        std::string id, number, residue;
        words >> id >> number >> residue;
        if (number != "14" || residue != "TYR") withoutTyr14 += line + "\n";
    }
    RunOptions options = WithText("shifts.str", withoutTyr14);
    options.inputs = {DataFile("6qeu_upload.pdb"), DataFile("6qeu.mr")};
    RunResult r = RunQuillon("read pdb 6qeu_upload.pdb\nread constraints xplor 6qeu.mr\nread shifts shifts.str\n"
                             "see noes shift\nsee noes shift missing\nquit\n",
                             options);
    ASSERT_EQ(r.status, 0);
    const size_t first = r.out.find(" Debug is: 0 \n"), second = r.out.find(" Debug is: 0 \n", first + 1);
    ASSERT_NE(second, std::string::npos) << r.out;
    const std::string all = r.out.substr(first, second - first), missing = r.out.substr(second);
    const auto numbered = [](const std::string& text) {
        int count = 0;
        for (size_t at = text.find("-> "); at != std::string::npos; at = text.find("-> ", at + 1)) ++count;
        return count;
    };
    const int one = CountOf(all, " ** no shift at1\n") + CountOf(all, " ** no shift at2\n");
    const int both = CountOf(all, " ** no shift at1 and at2\n");
    EXPECT_GT(one, 0);
    EXPECT_GT(both, 0);
    const std::string total = "\n   ** There are a total of " + std::to_string(one + 2 * both) + " missing shifts\n";
    EXPECT_EQ(CountOf(all, total), 1);
    EXPECT_EQ(CountOf(missing, total), 1);
    EXPECT_EQ(numbered(missing), one + both);
    EXPECT_GT(numbered(all), one + both);
}

// With the whole list every restraint atom finds its shift, the protons of
// a group the shift of the group: TYR 14's HB2 and HB3 share 2.814 (the
// restraints name HB3 HB1, as older XPLOR files do), THR 43's methyl is
// one row HG2* of 1.159 that HG23 finds.
TEST(SeeCommand, EveryProtonOfAGroupFindsTheGroupsShift) {
    RunResult r = run("read pdb 6qeu_upload.pdb\nread constraints xplor 6qeu.mr\nread shifts 6qeu_shifts.str\n"
                      "see noes shift\nquit\n",
                      {"6qeu_upload.pdb", "6qeu.mr", "star/6qeu_shifts.str"});
    ASSERT_EQ(r.status, 0);
    EXPECT_FALSE(has(r, "** no shift")) << r.out;
    EXPECT_FALSE(has(r, "missing shift in NOE"));
    EXPECT_TRUE(has(r, "TYR A  14 HB1  [   2.814 1]"));
    EXPECT_TRUE(has(r, "THR A  43 HG23 [   1.159 1]"));
}

// The dihedral restraints of a NEF file show the bounds their lower and
// upper limits give (the first: target -60, range 20) and the angle in the
// model (gemmi's dihedral of C 12, N, CA, C 13: -57.96).
TEST(SeeCommand, DihedralRestraintsOfANefFileWithTheirBounds) {
    RunResult r = run("read mmCIF 2l9r_model1.cif\nread nef 2l9r_docr.nef\nsee aco\nquit\n",
                      {"2l9r_model1.cif", "nef/2l9r_docr.nef"});
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, " Debug is: 0 \n  1 [HIS A 13] PHI  [ -80.0  -40.0] -- IATs[   0    0    0    0]  -58.0\n"))
        << r.out;
}

namespace {

// Restraints of an XPLOR file with one atom in residue a and the other in
// residue b, counted from its active assign lines.
int restraintsBetween(const std::string& table, int a, int b) {
    std::istringstream lines(ReadFile(DataFile(table)));
    std::string line;
    int n = 0;
    const std::string ra = "resid " + std::to_string(a) + " ", rb = "resid " + std::to_string(b) + " ";
    while (std::getline(lines, line)) {
        if (line.rfind("assi", 0) != 0) continue;
        const size_t second = line.find(")");
        if (second == std::string::npos) continue;
        const std::string one = line.substr(0, second), two = line.substr(second);
        if ((has(one, ra) && has(two, rb)) || (has(one, rb) && has(two, ra))) ++n;
    }
    return n;
}

}  // namespace

// Two residue numbers ask for the restraints between the residues; a
// residue and an atom word for those of the residue with such an atom; a
// listing that finds nothing fails.
TEST(SeeCommand, RestraintsOfResiduesByNumber) {
    const std::string read = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n";
    const std::vector<std::string> files = {"pdb1brv.ent", "1brv_noe.tbl"};
    const int between = restraintsBetween("1brv_noe.tbl", 171, 172);
    ASSERT_GT(between, 0);
    for (const char* pair : {"171 172", "172 171"}) {
        SCOPED_TRACE(pair);
        RunResult r = run(read + "see noes resi " + pair + "\n", files);
        EXPECT_EQ(r.status, 0) << r.out;
        const std::string shown = r.out.substr(r.out.find(" Looking for restraints between"));
        EXPECT_EQ(CountOf(shown, "->"), between) << shown;
        EXPECT_TRUE(has(shown, " " + std::to_string(between) + " restraint(s) listed\n")) << shown;
    }
    RunResult atom = run(read + "see noes resi 172 HD\n", files);
    EXPECT_EQ(atom.status, 0);
    EXPECT_GT(CountOf(atom.out, "->"), between);
    RunResult none = run(read + "see noes resi 171 189\nsee noes resi 171 HZ\n", files);
    EXPECT_EQ(CountOf(none.out, " 0 restraint(s) listed\n"), 2) << none.out;
    EXPECT_TRUE(has(none.out, "2 commands failed, the first at line 3 of the script")) << none.out;
}
