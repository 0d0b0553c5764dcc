// The close-contact and contact-map commands in batch mode: the files they
// write, what they refuse, and that the distance matrices leave the loaded
// restraints alone. The distances and maps are checked against scipy and
// numpy by tests/py/test_contacts.py.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {
const char* const kCurrentIs48 = "48 model is being worked out";
}  // namespace

TEST(CloseCommand, AllWritesOneFilePerModelAndKeepsTheCurrentModel) {
    RunResult r = run("read pdb pdb1brv.ent\nwhich\nclose all\n\nhydr\nwhich\nquit\n", {"pdb1brv.ent"});
    EXPECT_EQ(r.status, 0) << r.out;
    for (int m : {1, 17, 48}) {
        const std::string file = r.file("pdb1brv.ent_Close_cntcts_model" + std::to_string(m));
        EXPECT_TRUE(has(file, "model #" + std::to_string(m) + ", threshold: 1.75\n")) << m;
    }
    EXPECT_FALSE(r.exists("pdb1brv.ent_Close_cntcts_model49"));
    EXPECT_EQ(CountOf(r.out, kCurrentIs48), 2);
}

// Trp-cage models 4 to 7, four prolines each: the ring bond N-CD is no
// contact, and each file's header names its model as the file does, with
// the number the model was read as, and the coordinate file.
TEST(CloseCommand, TheProlineRingIsBondedAndTheHeaderNamesTheModelOfTheFile) {
    RunResult r = run("read pdb 1l2y_models4to7.pdb\nclose all\n2.0\nheavy\nquit\n", {"1l2y_models4to7.pdb"});
    EXPECT_EQ(r.status, 0) << r.out;
    for (int m = 1; m <= 4; ++m) {
        const std::string file = r.file("1l2y_models4to7.pdb_Close_cntcts_model" + std::to_string(m));
        EXPECT_TRUE(has(file, "\n Close contacts for molecule `1l2y_models4to7.pdb' model #" + std::to_string(m) +
                                  " (read as model " + std::to_string(m + 3) + "), threshold: 2.00\n"))
            << file;
        for (int residue : {12, 17, 18, 19})
            EXPECT_FALSE(has(file, "PRO  A  " + std::to_string(residue) + "  N  ")) << m << " " << residue << file;
    }
}

TEST(CloseCommand, RefusalsEndTheCommandAsFailedAndWriteNothing) {
    struct Case {
        const char* lines;
        const char* says;
    } cases[] = {
        {"close 99\n", "  > SELECT_mdl: ** Model should be between 1 - 48 \n"},
        {"close 1\nexit\n", "Quillon> MAIN_cntcts: distance cutoff ?:_  "},
        {"close 1\n2.0\nexit\n", "Quillon> CLOSE_cntcts: atom type (hydr, heavy, all) ?:_  "},
        {"close 1\nfar\n", "`far' is no distance"},
    };
    for (const Case& c : cases) {
        RunResult r = run(std::string("read pdb pdb1brv.ent\n") + c.lines + "quit\n", {"pdb1brv.ent"});
        EXPECT_EQ(r.status, 1) << c.lines;
        EXPECT_TRUE(has(r, c.says)) << c.lines << r.out;
        EXPECT_FALSE(r.exists("pdb1brv.ent_Close_cntcts_model1")) << c.lines;
    }
    RunResult none = run("close 1\nquit\n");
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(has(none, "Quillon> MAIN_cntcts: ** No molecule read **"));
}

TEST(ContactsCommand, RestraintMapsNeedASequenceAndRestraints) {
    RunResult none = run("contacts cons\nquit\n");
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(has(none, "  > MAIN_cntct: ** First read a sequence file **"));
    RunResult few = run("read pdb pdb1brv.ent\ncontacts cons\nquit\n", {"pdb1brv.ent"});
    EXPECT_EQ(few.status, 1);
    EXPECT_TRUE(has(few, "  > MAIN_cntct: ** First read a constraint file **"));
    RunResult word = run("read pdb pdb1brv.ent\ncontacts\nsideways\nquit\n", {"pdb1brv.ent"});
    EXPECT_EQ(word.status, 1);
    EXPECT_TRUE(has(word, "  > DRAW_cntct: from coordinates or constraints (coor/cons/expected) ?:_ "));
    EXPECT_TRUE(has(word, "Quillon> *Error* -> `sideways' is *not* valid"));
}

TEST(ContactsCommand, RestraintMapIsOnePageAndMatricesLeaveTheRestraints) {
    RunResult r = run(
        "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nwrite upl cyana before.upl\n"
        "contacts cons\nFirst line\n*\nnoes matrix 1 8.0\n*\nnoes diff 1 2\nwrite upl cyana after.upl\nquit\n",
        {"pdb1brv.ent", "1brv_noe.tbl"});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string page = r.file("1brv_noe.tbl.ps");
    EXPECT_EQ(page.rfind("%! Header file \n", 0), 0u);
    EXPECT_TRUE(has(page, "86.00 724.00 moveto (First line) show \n86.00 712.00 moveto () show \n"));
    EXPECT_TRUE(has(page, "%% Title: 1brv_noe.tbl\n"));
    EXPECT_EQ(page.substr(page.size() - 6), "%%EOF\n");
    EXPECT_GT(CountOf(page, " stroke \n"), 50);
    EXPECT_FALSE(r.file("before.upl").empty());
    EXPECT_EQ(r.file("before.upl"), r.file("after.upl"));
    // The matrix file holds the 19 x 19 residue matrix.
    EXPECT_EQ(CountOf(r.file("1brv_noe.tbl_Close_cntcts_model1"), "\n"), 19);
    EXPECT_TRUE(r.exists("pdb1brv.ent.ps"));
}

