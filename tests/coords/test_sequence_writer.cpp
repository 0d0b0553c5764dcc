// The sequence writers on models built in memory: the CONGEN card with and
// without disulfides, the DISMAN lines, and the chain forms of WriteSeqs on
// one and two chains.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "coords/sequence_writer.h"
#include "model/state.h"
#include "support/tiny_model.h"
#include "support/written_text.h"

using namespace quillon;
using namespace quillon_test;

namespace {

class SequenceWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
    void TearDown() override { ResetAllStateForTests(); }

    // Model 1 of chains of `counts` residues each (ALA, GLY, ALA ...),
    // numbered from 1 in each chain, with their codes and full names.
    // Each chain numbered from `first` (1 unless given).
    static void buildChains(const std::vector<std::pair<std::string, int>>& chains, std::vector<int> firsts = {}) {
        std::vector<AtomLine> atoms;
        for (size_t c = 0; c < chains.size(); ++c) {
            const int first = c < firsts.size() ? firsts[c] : 1;
            for (int n = 1; n <= chains[c].second; ++n)
                atoms.push_back({"ATOM", " CA  ", n % 2 ? "ALA" : "GLY", chains[c].first, first + n - 1});
        }
        BuildModel(1, atoms);
        for (int i = 1; i <= MODELS[1].nres; ++i) {
            DihedralRecord& r = MODELS[1].DIH[i];
            const bool ala = r.resName == "ALA";
            r.oneLetter = ala ? "A" : "G";
            r.fullName = ala ? "ALANINE" : "GLYCINE";
        }
    }

    static std::string card(const char* format, const char* style) {
        return WrittenText([&](std::FILE* f) { write_sequence(f, format, style); });
    }
    static std::string seqs(SequenceForm form) {
        return WrittenText([&](std::FILE* f) { WriteSeqs(f, MODELS[1], form); });
    }
};

std::string Repeated(const std::string& text, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += text;
    return s;
}

}  // namespace

// The card numbers its residues 1 to n, and its disulfides alike: chain A
// numbered from 101 here.
TEST_F(SequenceWriterTest, CongenCardWithAndWithoutDisulfides) {
    buildChains({{"A", 26}}, {101});
    NoF_seq = "t.seq";
    const std::string names = Repeated("ALA  GLY  ", 6) + "ALA  ";
    const std::string head = "\n ==== SEQUENCE DATA FOR  `T.SEQ' === \n*\n   26\n" + names + "\n" +
                             Repeated("GLY  ALA  ", 6) + "GLY  " + "\n";
    EXPECT_EQ(card("congen", "three"), head + "\n! DISULFIDE: ** NO INFO FOR DISULFIDES IN FILE \n\n");
    infodisu.resize(4);
    const int pairs[][2] = {{103, 120}, {112, 126}, {105, 140}};  // the last names no residue held
    for (int p = 1; p <= 3; ++p) {
        infodisu[p].residue1.resNum = pairs[p - 1][0];
        infodisu[p].residue2.resNum = pairs[p - 1][1];
        infodisu[p].residue1.chain = infodisu[p].residue2.chain = "A";
    }
    disulfide_bonds = 3;
    EXPECT_EQ(card("CONGEN", "three"), head + "\nDISULFIDE\n    2\n    3   20 \n   12   26 \n\n");
}

TEST_F(SequenceWriterTest, DismanLinesInEachStyle) {
    buildChains({{"A", 4}});
    EXPECT_EQ(card("disman", "three"), "ALA \nGLY \nALA \nGLY \n");
    EXPECT_EQ(card("dis", "full"), "ALANINE\nGLYCINE\nALANINE\nGLYCINE\n");
    EXPECT_EQ(card("disman", "one"), "AGAG\n");
    EXPECT_EQ(card("disman", "xx"), "");
    EXPECT_EQ(card("foo", "three"), "");
    ResetAllStateForTests();
    testing::internal::CaptureStdout();
    write_sequence(stdout, "congen", "three");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n  > WRITE_sequence: ** No data about sequence to write ** \n");
}

TEST_F(SequenceWriterTest, ChainFormsBreakTheirLinesWhereTheFormSays) {
    struct Case {
        int residues;
        SequenceForm form;
        std::vector<size_t> lineLengths;  // of the lines written, line ends left out
    } cases[] = {
        {25, SequenceForm::Seqres, {15, 40, 40, 20}},  // the header, then 10, 10 and 5 names
        {12, SequenceForm::Asdp, {55, 55, 22}},        // 5, 5 and 2 fields
        {150, SequenceForm::Pir, {15, 28, 2 + 70 + 6, 2 + 70 + 6, 2 + 10 + 1 + 1}},
        {76, SequenceForm::Fasta, {25, 76}},
    };
    for (const Case& c : cases) {
        ResetAllStateForTests();
        buildChains({{"A", c.residues}});
        const std::string text = seqs(c.form);
        std::vector<size_t> lengths;
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            lengths.push_back(end - at);
        EXPECT_EQ(lengths, c.lineLengths) << static_cast<int>(c.form) << "\n" << text;
    }
}

// A dimer whose second chain the model numbers past the offset (201-210)
// is written with its own numbers, not moved once more.
TEST_F(SequenceWriterTest, DyanaKeepsNumbersAlreadyPastTheOffset) {
    buildChains({{"A", 10}, {"B", 10}}, {1, 201});
    CyanaOffset = 200;
    const std::string dyana = seqs(SequenceForm::Dyana);
    EXPECT_NE(dyana.find("GLY    10\nALA   201\n"), std::string::npos) << dyana;
    EXPECT_EQ(dyana.substr(dyana.size() - 10), "GLY   210\n");
}

TEST_F(SequenceWriterTest, EachChainIsWrittenWithItsOwnResidues) {
    buildChains({{"A", 10}, {"B", 10}});
    CyanaOffset = 1000;
    const std::string dyana = seqs(SequenceForm::Dyana);
    EXPECT_EQ(dyana.substr(0, 20), "ALA     1\nGLY     2\n");
    EXPECT_NE(dyana.find("ALA  1001\nGLY  1002\n"), std::string::npos) << dyana;
    EXPECT_EQ(dyana.substr(dyana.size() - 10), "GLY  1010\n");
    const std::string pir = seqs(SequenceForm::Pir);
    EXPECT_EQ(pir, Repeated(">P1;XXXX_XXXXX \nSEQUENCE PRODUCED BY QUILLON\n  AGAGAGAGAG *\n", 2));
    EXPECT_EQ(seqs(SequenceForm::Fasta), Repeated(">Name zqv, , 10 residues|\nAGAGAGAGAG\n", 2));
    EXPECT_EQ(seqs(SequenceForm::Seqres).substr(0, 16), "!SEQRES  A   10\n");
    EXPECT_NE(seqs(SequenceForm::Seqres).find("!SEQRES  B   10\n"), std::string::npos);
}
