#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "coords/sequence_reader.h"
#include "model/library.h"
#include "model/residues.h"
#include "model/state.h"
#include "support/keyboard.h"
#include "support/restraint_builders.h"

using namespace quillon;

namespace {

class SequenceReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        ClearLibrariesForTests();
        testing::internal::CaptureStdout();
        if (std::FILE* f = std::fopen((std::string(QUILLON_LIB_DIR) + "/Aminos.Lib").c_str(), "r")) {
            NUMaminos = GetResidueNames(f);
            std::fclose(f);
        }
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override { ClearLibrariesForTests(); }

    // Reads `text` as a sequence file, `start` answering the prompt; the
    // result, and what was printed in `out`.
    int read(const std::string& text, const std::string& start = "\n") {
        std::FILE* f = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), f);
        std::rewind(f);
        quillon_test::Keyboard keyboard(start);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int n = reading_sequence(f);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        std::fclose(f);
        return n;
    }

    // The working model's residues as "NAME number" words.
    static std::vector<std::string> residues() {
        std::vector<std::string> r;
        for (int i = 1; i <= MODELS[0].nres; ++i)
            r.push_back(MODELS[0].DIH[i].resName.str() + " " + std::to_string(MODELS[0].DIH[i].resNum));
        return r;
    }

    std::string out, err;
};

TEST_F(SequenceReaderTest, LayoutsOfThreeLetterNamesAndOneLetterCodes) {
    struct Case {
        const char* text;
        const char* start;
        std::vector<std::string> residues;
    };
    const Case cases[] = {
        {"ALA GLY SER\n", "\n", {"ALA 1", "GLY 2", "SER 3"}},
        {"ALA\nGLY\n\nSER\n", "5\n", {"ALA 5", "GLY 6", "SER 7"}},
        // A CYANA sequence file's numbers number its residues, gaps kept;
        // words of one or two letters are no names; comment lines are none.
        {"# dimer\nALA   12\nGL Y\nSER 13\n# second chain\nGLY 112\n", "\n", {"ALA 12", "SER 13", "GLY 112"}},
        // CYANA charged residues are the residues themselves; a residue
        // without a number follows the one before.
        {"ASP-  108\nARG+  109\nHIS+\nGLY\n", "\n", {"ASP 108", "ARG 109", "HIS 110", "GLY 111"}},
        // A nucleotide's name of one or two letters is a name where the
        // line numbers its residue or holds names only (the program's own
        // CYANA and three-letter forms of an RNA or a DNA); the chain of a
        // SEQRES line stays no name.
        {"  G   201\n DA   202\n", "\n", {"G 201", "DA 202"}},
        {"!SEQRES  A    3\n DG  DC  DT\n  G   A   U\n", "\n", {"DG 1", "DC 2", "DT 3", "G 4", "A 5", "U 6"}},
        {"SEQRES   1 A    2  ALA GLY\n", "\n", {"ALA 1", "GLY 2"}},
        // The last name counts without a final line end.
        {"ALA\tGLY SER", "\n", {"ALA 1", "GLY 2", "SER 3"}},
        {">sp|P0CG48 ubiquitin\nMQIF\n\nVKT\n", "\n", {"MET 1", "GLN 2", "ILE 3", "PHE 4", "VAL 5", "LYS 6", "THR 7"}},
        {";PIR header\nAG S\n", "10\n", {"ALA 10", "GLY 11", "SER 12"}},
        // Line 2 of a PIR entry describes it: no residues there.
        {">P1;1FKJ\nFKBP12 - rapamycin complex\nGVQV\nE*\n", "\n", {"GLY 1", "VAL 2", "GLN 3", "VAL 4", "GLU 5"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.text, c.start), static_cast<int>(c.residues.size())) << c.text << out;
        EXPECT_EQ(residues(), c.residues) << c.text;
        EXPECT_EQ(HaveSequence, 1);
        EXPECT_NE(out.find("residues have been read. Returning to menu \n"), std::string::npos);
    }
}

