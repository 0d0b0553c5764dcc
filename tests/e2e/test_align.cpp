// The align command and PIR alignments read and written, in batch mode.
// The superposition itself is checked against numpy by
// tests/py/test_align_models.py.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// Two PIR entries: the template reads MKVLA and the target MK-LA, so the target has one gap at
// position 3 and four residues.
const char* const kPir = ">P1;template\n"
                         "structureX:tmpl:1:A:5:A::::\n"
                         "MKVLA*\n"
                         ">P1;target\n"
                         "sequence:target:::::::0.00: 0.00\n"
                         "MK-LA*\n";

}  // namespace

TEST(AlignFiles, PirAlignmentIsListedAndWrittenInFourColumns) {
    RunResult r = RunQuillon("read align pir model.ali\nwrite align x out.aln\nquit\n", WithText("model.ali", kPir));
    EXPECT_EQ(r.status, 0) << r.out;
    // Each row gives the template letter and number, then the target letter and number. The gap
    // opposite V3 shows as "*    *". Target numbers skip the gap, so L is 3 and A is 4.
    const std::string columns = "  M    1       M    1\n"
                                "  K    2       K    2\n"
                                "  V    3       *    *\n"
                                "  L    4       L    3\n"
                                "  A    5       A    4\n";
    EXPECT_TRUE(has(r, columns)) << r.out;
    EXPECT_EQ(r.file("out.aln"), columns);
}

TEST(AlignFiles, NothingHeldIsNothingWritten) {
    // The only entry holds nothing but the closing star, so no residue is read.
    RunResult r = RunQuillon("read align pir empty.ali\nwrite align x out.aln\nquit\n",
                             WithText("empty.ali", ">P1;x\nstructureX:x\n*\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "no aligned sequence in the file"));
    EXPECT_TRUE(has(r, "no alignment held"));
    EXPECT_FALSE(r.exists("out.aln"));
}

TEST(AlignFiles, LongSequencesAndCrowdedResiduesAreCutWithOneWarning) {
    // 10005 letters are five over the limit. Exactly 10000 A rows must be listed, and the warning
    // must appear once rather than once per extra letter.
    const std::string pir = "structure:long\n" + std::string(10005, 'A') + "*\nsequence:short\nAAA*\n";
    RunResult r = RunQuillon("read align pir long.ali\nquit\n", WithText("long.ali", pir));
    EXPECT_EQ(CountOf(r.out, "more than 10000 letters in a sequence"), 1);
    EXPECT_EQ(CountOf(r.out, "\n  A "), 10000);

    // Nine CA atoms in residue 3 (ILE) of both models pair in order: with the
    // seven other heavy atoms, sixteen pairs.
    std::ifstream in(DataFile("6qf8_model1.pdb"));
    std::string line, text;
    while (std::getline(in, line)) {
        text += line + "\n";
        // In PDB records, columns 23-26 hold the residue number and 13-16 the atom name. Each CA
        // line of residue 3 gains eight copies, nine in all.
        if (line.compare(0, 4, "ATOM") == 0 && line.substr(22, 4) == "   3" && line.substr(12, 4) == " CA ")
            for (int k = 0; k < 8; ++k) text += line + "\n";
    }
    RunResult crowded = RunQuillon("read pdb dup.pdb\nread pdb dup.pdb\nalign 1 2\nquit\n", WithText("dup.pdb", text));
    // Sixteen pairs is one over the limit, and the warning is given once.
    EXPECT_EQ(CountOf(crowded.out, "more than 15 atom pairs in residue 3: the rest are left out"), 1);
}

TEST(AlignCommand, ModelsThatAreNotHeldEndTheCommand) {
    // The file holds three models, so model 7 is refused before any sequences are listed.
    RunResult r = run("read pdb 1l2y_3models.pdb\nalign 1 7\nalign\nwhich\nquit\n", {"1l2y_3models.pdb"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "  > SELECT_mdl: `7' is no whole model number from 1 to 3: nothing done\n"));
    EXPECT_EQ(CountOf(r.out, "  > SELECT_mdl: ** Model should be between 1 - 3 \n"), 1);  // no models named
    EXPECT_FALSE(has(r, "Initial Sequences"));
}

TEST(AlignFiles, ALineWithANulByteRefusesTheFile) {
    const std::string pir = std::string(kPir) + std::string("\0MKV*\n", 6);
    RunResult r = RunQuillon("read align pir nul.ali\nwrite align x out.aln\nquit\n", WithText("nul.ali", pir));
    EXPECT_TRUE(has(r, "  > ReadAlignmentPir(): ** line 7 holds a NUL byte, no text: nothing kept\n")) << r.out;
    EXPECT_TRUE(has(r, "no alignment held"));
    EXPECT_EQ(r.status, 1);
}
