#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "coords/labels.h"
#include "core/capacities.h"
#include "core/failure.h"
#include "model/state.h"
#include "core/text.h"
#include "support/e2e.h"
#include "support/keyboard.h"
#include "support/residue_library.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

class Labels : public quillon_test::ResidueLibraryTest {};

// One atom of a residue: its name as a file gives it (after the reader's
// column rule) and the name the label check should leave.
struct Rename {
    const char* res;
    int resNum;
    const char* from;
    const char* to;
};

// Runs the label check in a mode on a model made of the atoms and compares
// every name.
void expectRenames(int mode, const std::vector<Rename>& table, const std::string& what) {
    std::vector<AtomLine> atoms;
    for (const Rename& r : table) atoms.push_back({"ATOM", r.from, r.res, "A", r.resNum});
    BuildModel(1, atoms);
    key_model = 1;
    testing::internal::CaptureStdout();
    check_label_pdb(mode);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "") << what;
    for (size_t k = 0; k < table.size(); ++k)
        EXPECT_EQ(MODELS[1].PDB[k + 1].atomName.str(), table[k].to)
            << what << ", mode " << mode << ": " << table[k].res << " '" << table[k].from << "'";
}

}  // namespace

TEST_F(Labels, IupacNamesOfAPdbFileTakeTheDigitFirst) {
    expectRenames(LABELS_READ,
                  // clang-format off
                  {
                      {"MET", 1, " H1  ", " H   "}, {"MET", 1, " H2  ", "2H   "}, {"MET", 1, " H3  ", "3H   "},
                      {"ALA", 2, " H   ", " H   "}, {"ALA", 2, " HA  ", " HA  "}, {"ALA", 2, " HB1 ", "1HB  "},
                      {"ALA", 2, " HB2 ", "2HB  "}, {"ALA", 2, " HB3 ", "3HB  "},
                      {"GLY", 3, " HA2 ", "2HA  "}, {"GLY", 3, " HA3 ", "3HA  "},
                      {"SER", 4, " HB2 ", "2HB  "}, {"SER", 4, " HB3 ", "3HB  "}, {"SER", 4, " HG  ", " HG  "},
                      {"ASN", 5, " ND2 ", " ND2 "}, {"ASN", 5, " HD21", "1HD2 "}, {"ASN", 5, " HD22", "2HD2 "},
                      {"ILE", 6, " CD1 ", " CD1 "}, {"ILE", 6, " HG12", "2HG1 "}, {"ILE", 6, " HG21", "1HG2 "},
                      {"ILE", 6, " HD11", "1HD1 "}, {"ILE", 6, " HD13", "3HD1 "},
                      {"LEU", 7, " HD11", "1HD1 "}, {"LEU", 7, " HD23", "3HD2 "},
                      {"THR", 8, " HG1 ", " HG1 "}, {"THR", 8, " HG21", "1HG2 "},
                      // ring hydrogens keep their number last
                      {"HIS", 9, " HD1 ", " HD1 "}, {"HIS", 9, " HD2 ", " HD2 "}, {"HIS", 9, " HE1 ", " HE1 "},
                      {"HIS", 9, " HE2 ", " HE2 "},
                      {"PHE", 10, " HD1 ", " HD1 "}, {"PHE", 10, " HE2 ", " HE2 "}, {"PHE", 10, " HZ  ", " HZ  "},
                      {"TYR", 11, " HH  ", " HH  "},
                      {"TRP", 12, " HE1 ", " HE1 "}, {"TRP", 12, " HE3 ", " HE3 "}, {"TRP", 12, " HZ2 ", " HZ2 "},
                      {"TRP", 12, " HH2 ", " HH2 "}, {"TRP", 12, " HD1 ", " HD1 "},
                      {"LYS", 13, " HZ1 ", "1HZ  "}, {"GLU", 14, " HE2 ", " HE2 "}, {"ASP", 15, " HD2 ", " HD2 "},
                      {"ARG", 16, " HH11", "1HH1 "}, {"GLN", 17, " HE21", "1HE2 "},
                  },
                  // clang-format on
                  "IUPAC");
    EXPECT_EQ(MODELS[1].PDB[2].atomNameRead.str(), "2H   ");  // the name as read follows
}

