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

// Without buried residues the tables hold their titles and, per model, an
// agreement of nothing counted; a reference outside the models ends the
// command.
TEST(BuriedRotamers, NoBuriedResiduesAndReferenceOutsideTheModels) {
    RunResult r = run("read pdb 6qf8_2models.pdb\nrotamer\nrotamer 3\n", {"6qf8_2models.pdb"});
    EXPECT_TRUE(has(r, "\n --- For Chi1\nMod \n  1     nan%\n  2     nan%\n")) << r.out;
    EXPECT_TRUE(has(r, "\n Summary   Mod     CHI1      CHI2  \n            1      nan%      nan%\n"));
    EXPECT_TRUE(has(r, "`3' names no model: models 1 to 2 are held"));
    EXPECT_TRUE(has(r, "1 command failed, the first at line 3 of the script"));
}
