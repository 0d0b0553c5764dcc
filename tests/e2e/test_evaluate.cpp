// The evaluate frame: the items measured, words asked for when missing, the
// measurement file, and the items refused or not offered yet.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const char* const kEnsemble = "1l2y_3models.pdb";

}  // namespace

TEST(Evaluate, MissingAtomWordsAreAskedForAndTheMeasuresGoToTheFile) {
    RunResult r = run("read pdb 1l2y_3models.pdb\nevaluate angle\n2 # n # ca # c\nevaluate psi 2\nquit\n", {kEnsemble});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "  > MAIN: Atom ID's ?_: "));
    EXPECT_TRUE(has(r, "\n  Number of angles: 20 ("));  // the 20 residues of model 2
    EXPECT_EQ(CountOf(r.out, "\n   MDL  2 "), 19);      // psi of residues 1 to 19
    EXPECT_EQ(CountOf(r.file("Selected_Measurements"), "  MDL  2 "), 20);
    EXPECT_EQ(CountOf(r.file("Selected_Measurements001"), " MDL  2 "), 19);
}

TEST(Evaluate, RefusedItemsFailAndWriteNoFile) {
    RunResult r = run("read pdb 1l2y_3models.pdb\nevaluate nonsense\n"
                      "evaluate dihedral 1 # n # ca # c # averyveryverylongname\n"
                      "evaluate homa x.aln 5\nevaluate distance\n1 1 n 2 averyveryname\nquit\n",
                      {kEnsemble});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "  > EVALUATE: ** Warning: `nonsense' NO such item to evaluate \n"));
    EXPECT_TRUE(has(r, "  > EVALUATE: ** Warning: `averyveryverylongname' is too long, at most 11 characters \n"));
    EXPECT_TRUE(has(r, "  No recognized format for alignment file \n"));
    // A word of twelve characters does not fit: the answer is refused and the
    // quit after it runs as a command.
    EXPECT_TRUE(has(r, "  > MAIN: Atom ID's ?_: "));
    EXPECT_TRUE(has(r, "  > EVALUATE: ** Warning: `averyveryname' is too long, at most 11 characters \n"));
    EXPECT_TRUE(has(r, "Quillon>  *END* of program detected"));
    EXPECT_FALSE(r.exists("Selected_Measurements"));
    RunResult none = run("evaluate phi\nquit\n");
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(has(none, "  > MAIN: First you MUST read a model with coordinates\n"));
}

// The forms check what they need before they work: a model held, a
// selection, RDCs.
TEST(Evaluate, FormsCheckTheirWordsFirst) {
    RunResult r = run("read pdb 1l2y_3models.pdb\nevaluate net 5.0 0\nevaluate net 5.0 99\nevaluate net 5.0 1\n"
                      "evaluate gyration\nevaluate dar\nquit\n",
                      {kEnsemble});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "Quillon> 4 commands failed, the first at line 2 of the script\n"));
    EXPECT_EQ(CountOf(r.out, "\n  **Warning** no model available, returning .. \n"), 2);
    EXPECT_TRUE(has(r, "\n              Number of residues :     20"));
    EXPECT_TRUE(has(r, "  > MENU: *No* selction, make a selection first\n"));
    EXPECT_TRUE(has(r, "\n ** First read some RDCs \n"));
}