TEST_F(Labels, OldPdbNamesAreAlreadyInTheProgramsForm) {
    expectRenames(LABELS_READ,
                  // clang-format off
                  {
                      {"ALA", 1, "1HB  ", "1HB  "}, {"ALA", 1, "3HB  ", "3HB  "}, {"GLY", 2, "1HA  ", "1HA  "},
                      {"ASN", 3, "2HD2 ", "2HD2 "}, {"ILE", 4, "1HD1 ", "1HD1 "}, {"ILE", 4, "2HG1 ", "2HG1 "},
                      {"LEU", 5, "2HD1 ", "2HD1 "}, {"THR", 6, "1HG2 ", "1HG2 "}, {"VAL", 7, "3HG2 ", "3HG2 "},
                      {"HIS", 8, "1HD  ", " HD1 "}, {"PHE", 9, "2HE  ", " HE2 "}, {"TRP", 10, "3HE  ", " HE3 "},
                      {"TRP", 10, "2HH  ", " HH2 "}, {"THR", 11, "1HG  ", " HG1 "},
                  },
                  // clang-format on
                  "old PDB");
}

TEST_F(Labels, XplorAndCharmmNames) {
    expectRenames(LABELS_READ,
                  // clang-format off
                  {
                      {"MET", 1, " HT1 ", " H   "}, {"MET", 1, " HT2 ", "2H   "}, {"MET", 1, " HT3 ", "3H   "},
                      {"ALA", 2, " HN  ", " H   "}, {"ALA", 2, " HB1 ", "1HB  "}, {"ALA", 2, " HB2 ", "2HB  "},
                      {"GLY", 3, " HN  ", " H   "}, {"GLY", 3, " HA1 ", "1HA  "}, {"GLY", 3, " HA2 ", "2HA  "},
                      // ILE as CHARMM and XPLOR name it: CD and HD1-3
                      {"ILE", 4, " CD  ", " CD1 "}, {"ILE", 4, " HD1 ", "1HD1 "}, {"ILE", 4, " HD2 ", "2HD1 "},
                      {"ILE", 4, " HD3 ", "3HD1 "},
                      {"SER", 5, " HG1 ", " HG  "}, {"LEU", 6, " HD11", "1HD1 "}, {"VAL", 7, " HG23", "3HG2 "},
                      {"LYS", 8, " HZ3 ", "3HZ  "},
                      {"GLY", 9, " OT1 ", " O   "}, {"GLY", 9, " OT2 ", " OXT "},
                  },
                  // clang-format on
                  "XPLOR/CHARMM");
    EXPECT_EQ(MODELS[1].PDB[1].names[NOM_IUPAC].str(), " H   ");
    EXPECT_EQ(MODELS[1].PDB[MODELS[1].natoms].names[NOM_IUPAC].str(), " OXT ");
}

TEST_F(Labels, ModesDifferOnIleHisAndDismanRings) {
    // ILE HD1: the methyl's digit stays in a read, the branch digit is dropped before writing
    expectRenames(LABELS_READ, {{"ILE", 1, " HD1 ", "1HD1 "}, {"HIS", 2, " HE2 ", " HE2 "}}, "read");
    expectRenames(LABELS_WRITE,
                  {{"ILE", 1, " HD1 ", "1HD  "}, {"ILE", 1, "2HD1 ", "2HD  "}, {"HIS", 2, " HE2 ", " HE2 "}}, "write");
    // DISMAN ring numbering is read in mode 1 only, its ring protons then
    // number-last as other reads give them
    expectRenames(LABELS_DISMAN,
                  {{"TRP", 1, " CD9 ", " CD2 "},
                   {"TRP", 1, " CD2 ", " CD1 "},
                   {"TRP", 1, " HZ7 ", " HZ2 "},
                   {"TYR", 2, " HZ4 ", " HZ  "},
                   {"TYR", 2, " CE5 ", " CE2 "},
                   {"TYR", 2, " HD6 ", " HD2 "},
                   {"THR", 3, " HG2 ", "1HG2 "},
                   {"HIS", 4, " HE2 ", " HE1 "},
                   {"HIS", 4, " HE3 ", " HE2 "},
                   {"HIS", 4, " NE3 ", " NE2 "}},
                  "DISMAN");
    expectRenames(LABELS_READ,
                  {{"TRP", 1, " CD9 ", " CD9 "}, {"TYR", 2, " CE5 ", " CE5 "}, {"HIS", 3, " NE3 ", " NE2 "}},
                  "read of DISMAN names");
    // ECEPP amide names of ASN and GLN
    expectRenames(LABELS_READ, {{"ASN", 1, " HDE ", "1HD2 "}, {"GLN", 2, " HEZ ", "2HE2 "}}, "ECEPP");
}