// The chains of the working model as "CHAIN:count" words.
std::vector<std::string> chainsHeld() {
    std::vector<std::string> chains;
    for (int k = 1; k <= MODELS[0].nchains; ++k)
        chains.push_back(MODELS[0].chains[k].chain.str() + ":" + std::to_string(MODELS[0].chains[k].nres));
    return chains;
}

// Each record of a FASTA or PIR file (and each chain of the program's own
// three-letter form) is a chain, named as its header names it, else by the
// first letter no record names; each is numbered from the starting number.
TEST_F(SequenceReaderTest, RecordsAreChainsNamedByTheirHeaders) {
    struct Case {
        const char* text;
        std::vector<std::string> chains;
        const char* said;
    };
    const Case cases[] = {
        {">A\nMQ\n>C\nAGS\n", {"A:2", "C:3"}, ""},
        // A header naming no chain takes a letter no other record names.
        {">sp|P0CG48|UBQ_HUMAN\nMQ\n>A\nG\n>chain C of 1abc\nGG\n", {"B:2", "A:1", "C:2"}, ""},
        {">101M:A|PDBID|CHAIN|SEQUENCE\nMV\n>101m_B mol:protein length:1\nL\n", {"A:2", "B:1"}, ""},
        // A record of several chains alike is each of them, the author's
        // code where one is given.
        {">1ABC_1|Chains A, B[auth D]|Protein|Homo sapiens\nMQ\n", {"A:2", "D:2"}, ""},
        {">P1;1abcA\nsequence:1abc\nMQ*\n>P1;1abcB\nstructure\nG*\n", {"A:2", "B:1"}, ""},
        {"!SEQRES  A    2\nALA GLY\n!SEQRES  B    1\nSER\n", {"A:2", "B:1"}, ""},
        // Comment lines and a header without residues begin no chain.
        {";comment\n>X\n>A\nMQ\n;more\nG\n", {"A:3"}, ""},
        {">A\nMQ\n>A\nG\n",
         {"A:2", "B:1"},
         "the record at line 3 names chain A, as an earlier record does: held as chain B"},
        {">1ABC:AAA\nMQ\n", {"A:2"}, "chain codes of several characters held as chains of one: AAA as A"},
    };
    for (const Case& c : cases) {
        ASSERT_GT(read(c.text, "5\n"), 0) << c.text << out;
        EXPECT_EQ(chainsHeld(), c.chains) << c.text;
        EXPECT_NE(out.find(c.said), std::string::npos) << c.text << out;
        for (int k = 1; k <= MODELS[0].nchains; ++k)
            EXPECT_EQ(MODELS[0].DIH[ResiduesOfChain(MODELS[0], k)[0]].resNum, 5) << c.text;
    }
    EXPECT_EQ(read(">A\nMQ\n>C\nAGS\n"), 5);
    EXPECT_NE(out.find("\n  > SEQ_rdr: chain A: 2 residues\n  > SEQ_rdr: chain C: 3 residues\n  > SEQ_rdr: 5 residues "
                       "have been read"),
              std::string::npos)
        << out;
}

// A second file replaces the sequence held; one that reads no residue, or
// stops part-way, leaves it as it was.
TEST_F(SequenceReaderTest, ASecondFileReplacesTheSequenceAndARefusedOneLeavesIt) {
    ASSERT_EQ(read(">A\nMQ\n>C\nAGS\n"), 5);
    ASSERT_EQ(read(">B\nGG\n"), 2);
    EXPECT_EQ(chainsHeld(), std::vector<std::string>{"B:2"});
    std::string tooMany = ">D\n";
    for (int i = 0; i < 101; ++i) tooMany += std::string(100, 'A') + "\n";
    for (const std::string& text : {std::string("# nothing\n"), tooMany}) {
        EXPECT_EQ(read(text), 0);
        EXPECT_EQ(chainsHeld(), std::vector<std::string>{"B:2"});
        EXPECT_EQ(residues(), (std::vector<std::string>{"GLY 1", "GLY 2"}));
    }
}

