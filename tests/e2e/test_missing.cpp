#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

using namespace quillon_test;

TEST(MissingCommand, ListsTheAtomsOfModelOneByDefault) {
    RunResult r = runOn("1l2y_noH.pdb", "missing\n");
    EXPECT_EQ(r.status, 0);
    // The model has no hydrogens: nothing is renamed, and that is said once.
    EXPECT_EQ(CountOf(r.out, "Quillon>  ** Model with _NO_ hydrogens, nothing to fix\n"), 1);
    EXPECT_TRUE(has(r, "\n Searching Model   1\n  *Missing Atom*  ->  Model   1 Chain A Res ASN   1[  1] Atom   HA\n"));
    EXPECT_TRUE(has(r, "  *Missing Atom*  ->  Model   1 Chain A Res LEU   2[  2] Atom    H\n"));
    EXPECT_TRUE(has(r, "  *Missing Atom*  ->  Model   1 Chain A Res TRP   6[  6] Atom  HD1\n"));
    EXPECT_EQ(CountOf(r.out, "TRP   6[  6] Atom  HD1\n"), 1);  // one line although two library records name it
    EXPECT_EQ(CountOf(r.out, "Res SER  20"), 0);               // the C-terminal residue holds OXT
    EXPECT_EQ(CountOf(r.out, "Res ASN   1[  1] Atom    H\n"), 0);
}

TEST(MissingCommand, RefusesAModelThatIsNotThere) {
    RunResult r = runOn("1l2y_3models.pdb", "missing 5\nmissing 0\nmissing 3\n");
    EXPECT_TRUE(has(r, "  > `5' names no model: models 1 to 3 are held, and 4 the average once average builds it\n"));
    EXPECT_TRUE(has(r, "  > `0' names no model: models 1 to 3 are held, and 4 the average once average builds it\n"));
    EXPECT_TRUE(has(r, "\nQuillon> 2 commands failed, the first at line 2 of the script\n"));
    EXPECT_EQ(CountOf(r.out, " Searching Model"), 1);
    EXPECT_TRUE(has(r, "\n Searching Model   3\n"));
    EXPECT_EQ(CountOf(r.out, "*Missing Atom*"), 0);
}

// Prochiral protons get the names of their positions before the check, so
// names of another convention (1HB/2HB for HB2/HB3) are not listed.
TEST(MissingCommand, ProchiralProtonsAreNamedBeforeTheCheck) {
    for (const char* file : {"pdb1brv.ent", "6px8_2models.pdb"}) {
        RunResult r = runOn(file, "missing all\n");
        EXPECT_EQ(r.status, 0) << file;
        EXPECT_EQ(CountOf(r.out, "*Missing Atom*"), 0) << file;
        EXPECT_EQ(CountOf(r.out, "WARNING"), 0) << file;
    }
}