TEST_F(Labels, CountingModeNumbersRepeatedNamesPerResidue) {
    expectRenames(LABELS_COUNT,
                  // clang-format off
                  {
                      {"GLY", 1, " HA  ", "2HA  "}, {"GLY", 1, " HA  ", "3HA  "},
                      {"ALA", 2, " HB  ", "1HB  "}, {"ALA", 2, " HB  ", "2HB  "}, {"ALA", 2, " HB  ", "3HB  "},
                      {"ALA", 3, " HB  ", "1HB  "},   // counters start again in the next residue
                      {"LYS", 4, " HB  ", "2HB  "}, {"LYS", 4, " HB  ", "3HB  "}, {"LYS", 4, " HZ  ", "1HZ  "},
                      {"LYS", 4, " HZ  ", "2HZ  "},
                      {"LEU", 5, "1HD1 ", "1HD1 "}, {"LEU", 5, "1HD1 ", "2HD1 "}, {"LEU", 5, "1HD1 ", "3HD1 "},
                      {"LEU", 5, "2HD1 ", "1HD2 "}, {"LEU", 5, "2HD1 ", "2HD2 "}, {"LEU", 5, "2HD1 ", "3HD2 "},
                      {"ARG", 6, "1HH  ", "1HH1 "}, {"ARG", 6, "1HH  ", "2HH1 "},
                  },
                  // clang-format on
                  "counting");
    // A finished numbering does not reach the name as read.
    EXPECT_EQ(MODELS[1].PDB[12].atomNameRead.str(), "1HD1 ");
    EXPECT_EQ(MODELS[1].PDB[1].atomNameRead.str(), "2HA  ");
}

TEST_F(Labels, CountingStopsWhereTheDigitNoLongerFits) {
    std::vector<AtomLine> atoms;
    for (int k = 0; k < 10; ++k) atoms.push_back({"ATOM", " HB  ", "LYS", "A", 1});
    BuildModel(1, atoms);
    key_model = 1;
    testing::internal::CaptureStdout();
    check_label_pdb(LABELS_COUNT);
    std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::string> names = quillon_test::AtomNames(1);
    EXPECT_EQ(names[0], "2HB  ");
    EXPECT_EQ(names[7], "9HB  ");
    EXPECT_EQ(names[8], " HB  ");
    EXPECT_EQ(names[9], " HB  ");
    EXPECT_EQ(quillon_test::CountOf(out, "*WARNING* more than nine HB atoms in residue LYS 1"), 1);
}

TEST_F(Labels, NucleotidesAndUnknownResiduesKeepTheirNames) {
    expectRenames(LABELS_READ,
                  {{"DA", 1, " H61 ", " H61 "},
                   {"U", 2, " H5  ", " H5  "},
                   {"XYZ", 3, " HB2 ", " HB2 "},
                   {"HOH", 4, " H1  ", " H1  "},
                   {"ALA", 5, " HB2 ", "2HB  "}},
                  "nucleotides");
}

TEST_F(Labels, ResidueNamesAndSequenceAreRefreshed) {
    BuildModel(1, {{"ATOM", " N   ", "ALA", "A", 7}, {"ATOM", " N   ", "GLY", "A", 8}});
    MODELS[1].DIH[2].resName = "XXX";
    MODELS[1].firstResNum = 0;
    key_model = 1;
    check_label_pdb(LABELS_READ);
    EXPECT_EQ(MODELS[1].DIH[2].resName, "GLY");
    EXPECT_EQ(SeqRes[1], "ALA");
    EXPECT_EQ(SeqRes[2], "GLY");
    EXPECT_EQ(MODELS[1].firstResNum, 7);
}