TEST_F(SequenceReaderTest, UnknownNamesWarnAndAreSkipped) {
    EXPECT_EQ(read("TRR     1\nTHR   101\nXYZ\n"), 1);
    EXPECT_NE(out.find("\n *warn* problem around line   1 with residue 'TRR' \n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n *warn* problem around line   3 with residue 'XYZ' \n"), std::string::npos);
    EXPECT_EQ(read(">x\nAbG\n"), 2);
    EXPECT_NE(out.find("\n *warn* problem around line   2 with residue 'b' \n"), std::string::npos) << out;
    EXPECT_EQ(residues(), (std::vector<std::string>{"ALA 1", "GLY 2"}));
}

TEST_F(SequenceReaderTest, ListsTwentyNamesALine) {
    std::string text;
    for (int i = 0; i < 21; ++i) text += "GLY\n";
    EXPECT_EQ(read(text), 21);
    std::string line = "  > SEQ_rdr: ";
    for (int i = 0; i < 20; ++i) line += "GLY ";
    EXPECT_NE(out.find(line + "\n  > SEQ_rdr: GLY \n  > SEQ_rdr: 21 residues have been read. Returning to menu \n"),
              std::string::npos)
        << out;
}

TEST_F(SequenceReaderTest, NothingReadLeavesTheSequenceUnknown) {
    EXPECT_EQ(read("# no residue here\n12 13\n"), 0);
    EXPECT_EQ(HaveSequence, 0);
}

// Numbers that no PDB file holds (or no int) are refused before anything
// changes; in batch mode the refused answer ends the read.
TEST_F(SequenceReaderTest, ResidueNumbersBeyondThePdbColumnsAreRefused) {
    Interactive = 0;
    EXPECT_EQ(read("ALA GLY\n"), 2);
    for (const char* start : {"2147483647\n", "-1000\n", "1e9\n", "x\n", "99999999999999999999\n"}) {
        EXPECT_EQ(read("SER\n", start), 0) << start;
        EXPECT_NE(out.find("is no residue number (-999 to 9999): nothing read"), std::string::npos) << out;
        EXPECT_EQ(residues(), (std::vector<std::string>{"ALA 1", "GLY 2"}));
    }
    EXPECT_EQ(read("ALA 1\nGLY 2147483647\n"), 0);
    EXPECT_NE(out.find("residue number 2147483647 at line 2 is beyond -999 to 9999: nothing read"), std::string::npos);
    EXPECT_EQ(read("GLY\n", "9999\n"), 1);
    EXPECT_EQ(residues(), std::vector<std::string>{"GLY 9999"});
}

TEST_F(SequenceReaderTest, StopsAtTenThousandResiduesHoweverFewLines) {
    std::string line;
    for (int i = 0; i < 1001; ++i) line += "ALA ";
    std::string text;
    for (int k = 0; k < 10; ++k) text += line + "\n";
    EXPECT_EQ(read(text), 0);
    EXPECT_NE(err.find(" >READ_sequence: *** Better check sequence file, too many residues \n"), std::string::npos);
    EXPECT_EQ(HaveSequence, 0);
}

TEST_F(SequenceReaderTest, RestraintsHeldTakeTheNewNames) {
    using quillon_test::RestraintAtom;
    NoeRecord& r = quillon_test::AppendDistanceRestraint({RestraintAtom("A", 1, "XXX", "HA")},
                                                         {RestraintAtom("A", 3, "XXX", "HN")}, 1.8f, 3.0f, 5.0f);
    r.atom1[0].resOrder = 1;
    r.atom2[0].resOrder = 3;
    EXPECT_EQ(read("ALA GLY SER\n"), 3);
    EXPECT_EQ(NOE[1].atom1[0].resName.str(), "ALA");
    EXPECT_EQ(NOE[1].atom2[0].resName.str(), "SER");
}

}  // namespace
