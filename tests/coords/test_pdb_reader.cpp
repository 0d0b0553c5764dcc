/*
 * Tests read_coords_pdb on real ensembles and on hand-built PDB texts. They check what lands in
 * the global MODELS table, counters such as total_models, AverageModel and key_model, the header
 * and disulfide lists, and the messages printed. Each test starts with the libraries cleared, the
 * state reset and the PDB keywords loaded. read() writes the text to a temporary file, names it
 * "test.pdb" through NoF_crd, and captures stdout around the call. The refusal tests first read
 * pdb1brv.ent, then check that a refused file leaves its models, header and disulfides untouched.
 * RepeatedModelsTest also loads the libraries and compares a full dump of every model between two
 * reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "coords/model_builder.h"
#include "coords/pdb_reader.h"
#include "model/geometry.h"
#include "model/pdb_records.h"
#include "core/failure.h"
#include "model/library.h"
#include "model/state.h"
#include "support/e2e.h"
#include "support/pdb_fixture.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::CountOf;
using quillon_test::DataFile;
using quillon_test::StdinFrom;

namespace {

class PdbReaderTest : public ::testing::Test {
protected:
    // The keywords are loaded after the reset. Every test below that resets again reloads them in
    // that same order.
    void SetUp() override {
        ClearLibrariesForTests();
        ResetAllStateForTests();
        quillon_test::LoadPdbKeywordsForTests();
    }
    // Clearing the libraries here keeps the libraries loaded by RepeatedModelsTest from reaching
    // the next test.
    void TearDown() override { ClearLibrariesForTests(); }

    // Reads a PDB text as `read pdb` does (choice "all" unless given) and
    // returns what the reader printed.
    static std::string read(const std::string& text, const char* choice = "all") {
        // std::tmpfile gives an unnamed file that is removed on fclose. The rewind puts the reader
        // at the first byte of what was just written.
        std::FILE* f = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), f);
        std::rewind(f);
        // The reader prints this name in its messages and stores it as each model's family, which
        // is why the expected outputs say `test.pdb'.
        NoF_crd = "test.pdb";
        testing::internal::CaptureStdout();
        read_coords_pdb(f, choice);
        std::fclose(f);
        return testing::internal::GetCapturedStdout();
    }

    static std::string readData(const std::string& name, const char* choice = "all") {
        return read(quillon_test::ReadFile(DataFile(name)), choice);
    }

    static std::string sequenceOf(int model) {
        std::string s;
        for (int r = 1; r <= MODELS[model].nres; ++r) s += MODELS[model].DIH[r].resName.str() + " ";
        return s;
    }
};

bool has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

// Two residues of one chain: the smallest real-looking model.
std::string smallModel(char chain = 'A', int first = 1) {
    // Four atoms in all: N and CA of ALA at residue first, and N and CA of GLY at first+1. Each
    // sits at x = its serial, y = 2, z = 3.
    return AtomLine(1, " N  ", "ALA", chain, first, 1, 2, 3) + AtomLine(2, " CA ", "ALA", chain, first, 2, 2, 3) +
           AtomLine(3, " N  ", "GLY", chain, first + 1, 3, 2, 3) +
           AtomLine(4, " CA ", "GLY", chain, first + 1, 4, 2, 3);
}

}  // namespace

TEST_F(PdbReaderTest, RealEnsemblesReadWithTheirModelsAtomsAndResidues) {
    struct Case {
        const char* file;
        int models, atoms, residues, chains;
        const char* firstResidues;
    } cases[] = {
        {"pdb1brv.ent", 48, 262, 19, 1, "VAL PRO CYS SER "},
        {"6qeu_2models.pdb", 2, 1270, 82, 1, "LEU PRO ARG ASP "},
        {"6qf8_2models.pdb", 2, 1231, 76, 1, "MET GLN ILE PHE "},
        {"1l2y_3models.pdb", 3, 304, 20, 1, "ASN LEU TYR ILE "},
        {"6px8_2models.pdb", 2, 569, 37, 1, "GLY ILE THR CYS "},
        {"1gya_2models.pdb", 2, 1976, 114, 2, "LYS GLU ILE THR "},
        {"2hm9.pdb", 1, 2604, 163, 1, "THR ALA PHE LEU "},  // the ligand's blank chain reads as A
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ResetAllStateForTests();
        quillon_test::LoadPdbKeywordsForTests();
        std::string out = readData(c.file);
        ASSERT_EQ(total_models, c.models);
        // For 48 models, AverageModel is 49, one slot past the last model, and key_model is 48.
        EXPECT_EQ(AverageModel, c.models + 1);
        EXPECT_EQ(key_model, c.models);
        // The "Reading *all* models" line is printed only for files of more than one model.
        EXPECT_EQ(has(out, "Reading *all* models (" + std::to_string(c.models) + ") in file"), c.models > 1);
        for (int m = 1; m <= c.models; ++m) {
            EXPECT_EQ(MODELS[m].natoms, c.atoms) << "model " << m;
            EXPECT_EQ(MODELS[m].nres, c.residues) << "model " << m;
            EXPECT_EQ(MODELS[m].nchains, c.chains) << "model " << m;
        }
        EXPECT_EQ(sequenceOf(1).substr(0, 16), c.firstResidues);
        // Comparing the first and the last model checks that every model of the ensemble has the
        // same sequence.
        EXPECT_EQ(sequenceOf(1), sequenceOf(c.models));
        EXPECT_EQ(HaveSequence, 1);
    }
}

TEST_F(PdbReaderTest, AtomFieldsAndTheStoredLine) {
    readData("pdb1brv.ent");
    const ModelRecord& m = MODELS[2];
    EXPECT_EQ(m.modelNumber, 2);
    EXPECT_EQ(m.family, "test.pdb");
    const PDBRecord& a = m.PDB[1];
    EXPECT_EQ(a.recordName, "ATOM  ");
    EXPECT_EQ(a.atomName, " N   ");
    EXPECT_EQ(a.atomNameRead, " N   ");
    EXPECT_EQ(a.resName, "VAL");
    EXPECT_EQ(a.chain, "A");
    EXPECT_EQ(a.resNum, 171);
    EXPECT_EQ(a.resIndex, 1);
    EXPECT_EQ(a.serial, 1);
    // The atom key is 100 × residue number plus the atom's place in its residue, counted from 0.
    // Residue 171 gives 17100 for its first atom and 17101 for its second.
    EXPECT_EQ(a.atomKey, 1 + 171 * 100 - 1);
    EXPECT_EQ(m.PDB[2].atomKey, 2 + 171 * 100 - 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a.xyz[k], a.xyzRead[k]);
        EXPECT_EQ(a.xyz[k], a.xyzWork[k]);
    }
    // The stored line: residue order in columns 22-26, residue number in 81-85;
    // the line written, the chain and residue number and the coordinates the
    // atom has, whichever model's buffer holds the line.
    EXPECT_EQ(m.atomLine[1].substr(21, 5), "    1");
    std::string line;
    ASSERT_EQ(CurrentAtomLine(m, 1, line), PdbField::None);
    const std::string_view text = line;
    // Eighty columns of PDB text, plus the five columns of the residue number read.
    ASSERT_EQ(text.size(), 85u);
    EXPECT_EQ(text.substr(21, 5), "A 171");
    EXPECT_EQ(text.substr(80, 5), "  171");
    EXPECT_EQ(text.substr(0, 21), "ATOM      1  N   VAL ");
    EXPECT_EQ(text.substr(26, 54), "       4.901   0.542   3.705  1.00  0.00           N  ");
    EXPECT_EQ(m.DIH[1].resName, "VAL");
    EXPECT_EQ(m.DIH[1].natoms, 16);
    // The DIH slot just past the last residue is marked not present and ends the residue list.
    EXPECT_EQ(m.DIH[m.nres + 1].present, false);
    EXPECT_EQ(m.firstResNum, 171);
    EXPECT_EQ(m.lastResNum, 189);
    // Residues 171 to 189 of a single chain make 19 residues.
    EXPECT_EQ(numero_de_residuos, 19);
    EXPECT_EQ(SeqRes[1], "VAL");
}

TEST_F(PdbReaderTest, HeaderRemarksAndDisulfidesAreKept) {
    readData("pdb1brv.ent");
    ASSERT_GT(HeaderPdb.size(), 2u);
    // The header list ends with a "STOP" entry, and each kept line keeps its '\n'.
    EXPECT_EQ(HeaderPdb.back(), "STOP");
    EXPECT_EQ(HeaderPdb.front().compare(0, 10, "REMARK   1"), 0);
    EXPECT_EQ(HeaderPdb.front().back(), '\n');
    EXPECT_EQ(disulfide_bonds, 2);
    EXPECT_EQ(WriteSSinfo, 1);
    // Two bonds fill three entries, because infodisu is indexed from 1 and entry 0 goes unused.
    ASSERT_EQ(infodisu.size(), 3u);
    EXPECT_EQ(infodisu[1].residue1.resNum, 173);
    EXPECT_EQ(infodisu[1].residue2.resNum, 186);
    EXPECT_EQ(infodisu[2].residue1.resNum, 176);
    EXPECT_EQ(infodisu[2].residue2.resNum, 182);
}

TEST_F(PdbReaderTest, ModelsAreAppendedAfterThoseHeld) {
    readData("1l2y_3models.pdb");
    readData("pdb1brv.ent");
    // The 3 models of 1l2y come first, so the 48 of pdb1brv take slots 4 to 51.
    EXPECT_EQ(total_models, 51);
    EXPECT_EQ(AverageModel, 52);
    EXPECT_EQ(MODELS[3].natoms, 304);
    EXPECT_EQ(MODELS[4].natoms, 262);
    // serial is the slot order (4), while modelNumber is the number the file gives (1).
    EXPECT_EQ(MODELS[4].serial, 4);
    EXPECT_EQ(MODELS[4].modelNumber, 1);
}

// Models of one file may differ in size: every slot holds its own atoms and
// residues (and the end record), not room for the largest model.
TEST_F(PdbReaderTest, EachModelSlotHoldsOnlyItsOwnAtomsAndResidues) {
    const std::string brv = quillon_test::ReadFile(DataFile("pdb1brv.ent"));
    const size_t first = brv.find("MODEL "), end = brv.find("ENDMDL", first);
    std::string text = brv.substr(first, brv.find('\n', end) + 1 - first);
    // The first model of pdb1brv (262 atoms) is followed by 299 four-atom models. Each small model
    // must shrink its slot rather than keep room for 262.
    for (int m = 2; m <= 300; ++m) text += "MODEL     " + std::to_string(m) + "\n" + smallModel() + "ENDMDL\n";
    read(text);
    AfterCoordinateRead();  // as the read command does
    ASSERT_EQ(total_models, 300);
    EXPECT_EQ(MODELS[1].natoms, 262);
    // The range also covers slot 0 and the slot after the average. PDB may hold at most one unused
    // entry 0, and DIH at most that entry plus the end sentinel.
    for (int m = 0; m <= AverageModel + 1; ++m) {
        const ModelRecord& model = MODELS[m];
        EXPECT_LE(model.PDB.size(), static_cast<size_t>(std::max(model.natoms, 1) + 1)) << m;
        EXPECT_LE(model.DIH.size(), static_cast<size_t>(std::max(model.nres, 1) + 2)) << m;
        if (m >= 1 && m <= total_models) {
            EXPECT_FALSE(model.DIH[model.nres + 1].present) << m;
        }
    }
}

TEST_F(PdbReaderTest, BlankLinesAndUnknownRecordsAreSkipped) {
    std::string text = "HEADER    TEST\n\nMODEL        1\n" + smallModel() + "   \nENDMDL\n\nFOOBAR something\n" +
                       "MODEL        2\n" + smallModel() + "ENDMDL\nEND\n\n";
    std::string out = read(text);
    EXPECT_EQ(total_models, 2);
    EXPECT_EQ(MODELS[1].natoms, 4);
    EXPECT_EQ(MODELS[2].natoms, 4);
    // Blank lines are reported once, as a count, not once per line.
    EXPECT_EQ(CountOf(out, "blank line(s) skipped"), 1);
    EXPECT_TRUE(has(out, "4 blank line(s) skipped in file `test.pdb'"));
    EXPECT_TRUE(has(out, "ReadCoordsPdb(): ** Problem recognizing:  'FOOBAR'  in line 11 in pdb file \n"));
    EXPECT_TRUE(has(out, "ReadCoordsPdb(): ** Edit PDBKeywors file and add it as new keyword \n"));
}

// A file with an unreadable line is refused whole: what was read before
// stays, the header and disulfides of the held file included.
TEST_F(PdbReaderTest, UnreadableLinesRefuseTheFileAndKeepTheModelsHeld) {
    readData("pdb1brv.ent");
    const std::vector<std::string> header = HeaderPdb;
    // The slot count is kept so the check can show that a refused read leaves MODELS the same
    // size.
    const size_t slots = MODELS.size();
    struct Case {
        std::string text, message;
    } cases[] = {
        {"SSBOND   1 CYS A    1    CYS A    2\n" + smallModel() +
             "ATOM      5  CB  GLY A   2       4.000   x.000   3.000  1.00  0.00\n",
         "--> **Error** Unreadable coordinates in PDB line #   6 in file `test.pdb'"},
        {"SSBOND   1 CYS A    1    CYS A    2\n" + smallModel() + "ATOM      5  CB  GLY A   2       4.000\n",
         "--> **Error** Unreadable coordinates in PDB line #   6"},
        {"REMARK 1\n" + smallModel() + "123 not a record\n", "--> **Error** Check weird PDB line #   6"},
        {smallModel() + "X\n", "--> **Error** Check weird PDB line #   5"},
        // Coordinates the columns could not hold again (8.3f) are refused too.
        {smallModel() + "ATOM      5  CB  GLY A   2       4.000   1e308   3.000  1.00  0.00\n",
         "--> **Error** Unreadable coordinates in PDB line #   5"},
        {smallModel() + "ATOM      5  CB  GLY A   2     9999999   0.000   3.000  1.00  0.00\n",
         "--> **Error** Unreadable coordinates in PDB line #   5"},
        {smallModel() + "ATOM      5  CB  GLY A   2    -1.0e38   0.000   3.000  1.00  0.00\n",
         "--> **Error** Unreadable coordinates in PDB line #   5"},
        {smallModel() + "ATOM      5  CB  GLY A   2       4.000     nan   3.000  1.00  0.00\n",
         "--> **Error** Unreadable coordinates in PDB line #   5"},
    };
    // Each case ends with one line in error. The error line number counts from the first line of
    // the text, so the SSBOND or REMARK line in front moves the bad line to 6.
    for (const Case& c : cases) {
        std::string out = read(c.text);
        EXPECT_TRUE(has(out, c.message)) << out;
        EXPECT_TRUE(has(out, "not read: 1 line(s) in error; the models in memory stay as they were"));
        EXPECT_EQ(total_models, 48);
        EXPECT_EQ(AverageModel, 49);
        EXPECT_EQ(MODELS.size(), slots);
        EXPECT_EQ(HeaderPdb, header);
        EXPECT_EQ(disulfide_bonds, 2);
        EXPECT_EQ(infodisu[1].residue1.resNum, 173);
    }
}

// A file whose model does not fit the atom, residue or chain table is
// refused with the table's message; the session goes on with what it held.
TEST_F(PdbReaderTest, FilesTooLargeForTheTablesAreRefusedAndTheSessionGoesOn) {
    readData("pdb1brv.ent");
    auto atomLine = [](int serial, const char* name, char chain, int resNum) {
        char line[96];
        // serial % 100000 keeps the serial within the five columns.
        std::snprintf(line, sizeof line, "ATOM  %5d %-4s ALA %c%5d      1.000   2.000   3.000  1.00  0.00\n",
                      serial % 100000, name, chain, resNum);
        return std::string(line);
    };
    std::string atoms, residues, chains, fits;
    // The text has MAXATOMS + 1 atoms, twenty per residue, which is one past the atom table.
    for (int k = 0; k <= MAXATOMS; ++k) atoms += atomLine(k, k % 2 ? " CA " : " HA ", 'A', 1 + k / 20);
    // The text has MAXRES + 1 residues of one atom each.
    for (int k = 0; k <= MAXRES; ++k) residues += atomLine(k, " CA ", 'A', k + 1);
    // Chain ids start at '!' (0x21), so MAXCHAINS + 1 successive characters give one chain more
    // than the table holds.
    for (int k = 0; k <= MAXCHAINS; ++k) chains += atomLine(k, " CA ", static_cast<char>(0x21 + k), 1);
    // Pseudo-atoms are dropped, so they do not count toward the atoms held.
    fits = atomLine(0, " QA ", 'A', 1);
    // MAXATOMS real atoms, plus the dropped QA, fill the table exactly, so this file is read.
    for (int k = 0; k < MAXATOMS; ++k) fits += atomLine(k, " CA ", 'A', 1 + k / 20);
    struct Case {
        const std::string* text;
        const char* message;
    } cases[] = {
        {&atoms, "ReadCoordsPdb():  More atoms 100011 than allowed 100010\n"},
        {&residues, "ReadCoordsPdb(): More residues 10002 than allowed 10001\n"},
        {&chains, " *** -- More chains 101 than allowed 100\n"},
    };
    for (const Case& c : cases) {
        std::string out = read(*c.text + "END\n");
        EXPECT_TRUE(has(out, c.message)) << out.substr(0, 2000);
        EXPECT_TRUE(has(out, "** File `test.pdb' not read: too large for the tables; the models in memory stay as "
                             "they were\n"));
        EXPECT_EQ(total_models, 48);
        EXPECT_EQ(MODELS[1].natoms, 262);
    }
    // Accepted after the three refusals, the file becomes model 49.
    std::string out = read(fits + "END\n");
    EXPECT_FALSE(has(out, "not read")) << out.substr(0, 2000);
    EXPECT_EQ(total_models, 49);
    EXPECT_EQ(MODELS[49].natoms, MAXATOMS);
}

// The linker of a CYANA dimer renames the chain after it, so a residue met
// again right after the linker is a new one: the first pass counts 10,001
// residues, the models hold one more. The file is refused all the same and
// whatever the read had begun is undone.
TEST_F(PdbReaderTest, ADimerThatOutgrowsTheResiduesAfterItsLinkerIsRefused) {
    readData("pdb1brv.ent");
    const std::vector<std::string> header = HeaderPdb;
    const size_t slots = MODELS.size();
    const int residues = numero_de_residuos, workingResidues = MODELS[0].nres;
    const std::string chains = StoredChains;
    const int failed = FailedCommands();
    std::string text = "HEADER    TOO LONG A DIMER\nSSBOND   1 CYS A    1    CYS A    2\n";
    // Chain A receives MAXRES − 2 residues of one CA each.
    for (int r = 1; r < MAXRES - 1; ++r) text += AtomLine(r, " CA ", "ALA", 'A', r, 1, 2, 3);
    // In chain Z, residue 1 comes first, then the PL and LP linker residues, then residue 1 again
    // and GLY 2. Only when that repeated residue 1 counts as new do the residues pass the table.
    text += AtomLine(1, " CA ", "ALA", 'Z', 1, 1, 2, 3) + AtomLine(2, " C  ", "PL ", 'Z', 2, 0, 0, 0) +
            AtomLine(3, " C  ", "LP ", 'Z', 3, 0, 0, 0) + AtomLine(4, " CA ", "ALA", 'Z', 1, 1, 2, 3) +
            AtomLine(5, " CA ", "GLY", 'Z', 2, 1, 2, 3);
    std::string out = read("MODEL        1\n" + text + "ENDMDL\n");
    EXPECT_TRUE(has(out, "ReadCoordsPdb(): More residues 10002 than allowed 10001\n")) << out.substr(out.size() - 2000);
    EXPECT_TRUE(has(out, "** File `test.pdb' not read: too large for the tables; the models in memory stay as "
                         "they were\n"));
    EXPECT_EQ(FailedCommands(), failed + 1);
    EXPECT_EQ(total_models, 48);
    EXPECT_EQ(AverageModel, 49);
    EXPECT_EQ(key_model, 48);
    EXPECT_EQ(MODELS.size(), slots);
    EXPECT_EQ(MODELS[48].natoms, 262);
    // The working model 0, the global residue count, the stored chains and both CYANA flags must
    // also be back as they were, since the read may have set them before the overflow.
    EXPECT_EQ(MODELS[0].nres, workingResidues);
    EXPECT_EQ(numero_de_residuos, residues);
    EXPECT_EQ(StoredChains, chains);
    EXPECT_EQ(CyanaDimer, 0);
    EXPECT_EQ(CyanaFmt, 0);
    EXPECT_EQ(HeaderPdb, header);
    EXPECT_EQ(infodisu[1].residue1.resNum, 173);
}

// Models appended past the slots the program holds: the file is refused
// whole, not cut at the last slot.
TEST_F(PdbReaderTest, ModelsBeyondTheLastSlotRefuseTheFile) {
    readData("pdb1brv.ent");
    // With 50 slots, the 48 held models leave room for only two of the three in 1l2y. The whole
    // file is refused, not cut to two models.
    TOPMODELS = 50;
    const size_t slots = MODELS.size();
    const int failed = FailedCommands();
    std::string out = readData("1l2y_3models.pdb");
    EXPECT_TRUE(has(out, "** Trying to read more models than allocated")) << out;
    EXPECT_TRUE(has(out, "** File `test.pdb' not read: more models than the program holds; the models in memory "
                         "stay as they were\n"));
    EXPECT_EQ(FailedCommands(), failed + 1);
    EXPECT_EQ(total_models, 48);
    EXPECT_EQ(AverageModel, 49);
    EXPECT_EQ(MODELS.size(), slots);
    EXPECT_EQ(MODELS[48].natoms, 262);

    // Two models fill the 50 slots exactly and are read.
    out = read("MODEL        1\n" + smallModel() + "ENDMDL\nMODEL        2\n" + smallModel() + "ENDMDL\n");
    EXPECT_FALSE(has(out, "not read")) << out;
    EXPECT_EQ(total_models, 50);
}

TEST_F(PdbReaderTest, AFileWithoutModelRecordsIsOneModel) {
    // Without any MODEL record, the text is read as one model. Its energy comes from "energy 12.5"
    // in the HEADER line.
    std::string text = "HEADER    CYANA structure (energy 12.5)\nREMARK OVERALL = 99.0\n" + smallModel() + "END\n";
    std::string out = read(text);
    EXPECT_EQ(total_models, 1);
    EXPECT_FLOAT_EQ(MODELS[1].energy, 12.5f);
    // A remark before any atom goes to the file header, leaving the model only its "STOP" entry.
    EXPECT_EQ(MODELS[1].remarks, std::vector<std::string>{"STOP"});
    EXPECT_EQ(HeaderPdb, (std::vector<std::string>{"REMARK OVERALL = 99.0\n", "STOP"}));
    EXPECT_TRUE(has(out, "ReadCoordsPdb():         *** SUMMARY ***\n"));
    EXPECT_TRUE(has(out, "ReadCoordsPdb(): -->     4 ATOM records read from file\n"));
    EXPECT_TRUE(has(out, "ReadCoordsPdb(): ** monomer, 1 [1] chains ** \n"));
}

TEST_F(PdbReaderTest, EnergiesFromTheProgramsRemarks) {
    struct Case {
        const char* line;
        float energy;
    } cases[] = {
        {"REMARK CONFORMATION              -123.45", -123.45f},
        {"REMARK OVERALL = 45.6", 45.6f},
        {"REMARK ENERGIES: 12.0, 3.0, 4.0", 12.0f},
        {"REMARK          overall : 7.25", 7.25f},
        {"REMARK             overall : 8.5", 8.5f},
        {"REMARK MODELLER OBJECTIVE FUNCTION:  1234.5", 1234.5f},
        {"REMARK  CONFORMATION        -9.75", -9.75f},
        {"REMARK nothing to see here", 9999.0f},
    };
    for (const Case& c : cases) {
        ResetAllStateForTests();
        quillon_test::LoadPdbKeywordsForTests();
        // The remark comes after MODEL, so it belongs to the model and is kept among its remarks.
        read("MODEL        1\n" + std::string(c.line) + "\n" + smallModel() + "ENDMDL\n");
        EXPECT_FLOAT_EQ(MODELS[1].energy, c.energy) << c.line;
        EXPECT_EQ(MODELS[1].remarks, (std::vector<std::string>{std::string(c.line) + "\n", "STOP"}));
    }
    ResetAllStateForTests();
    quillon_test::LoadPdbKeywordsForTests();
    // The energy can also come from "f=" on the MODEL line itself.
    read("MODEL        1   f= 3.5\n" + smallModel() + "ENDMDL\n");
    EXPECT_FLOAT_EQ(MODELS[1].energy, 3.5f);
}

TEST_F(PdbReaderTest, ModelRemarksStopAtFortyAndAxesAtFour) {
    std::string text = "MODEL        1\n";
    // Forty-one remarks are one more than the forty kept. The forty-first is dropped with a single
    // message, and "STOP" still ends the list.
    for (int i = 1; i <= 41; ++i) text += "REMARK line " + std::to_string(i) + "\n";
    for (int k = 1; k <= 5; ++k) {
        // Each of the five ORI pairs puts A0 at (k,0,0) and AX at (k,1,0). Only four axes are
        // held, so the fifth pair's points overwrite the fourth's.
        text += AtomLine(900 + k, " A0 ", "ORI", 'A', 500, k, 0, 0);
        text += AtomLine(900 + k, " AX ", "ORI", 'A', 500, k, 1, 0);
    }
    text += smallModel() + "ENDMDL\n";
    std::string out = read(text);
    const ModelRecord& m = MODELS[1];
    EXPECT_EQ(m.remarks.size(), 41u);
    EXPECT_EQ(m.remarks[39], "REMARK line 40\n");
    EXPECT_EQ(m.remarks[40], "STOP");
    EXPECT_EQ(CountOf(out, "capacity for records exhausted"), 1);
    EXPECT_EQ(m.naxes, 4);
    EXPECT_EQ(CountOf(out, "More alignment media than allocated (4)"), 1);
    EXPECT_EQ(m.axes[3].names[0], " A0 ");
    EXPECT_FLOAT_EQ(m.axes[3].points[0][0], 3.0f);
    EXPECT_FLOAT_EQ(m.axes[4].points[1][0], 5.0f);  // the fifth axis's AX lands on the fourth
    EXPECT_EQ(m.natoms, 4);                         // axis points are not atoms
}

TEST_F(PdbReaderTest, AlternateLocationsAndDroppedAtoms) {
    // The CB with altLoc A is kept and column 17 of its line is blanked, while the B copy of that
    // CB is discarded. The CG with altLoc C has no earlier copy, so it is kept with C as the fifth
    // column of its name. QB (pseudo-atom) and LP1 (lone pair) are counted, then dropped.
    std::string text = smallModel() + AtomLine(5, " CB ", "GLY", 'A', 2, 1, 1, 1, "", "ATOM", 'A') +
                       AtomLine(6, " CB ", "GLY", 'A', 2, 2, 2, 2, "", "ATOM", 'B') +
                       AtomLine(7, " CG ", "GLY", 'A', 2, 3, 3, 3, "", "ATOM", 'C') +
                       AtomLine(8, " QB ", "GLY", 'A', 2, 0, 0, 0) + AtomLine(9, "LP1 ", "GLY", 'A', 2, 0, 0, 0) +
                       AtomLine(10, " O  ", "GLY", 'A', 2, 5, 5, 5);
    std::string out = read(text);
    const ModelRecord& m = MODELS[1];
    ASSERT_EQ(m.natoms, 7);
    EXPECT_EQ(m.PDB[5].atomName, " CB  ");
    EXPECT_FLOAT_EQ(m.PDB[5].xyz[0], 1.0f);
    EXPECT_EQ(m.atomLine[5][16], ' ');
    EXPECT_TRUE(has(out, "\n ReadCoordsPdb(): record with alternate data 'ATOM      6  CB BGLY A   2', discarding it"));
    EXPECT_EQ(m.PDB[6].atomName, " CG C");
    EXPECT_TRUE(has(out, "\n  ** ReadCoordsPdb(): strange char in line 'ATOM      7  CG CGLY"));
    EXPECT_EQ(m.PDB[7].atomName, " O   ");
    // The O read from the line of serial 10 becomes atom 7 with serial 7, but its stored line
    // keeps the serial written in the file.
    EXPECT_EQ(m.PDB[7].serial, 7);
    EXPECT_EQ(m.atomLine[7].substr(0, 11), "ATOM     10");
    EXPECT_EQ(q_atoms, 1);
    EXPECT_EQ(lone_pairs, 1);
    EXPECT_EQ(normal_atoms, 7);
    EXPECT_TRUE(has(out, "-->     9 ATOM records read from file"));
    EXPECT_TRUE(has(out, "-->     7 Regular IUPAC Atoms \n"));
    EXPECT_TRUE(has(out, "-->     1 Pseudo-atoms (DISMAN type) \n"));
    EXPECT_TRUE(has(out, "-->     1 Lone pairs\n"));
}

// Of these names, only "CA  " written from column 13 moves one column right. The others stay as
// written, with a blank fifth column.
TEST_F(PdbReaderTest, AtomNamesWrittenFromColumn13MoveRight) {
    struct Case {
        const char* columns;  // columns 13-16 as written
        const char* name;     // the five columns kept
    } cases[] = {
        {" CA ", " CA  "}, {"HD21", " HD21"}, {"1HB ", "1HB  "}, {"ZN  ", "ZN   "},
        {"C1' ", "C1'  "}, {"H5''", "H5'' "}, {"CA  ", " CA  "},
    };
    std::string text;
    int serial = 0;
    for (const Case& c : cases) {
        ++serial;
        text += AtomLine(serial, c.columns, "LIG", 'A', 1, serial, 0, 0);  // a residue the labels leave alone
    }
    read(text);
    for (int i = 1; i <= serial; ++i) {
        EXPECT_EQ(MODELS[1].PDB[i].atomName, cases[i - 1].name) << cases[i - 1].columns;
        EXPECT_EQ(MODELS[1].PDB[i].atomNameRead, cases[i - 1].name);
    }
}

TEST_F(PdbReaderTest, ChainsFromChainIdsAndSegmentIds) {
    std::string text = AtomLine(1, " N  ", "ALA", ' ', 1, 0, 0, 0) +          // blank chain: A
                       AtomLine(2, " N  ", "GLY", ' ', 2, 0, 0, 0, "B   ") +  // XPLOR segid B
                       AtomLine(3, " N  ", "SER", 'A', 3, 0, 0, 0, "C") +     // one-letter segid wins
                       AtomLine(4, " N  ", "THR", 'A', 4, 0, 0, 0, "PROT") +  // a long segid does not
                       AtomLine(5, " N  ", "VAL", 'B', 5, 0, 0, 0);           // B again: chain B's number
    // With XplorFmt set, a segment id can name the chain, as cases 2 and 3 show.
    XplorFmt = 1;
    std::string out = read(text);
    const ModelRecord& m = MODELS[1];
    const char* chains[] = {"A", "B", "C", "A", "B"};
    const int numbers[] = {1, 2, 3, 1, 2};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(m.PDB[i].chain, chains[i - 1]) << i;
        EXPECT_EQ(m.PDB[i].chainNumber, numbers[i - 1]) << i;
        EXPECT_EQ(m.DIH[i].chainNumber, numbers[i - 1]) << i;
    }
    EXPECT_EQ(m.PDB[4].segId, "PROT");
    EXPECT_EQ(m.nchains, 3);
    EXPECT_EQ(StoredChains, " ABC");
    EXPECT_EQ(m.chains[2].chain, "B");
    EXPECT_EQ(m.chains[1].nres, 2);
    EXPECT_EQ(m.chains[2].nres, 2);
    EXPECT_EQ(m.chains[3].nres, 1);
    EXPECT_TRUE(has(out, "** monomer, 3 [3] chains **"));
}

// An insertion code keeps the residue's number and opens a residue of its
// own (52 and 52A are two residues, as gemmi reads them), not an atom more
// of residue 52.
TEST_F(PdbReaderTest, InsertionCodesKeepTheNumberAndOpenResiduesOfTheirOwn) {
    auto line = [](int serial, const char* number) {
        std::string l = AtomLine(serial, " N  ", "ALA", 'A', 0, 0, 0, 0);
        // Columns 23-27 take the residue number and the insertion code in column 27. "  52A" is
        // residue 52 with code A.
        l.replace(22, 5, number);
        return l;
    };
    read(line(1, "  52 ") + line(2, "  52A") + line(3, "B 53 ") + line(4, " -3  "));
    const ModelRecord& m = MODELS[1];
    EXPECT_EQ(m.PDB[1].resNum, 52);
    EXPECT_EQ(m.PDB[2].resNum, 52);
    EXPECT_EQ(m.PDB[3].resNum, 53);
    EXPECT_EQ(m.PDB[4].resNum, -3);
    // Columns 81-85 of the stored line keep the number read, −3.
    EXPECT_EQ(m.atomLine[4].substr(80, 5), "   -3");
    EXPECT_EQ(m.nres, 4);
    EXPECT_EQ(m.DIH[1].natoms, 1);
    EXPECT_EQ(m.DIH[2].resNum, 52);
    EXPECT_EQ(m.PDB[2].resIndex, 2);
    // Residue 52A has its own residue index, 2, yet its first atom's key is 5200, the same as that
    // of residue 52's first atom.
    EXPECT_EQ(m.PDB[2].atomKey, 1 + 52 * 100 - 1);
    // The code is the residue's, held beside its number: 52 and 52A differ
    // by their key alone.
    EXPECT_EQ(m.PDB[2].insertion, 'A');
    EXPECT_EQ(m.DIH[2].insertion, 'A');
    EXPECT_EQ(m.DIH[1].insertion, ' ');
    EXPECT_NE(ResidueKeyOf(m.PDB[1]), ResidueKeyOf(m.PDB[2]));
    EXPECT_EQ(SequenceCodesOf(m)[2], "52A");
}

// Chains alike in their first eleven residues make an x-mer; two chains
// that differ are still a monomer.
TEST_F(PdbReaderTest, HomodimersAndHeterodimers) {
    const char* names[] = {"MET", "GLN", "ILE", "PHE", "VAL", "LYS", "THR", "LEU", "GLY", "LYS", "THR", "ILE"};
    // One CA per residue, named from the list. With `different` set, the first residue becomes
    // TRP, so the chains no longer match.
    auto chain = [&](char id, int first, int n, bool different) {
        std::string t;
        for (int r = 0; r < n; ++r)
            t += AtomLine(r + 1, " CA ", different && r == 0 ? "TRP" : names[r], id, first + r, r, 0, 0);
        return t;
    };
    std::string out = read(chain('A', 1, 12, false) + "TER\n" + chain('B', 1, 12, false));
    EXPECT_TRUE(has(out, "** x-mer, 2 [2] chains ** \n"));
    EXPECT_EQ(Xmer, 1);
    EXPECT_EQ(IsMonomer, 0);
    EXPECT_EQ(IsTrueDimer(1), 11);

    ResetAllStateForTests();
    quillon_test::LoadPdbKeywordsForTests();
    out = read(chain('A', 1, 12, false) + "TER\n" + chain('B', 1, 12, true));
    EXPECT_TRUE(has(out, "** monomer, 2 [2] chains ** \n"));
    EXPECT_EQ(IsTrueDimer(1), -1);
    EXPECT_EQ(Xmer, 0);
    EXPECT_EQ(IsMonomer, 1);

    ResetAllStateForTests();
    EXPECT_EQ(IsTrueDimer(1), 0);  // no model at all
}

TEST_F(PdbReaderTest, CyanaDimerWithLinker) {
    auto residues = [](int first, int n, int serial) {
        std::string t;
        for (int r = 0; r < n; ++r) t += AtomLine(serial + r, " CA ", "ALA", ' ', first + r, r, 0, 0);
        return t;
    };
    // The text has residues 1-3, the linker residues PL, LL5 and LP at 4-6, then residues 101-103,
    // all with a blank chain. The linker atoms are not kept, so each model holds six atoms. The
    // second copy becomes chain B, numbered back from 101 to 1 by the offset of 100.
    std::string model = residues(1, 3, 1) + AtomLine(10, " C  ", "PL ", ' ', 4, 0, 0, 0) +
                        AtomLine(11, " C  ", "LL5", ' ', 5, 0, 0, 0) + AtomLine(12, " C  ", "LP ", ' ', 6, 0, 0, 0) +
                        residues(101, 3, 20);
    std::string out = read("MODEL        1\n" + model + "ENDMDL\nMODEL        2\n" + model + "ENDMDL\n");
    EXPECT_EQ(CyanaOffset, 100);
    EXPECT_EQ(CyanaDimer, 1);
    for (int m = 1; m <= 2; ++m) {
        const ModelRecord& mod = MODELS[m];
        ASSERT_EQ(mod.natoms, 6);
        EXPECT_EQ(mod.nchains, 2);
        EXPECT_EQ(mod.PDB[4].resNum, 1);
        EXPECT_EQ(mod.PDB[4].chain, "B");
        EXPECT_EQ(mod.PDB[4].chainNumber, 2);
        EXPECT_EQ(mod.PDB[3].chain, "A");
        EXPECT_EQ(mod.chains[2].chain, "B");
        EXPECT_EQ(mod.chains[2].nres, 3);
    }
    EXPECT_TRUE(has(out, "ReadCoordsPdb(): ** It looks like a Cyana dimer, applying offset of 100 \n"));
    EXPECT_TRUE(has(out, "** x-mer, 2 [2] chains ** \n"));

    // A plain two-chain file read next keeps its chains.
    out = read("MODEL        1\n" + smallModel('A') + smallModel('B', 5) + "ENDMDL\n");
    // The two models of the CYANA dimer stay held, so this read is appended as model 3.
    EXPECT_EQ(MODELS[3].PDB[5].chain, "B");
    EXPECT_EQ(MODELS[3].PDB[5].resNum, 5);
    EXPECT_EQ(MODELS[3].nchains, 2);
    EXPECT_FALSE(has(out, "Cyana dimer"));
}

TEST_F(PdbReaderTest, MoreThanTwentyDisulfidesKeepTwenty) {
    std::string text;
    for (int i = 1; i <= 22; ++i) {
        char buf[100];
        // SSBOND i links residue i to residue 100+i. The twentieth, the last kept, therefore ends
        // at residue 120.
        std::snprintf(buf, sizeof buf, "SSBOND %3d CYS A %4d    CYS A %4d\n", i, i, 100 + i);
        text += buf;
    }
    std::string out = read(text + smallModel());
    EXPECT_EQ(disulfide_bonds, 20);
    EXPECT_EQ(infodisu[20].residue2.resNum, 120);
    EXPECT_EQ(CountOf(out, "More disulfides than allocated (20) in file"), 1);
}

TEST_F(PdbReaderTest, TheUserChoosesTheModels) {
    std::string text;
    for (int m = 1; m <= 3; ++m) {
        text += "MODEL        " + std::to_string(m) + "\n";
        // Each model's first atom sits at x = model number, which shows which model was read.
        text += AtomLine(1, " N  ", "ALA", 'A', 1, m, 0, 0) + AtomLine(2, " CA ", "ALA", 'A', 1, m, 1, 0);
        text += "ENDMDL\n";
    }
    struct Case {
        const char* answers;
        int models;
        float firstX;
        const char* message;
    } cases[] = {
        {"2\n", 1, 2.0f, "I'm reading file test.pdb MODEL     2 \n"},
        {"2 3\n", 2, 2.0f, "Reading a total of 2 models (2 to 3) in file\n"},
        {"all\n", 3, 1.0f, "ReadCoordsPdb(): what model do you want [(1 to 3) or all] ?_ "},
        {"7\n1\n", 0, 0, "ReadCoordsPdb(): *** Wanted model (7) should be in: 1 to  3\n"},  // not asked again
        {"3 1\n3\n", 0, 0, "*** Wanted model (1) should be in: 1 to  3\n"},
        {"exit\n", 0, 0, "After scanning there is(are) 3 model(s) \n"},
        {"", 0, 0, ">> MODEL        1\n"},
    };
    for (const Case& c : cases) {
        ResetAllStateForTests();
        quillon_test::LoadPdbKeywordsForTests();
        std::string out;
        {
            StdinFrom answers(c.answers);
            // A blank choice makes the reader ask which model to read, and StdinFrom supplies the
            // answers. An out-of-range or reversed choice reads nothing and is not asked again, as
            // are "exit" and empty input.
            out = read(text, " ");
        }
        EXPECT_EQ(total_models, c.models) << c.answers;
        EXPECT_TRUE(has(out, c.message)) << c.answers << out;
        if (c.models > 0) {
            EXPECT_FLOAT_EQ(MODELS[1].PDB[1].xyz[0], c.firstX) << c.answers;
        }
    }
}

TEST_F(PdbReaderTest, AChosenModelThatTheFileLacksReadsNothing) {
    // The file numbers its models 0 and 1, so choosing 2 finds no MODEL 2 record and reads
    // nothing.
    std::string text = "MODEL        0\n" + smallModel() + "ENDMDL\nMODEL        1\n" + smallModel() + "ENDMDL\n";
    StdinFrom answers("2\n");
    std::string out = read(text, " ");
    EXPECT_EQ(total_models, 0);
    EXPECT_TRUE(has(out, "** No record MODEL 2 in file `test.pdb': nothing read"));
}

TEST_F(PdbReaderTest, OneChosenModelIsDescribed) {
    StdinFrom answers("5\n");
    std::string out = readData("1l2y_3models.pdb", " ");
    EXPECT_TRUE(has(out, "Wanted model (5) should be in: 1 to  3"));
    EXPECT_EQ(total_models, 0);
    ResetAllStateForTests();
    quillon_test::LoadPdbKeywordsForTests();
    StdinFrom again("3\n");
    out = readData("1l2y_3models.pdb", " ");
    EXPECT_EQ(total_models, 1);
    // modelo keeps the model chosen from the file (3), while the one slot filled calls it model 1.
    EXPECT_EQ(modelo, 3);
    EXPECT_EQ(MODELS[1].modelNumber, 1);
    EXPECT_TRUE(has(out, "  > ReadCoordsPdb(): *** SUMMARY ***\n"));
    EXPECT_TRUE(has(out, "  > =============================== INFO ================================ \n"));
    EXPECT_TRUE(has(out, "  > INFO_res:  ASN  LEU  TYR  ILE  GLN  TRP  LEU  LYS  ASP  GLY  GLY  PRO  \n"));
    EXPECT_TRUE(has(out, "  > ReadCoordsPdb():  *** monomer, 1 [1] chains *** \n"));
}

TEST_F(PdbReaderTest, AHeadToTailChainIsACyclicPeptide) {
    auto peptide = [](double lastCx) {
        return AtomLine(1, " N  ", "GLY", 'A', 1, 0, 0, 0) + AtomLine(2, " CA ", "GLY", 'A', 1, 0, 1.45, 0) +
               AtomLine(3, " C  ", "GLY", 'A', 1, 1.2, 2.2, 0) + AtomLine(4, " N  ", "GLY", 'A', 2, 2.4, 1.6, 0) +
               AtomLine(5, " CA ", "GLY", 'A', 2, 2.9, 0.3, 0) + AtomLine(6, " C  ", "GLY", 'A', 2, lastCx, 0, 0);
    };
    // The first N is at the origin and the last C at (1.33,0,0), 1.33 Å apart, about a peptide
    // bond, so the chain closes on itself. At x = 4.5 it does not close.
    std::string out = read(peptide(1.33));
    EXPECT_TRUE(has(out, "  > ReadCoordsPdb(): ** Cyclic peptide \n"));
    EXPECT_EQ(Cyclic, 1);

    ResetAllStateForTests();
    quillon_test::LoadPdbKeywordsForTests();
    out = read(peptide(4.5));
    EXPECT_FALSE(has(out, "Cyclic peptide"));
    EXPECT_EQ(Cyclic, 0);
}

namespace {

// Everything a read leaves in model m but the text of its atom lines: two
// reads that hold the same models give the same text. Numbers in %a, bit
// for bit.
std::string heldInModel(int m) {
    const ModelRecord& model = MODELS[m];
    std::string out;
    // Each piece is formatted into its own 4096-byte buffer and appended. %a prints floats and
    // doubles exactly in hex, so even a one-bit difference shows.
    auto add = [&out](const char* format, auto... values) {
        char text[4096];
        std::snprintf(text, sizeof text, format, values...);
        out += text;
    };
    add("model %d %d %d %d %d %s %a %a %a %a %zu %zu %a\n", model.present, model.noHydrogens, model.selected,
        model.atomsSelected, model.selectedFlag3, model.family.c_str(), model.energy, model.energyRst, model.energyHb,
        model.modelRmsd, model.rmsdTableBb.size(), model.rmsdTableSc.size(), model.radiusOfGyration);
    add("%d %d %d %d %d %d %d %d\n", model.skipOnWrite, model.badDetU, model.badOmega, model.badChirality,
        model.badScChirality, model.badRama, model.badModel, model.cis);
    add("%d %d %d %d %d %d %d %d %d\n", model.modelNumber, model.serial, model.serialRead, model.nres,
        model.firstResNum, model.lastResNum, model.natoms, model.labelMode, model.nchains);
    add("%a %a %a %a %a %a %a %a %a %a %a %a\n", model.center[0], model.center[1], model.center[2], model.gyration[0],
        model.gyration[1], model.gyration[2], model.gyration[3], model.gyration[4], model.gyration[5],
        model.meanAbsXyz[0], model.meanAbsXyz[1], model.meanAbsXyz[2]);
    add("%zu %zu %zu %d %d %d %zu %zu\n", model.resLine.size(), model.cif.size(), model.bbRanges.size(), model.naxes,
        model.nbbRanges, model.nscRanges, model.dsm.size(), model.atomLine.size());
    out += "[" + model.sequence + "]\n";
    for (const std::string& r : model.remarks) out += r;
    for (const auto& name : model.resNames3) out += name.str() + ",";
    for (const ChainRecord& c : model.chains) add("chain %s %d %d\n", c.chain.c_str(), c.chainNumber, c.nres);
    for (const DihedralRecord& r : model.DIH)
        add("residue %d %d %d %d %d %d %d %s %s %s %s %s %d %a %a %a %a %a %d %s %s %a %a %a %a %a %a %a %a %a %a %a\n",
            r.present, r.selected, r.badResidue, r.natoms, r.resOrder, r.resNum, r.resNumRead, r.resName.c_str(),
            r.threeLetter.c_str(), r.oneLetter.c_str(), r.fullName.c_str(), r.chain.c_str(), r.chainNumber, r.omega,
            r.phi, r.psi, r.chi1, r.chi2, r.buried, r.chi1Rotamer.c_str(), r.chi2Rotamer.c_str(), r.chi3, r.chi4,
            r.chi5, r.planO, r.planH, r.chiral, r.scChiral, r.rmsdBb, r.rmsdSc, r.rmsdAll);
    for (const PDBRecord& a : model.PDB) {
        add("atom %a %a %a %d %d %d %d %d %d %d %s %s %s %s ", a.xyz[0], a.xyz[1], a.xyz[2], a.resNum, a.resNumRead,
            a.resIndex, a.atomKey, a.serial, a.serial2, a.spare32, a.recordName.c_str(), a.atomClass.c_str(),
            a.atomType.c_str(), a.donorAcceptor.c_str());
        // The names of the atom in each nomenclature, each followed by '|'.
        for (int nom = 0; nom < NOM_COUNT; ++nom) out += std::string(a.names[nom].c_str()) + "|";
        add(" %a %a %a %a %a %a %a %a %a %a %a %a %a %a %a %a %a %d %d %d %d ", a.bRead, a.occRead, a.u2, a.u2Crit,
            a.xyzRead[0], a.xyzRead[1], a.xyzRead[2], a.xyzWork[0], a.xyzWork[1], a.xyzWork[2], a.occupancy, a.occKept,
            a.bFactor, a.bKept, a.mass, a.domain, a.chainNumber, a.present, a.changed);
        add("%d %d %d %d %d %d %d %d %d [%s][%s][%s][%s][%s][%s][%s]\n", a.inCoreSelection, a.inDaop, a.inExpanded,
            a.inDomain, a.markSpare, a.libMatched, a.selected, a.written, a.hbonded, a.atomName.c_str(),
            a.atomNameRead.c_str(), a.resName.c_str(), a.chain.c_str(), a.segId.c_str(), a.element.c_str(),
            a.elementRead.c_str());
    }
    return out;
}

// The lines of a PDB text, each with its line end.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        // The min keeps a last line without '\n', which then ends at the last character. An empty
        // text gives no lines.
        const size_t end = std::min(text.find('\n', at), text.size() - 1);
        lines.push_back(text.substr(at, end + 1 - at));
        at = end + 1;
    }
    return lines;
}

// The n-th ATOM line (from 0) of model m of a text's lines.
std::string& atomLineOf(std::vector<std::string>& lines, int m, int n) {
    int model = 0, atom = 0;
    for (std::string& line : lines) {
        // A MODEL line starts a new model and resets the count of its ATOM lines. Before any MODEL
        // line, model is 0.
        if (line.compare(0, 5, "MODEL") == 0) ++model, atom = 0;
        // Only this model's ATOM lines are counted. Other records between them do not move n.
        if (model == m && line.compare(0, 4, "ATOM") == 0 && atom++ == n) return line;
    }
    // Reached when model m has fewer than n+1 ATOM lines.
    throw std::runtime_error("no such atom line");
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

class RepeatedModelsTest : public PdbReaderTest {
protected:
    void SetUp() override {
        PdbReaderTest::SetUp();
        ::setenv("OrvelPATH", QUILLON_LIB_DIR, 1);
        testing::internal::CaptureStdout();
        LoadLibraries();
        testing::internal::GetCapturedStdout();
    }

    struct Read {
        std::string said, held;
    };
    // A read from a fresh start: what it printed and what every model holds.
    static Read readAfresh(const std::string& text) {
        ResetAllStateForTests();
        quillon_test::LoadPdbKeywordsForTests();
        Read r;
        r.said = read(text);
        // Slots 0 to AverageModel+1 are dumped, bounded by the size of MODELS, so slot 0 and the
        // slot after the average are compared too.
        for (int m = 0; m <= AverageModel + 1 && static_cast<size_t>(m) < MODELS.size(); ++m) r.held += heldInModel(m);
        return r;
    }
};

}  // namespace

// The models of an ensemble mostly repeat the atom lines of the model before
// but for their coordinates, and such a model is read by taking the atoms of
// the model before. Each text is read as it is and again with the atom serial
// numbers of every model but the first moved (the reader takes no serial
// from the text, but the models no longer repeat one another): both reads
// say and hold the same, whatever differs from one model to the next.
TEST_F(RepeatedModelsTest, AModelThatRepeatsTheOneBeforeHoldsWhatAReadOfItsOwnHolds) {
    using Edit = void (*)(std::vector<std::string>&);
    struct Case {
        const char* file;
        const char* what;
        Edit edit;
        int unknownAtoms;  // the atoms of no known type or mass, said of each model
    } cases[] = {
        {"pdb1brv.ent", "as deposited", [](std::vector<std::string>&) {}, 0},
        {"1gya_2models.pdb", "two chains", [](std::vector<std::string>&) {}, 0},
        {"1l2y_3models.pdb", "a name of model 2 differs",
         [](std::vector<std::string>& l) { atomLineOf(l, 2, 7).replace(12, 4, " CG1"); }, 0},
        {"1l2y_3models.pdb", "model 2 lacks an atom", [](std::vector<std::string>& l) { atomLineOf(l, 2, 30).clear(); },
         0},
        {"1l2y_3models.pdb", "model 3 holds one more atom",
         [](std::vector<std::string>& l) { atomLineOf(l, 3, 30) += atomLineOf(l, 3, 30); }, 0},
        {"1l2y_3models.pdb", "an occupancy of model 3 differs",
         [](std::vector<std::string>& l) { atomLineOf(l, 3, 4).replace(54, 6, "  0.50"); }, 0},
        {"1l2y_3models.pdb", "a residue of model 2 is numbered otherwise",
         [](std::vector<std::string>& l) { atomLineOf(l, 2, 0).replace(22, 4, "  99"); }, 0},
        {"1l2y_3models.pdb", "an atom of no known type in every model",
         [](std::vector<std::string>& l) {
             // The name becomes XX and the element columns 77-78 are blanked in one atom of each
             // of the three models, so three atoms are reported as *Unknown*.
             for (int m = 1; m <= 3; ++m) atomLineOf(l, m, 3).replace(12, 4, " XX ").replace(76, 2, "  ");
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ", " + c.what);
        std::vector<std::string> lines = linesOf(quillon_test::ReadFile(DataFile(c.file)));
        c.edit(lines);
        const Read asItIs = readAfresh(joined(lines));
        int model = 0;
        for (std::string& line : lines) {
            if (line.compare(0, 5, "MODEL") == 0) ++model;
            // Columns 7-11 take 10000 + model number, for example 10002 in model 2. The ATOM lines
            // of a model then no longer repeat those of the model before.
            if (model > 1 && line.compare(0, 4, "ATOM") == 0) line.replace(6, 5, std::to_string(10000 + model));
        }
        const Read movedSerials = readAfresh(joined(lines));
        ASSERT_GT(total_models, 1);
        // The printed text and the full dump must both match, so the reuse of the model before
        // changes nothing that can be seen.
        EXPECT_EQ(asItIs.said, movedSerials.said);
        EXPECT_EQ(asItIs.held, movedSerials.held);
        EXPECT_EQ(CountOf(asItIs.said, "*Unknown*"), c.unknownAtoms);
    }
}