TEST_F(Labels, DisagreeingResidueCountsAskBeforeRenaming) {
    const std::vector<AtomLine> atoms = {{"ATOM", " HB2 ", "ALA", "A", 1}, {"ATOM", " HB2 ", "SER", "A", 2}};
    const std::string question = "\n  > CHK_pdb: ** Number of residues don't agree !! \n"
                                 "  > CHK_pdb: ** in MODEL # is   1 in this routine CHECK_PDB # is   2 \n"
                                 "  > CHK_pdb: Hit return to resume or EXIT to exit ";
    const struct {
        const char* answer;
        const char* name;
        const char* after;
    } cases[] = {{"\n", "2HB  ", ""},
                 {"EXIT\n", " HB2 ", ""},
                 {"e\n", " HB2 ", ""},
                 {"", " HB2 ", "\n  > the question is left unanswered: the command ends\n"}};
    Interactive = 1;
    for (const auto& c : cases) {
        BuildModel(1, atoms);
        MODELS[1].nres = 1;
        key_model = 1;
        std::string out;
        {
            quillon_test::Keyboard keys(c.answer);
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            check_label_pdb(LABELS_READ);
            out = testing::internal::GetCapturedStdout();
            testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(out, "  > CHK_pdb: ** res in count 2, greater than read 1\n" + question + c.after) << c.answer;
        EXPECT_EQ(MODELS[1].PDB[1].atomName.str(), c.name) << "answer `" << c.answer << "'";
    }
    // In batch mode it does not wait: the script's next line is a command.
    Interactive = 0;
    BuildModel(1, atoms);
    MODELS[1].nres = 1;
    quillon_test::Keyboard keys("EXIT\n");
    testing::internal::CaptureStdout();
    check_label_pdb(LABELS_READ);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Hit return"), std::string::npos);
    EXPECT_EQ(MODELS[1].PDB[1].atomName.str(), "2HB  ");
}

TEST_F(Labels, RealEnsembleModelNamesAreAllInTheProgramsForm) {
    const std::vector<AtomLine> read = quillon_test::ReadFirstPdbModel(quillon_test::DataFile("6qf8_model1.pdb"));
    BuildModel(1, read);
    key_model = 1;
    check_label_pdb(LABELS_READ);
    const ModelRecord& m = MODELS[1];
    ASSERT_EQ(m.natoms, 1231);
    for (int i = 1; i <= m.natoms; ++i) {
        const std::string name = m.PDB[i].atomName.str();
        ASSERT_EQ(name.size(), 5u) << i;
        // Hydrogens carry their number in column 1; only ring and hydroxyl
        // hydrogens keep it last.
        if (name[0] == ' ' && name[1] == 'H' && std::isdigit(static_cast<unsigned char>(name[3]))) {
            const std::string res = m.PDB[i].resName.str();
            EXPECT_TRUE(res == "PHE" || res == "TYR" || res == "HIS" || res == "TRP" || res == "THR")
                << res << " '" << name << "'";
        }
    }
    auto nameOf = [&](int resNum, const std::string& asRead) {
        for (size_t k = 0; k < read.size(); ++k)
            if (read[k].resNum == resNum && read[k].name == asRead) return m.PDB[k + 1].atomName.str();
        return std::string("?");
    };
    // MET 1 has XPLOR terminal hydrogens, ALA 28 HB1-3, ILE 3 HD11-13, PHE 4 ring names.
    EXPECT_EQ(nameOf(1, " HT1 "), " H   ");
    EXPECT_EQ(nameOf(2, " H   "), " H   ");
    EXPECT_EQ(nameOf(28, " HB1 "), "1HB  ");
    EXPECT_EQ(nameOf(3, " HD11"), "1HD1 ");
    EXPECT_EQ(nameOf(3, " HG12"), "2HG1 ");
    EXPECT_EQ(nameOf(4, " HD1 "), " HD1 ");
    EXPECT_EQ(nameOf(76, " OXT "), " OXT ");
}

TEST_F(Labels, AResidueBeyondTheTableLeavesTheModelAndFailsTheCommand) {
    BuildModel(1, {{"ATOM", " HN  ", "ALA", "A", 1}, {"ATOM", " HN  ", "GLY", "A", 2}});
    MODELS[1].PDB[2].resIndex = MAXRES + 1;
    key_model = 1;
    StartCommand();
    const int failed = FailedCommands();
    testing::internal::CaptureStdout();
    check_label_pdb(LABELS_READ);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("greater than MAXRES"), std::string::npos) << out;
    EXPECT_EQ(FailedCommands(), failed + 1);
    EXPECT_EQ(MODELS[1].PDB[1].atomName.str(), " HN  ");  // nothing renamed
}

