// The evaluate frame: the items measured, words asked for when missing, the
// measurement file, and the items refused or not offered yet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    for (const char* model : {"0", "99"})
        EXPECT_TRUE(
            has(r, std::string("  > NETWORK: `") + model + "' is no whole model number from 1 to 4: nothing done\n"));
    EXPECT_TRUE(has(r, "\n              Number of residues :     20"));
    EXPECT_TRUE(has(r, "  > MENU: *No* selction, make a selection first\n"));
    EXPECT_TRUE(has(r, "\n ** First read some RDCs \n"));
}

namespace {

// The lines of the pairs measured, as printed.
std::vector<std::string> PairLines(const std::string& out) {
    std::vector<std::string> lines;
    for (size_t at = out.find("   MDL "); at != std::string::npos; at = out.find("   MDL ", at + 1))
        lines.push_back(out.substr(at, out.find('\n', at) - at));
    return lines;
}

}  // namespace

// An atom is taken by every name the program prints for it (the restraints'
// HN and CYANA's QD1, the IUPAC HB2 of a listing, the models' 2HB) and
// measures as its models' name does; a name that selects no atom says so and
// fails the command, and pairs out of reach are said to be.
TEST(Evaluate, DistancesTakeEveryNameOfAnAtomAndSayWhyThereIsNone) {
    const struct {
        const char *name, *asHeld, *partner;
    } names[] = {
        {"HN", "H", "B:5 HG*"},   {"hn", "H", "B:5 HG"},    {"QD1", "HD1*", "B:3 HA"},
        {"QQD", "HD*", "B:3 HA"}, {"HB2", "2HB", "B:3 HA"},
    };
    for (const auto& n : names) {
        RunResult r = run(std::string("read pdb 1brv_two_chains.pdb\nevaluate distance 1 B:3 ") + n.name + " " +
                              n.partner + "\nevaluate distance 1 B:3 " + n.asHeld + " " + n.partner + "\nquit\n",
                          {"1brv_two_chains.pdb"});
        EXPECT_EQ(r.status, 0) << n.name << r.out;
        const std::vector<std::string> lines = PairLines(r.out);
        ASSERT_FALSE(lines.empty()) << n.name << r.out;
        ASSERT_EQ(lines.size() % 2, 0u) << n.name << r.out;
        const std::vector<std::string> first(lines.begin(), lines.begin() + lines.size() / 2);
        EXPECT_EQ(first, std::vector<std::string>(lines.begin() + lines.size() / 2, lines.end())) << n.name;
    }
    RunResult none = run("read pdb 1brv_two_chains.pdb\nevaluate distance 1 B:3 QG B:3 HA\n"
                         "evaluate distance 1 B:3 H B:5 HG lo 1.0\nquit\n",
                         {"1brv_two_chains.pdb"});
    EXPECT_EQ(none.status, 1) << none.out;
    EXPECT_TRUE(has(none, "  > ANY_DIST: ** no atom of the models chosen is `B:3 QG'\n")) << none.out;
    EXPECT_TRUE(has(none, "  > ANY_DIST: no atom of `B:3 H' lies within 1.00 of one of `B:5 HG'\n")) << none.out;
    EXPECT_FALSE(has(none, "9999.090")) << none.out;
    EXPECT_TRUE(has(none, "1 command failed, the first at line 2")) << none.out;
}
