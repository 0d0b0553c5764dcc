// The CONGEN/CHARMM, DISMAN and INSIGHT coordinate readers on files written
// from real models: MDAnalysis writes the CHARMM card, the tests write the
// DISMAN and INSIGHT layouts from models of pdb1brv.ent read by the PDB
// reader, and each read is compared with those models.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "coords/charmm_reader.h"
#include "coords/disman_reader.h"
#include "coords/insight_reader.h"
#include "coords/pdb_reader.h"
#include "core/failure.h"
#include "model/state.h"
#include "support/e2e.h"
#include "support/keyboard.h"
#include "support/lib_fixture.h"
#include "support/pdb_fixture.h"
#include "support/scratch_dir.h"

using namespace quillon;
using quillon_test::DataFile;

namespace {

// The helpers write a model that the PDB reader loaded into MODELS in one of the foreign layouts.
// The tests read that text back with the matching reader and compare the new model, atom by atom,
// with the model it was written from.
class ForeignCoordsTest : public quillon_test::ShippedLibraryTest {
protected:
    void SetUp() override {
        ShippedLibraryTest::SetUp();
        quillon_test::LoadPdbKeywordsForTests();
    }

    // Runs a reader on `text` with `answers` on the keyboard; what it printed.
    static std::string read(bool (*reader)(std::FILE*), const std::string& text, const std::string& answers = "") {
        // The text goes into an anonymous temporary file, rewound so the reader starts at its
        // first byte.
        std::FILE* f = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), f);
        std::rewind(f);
        // NoF_crd is the file name the readers print, which is why the INSIGHT message shows
        // `test.crd'.
        NoF_crd = "test.crd";
        quillon_test::Keyboard keyboard(answers);
        testing::internal::CaptureStdout();
        // The reader's return value is not used; the tests judge a read by total_models and by
        // what was printed.
        reader(f);
        std::fclose(f);
        return testing::internal::GetCapturedStdout();
    }

    // Reads every model of pdb1brv.ent ("all") into MODELS and discards the printed output. These
    // are the reference models the foreign files are written from.
    static void readPdbModels() {
        std::FILE* f = std::fopen(DataFile("pdb1brv.ent").c_str(), "r");
        NoF_crd = "pdb1brv.ent";
        testing::internal::CaptureStdout();
        read_coords_pdb(f, "all");
        testing::internal::GetCapturedStdout();
        std::fclose(f);
    }

    // Atom names (unless left out), residue names and as-read coordinates of
    // two models agree.
    static void expectSameAtoms(int a, int b, bool compareNames = true) {
        const ModelRecord &ma = MODELS[a], &mb = MODELS[b];
        ASSERT_EQ(ma.natoms, mb.natoms);
        for (int i = 1; i <= ma.natoms; ++i) {
            const PDBRecord &x = ma.PDB[i], &y = mb.PDB[i];
            if (compareNames) {
                EXPECT_EQ(x.atomName.str(), y.atomName.str()) << i;
            }
            EXPECT_EQ(x.resName.str(), y.resName.str()) << i;
            // Coordinates are compared as read, within 0.001, a margin the three-decimal DISMAN
            // columns still meet.
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(x.xyzRead[k], y.xyzRead[k], 0.001) << i;
        }
    }

    // The atom name of atom i as the PDB file wrote it (columns 13-16), which
    // the other layouts carry before any label normalisation.
    static std::string pdbName(const ModelRecord& m, int i) { return std::string(m.atomLine[i].substr(12, 4)); }

    // Model `m` in the DISMAN layout, preceded by its header.
    static std::string dismanModel(int m) {
        const ModelRecord& model = MODELS[m];
        std::string text = "NUMBER OF RESIDUES " + std::to_string(model.nres) + " NUMBER OF ATOMS " +
                           std::to_string(model.natoms) + "\n";
        char line[120];
        for (int i = 1; i <= model.natoms; ++i) {
            const PDBRecord& a = model.PDB[i];
            const std::string name = pdbName(model, i);
            // A name whose first column is a letter gets a leading blank inside the 5-wide name
            // field. For example "HD11" is written as " HD11", while " CA " and "1HB " are written
            // as they stand.
            const bool shifted = name[0] != ' ' && !std::isdigit(static_cast<unsigned char>(name[0]));
            // The columns are serial (5), name (5), residue number (5), a blank, residue name (4),
            // and x, y and z at 10.3.
            std::snprintf(line, sizeof line, "%5d%-5.5s%5d %-4s%10.3f%10.3f%10.3f\n", i,
                          (shifted ? " " + name : name).c_str(), a.resNum, a.resName.c_str(), a.xyzRead[0],
                          a.xyzRead[1], a.xyzRead[2]);
            text += line;
        }
        return text;
    }

    // Model `m` as a CHARMM card.
    static std::string charmmCard(int m) {
        const ModelRecord& model = MODELS[m];
        std::string text = "* model\n*\n" + std::to_string(model.natoms) + "\n";
        char line[160];
        for (int i = 1; i <= model.natoms; ++i) {
            const PDBRecord& a = model.PDB[i];
            std::string name = pdbName(model, i);
            // CHARMM names are left-justified, so " CA " becomes "CA".
            name.erase(0, name.find_first_not_of(' '));
            // The columns are serial, residue number, residue name, atom name, and the coordinates
            // at five decimals. Then come segment A, the residue number again and a zero weight.
            std::snprintf(line, sizeof line, "%5d%5d %-4s %-4s%10.5f%10.5f%10.5f A    %-4d%10.5f\n", i, a.resNum,
                          a.resName.c_str(), name.c_str(), a.xyzRead[0], a.xyzRead[1], a.xyzRead[2], a.resNum, 0.0);
            text += line;
        }
        return text;
    }

    // Model `m` as an INSIGHT frame with its energy line and marker.
    static std::string insightFrame(int m, float energy, int number) {
        const ModelRecord& model = MODELS[m];
        char line[160];
        // The energy and marker number written here are what the tests later expect in the model's
        // energy and modelNumber.
        std::snprintf(line, sizeof line, "input  file  frame  energy  %.2f\n!MODEL      %-14d\n", energy, number);
        std::string text = line;
        text += "!DATE Thu Jan  1 00:00:00 2026\n";
        for (int i = 1; i <= model.natoms; ++i) {
            const PDBRecord& a = model.PDB[i];
            std::string name = pdbName(model, i);
            // A name starting with a blank moves one column left and is padded at the end, so " CA
            // " becomes "CA  ".
            if (name[0] == ' ') name = name.substr(1) + " ";
            std::snprintf(line, sizeof line, "%-5.5s%15.9f%15.9f%15.9f %-4s %-6d xx      %-2s  0.000\n", name.c_str(),
                          a.xyzRead[0], a.xyzRead[1], a.xyzRead[2], a.resName.c_str(), a.resNum, a.element.c_str());
            text += line;
        }
        // Each frame is closed by two end lines.
        return text + "end\nend\n";
    }
};