TEST(NoesMatrix, NeedsModelsAndTheDifferenceMapOfOneModelIsBlank) {
    RunResult none = run("noes matrix 1 8.0\nnoes diff 1 2\nquit\n");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(CountOf(none.out, "Quillon> First you MUST read a model with coordinates\n"), 2);
    RunResult one = run("read pdb 6qf8_model1.pdb\nnoes diff 1 2\nquit\n", {"6qf8_model1.pdb"});
    EXPECT_EQ(one.status, 1);
    EXPECT_TRUE(has(one, "Quillon> First you MUST read a model with coordinates\n"));
    RunResult same = run("read pdb pdb1brv.ent\nselect * * ca\nnoes diff 1 1\nquit\n", {"pdb1brv.ent"});
    EXPECT_EQ(same.status, 0);
    // The map: "\n  \\" and the 19 codes, then per row "\n  ", its code and 19 cells.
    const std::size_t start = same.out.find("\n  \\");
    ASSERT_NE(start, std::string::npos) << same.out;
    for (int r = 1; r <= 19; ++r) {
        const std::string cells = same.out.substr(start + 23 * r + 4, 19);
        EXPECT_EQ(cells, std::string(r - 1, ' ') + "\\" + std::string(19 - r, ' ')) << r;
    }
}

// A cut-off past every distance counts every pair, and the pairs of every
// atom of a model of 1231 stop at the capacity of a restraint list: the
// command fails without the memory and time of 757,000 records. A cut-off
// beyond the longest one taken is refused.
TEST(NoesMatrix, AHugeCutOffIsBoundedByTheRestraintCapacity) {
    RunResult ca = run("read pdb 6qf8_model1.pdb\nselect * * ca\nnoes matrix 1 1000\n*\nquit\n", {"6qf8_model1.pdb"});
    EXPECT_EQ(ca.status, 0) << ca.out;
    EXPECT_EQ(CountOf(ca.file("6qf8_model1.pdb_Close_cntcts_model1"), "\n"), 76);  // one row per residue
    EXPECT_TRUE(ca.exists("6qf8_model1.pdb.ps"));
    RunResult all = run("read pdb 6qf8_model1.pdb\nselect * * *\nnoes matrix 1 1000\n*\nversion\n",
                        {"6qf8_model1.pdb"});
    EXPECT_EQ(all.status, 1);
    EXPECT_TRUE(has(all.err, "DistMat: capacity MAXNOES (200000) reached"));
    EXPECT_TRUE(has(all, "Max. Number of models"));  // the title, asked first, took only its own line
    EXPECT_TRUE(has(all, "\nQuillon> 1 command failed, the first at line 3 of the script\n"));
    for (const char* cutoff : {"far", "1e308", "-1"}) {
        RunResult text = run(std::string("read pdb 6qf8_model1.pdb\nnoes matrix 1 ") + cutoff + "\n",
                             {"6qf8_model1.pdb"});
        EXPECT_TRUE(has(text, std::string("  > MAIN_cntct: `") + cutoff +
                                  "' is no cut-off in A from 0 to 1000: "
                                  "nothing done\n"));
        EXPECT_EQ(text.status, 1);
        EXPECT_FALSE(text.exists("6qf8_model1.pdb_Close_cntcts_model1"));
    }
}

// The contact files take the name of the last file read by name; after an
// mmCIF read, which names none, the coordinate file's, never a bare
// "_Close_cntcts" name.
TEST(CloseCommand, WithoutAFileReadByNameTheCoordinateFileNamesTheContacts) {
    struct Case {
        const char* lines;
        const char* holds;
    } cases[] = {{"close 1\n2.0\nall\n", "molecule `1l2y_two_residues.cif' model #1, threshold: 2.00\n"},  // contacts
                 {"noes matrix 1 8.0\n*\n", "\n"}};  // the residue matrix
    for (const Case& c : cases) {
        RunResult r = run(std::string("read mmcif 1l2y_two_residues.cif\n") + c.lines + "quit\n",
                          {"1l2y_two_residues.cif"});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(has(r.file("1l2y_two_residues.cif_Close_cntcts_model1"), c.holds)) << c.lines;
        EXPECT_FALSE(r.exists("_Close_cntcts_model1")) << c.lines;
    }
}

// The map's source is a word of the line in every form, so that in a
// script the title lines that follow are not taken as the answer.
TEST(ContactsCommand, TheSourceIsTakenFromTheLine) {
    struct Case {
        const char* line;
        const char* page;
    } cases[] = {{"contacts expect", "ContactFromExpected.ps"}, {"contacts noes", "1brv_noe.tbl.ps"}};
    for (const Case& c : cases) {
        RunResult r = run("read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nevaluate expect\n" +
                              std::string(c.line) + "\nThe title\n*\nquit\n",
                          {"pdb1brv.ent", "1brv_noe.tbl"});
        EXPECT_EQ(r.status, 0) << c.line << "\n" << r.out;
        EXPECT_FALSE(has(r, "from coordinates or constraints")) << c.line;
        EXPECT_TRUE(has(r.file(c.page), "moveto (The title) show \n")) << c.line;
    }
}