// The label check runs before every name switch: a second pass over a real
// file (XPLOR terminal names included) changes nothing.
TEST_F(Labels, ASecondPassChangesNothing) {
    for (const char* file : {"pdb1brv.ent", "6qeu_upload.pdb", "6qf8_model1.pdb"}) {
        SCOPED_TRACE(file);
        const std::vector<AtomLine> read = quillon_test::ReadFirstPdbModel(quillon_test::DataFile(file));
        BuildModel(1, read);
        key_model = 1;
        check_label_pdb(LABELS_READ);
        std::vector<std::string> once;
        for (int i = 1; i <= MODELS[1].natoms; ++i) once.push_back(MODELS[1].PDB[i].atomName.str());
        check_label_pdb(LABELS_READ);
        ASSERT_EQ(MODELS[1].natoms, static_cast<int>(once.size()));
        for (int i = 1; i <= MODELS[1].natoms; ++i) EXPECT_EQ(MODELS[1].PDB[i].atomName.str(), once[i - 1]) << i;
    }
}

namespace {

std::vector<std::string> namesOfModel1() {
    std::vector<std::string> names;
    for (int i = 1; i <= MODELS[1].natoms; ++i) names.push_back(MODELS[1].PDB[i].atomName.str());
    return names;
}

std::vector<std::string> namesAfterPass(int mode) {
    testing::internal::CaptureStdout();
    check_label_pdb(mode);
    testing::internal::GetCapturedStdout();
    return namesOfModel1();
}

// The rows of the public nomenclature table, as cells: residue, kind,
// IUPAC, IUPAC_alt, PDB_v2, XPLOR, XPLOR_alt, CHARMM, CYANA, DYANA, DIANA,
// DISMAN ...
std::vector<std::vector<std::string>> nomenclatureRows() {
    std::ifstream in(quillon_test::DataFile("../lib_data/nomenclature.tsv"));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The old PDB names (public nomenclature table) of THR and HIS protons that
// carry their number last there: HG1, HD1, HD2, HE1, HE2.
std::set<std::string> numberLastPdbNames() {
    std::set<std::string> names;
    for (const std::vector<std::string>& cells : nomenclatureRows()) {
        if (cells.size() < 5 || cells[1] != "H" || (cells[0] != "THR" && cells[0] != "HIS")) continue;
        const std::string& v2 = cells[4];
        if (v2.size() == 3 && std::isdigit(static_cast<unsigned char>(v2[2]))) names.insert(cells[0] + " " + v2);
    }
    return names;
}

}  // namespace

// Relabelling for a write or counting names leaves THR HG1 and the HIS ring
// protons as a read names them (the old PDB names), keeps both HIS HE1 and
// HE2, and a second pass changes nothing; a read of a model relabelled for
// writing gives back the names read.
TEST_F(Labels, EveryModeKeepsTheHydroxylAndRingProtonsOfARead) {
    const std::set<std::string> pdbNames = numberLastPdbNames();
    ASSERT_EQ(pdbNames, (std::set<std::string>{"THR HG1", "HIS HD1", "HIS HD2", "HIS HE1", "HIS HE2"}));
    for (const char* file : {"pdb1brv.ent", "6qeu_upload.pdb", "6qf8_model1.pdb", "2hm9.pdb"}) {
        SCOPED_TRACE(file);
        BuildModel(1, quillon_test::ReadFirstPdbModel(quillon_test::DataFile(file)));
        key_model = 1;
        const std::vector<std::string> read = namesAfterPass(LABELS_READ);
        int kept = 0;
        for (int mode : {LABELS_WRITE, LABELS_COUNT}) {
            const std::vector<std::string> once = namesAfterPass(mode);
            EXPECT_EQ(namesAfterPass(mode), once) << "second pass of mode " << mode;
            for (int i = 1; i <= MODELS[1].natoms; ++i) {
                const std::string name = MODELS[1].PDB[i].resName.str() + " " + Trimmed(read[i - 1]);
                if (!pdbNames.count(name)) continue;
                EXPECT_EQ(once[i - 1], read[i - 1]) << "mode " << mode << ": " << name;
                ++kept;
            }
        }
        BuildModel(1, quillon_test::ReadFirstPdbModel(quillon_test::DataFile(file)));
        namesAfterPass(LABELS_READ);
        namesAfterPass(LABELS_WRITE);
        EXPECT_EQ(namesAfterPass(LABELS_READ), read) << "read after a relabelling for writing";
        EXPECT_GT(kept, 0);
    }
}

// Numbering is for names several atoms share: a residue's own names (LEU
// 2HD1, VAL and ILE 2HG1 beside 1HD2 and 1HG2) stay, and no pass leaves two
// atoms of a residue with one name.
TEST_F(Labels, NoModeGivesTwoAtomsOfAResidueOneName) {
    for (const char* file : {"pdb1brv.ent", "6qeu_upload.pdb", "6qf8_model1.pdb", "2hm9.pdb"}) {
        const std::vector<AtomLine> read = quillon_test::ReadFirstPdbModel(quillon_test::DataFile(file));
        for (int mode : {LABELS_READ, LABELS_WRITE, LABELS_COUNT}) {
            SCOPED_TRACE(std::string(file) + ", mode " + std::to_string(mode));
            BuildModel(1, read);
            key_model = 1;
            const std::vector<std::string> asRead = namesAfterPass(LABELS_READ);
            const std::vector<std::string> names = namesAfterPass(mode);
            std::set<std::string> seen;
            for (int i = 1; i <= MODELS[1].natoms; ++i) {
                const PDBRecord& a = MODELS[1].PDB[i];
                const std::string key = a.chain.str() + std::to_string(a.resNum) + " " + a.resName.str() + " ";
                EXPECT_TRUE(seen.insert(key + names[i - 1]).second) << key << "'" << names[i - 1] << "'";
            }
            if (mode == LABELS_COUNT) {
                EXPECT_EQ(names, asRead) << "counting renames names no two atoms share";
            }
        }
    }
}

namespace {

// DISMAN's names of the ring atoms of PHE, TYR, TRP and HIS (the public
// nomenclature table), by residue and IUPAC name; names the table marks as
// uncertain are left out.
std::map<std::string, std::string> dismanRingNames() {
    std::map<std::string, std::string> names;
    for (const std::vector<std::string>& cells : nomenclatureRows()) {
        if (cells.size() < 12 || cells[1] == "pseudo" || cells[2].compare(0, 2, "HB") == 0) continue;
        if (cells[0] != "PHE" && cells[0] != "TYR" && cells[0] != "TRP" && cells[0] != "HIS") continue;
        const std::string& disman = cells[11];
        if (disman.empty() || disman == cells[2] || disman.find('?') != std::string::npos) continue;
        names[cells[0] + " " + cells[2]] = disman;
    }
    return names;
}

}  // namespace

// A DISMAN file names ring atoms round the ring (PHE CG1 CD2 ... CD6): its
// read gives every atom the name the read of the PDB file gives, and a
// recheck of the model (before a name switch, after a restore) does not
// number the ring again, which would give CD2 the name of CD1.
TEST_F(Labels, ADismanReadGivesTheNamesOfAPdbReadAndARecheckKeepsThem) {
    const std::map<std::string, std::string> disman = dismanRingNames();
    ASSERT_EQ(disman.at("PHE CD1"), "CD2");
    const std::vector<AtomLine> read = quillon_test::ReadFirstPdbModel(quillon_test::DataFile("6qf8_model1.pdb"));
    BuildModel(1, read);
    key_model = 1;
    const std::vector<std::string> pdb = namesAfterPass(LABELS_READ);

    std::vector<AtomLine> dismanNamed = read;
    int renamed = 0;
    for (AtomLine& a : dismanNamed) {
        const auto found = disman.find(a.res + " " + Trimmed(a.name));
        if (found == disman.end()) continue;
        a.name = " " + found->second + std::string(4 - found->second.size(), ' ');
        ++renamed;
    }
    ASSERT_GT(renamed, 30);  // two PHE, a TYR and a HIS
    BuildModel(1, dismanNamed);
    EXPECT_EQ(namesAfterPass(LABELS_DISMAN), pdb);
    RecheckCurrentLabels(LABELS_DISMAN);
    EXPECT_EQ(namesOfModel1(), pdb);
}
