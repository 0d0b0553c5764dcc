/*
 * Tests the atom-name conversions between naming conventions, with a names library read from test
 * data before each test. Restraint names go through FromDianaToIUPAC, which also sets the
 * NoStandard flag. Library and atom-record names take their column forms through PrepareAtom and
 * WrapAtomName. AssignPDBNames fills each atom's per-convention columns, which the ToXPLOR, ToPDB
 * and ToECEPP switches and RestoreAtNames then read. Stored lines, dihedral lookups and
 * CopyAtomNames are checked against the same library. SetUp resets all state before loading, and
 * TearDown clears the libraries.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "model/atom_index.h"
#include "model/library.h"
#include "model/nomenclature.h"
#include "model/state.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

void LoadNamesLibrary() {
    // Clearing before the read leaves the library holding only this file's records. A missing file
    // fails the test through ASSERT_NE, which returns from this helper only.
    ClearLibrariesForTests();
    std::FILE* f = std::fopen((std::string(QUILLON_TEST_DATA) + "/nameslib/GenCons.Lib").c_str(), "r");
    ASSERT_NE(f, nullptr);
    GetLibraryData(f);
    std::fclose(f);
}

class NamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        LoadNamesLibrary();
    }
    void TearDown() override { ClearLibrariesForTests(); }
};

// The name is copied into a zeroed, writable buffer, cut by snprintf to five characters and a
// terminator, because FromDianaToIUPAC rewrites the name it is given in place.
std::string convert(const char* name, const char* res) {
    char buf[6] = {0};
    std::snprintf(buf, sizeof buf, "%s", name);
    char out[6];
    FromDianaToIUPAC(out, buf, res);
    return std::string(out);
}

}  // namespace

TEST_F(NamesTest, RestraintNamesTakeTheColumnForm) {
    struct Case {
        const char* name;
        const char* res;
        const char* expected;
        // The value NoStandard must hold after the conversion. Cases with 1 (a nucleic acid, LIG,
        // PPA) come back as given behind one blank and are not padded to five, as " HN" for HN of
        // DA shows.
        int noStandard;
    } cases[] = {
        {"HN", "ALA", " H   ", 0},  {"HN", "DA", " HN", 1},     {"QB", "ALA", " HB* ", 0},  {"QQD", "LEU", " HD* ", 0},
        {"QG2", "VAL", " HG2*", 0}, {"HB2", "LYS", "2HB  ", 0}, {"hb2", "LYS", "2HB  ", 0}, {"HD21", "ASN", "1HD2 ", 0},
        {"HD1", "PHE", " HD1 ", 0}, {"HD1", "HIS", " HD1 ", 0}, {"HD1", "HIE", " HD1 ", 0}, {"HZ", "PHE", " HZ  ", 0},
        {"HG1", "THR", " HG1 ", 0}, {"HG1", "SER", " HG  ", 0}, {"H", "ALA", " H   ", 0},   {"H1", "ALA", "1H   ", 0},
        {"HA", "GLY", " HA  ", 0},  {"CA", "ALA", " CA  ", 0},  {"HB#", "ALA", " HB# ", 0}, {"HD2#", "LEU", " HD2#", 0},
        {"HB*", "LYS", " HB* ", 0}, {"OD1", "ASN", " OD1 ", 0}, {"H5''", "DA", " H5''", 1}, {"C1'", "DA", " C1'", 1},
        {"CA", "LIG", " CA", 1},    {"HN", "LIG", " HN", 1},    {"H1", "PPA", " H1", 1},    {"HD2", "ASP", " HD2 ", 0},
        {"HG1", "CYS", " HG  ", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convert(c.name, c.res), c.expected) << c.name << " of " << c.res;
        EXPECT_EQ(NoStandard, c.noStandard) << c.name << " of " << c.res;
    }
}

TEST_F(NamesTest, ConversionPadsAndUpperCasesTheRestraintNameInPlace) {
    char name[6] = {'h', 'd', '2', 'x', '\0', '\0'};
    char out[6];
    FromDianaToIUPAC(out, name, "ASN");
    EXPECT_STREQ(name, "HD2x");  // letters after the first digit keep their case

    // Past the first blank, the rest of the field is blanked: "qb zz" becomes "QB   " and is read
    // as QB of ALA.
    char padded[6] = {'q', 'b', ' ', 'z', 'z', '\0'};
    FromDianaToIUPAC(out, padded, "ALA");
    EXPECT_STREQ(padded, "QB   ");
    EXPECT_STREQ(out, " HB* ");
}

// A proton name of five characters fits no rule: it is reported once (once
// more after a full reset) and names no atom; the session goes on.
TEST_F(NamesTest, FiveCharacterProtonNameIsReportedNotFatal) {
    const std::string report = "\n Ummm .. something wrong in any_distance called "
                               "\n from SeeNoes or SeeResidualViol with res ASN atom 1 HD21X \n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(convert("HD21X", "ASN"), "");
    EXPECT_EQ(convert("HD21X", "ASN"), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), report);

    // Stdout is captured only to keep the reset's output out of the log; it is discarded.
    testing::internal::CaptureStdout();
    haz_ceros(99999);
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(convert("HD21X", "ASN"), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), report);
}

TEST_F(NamesTest, PseudoAtomOfFourCharactersNamesNothing) { EXPECT_EQ(convert("QG11", "VAL"), ""); }

// A name gets a leading blank unless it starts with a digit, and is then padded or cut to five:
// "OXTAB" gives " OXTA", and an empty name gives five blanks.
TEST_F(NamesTest, LibraryNamesTakeTheColumnForm) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {{"CA", " CA  "},   {"HB2", " HB2 "}, {"HD21", " HD21"}, {"1HB", "1HB  "},
                 {"1HD2", "1HD2 "}, {"", "     "},    {"OXTAB", " OXTA"}};
    for (const Case& c : cases) EXPECT_STREQ(PrepareAtom(c.name), c.expected) << c.name;
}

// A leading blank in the input changes nothing, as both forms of LYS HB2 give "2HB  ". For a name
// whose last digit is moved, that digit goes to the front: ILE HG12 becomes "2HG1 ". TYR HD1 and
// LYS HZ1 keep their form.
TEST_F(NamesTest, HydrogenNamesOfAtomRecordsGoDigitFirst) {
    struct Case {
        const char* res;
        const char* name;
        const char* expected;
    } cases[] = {
        {"LYS", "HB2  ", "2HB  "},
        {"LYS", " HB2 ", "2HB  "},
        {"TYR", " HD1 ", " HD1 "},
        {"VAL", "HG21 ", "1HG2 "},
        {"THR", " HG1 ", " HG1 "},
        {"LYS", " HZ1 ", " HZ1 "},
        {"PHE", " HD1 ", " HD1 "},
        {"LYS", " HD2 ", "2HD  "},
        {"ASN", " HD21", "1HD2 "},
        {"ILE", " HG12", "2HG1 "},
        {"HIE", " HE2 ", " HE2 "},
        {"ALA", " CA  ", " CA  "},
        // kept as the label check keeps them: the carboxyl proton of ASP,
        // and every atom of a residue the library does not know
        {"ASP", " HD2 ", " HD2 "},
        {"ASP", " HB2 ", "2HB  "},
        {"TRR", " H171", " H171"},
        {"TRR", "H17  ", "H17  "},
    };
    for (const Case& c : cases) {
        PDBRecord a;
        a.resName = c.res;
        a.atomName = c.name;
        WrapAtomName(a);
        EXPECT_EQ(a.atomName, c.expected) << c.res << " [" << c.name << "]";
    }
}

TEST_F(NamesTest, LibraryColumnsAreFilledAndSwitched) {
    BuildModel(1, {{"ATOM", "2HB  ", "ALA", "A", 1},
                   {"ATOM", " HD1 ", "HIE", "A", 2},
                   {"ATOM", "1HD2 ", "ASN", "A", 3},
                   {"ATOM", "3HB  ", "LYS", "A", 4},
                   {"ATOM", " H   ", "LYS", "A", 4},
                   {"ATOM", " QQ  ", "LYS", "A", 4},
                   {"HETATM", " C1  ", "LIG", "A", 5}});
    // Atom positions in MODELS[1].PDB, counted from 1 in the order built.
    const int ala = 1, his = 2, asn = 3, lys = 4, amide = 5, odd = 6, lig = 7;
    AssignPDBNames(MODELS[1], 0);

    const auto& a = MODELS[1].PDB;
    EXPECT_EQ(a[ala].names[NOM_XPLOR], " HB2 ");
    EXPECT_EQ(a[ala].names[NOM_PDB], "2HB  ");
    EXPECT_EQ(a[his].names[NOM_IUPAC], " HD1 ");  // HIE read as HIS
    EXPECT_EQ(a[asn].names[NOM_XPLOR], "HD21 ");  // four characters shift left
    EXPECT_EQ(a[asn].names[NOM_CYANA], "HD21 ");
    EXPECT_EQ(a[asn].names[NOM_DIANA], " HD21");
    // LYS 3HB is HB1 in XPLOR and CONGEN but HB2 in DIANA, the same shift CopyAtomNames shows for
    // Lib[9].
    EXPECT_EQ(a[lys].names[NOM_XPLOR], " HB1 ");
    EXPECT_EQ(a[lys].names[NOM_DIANA], " HB2 ");
    EXPECT_EQ(a[lys].names[NOM_CONGEN], " HB1 ");
    EXPECT_EQ(a[amide].names[NOM_XPLOR], " HN  ");  // from residue ANY
    // LIG and the QQ atom have no library row, so their name columns stay empty.
    EXPECT_TRUE(a[lig].names[NOM_PDB].empty());
    EXPECT_TRUE(a[odd].names[NOM_PDB].empty());

    testing::internal::CaptureStdout();
    // Each atom takes its XPLOR column; the ligand keeps its name and is warned of.
    ToXPLOR();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(a[lys].atomName, " HB1 ");
    EXPECT_EQ(a[amide].atomName, " HN  ");
    EXPECT_EQ(a[lig].atomName, " C1  ");
    EXPECT_NE(out.find("Quillon> (ToXPLOR)  **WARN** Atom [LIG   5  C1  ] _not_ in lib, will use as given \n"),
              std::string::npos);

    // The names as read come back, and the model's labels changed; a second
    // restore changes nothing.
    uint64_t generation = ModelGeneration(1);
    // RestoreAtNames puts back the names as read and changes the model's generation; a call with
    // nothing to put back leaves the generation as it is.
    RestoreAtNames();
    EXPECT_EQ(a[lys].atomName, "3HB  ");
    EXPECT_EQ(a[amide].atomName, " H   ");
    EXPECT_NE(ModelGeneration(1), generation);
    generation = ModelGeneration(1);
    RestoreAtNames();
    EXPECT_EQ(ModelGeneration(1), generation);

    // ToPDB touches library residues only: the ligand stays and is silent;
    // a library residue without a PDB name keeps its name and is reported.
    testing::internal::CaptureStdout();
    ToPDB();
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(a[lys].atomName, "2HB  ");
    EXPECT_EQ(a[lig].atomName, " C1  ");
    EXPECT_EQ(out, "Quillon> (ToPDB) **WARN** Atom [LYS   4  QQ  ] _not_ in lib, will use as given \n");
}

// ECEPP has no name ("xx") for most protons: the switch keeps the name as read.
TEST_F(NamesTest, SwitchNeverRenamesToTheNoNameMark) {
    BuildModel(1, {{"ATOM", "3HB  ", "LYS", "A", 4}, {"ATOM", " N   ", "LYS", "A", 4}});
    const int lys = 1, n = 2;
    AssignPDBNames(MODELS[1], 0);
    testing::internal::CaptureStdout();
    ToECEPP();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(MODELS[1].PDB[lys].atomName, "3HB  ");
    EXPECT_EQ(MODELS[1].PDB[n].atomName, " N   ");
    EXPECT_EQ(out, "Quillon> (ToECEPP) **WARN** Atom [LYS   4 3HB  ] _not_ in lib, will use as given \n");
}

// The stored lines take the names the atoms hold; a model read without
// lines (mmCIF, NMR-STAR) gets none, blank but for its names.
TEST_F(NamesTest, StoredLinesFollowNames) {
    BuildModel(1, {{"ATOM", "2HB  ", "LYS", "A", 7}});
    BuildModel(2, {{"ATOM", "2HB  ", "LYS", "A", 7}});
    // Only model 1 has a stored line. Its name field, " HB2" in columns 13-16, takes the atom's
    // "2HB ".
    MODELS[1].atomLine.set(1, "ATOM      1  HB2 LYS A   7      11.104   6.134  -6.504  1.00  0.00           H");
    UpdateAtomNames(MODELS[1]);
    UpdateAtomNames(MODELS[2]);
    EXPECT_EQ(MODELS[1].atomLine[1], "ATOM      1 2HB  LYS A   7      11.104   6.134  -6.504  1.00  0.00           H");
    EXPECT_TRUE(MODELS[2].atomLine.empty());
}

TEST_F(NamesTest, DihedralsByNameAndByAtoms) {
    // Each lookup returns a library record index. The residue is matched without regard to case,
    // and a dihedral the residue lacks is found under ANY. A failed lookup returns DihLibRecords
    // and reports "Oops" on stderr.
    EXPECT_EQ(DihToNames("ALA", "psi"), 2);
    EXPECT_EQ(NamesToDih("ala", "c-", "N", "CA", "C"), 1);
    EXPECT_EQ(DihToNames("GLY", "UNKN"), 3);  // residue ANY

    testing::internal::CaptureStderr();
    EXPECT_EQ(NamesToDih("ALA", "N", "CA", "CB", "OG"), DihLibRecords);
    EXPECT_EQ(DihToNames("ALA", "CHI9"), DihLibRecords);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "    NamesToDih(): Oops [ALA N    CA   CB   OG  ] no dihedral found, aplying UNKN \n"
              "    DihToNames(): Oops [ALA   CHI9 ] no dihedral found, aplying UNKN \n");
}

TEST_F(NamesTest, CopyAtomNamesTakesTheTenConventions) {
    AtomDesc d;
    CopyAtomNames(d, Lib[9]);  // LYS HB3
    EXPECT_EQ(d.nameColumns[NOM_DYANA], "HB3");
    EXPECT_EQ(d.nameColumns[NOM_DIANA], "HB2");
    EXPECT_EQ(d.nameColumns[NOM_XPLOR], "HB1");
    EXPECT_EQ(d.nameColumns[NOM_IUPAC], "3HB");
    EXPECT_EQ(d.nameColumns[NOM_ECEPP], "xx");
}