bool has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

TEST_F(ForeignCoordsTest, CharmmCardWrittenByMDAnalysisReadsAsTheFirstModel) {
    quillon_test::ScratchDir dir("charmm");
    const std::string script = "import warnings; warnings.simplefilter('ignore'); import MDAnalysis as mda; "
                               "mda.Universe('" +
                               DataFile("pdb1brv.ent") + "').atoms.write('m1.crd')";
    // If python3 or MDAnalysis is missing, the command fails and the test is skipped rather than
    // failed.
    if (std::system(("/usr/bin/python3 -c \"" + script + "\" > /dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "MDAnalysis (python3-mdanalysis) is not installed";
    readPdbModels();
    // The card adds one model after those of the PDB file, so the new model sits at index models +
    // 1.
    const int models = total_models;
    const std::string out = read(read_coords_congen, quillon_test::ReadFile("m1.crd"));
    EXPECT_TRUE(has(out, "  > CGEN_rdr:  262 records read,  262 atoms and   0 atoms Q DISMAN type \n")) << out;
    ASSERT_EQ(total_models, models + 1);
    // AverageModel is kept one slot past the last model.
    EXPECT_EQ(AverageModel, total_models + 1);
    const ModelRecord& m = MODELS[total_models];
    ASSERT_EQ(m.nres, 19);
    for (int r = 1; r <= 19; ++r) EXPECT_EQ(m.DIH[r].resNum, r);
    expectSameAtoms(1, total_models);
}

// NTE and CTE patch residues join the first and last residues, which are
// numbered from 1; a count line that disagrees refuses the file.
TEST_F(ForeignCoordsTest, CharmmPatchResiduesAndCountLine) {
    // Residue 1 is an NTE patch with only terminal hydrogens, and residue 4 is a CTE patch with
    // only OT2. Joined to their neighbours, they leave ALA with 3 + 4 = 7 atoms and GLY with 4 + 1
    // = 5.
    const char* atoms[][3] = {{"1", "NTE", "HT1"}, {"1", "NTE", "HT2"}, {"1", "NTE", "HT3"}, {"2", "ALA", "N"},
                              {"2", "ALA", "CA"},  {"2", "ALA", "C"},   {"2", "ALA", "O"},   {"3", "GLY", "N"},
                              {"3", "GLY", "CA"},  {"3", "GLY", "C"},   {"3", "GLY", "OT1"}, {"4", "CTE", "OT2"}};
    // Writes the 12 atom lines under a count line of `count`; x is the serial minus one, while y
    // and z are fixed.
    auto card = [&](int count) {
        std::string text = "* patched peptide\n*\n" + std::to_string(count) + "\n";
        char line[120];
        int serial = 0;
        for (const auto& a : atoms) {
            // The segment field is PEP, and the residue-number column after it repeats a[0].
            std::snprintf(line, sizeof line, "%5d%5s %-4s %-4s%10.5f%10.5f%10.5f PEP  %-4s%10.5f\n", serial + 1, a[0],
                          a[1], a[2], 1.0 * serial, 0.5, -0.5, a[0], 0.0);
            ++serial;
            text += line;
        }
        return text;
    };
    // A count of 13 against 12 atom lines refuses the file, and no model is added.
    std::string out = read(read_coords_congen, card(13));
    EXPECT_TRUE(has(out, "  > CGEN_rdr: ** Check file, number of atoms and records don't agree\n")) << out;
    EXPECT_EQ(total_models, 0);

    // With the matching count the title lines are echoed and one model is read.
    out = read(read_coords_congen, card(12));
    EXPECT_TRUE(has(out, "  > CGEN_rdr: * patched peptide\n  > CGEN_rdr: *\n")) << out;
    ASSERT_EQ(total_models, 1);
    const ModelRecord& m = MODELS[1];
    ASSERT_EQ(m.nres, 2);
    EXPECT_EQ(m.DIH[1].resName.str(), "ALA");
    EXPECT_EQ(m.DIH[1].resNum, 1);
    EXPECT_EQ(m.DIH[1].natoms, 7);
    EXPECT_EQ(m.DIH[2].resName.str(), "GLY");
    EXPECT_EQ(m.DIH[2].resNum, 2);
    EXPECT_EQ(m.DIH[2].natoms, 5);
    // The atom's chain is P, the first letter of the segment PEP.
    EXPECT_EQ(m.PDB[12].chain.str(), "P");
    EXPECT_EQ(HaveSequence, 1);
}

TEST_F(ForeignCoordsTest, DismanModelsByTheAnswer) {
    readPdbModels();
    // Three models in one file; the answer on the keyboard chooses which one to read.
    const std::string file = dismanModel(1) + dismanModel(2) + dismanModel(3);
    const int held = total_models;

    // An answer outside 1..3 is refused and adds no model.
    std::string out = read(read_coords_disman, file, "4\n");
    EXPECT_TRUE(has(out, "  >DISMAN_rdr: ** Model should be between 1 and 3\n")) << out;
    EXPECT_EQ(total_models, held);

    out = read(read_coords_disman, file, "2\n");
    EXPECT_TRUE(has(out, "  > DISMAN_rdr: There are 3 models\n")) << out;
    EXPECT_TRUE(has(out, "  > DISMAN_rdr:  262 records read,  262 atoms and   0 atoms Q DISMAN type \n"));
    ASSERT_EQ(total_models, held + 1);
    expectSameAtoms(2, held + 1, false);  // DISMAN names follow their own numbering
    EXPECT_EQ(MODELS[held + 1].nres, 19);

    // "all" reads the three models without the per-model records line. Model k lands at held + 1 +
    // k, after the single model that answer 2 added.
    out = read(read_coords_disman, file, "all\n");
    EXPECT_FALSE(has(out, "records read"));
    ASSERT_EQ(total_models, held + 4);
    EXPECT_EQ(AverageModel, total_models + 1);
    for (int k = 1; k <= 3; ++k) expectSameAtoms(k, held + 1 + k, false);
}

TEST_F(ForeignCoordsTest, InsightFramesWithTheirEnergiesAndMarkers) {
    readPdbModels();
    const int held = total_models;
    // The archive header is followed by two frames whose energies and marker numbers differ from
    // their order in the file.
    const std::string archive = "!BIOSYM archive 3\nPBC=OFF\n" + insightFrame(1, -1234.5f, 7) +
                                insightFrame(2, -987.25f, 9);
    const std::string out = read(read_coords_insight, archive);
    EXPECT_TRUE(has(out, "  > INSIGHT_rdr: There are 2 models in file `test.crd' \n")) << out;
    ASSERT_EQ(total_models, held + 2);
    EXPECT_EQ(AverageModel, total_models + 1);
    // The energy and model number come from each frame's header lines.
    EXPECT_FLOAT_EQ(MODELS[held + 1].energy, -1234.5f);
    EXPECT_FLOAT_EQ(MODELS[held + 2].energy, -987.25f);
    EXPECT_EQ(MODELS[held + 1].modelNumber, 7);
    EXPECT_EQ(MODELS[held + 2].modelNumber, 9);
    expectSameAtoms(1, held + 1);
    expectSameAtoms(2, held + 2);
}

TEST_F(ForeignCoordsTest, InsightArchivesRefusedLeaveTheModelsAsTheyWere) {
    readPdbModels();
    const int held = total_models;
    std::string noMarker;
    // A long run of comment lines with no !MODEL marker makes the reader stop with its error.
    for (int i = 0; i < 40001; ++i) noMarker += "comment\n";
    std::string out = read(read_coords_insight, noMarker);
    EXPECT_TRUE(has(out, "  > INSIGHT_rdr: >>> OOPS buddy!, something wrong in \n")) << out.substr(0, 400);
    EXPECT_EQ(total_models, held);

    // Eleven comment lines between the marker and !DATE exceed the limit of ten that the message
    // names.
    std::string late = "!MODEL      1\n";
    for (int i = 0; i < 11; ++i) late += "comment\n";
    out = read(read_coords_insight, late + "!DATE\n");
    EXPECT_TRUE(has(out, "\n  > INSIGHT_rdr: >>> Comment no. greater than maximum allowed (10) \n")) << out;
    EXPECT_EQ(total_models, held);
    // After both refusals MODELS still has room for the models read earlier, and model 1 still
    // agrees with itself atom by atom.
    EXPECT_EQ(static_cast<int>(MODELS.size()) >= held + 2, true);
    expectSameAtoms(1, 1);
}

// A coordinate that a PDB file cannot hold (not finite, or outside
// -999.999..9999.999) refuses the file in every format, the models left as
// they were; the bounds themselves are read.
TEST_F(ForeignCoordsTest, CoordinatesBeyondThePdbColumnsRefuseTheFile) {
    readPdbModels();
    // Each format with the text it writes for y = 123.25, which each case replaces.
    struct Format {
        bool (*reader)(std::FILE*);
        std::string (*text)();
        const char* placeholder;
    } formats[] = {
        {read_coords_congen, [] { return charmmCard(1); }, " 123.25000"},
        {read_coords_disman, [] { return dismanModel(1); }, "   123.250"},
        {read_coords_insight, [] { return "!BIOSYM archive 3\nPBC=OFF\n" + insightFrame(1, -1.0f, 1); },
         "  123.250000000"},
    };
    struct Case {
        const char* y;
        bool fits;
    } cases[] = {{"1e400", false},   {"-1e400", false},  {"1e7", false},    {"10000.5", false},
                 {"-1000.5", false}, {"9999.999", true}, {"-999.999", true}};
    // Atom 5's y is 123.25 only while the text is written and is then restored. This makes the
    // placeholder appear once at that atom, and model 1 keeps its value.
    PDBRecord& atom = MODELS[1].PDB[5];
    const float kept = atom.xyzRead[1];
    for (const Format& f : formats) {
        atom.xyzRead[1] = 123.25f;
        const std::string text = f.text();
        atom.xyzRead[1] = kept;
        const size_t at = text.find(f.placeholder);
        ASSERT_NE(at, std::string::npos) << text.substr(0, 400);
        const int width = static_cast<int>(std::strlen(f.placeholder));
        for (const Case& c : cases) {
            char y[32];
            // The case value is right-justified to the placeholder width so that the fixed columns
            // stay in place. In DISMAN's 10 columns, for example, "1e7" becomes seven blanks and
            // then "1e7".
            std::snprintf(y, sizeof y, "%*s", width, c.y);
            const std::string file = text.substr(0, at) + y + text.substr(at + width);
            const int held = total_models, failed = FailedCommands();
            const size_t slots = MODELS.size();
            // StartCommand opens a command, so a refusal is counted as exactly one failed command.
            StartCommand();
            const std::string out = read(f.reader, file);
            // Values at the bounds are read, and the new, last model holds them within 0.001.
            if (c.fits) {
                ASSERT_EQ(total_models, held + 1) << c.y << out;
                EXPECT_NEAR(MODELS[total_models].PDB[5].xyzRead[1], std::atof(c.y), 0.001);
                continue;
            }
            // A refused file adds no model, leaves AverageModel one past the models held, and does
            // not grow MODELS.
            EXPECT_TRUE(has(out, " of atom 5 do not fit a PDB file: the file is refused \n")) << c.y << out;
            EXPECT_EQ(total_models, held) << c.y;
            EXPECT_EQ(AverageModel, held + 1);
            EXPECT_EQ(MODELS.size(), slots);
            EXPECT_EQ(FailedCommands(), failed + 1);
        }
    }
}

}  // namespace
