#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// Residues 1 to 3 (MET GLN ILE) of ubiquitin's first model as chain A, and
// the same residues, numbers and names again as chain B.
std::string twoChainsOfThreeResidues() {
    std::istringstream in(ReadFile(DataFile("6qf8_model1.pdb")));
    std::string chainA, chainB;
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 4, "ATOM") != 0 || std::stoi(line.substr(22, 4)) > 3) continue;
        chainA += line + "\n";
        line[21] = 'B';
        chainB += line + "\n";
    }
    return "MODEL        1\n" + chainA + "TER\n" + chainB + "ENDMDL\nEND\n";
}

}  // namespace

// A line flags the first residue of its number whose name is exactly the
// one given (chain B's ILE 3 stays unflagged; "gln" flags nothing); a list
// that does not open leaves the flags as they were; a file that cannot be
// written sends the tables to the screen.
TEST(BuriedRotamers, ListFlagsFirstExactMatchAndRefusedListKeepsFlags) {
    RunOptions options;
    options.texts = {{"two.pdb", twoChainsOfThreeResidues()}, {"b.lst", "3 ILE\n2 gln\n1 MET\n\n7\n"}};
    RunResult r = run("read pdb two.pdb\nread buried b.lst\nrotamer 1 first.txt\nread buried missing.lst\n"
                      "rotamer 1 second.txt\nrotamer 1 no/such/folder/r.txt\n",
                      {}, options);
    const std::string tables = r.file("first.txt");
    EXPECT_TRUE(has(tables, "\n --- For Chi1\nMod        1MET       3ILE\n  1 ")) << tables << r.out;
    EXPECT_TRUE(has(tables, "\n --- For Chi2\nMod        1MET       3ILE\n  1 "));
    EXPECT_TRUE(has(tables, "\n Summary   Mod     CHI1      CHI2  \n            1    100.0%    100.0%\n"));
    EXPECT_EQ(r.file("second.txt"), tables);
    EXPECT_TRUE(has(r, "   Menu(): Cannot open output file, check permissions, using screen\n"));
    EXPECT_TRUE(has(r, "\n --- For Chi1\nMod        1MET       3ILE\n"));
    EXPECT_TRUE(has(r, "2 commands failed, the first at line 4 of the script")) << r.out;
}

// Without a residue to tabulate the rotamer command refuses, no tables
// and no file written; a reference outside the models ends the command.
TEST(BuriedRotamers, NoBuriedResiduesAndReferenceOutsideTheModels) {
    RunResult r = run("read pdb 6qf8_2models.pdb\nrotamer\nrotamer 1 r.txt\nrotamer 3\n", {"6qf8_2models.pdb"});
    EXPECT_EQ(CountOf(r.out, "  > ROTAMER: ** no buried residue to tabulate (GLY and ALA are not): read a list first, "
                             "`read buried FILE'\n"),
              2)
        << r.out;
    EXPECT_FALSE(has(r, "For Chi1"));
    EXPECT_FALSE(has(r, "nan%"));
    EXPECT_FALSE(r.exists("r.txt"));
    EXPECT_TRUE(has(r, "`3' names no model: models 1 to 2 are held"));
    EXPECT_TRUE(has(r, "3 commands failed, the first at line 2 of the script"));
}

// A list whose lines end in carriage returns alone (an old Mac editor) gives
// every residue; an empty list, and one saved as UTF-16 text, give none:
// the read fails and the flags of the list read before stay.
TEST(BuriedRotamers, ListsOfAnyLineEndAndListsWithoutAResidue) {
    const std::string utf16("\xff\xfe"
                            "3\0 \0I\0L\0E\0\r\0\n\0"
                            "5\0 \0V\0A\0L\0\r\0\n\0",
                            30);
    RunOptions options;
    options.texts = {{"mac.lst", "3 ILE\r5 VAL\r1 MET\r"}, {"empty.lst", ""}, {"utf16.lst", utf16}};
    RunResult r = run("read pdb 6qf8_2models.pdb\nread buried mac.lst\nrotamer 1 mac.txt\nread buried empty.lst\n"
                      "read buried utf16.lst\nrotamer 1 kept.txt\n",
                      {"6qf8_2models.pdb"}, options);
    const std::string header = "\n --- For Chi1\nMod        1MET       3ILE       5VAL\n  1 ";
    EXPECT_TRUE(has(r.file("mac.txt"), header)) << r.file("mac.txt") << r.out;
    EXPECT_EQ(r.file("kept.txt"), r.file("mac.txt"));
    EXPECT_TRUE(has(r, "  > buried: ** `empty.lst' gives no residue (a number and a name a line): nothing flagged\n"));
    EXPECT_TRUE(has(r, "  > buried: ** `utf16.lst' gives no residue (a number and a name a line); it holds NUL bytes, "
                       "as UTF-16 text does: save it as plain text: nothing flagged\n"))
        << r.out;
    EXPECT_TRUE(has(r, "2 commands failed, the first at line 4 of the script")) << r.out;
}
