/*
 * Tests the PDB coordinate writer by building small models in the global MODELS table, running
 * write_coords_pdb into a temporary file and checking the text it writes. buildWithProperties
 * prepares a model the way the reader would. writeModel passes the model through the global
 * key_model before calling the writer, so a slot must be built before it is written. Two helpers
 * pick lines out of the output by record prefix or by the atom-name columns. With them the tests
 * check atom order, TER and serial numbering, HETATM metals, title and SEQRES lines, SSBOND,
 * energy remarks, atom subsets, header dumping and axis pseudo-atoms. All state is global, so
 * SetUp resets the file name and the header, sequence and all-model flags before every test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "coords/pdb_writer.h"
#include "model/residues.h"
#include "model/state.h"
#include "support/residue_library.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

// Fixture whose defaults every test starts from; the file name set here reappears upper-cased in
// the title remark of the all-model test.
class PdbWriter : public quillon_test::ResidueLibraryTest {
protected:
    void SetUp() override {
        ResidueLibraryTest::SetUp();
        NoF_crd = "ens.pdb";
        WriteSequence = 0;
        WriteModelHeader = 1;
        flagall = 0;
    }
};

// Builds model `slot` as the PDB reader leaves it: record names in their
// six columns; class, type and element from the names.
void buildWithProperties(int slot, const std::vector<AtomLine>& atoms) {
    BuildModel(slot, atoms);
    for (int i = 1; i <= MODELS[slot].natoms; ++i) {
        PooledStr<7>& record = MODELS[slot].PDB[i].recordName;
        // Pads or cuts to exactly six characters, so "ATOM" becomes "ATOM  ", the form the metal
        // test expects to survive writing.
        record = (record.str() + "      ").substr(0, 6);
    }
    // SetAtomProperties may print; the captured text is thrown away so test output stays quiet.
    testing::internal::CaptureStdout();
    SetAtomProperties(slot);
    testing::internal::GetCapturedStdout();
}

// What write_coords_pdb writes for model `model` in `mode`.
std::string writeModel(int model, int mode = 0) {
    // The writer takes no model argument, so the model is chosen through key_model.
    key_model = model;
    std::FILE* f = std::tmpfile();
    write_coords_pdb(f, mode);
    std::string text;
    // The writer leaves the file position at the end; rewinding is needed before reading the text
    // back.
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

// Plain prefix match on whole lines, so a prefix such as "END" also catches longer records that
// begin with it.
std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

// Atom names (columns 13-16) of the ATOM and HETATM lines, in output order.
std::vector<std::string> writtenNames(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.compare(0, 4, "ATOM") == 0 || l.compare(0, 6, "HETATM") == 0) names.push_back(l.substr(12, 4));
    return names;
}

}  // namespace

// Expected order is CA N C O, then side-chain heavy atoms, then hydrogens. Backbone atoms keep
// their read order, and ALA's 3HB and 1HB stay in read order too.
TEST_F(PdbWriter, BackboneFirstThenSideChainHeavyAtomsThenHydrogens) {
    buildWithProperties(1, {{"ATOM", " HB2 ", "SER", "A", 5},
                            {"ATOM", " CB  ", "SER", "A", 5},
                            {"ATOM", " CA  ", "SER", "A", 5},
                            {"ATOM", " N   ", "SER", "A", 5},
                            {"ATOM", " C   ", "SER", "A", 5},
                            {"ATOM", " O   ", "SER", "A", 5},
                            {"ATOM", " HA  ", "SER", "A", 5},
                            {"ATOM", " H   ", "SER", "A", 5},
                            {"ATOM", " OG  ", "SER", "A", 5},
                            {"ATOM", " CA  ", "ALA", "A", 6},
                            {"ATOM", " N   ", "ALA", "A", 6},
                            {"ATOM", "3HB  ", "ALA", "A", 6},
                            {"ATOM", "1HB  ", "ALA", "A", 6},
                            {"ATOM", " CB  ", "ALA", "A", 6}});
    const std::string out = writeModel(1);
    EXPECT_EQ(writtenNames(out), (std::vector<std::string>{" CA ", " N  ", " C  ", " O  ", " CB ", " OG ", " H  ",
                                                           " HA ", " HB2", " CA ", " N  ", " CB ", "3HB ", "1HB "}));
    // Serials count the written lines; the fields sit in their PDB columns.
    const auto atoms = linesStarting(out, "ATOM");
    // Serial 1 goes to CA, the first atom written, although it was read third; atoms given without
    // coordinates print 0.000.
    EXPECT_EQ(atoms[0], "ATOM      1  CA  SER A   5       0.000   0.000   0.000  0.00  0.00           C ");
    // The TER serial is 15, one past the 14 atoms written, and it carries the last residue's name,
    // chain and number.
    EXPECT_EQ(linesStarting(out, "TER"), (std::vector<std::string>{"TER      15      ALA A   6"}));
}

TEST_F(PdbWriter, NucleicResidueKeepsItsOrderAndNamesAsRead) {
    buildWithProperties(1, {{"ATOM", " C4' ", " DA", "A", 1},
                            {"ATOM", " P   ", " DA", "A", 1},
                            {"ATOM", " N9  ", " DA", "A", 1},
                            {"ATOM", "1H2' ", " DA", "A", 1}});
    MODELS[1].PDB[4].atomName = "2H2' ";  // renamed after reading: the name as read is printed
    EXPECT_EQ(writtenNames(writeModel(1)), (std::vector<std::string>{" C4'", " P  ", " N9 ", "1H2'"}));
}

TEST_F(PdbWriter, ChainChangeWritesTerBetweenChainsAndAtTheEnd) {
    buildWithProperties(1, {{"ATOM", " N   ", "GLY", "A", 1},
                            {"ATOM", " CA  ", "GLY", "A", 1},
                            {"ATOM", " N   ", "GLY", "B", 1},
                            {"ATOM", " CA  ", "GLY", "B", 1}});
    MODELS[1].PDB[3].resNum = MODELS[1].PDB[4].resNum = 2;  // chain B numbered on, as the reader leaves it
    MODELS[1].DIH[2].resNum = 2;
    const std::string out = writeModel(1);
    const auto ter = linesStarting(out, "TER");
    ASSERT_EQ(ter.size(), 2u);
    // TER takes a serial of its own. Two atoms, TER 3, two atoms at 4 and 5, then the closing TER
    // at 6.
    EXPECT_EQ(ter[0], "TER       3      GLY A   1");
    EXPECT_EQ(ter[1], "TER       6      GLY B   2");
    const auto atoms = linesStarting(out, "ATOM");
    EXPECT_EQ(atoms[2].substr(6, 5), "    4");
    EXPECT_EQ(atoms[2][21], 'B');
}

// Mode 6 writes no MODEL or ENDMDL and sets each atom's chain letter from the model number, so
// model 2 gets B.
TEST_F(PdbWriter, RasMolLayoutLettersChainsByModelAndLeavesTheModelAsRead) {
    const std::vector<AtomLine> residue = {{"ATOM", " N   ", "GLY", "A", 1}, {"ATOM", " CA  ", "GLY", "A", 1}};
    buildWithProperties(1, residue);
    buildWithProperties(2, residue);
    // temporalcount is reset before each mode-6 write, so the repeat at the end of this test must
    // match the first write exactly.
    temporalcount = 0;
    const std::string out = writeModel(2, 6);
    EXPECT_TRUE(linesStarting(out, "MODEL").empty());
    EXPECT_TRUE(linesStarting(out, "ENDMDL").empty());
    const auto ter = linesStarting(out, "TER");
    ASSERT_EQ(ter.size(), 2u);  // the letter differs from atom 1's chain at the start, and the closing one
    for (const std::string& l : linesStarting(out, "ATOM")) EXPECT_EQ(l[21], 'B') << l;
    // The letter is only written out; the model's own chain stays as read.
    EXPECT_EQ(MODELS[2].PDB[1].chain.str(), "A");
    temporalcount = 0;
    EXPECT_EQ(writeModel(2, 6), out);
    // Model numbers past the 52 letters start again at A.
    key_model = 2;
    // The table is grown so that slot 53 exists; 53 is one past the 52 letters, so the letter
    // wraps back to A.
    MODELS.resize(60);
    total_models = 58;
    buildWithProperties(53, residue);
    temporalcount = 0;
    for (const std::string& l : linesStarting(writeModel(53, 6), "ATOM")) EXPECT_EQ(l[21], 'A') << l;
}

// Atoms 3 to 122 are marked as metals after building. Each comes out as HETATM with the element as
// residue name, after the closing TER.
TEST_F(PdbWriter, MetalsFollowTheClosingTerAsHetatmAndStayInTheModel) {
    std::vector<AtomLine> atoms = {{"ATOM", " N   ", "CYS", "A", 45}, {"ATOM", " CA  ", "CYS", "A", 45}};
    // More metal lines than an old fixed table of 99 held: none is lost.
    for (int k = 0; k < 120; ++k) atoms.push_back({"ATOM", " ZN  ", "CYS", "A", 45, 1.5f, 2.0f, -3.25f});
    buildWithProperties(1, atoms);
    for (int i = 3; i <= MODELS[1].natoms; ++i) {
        MODELS[1].PDB[i].atomType = "metal";
        MODELS[1].PDB[i].element = "ZN";
    }
    const std::string out = writeModel(1);
    const auto het = linesStarting(out, "HETATM");
    ASSERT_EQ(het.size(), 120u);
    EXPECT_EQ(het[0], "HETATM    4  ZN  ZN  A 245       1.500   2.000  -3.250  0.00  0.00          ZN ");
    // The TER takes serial 3, so the 120 HETATM lines run from 4 to 123.
    EXPECT_LT(out.find("TER       3"), out.find("HETATM"));
    EXPECT_EQ(het.back().substr(6, 5), "  123");
    // Writing leaves the record name and residue name in the model unchanged, and a second write
    // gives identical text.
    EXPECT_EQ(MODELS[1].PDB[3].recordName.str(), "ATOM  ");
    EXPECT_EQ(MODELS[1].PDB[3].resName.str(), "CYS");
    EXPECT_EQ(writeModel(1), out);
}

// The 27 residues split 13 to a SEQRES line, giving 13, 13 and 1, so three lines.
TEST_F(PdbWriter, TitleAndSequenceOnlyWithTheFirstModelOfAnAllModelFile) {
    std::vector<AtomLine> atoms;
    for (int r = 1; r <= 27; ++r) atoms.push_back({"ATOM", " CA  ", "ALA", "A", r});
    buildWithProperties(1, atoms);
    buildWithProperties(2, atoms);
    for (int slot : {1, 2}) {
        MODELS[slot].nchains = 1;
        MODELS[slot].chains[1].chain = "A";
        MODELS[slot].chains[1].nres = 27;
    }
    WriteSequence = 1;
    flagall = 1;
    // Mode 7 with flagall set puts the title remark and SEQRES only before model 1. Model 2 starts
    // directly with its MODEL record.
    const std::string first = writeModel(1, 7);
    EXPECT_EQ(first.compare(0, 8, "REMARK  "), 0);
    EXPECT_NE(first.find("REMARK   Quillon --  PDB COORDINATES FOR ENS.PDB, 2 MODEL/S  ENS.PDB  \n"),
              std::string::npos);
    const auto seqres = linesStarting(first, "SEQRES");
    ASSERT_EQ(seqres.size(), 3u);
    EXPECT_EQ(seqres[0].substr(0, 20), "SEQRES   1 A   27  A");
    EXPECT_EQ(seqres[1].substr(0, 10), "SEQRES   2");
    EXPECT_EQ(seqres[2], "SEQRES   3 A   27  ALA ");
    // A full SEQRES line is a 19-character lead plus 13 four-character residue fields, 71
    // characters.
    EXPECT_EQ(seqres[0].size(), 19u + 13 * 4);
    const std::string second = writeModel(2, 7);
    EXPECT_EQ(second.compare(0, 15, "MODEL        2\n"), 0);
    EXPECT_EQ(second.find("SEQRES"), std::string::npos);
}

// SSBOND lines name each residue by finding the written residue with that number, so 173 and 186
// both print as CYS.
TEST_F(PdbWriter, SingleModelWritesSsbondBlockWithNamesByResidueNumber) {
    buildWithProperties(1, {{"ATOM", " CA  ", "CYS", "A", 173},
                            {"ATOM", " CA  ", "GLY", "A", 174},
                            {"ATOM", " CA  ", "CYS", "A", 186}});
    WriteSSinfo = 1;
    disulfide_bonds = 2;
    // Entry 0 is left unused; pairs are read from index 1 up to disulfide_bonds.
    infodisu.assign(3, DisulfidePair());
    infodisu[1].residue1.resNum = 173;
    infodisu[1].residue2.resNum = 186;
    infodisu[2].residue1.resNum = 186;
    infodisu[2].residue2.resNum = 173;
    const std::string out = writeModel(1);
    // The SSBOND block follows a blank line and comes before the MODEL record of a single-model
    // write. With flagall in mode 7 it is absent.
    EXPECT_NE(out.find("\n\nSSBOND   1 CYS    173    CYS    186\nSSBOND   2 CYS    186    CYS    173\nMODEL"),
              std::string::npos)
        << out;
    flagall = 1;
    EXPECT_EQ(writeModel(1, 7).find("SSBOND"), std::string::npos);
}

TEST_F(PdbWriter, EnergyLineOnlyForModelsWithAnEnergy) {
    buildWithProperties(1, {{"ATOM", " CA  ", "GLY", "A", 1}});
    // Remarks are copied up to the "STOP" entry. With no energy set, no MDL/CONF line is written.
    MODELS[1].remarks = {"REMARK own line\n", "STOP"};
    EXPECT_EQ(writeModel(1).find("REMARK MDL/CONF"), std::string::npos);
    MODELS[1].energy = -123.5f;
    MODELS[1].energyRst = 4.25f;
    MODELS[1].modelNumber = 7;
    const std::string out = writeModel(1);
    // The MDL/CONF line shows modelNumber 7, while the MODEL record shows the slot, 1.
    EXPECT_NE(out.find(
                  "MODEL        1\nREMARK own line\nREMARK MDL/CONF     7  E:   -123.500 Erst:   4.250 Ehb:   0.000\n"),
              std::string::npos)
        << out;
}

// When selection is on and the model itself is unselected, only its selected atoms are written,
// with no MODEL, TER or ENDMDL records.
TEST_F(PdbWriter, UnselectedModelGivesItsSelectedAtomsWithoutModelRecords) {
    buildWithProperties(1, {{"ATOM", " N   ", "GLY", "A", 1}, {"ATOM", " CA  ", "GLY", "A", 1}});
    SELECTED = 1;
    MODELS[1].selected = 0;
    MODELS[1].PDB[2].selected = 1;
    const std::string out = writeModel(1);
    EXPECT_TRUE(linesStarting(out, "MODEL").empty());
    EXPECT_TRUE(linesStarting(out, "TER").empty());
    EXPECT_TRUE(linesStarting(out, "ENDMDL").empty());
    EXPECT_EQ(writtenNames(out), (std::vector<std::string>{" CA "}));
}

TEST_F(PdbWriter, AtomSubsets) {
    buildWithProperties(1, {{"ATOM", " N   ", "SER", "A", 1},
                            {"ATOM", " CA  ", "SER", "A", 1},
                            {"ATOM", " CB  ", "SER", "A", 1},
                            {"ATOM", " HA  ", "SER", "A", 1}});
    struct Case {
        unsigned char backbone, heavy;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {0, 0, {" N  ", " CA ", " CB ", " HA "}},
        {1, 0, {" N  ", " CA "}},
        {0, 1, {" N  ", " CA ", " CB "}},
    };
    // BACKBONE keeps only N and CA. HEAVY drops the hydrogen HA but keeps CB.
    for (const Case& c : cases) {
        BACKBONE = c.backbone;
        HEAVY = c.heavy;
        EXPECT_EQ(writtenNames(writeModel(1)), c.names) << int(c.backbone) << int(c.heavy);
    }
}

TEST_F(PdbWriter, ModelWithoutAtomsWritesNothing) {
    buildWithProperties(1, {});
    testing::internal::CaptureStdout();
    EXPECT_EQ(writeModel(1), "");
    // An empty model writes nothing to the file and prints this message to stdout instead.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "  > WRITE_coords_pdb: ** No molecule read ** ");
}

TEST_F(PdbWriter, HeaderLinesFromTheFirstUpToStop) {
    // Entries are written up to "STOP", and only while WriteHeader is set; the second call adds
    // nothing.
    HeaderPdb = {"REMARK   1 first\n", "REMARK   2 second\n", "STOP", "REMARK after stop\n"};
    WriteHeader = 1;
    std::FILE* f = std::tmpfile();
    DumpHeader(f);
    WriteHeader = 0;
    DumpHeader(f);
    std::rewind(f);
    char buf[200] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n), "REMARK   1 first\nREMARK   2 second\n");
}

TEST_F(PdbWriter, AlignmentAxesInBothNamings) {
    buildWithProperties(1, {{"ATOM", " CA  ", "GLY", "A", 1}});
    ModelRecord& m = MODELS[1];
    m.naxes = 2;
    for (int j = 1; j <= 2; ++j)
        for (int p = 0; p < 4; ++p) m.axes[j].points[p][0] = static_cast<float>(10 * j + p);
    auto axes = [](const char* naming) {
        std::FILE* f = std::tmpfile();
        WriteRDCaxis(1, naming, f);
        std::rewind(f);
        std::string text;
        for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
        std::fclose(f);
        return text;
    };
    const std::string cya = axes("cya");
    const auto lines = linesStarting(cya, "ATOM");
    // Two axes of four points give eight lines; serials start at 9900 and residue numbers at 900,
    // one per axis.
    ASSERT_EQ(lines.size(), 8u);
    // The first line carries 11.000, the x of point 1 of axis 1. The fourth line, serial 9903, is
    // the AO atom.
    EXPECT_EQ(lines[0], "ATOM   9900  AX  ORI   900      11.000   0.000   0.000  1.00  0.00");
    EXPECT_EQ(lines[3].substr(6, 20), " 9903  AO  ORI   900");
    EXPECT_EQ(lines[7].substr(6, 20), " 9907  AO  ORI   901");
    EXPECT_EQ(linesStarting(cya, "END").size(), 2u);
    // The CNS naming uses atom name X and residue name ANI. The unknown naming "pdb" writes
    // nothing, and its stdout is discarded.
    EXPECT_EQ(linesStarting(axes("CNS"), "ATOM")[0].substr(12, 8), " X   ANI");
    testing::internal::CaptureStdout();
    EXPECT_EQ(axes("pdb"), "");
    testing::internal::GetCapturedStdout();
}
