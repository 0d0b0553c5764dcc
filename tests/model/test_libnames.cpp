/*
 * Tests how library lookups check and assign atom names in the global distance-restraint list
 * (NOE) and RDC list. It covers which nomenclature columns each format code compares, how name
 * errors become annotations and numbered error files, how sequence residue names and last-residue
 * marks reach the restraints, and how model atoms missing from the library's residues are listed.
 * Each test loads the GenCons library from the test data, resets the global lists and counters,
 * and works in a fresh temporary directory, because the checks write their error files into the
 * current directory. addNoe and addRdc append restraints and raise the list counts. sequence fills
 * the residue sequence from slot 1, so a Group's order picks its sequence slot.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/libnames.h"
#include "model/library.h"
#include "model/state.h"
#include "support/e2e.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::DataFile;
using quillon_test::ReadFile;

namespace {

// One side of a restraint: residue name, order in the sequence, residue number and atom name.
struct Group {
    const char* res;
    int order;
    int num;
    const char* atom;
};

// Runs each test in a fresh directory: the checks write their error files
// into the current directory.
class LibNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLibrariesForTests();
        ResetAllStateForTests();
        InitialiseLists();
        // These counters are zeroed here because the tests compare them with exact counts.
        AlreadyAssignedNoes = AlreadyAssignedRdcs = ErrorsInNoes = ErrorsInRdcs = 0;
        std::FILE* f = std::fopen(DataFile("libnames/GenCons.Lib").c_str(), "r");
        ASSERT_NE(f, nullptr);
        GetLibraryData(f);
        std::fclose(f);
        scratch_ = std::make_unique<quillon_test::TempDir>("libnames");
        dir_ = scratch_->path();
        // The starting directory is saved before chdir so TearDown can return to it. If getcwd
        // fails, the assertion stops SetUp before the directory changes.
        ASSERT_NE(::getcwd(cwd_, sizeof cwd_), nullptr);
        ASSERT_EQ(::chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(::chdir(cwd_), 0);
        ClearLibrariesForTests();
    }
    std::string file(const std::string& name) const { return ReadFile(dir_ + "/" + name); }
    bool exists(const std::string& name) const { return ::access((dir_ + "/" + name).c_str(), F_OK) == 0; }

    std::unique_ptr<quillon_test::TempDir> scratch_;
    std::string dir_;
    // Holds the starting directory. A longer path makes getcwd fail, and SetUp stops.
    char cwd_[4096] = "";
};

// Both name fields get the same atom name, and the chain is always A.
void fill(AtomDesc& d, const Group& g) {
    d.present = true;
    d.resName = g.res;
    d.resOrder = g.order;
    d.resNum = g.num;
    d.atomName = g.atom;
    d.atomName2 = g.atom;
    d.chain = "A";
}

// Appends a restraint of one group a side to a list.
template <typename Record>
Record& addRestraint(std::vector<Record>& list, int& count, const Group& a, const Group& b) {
    // The count is raised after the slot is appended, and the record number is set from the new
    // count. The first restraint is therefore number 1, and the tests read it as NOE[1] or RDC[1].
    Record& r = AppendRecord(list, count);
    ++count;
    r.present = true;
    r.number = count;
    fill(r.atom1[0], a);
    fill(r.atom2[0], b);
    return r;
}

NoeRecord& addNoe(const Group& a, const Group& b) { return addRestraint(NOE, noecount, a, b); }
RdcRecord& addRdc(const Group& a, const Group& b) { return addRestraint(RDC, sanicount, a, b); }

void sequence(std::initializer_list<const char*> names) {
    int i = 1;
    // Names fill slots 1, 2 and so on, matching the resOrder values used in the Groups.
    for (const char* n : names) *SequenceSlot(i++) = n;
}

}  // namespace

// Which library columns each format code compares, in the checks and in the
// assignments of distance restraints and RDCs. The check of distance
// restraints takes a name that any column of its residue holds: a name some
// mapping of the program finds is no atom the residue lacks.
TEST_F(LibNamesTest, FormatCodesCompareTheirNomenclatureColumns) {
    // noeCheck means the check adds no "name not found in Lib" note. noeAssign and rdcAssign mean
    // libAssigned became 1. rdcCheck means the RDC stayed active. iupac is empty when nothing was
    // assigned.
    struct Row {
        int code;
        const char* res;
        const char* atom;
        bool noeCheck, noeAssign, rdcCheck, rdcAssign;
        const char* iupac;  // IUPAC name the distance assignment gives
    } rows[] = {
        {1, "TST", "Cg", true, true, true, true, "Iu"},   // CONGEN
        {1, "TST", "Ds", true, false, false, false, ""},  // the check: any column
        {2, "TST", "Ds", true, true, true, true, "Iu"},   // DISMAN
        {3, "TST", "Dy", true, true, true, true, "Iu"},   // DYANA
        {3, "TST", "Da", true, true, true, true, "Iu"},   // DYANA alias
        {3, "TST", "Xp", true, false, false, false, ""},
        {3, "tst", "dY", true, true, true, true, "Iu"},  // case ignored
        {31, "TST", "Dy", true, false, true, false, ""},
        {300, "TST", "Da", true, true, true, true, "Iu"},  // DIANA
        {300, "TST", "Qq", true, true, true, true, "S2"},  // CYANA
        {300, "TST", "Zz", true, true, true, true, "S1"},  // CYANA alias
        {300, "TST", "Yy", true, true, true, true, "S1"},  // record 3 (CYANA) before record 4 (DIANA)
        {301, "TST", "Dy", true, false, true, false, ""},
        {302, "TST", "Dy", true, false, true, false, ""},
        {6, "TST", "Xp", true, true, true, true, "Iu"},    // XPLOR
        {6, "TST", "Xa", true, true, false, false, "Iu"},  // XPLOR alias: distance restraints only
        {6, "TST", "H", true, true, true, true, "H"},      // H looked up as HN
        {6, "TST", "h    ", true, true, true, true, "H"},  // as the resolution leaves it
        {3, "TST", "H", true, false, false, false, ""},
        {2016, "TST", "Xa", true, true, false, false, "Iu"},
        {2016, "TST", "Xp", true, true, true, false, "Iu"},
        {2016, "TST", "H", true, false, false, false, ""},
        {8, "TST", "Ec", true, true, true, true, "Iu"},       // ECEPP
        {9, "TST", "Pb", true, true, false, true, "Iu"},      // PDB
        {99, "TST", "Iu", true, true, false, false, "Iu"},    // IUPAC
        {2005, "TST", "Ro", true, true, false, false, "Iu"},  // ROSETTA
        {4, "TST", "Dy", true, false, false, false, ""},      // a code without columns
        {3, "DA", "H8", true, true, false, false, "H8"},      // DA read as A in distance restraints only
        {3, "RU", "H8", false, false, false, false, ""},
        {3, "ALA", "OXT", true, true, true, true, "OXT"},  // residue ANY
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.code) + " " + row.res + " " + row.atom);
        // Each row starts from cleared lists and a one-residue sequence, so the row's restraint is
        // always NOE[1] and RDC[1], at order 1 and residue number 7.
        ResetAllStateForTests();
        InitialiseLists();
        sequence({row.res});
        const Group g{row.res, 1, 7, row.atom};

        NoeRecord& noe = addNoe(g, g);
        // The second argument is the first restraint to check; here that is the only one.
        CheckNoeLibraryNames(NOE, 1, MaxLib, row.code);
        EXPECT_EQ(NOE[1].annotation.find("name not found in Lib") == std::string::npos, row.noeCheck);
        // A name error only annotates the restraint and never deactivates it.
        EXPECT_EQ(NOE[1].active, 1);
        AssignNoeLibraryNames(noe, MaxLib, row.code, "NMR");
        EXPECT_EQ(noe.atom1[0].libAssigned, row.noeAssign ? 1 : 0);
        EXPECT_EQ(noe.atom1[0].nameColumns[NOM_IUPAC], row.iupac);
        EXPECT_EQ(noe.atom1[0].resName, row.res);  // the shortening is for the lookup only

        // RDC checks and assignments may print, so their output is captured and dropped.
        testing::internal::CaptureStdout();
        addRdc(g, g);
        CheckRdcLibraryNames(MaxLib, row.code, 1);
        EXPECT_EQ(RDC[1].active == 1, row.rdcCheck);
        AssignRdcLibraryNames(RDC[1], MaxLib, row.code, "NMR");
        EXPECT_EQ(RDC[1].atom2[0].libAssigned, row.rdcAssign ? 1 : 0);
        testing::internal::GetCapturedStdout();
    }
}

TEST_F(LibNamesTest, AssignmentCopiesEveryNomenclature) {
    sequence({"TST"});
    NoeRecord& noe = addNoe({"TST", 1, 7, "Dy"}, {"TST", 1, 7, "HN"});
    // Format code 3 finds the library record by its DYANA name, and the assignment copies every
    // column of that record. The HN on side 2 maps to IUPAC H.
    AssignNoeLibraryNames(noe, MaxLib, 3, "NMR");
    const AtomDesc& d = noe.atom1[0];
    EXPECT_EQ(d.nameColumns[NOM_DYANA], "Dy");
    EXPECT_EQ(d.nameColumns[NOM_CYANA], "Dy");
    EXPECT_EQ(d.nameColumns[NOM_DIANA], "Da");
    EXPECT_EQ(d.nameColumns[NOM_CONGEN], "Cg");
    EXPECT_EQ(d.nameColumns[NOM_XPLOR], "Xp");
    EXPECT_EQ(d.nameColumns[NOM_DISMAN], "Ds");
    EXPECT_EQ(d.nameColumns[NOM_PDB], "Pb");
    EXPECT_EQ(d.nameColumns[NOM_ECEPP], "Ec");
    EXPECT_EQ(d.nameColumns[NOM_IUPAC], "Iu");
    EXPECT_EQ(d.nameColumns[NOM_ROSETTA], "Ro");
    EXPECT_EQ(noe.atom2[0].nameColumns[NOM_IUPAC], "H");
    // One restraint was assigned, so the counter is 1.
    EXPECT_EQ(AlreadyAssignedNoes, 1);
}

TEST_F(LibNamesTest, UnknownNamesGoToNumberedErrorFiles) {
    sequence({"TST", "TST"});
    addNoe({"TST", 1, 7, "Dy"}, {"TST", 2, 8, "Qq"});
    addNoe({"TST", 1, 7, "Dy"}, {"TST", 2, 8, "Bad"});
    const std::string line =
        " CheckNOELibraryNames(): *** Error in Atom2 name in NOE #    2  Atom: 'Bad '  Res: TST  ResNo:   8 \n";

    // Only side 2 of restraint 2 fails, which gives one error line and one error count.
    CheckNoeLibraryNames(NOE, 1, MaxLib, 3);
    EXPECT_EQ(file("ErrorsInNoes"), line);
    EXPECT_EQ(ErrorsInNoes, 1);
    EXPECT_EQ(NOE[2].annotation, " -- atom2 name not found in Lib Bad");
    EXPECT_EQ(NOE[2].active, 1);  // a name error leaves the restraint in use
    EXPECT_EQ(NOE[1].annotation, "");
    // A name error does not count as a sequence mismatch, so NOEmatched stays 1.
    EXPECT_EQ(NOEmatched, 1);

    VERBOSE = 1;
    testing::internal::CaptureStderr();
    // A second check writes ErrorsInNoes001 as well as rewriting ErrorsInNoes with the same line.
    // With VERBOSE set, it also echoes the line to stderr, where the number is padded differently.
    CheckNoeLibraryNames(NOE, 1, MaxLib, 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              " CheckNOELibraryNames(): *** Error in Atom2 name in NOE #   2  Atom: 'Bad '  Res: TST  ResNo:   8 \n");
    EXPECT_EQ(file("ErrorsInNoes001"), line);
    EXPECT_EQ(file("ErrorsInNoes"), line);

    // Only the restraints from the first new one are checked.
    CheckNoeLibraryNames(NOE, 3, MaxLib, 3);
    CheckNoeLibraryNames(NOE, 2, MaxLib, 300);  // "Bad" is no DIANA/CYANA name either
    // The check from restraint 3 had nothing to check and wrote no file. The check from restraint
    // 2 wrote the next number, 002, so 003 does not exist.
    EXPECT_TRUE(exists("ErrorsInNoes002"));
    EXPECT_FALSE(exists("ErrorsInNoes003"));
}

TEST_F(LibNamesTest, AnEmptyListChecksNothing) {
    // Starting past the end, or at 0 on an empty list, checks nothing. NOEmatched stays 1 and no
    // error file appears.
    CheckNoeLibraryNames(NOE, noecount + 1, MaxLib, 3);
    CheckNoeLibraryNames(NOE, 0, MaxLib, 3);
    EXPECT_EQ(NOEmatched, 1);
    EXPECT_FALSE(exists("ErrorsInNoes"));
}

TEST_F(LibNamesTest, RestraintsOutsideTheSequenceAreSetAside) {
    sequence({"TST"});
    // Restraint 1's side 1 names order 5 in a one-residue sequence. Restraint 2's side 2 names
    // order 0. Both fall outside the sequence.
    addNoe({"TST", 5, 11, "Dy"}, {"TST", 1, 7, "Bad"});
    addNoe({"TST", 1, 7, "Dy"}, {"TST", 0, 99, "Dy"});
    CheckNoeLibraryNames(NOE, 1, MaxLib, 3);
    // A side outside the sequence deactivates the restraint and clears NOEmatched, unlike a name
    // error.
    EXPECT_EQ(NOE[1].active, 0);
    EXPECT_EQ(NOE[1].annotation, " --  atom1 do not match residue number");
    EXPECT_EQ(NOE[2].annotation, " -- atom2 do not match residue number");
    EXPECT_EQ(NOEmatched, 0);
    EXPECT_FALSE(exists("ErrorsInNoes"));  // side 2 of restraint 1 was not examined

    // Restraint 1's note is cleared so the assignment's note can be compared alone. Restraint 2
    // keeps the check's note, and the assignment appends to it.
    NOE[1].annotation.clear();
    AssignNoeLibraryNames(NOE[1], MaxLib, 3, "NMR");
    EXPECT_EQ(NOE[1].annotation, " ** atom1 _NOT_ matched in sequence or coords ** ");
    AssignNoeLibraryNames(NOE[2], MaxLib, 3, "NMR");
    EXPECT_EQ(NOE[2].annotation,
              " -- atom2 do not match residue number ** atom2 _NOT_ matched in sequence or coords** ");
    // Side 1 of restraint 2 has a valid name, yet it is left unassigned.
    EXPECT_EQ(NOE[2].atom1[0].libAssigned, 0);

    testing::internal::CaptureStdout();
    // NOEmatched is 0, so the warning prints and puts the list name into the hint command.
    WarnNotMatched("noe");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n  ** WARNING ** _NOT_ all the constraints matched sequence\n"
                                                      "  ** WARNING ** type 'see noe remo'  to see not matched\n");
}

TEST_F(LibNamesTest, RdcNameErrorsMakeTheRdcInactive) {
    sequence({"TST"});
    // RDC 1 has a bad name on side 1. RDC 2 is valid. RDC 3's side 2 is at order 4, outside the
    // sequence.
    addRdc({"TST", 1, 7, "Bad"}, {"TST", 1, 7, "Dy"});
    addRdc({"TST", 1, 7, "Dy"}, {"TST", 1, 7, "HN"});
    addRdc({"TST", 1, 7, "Dy"}, {"TST", 4, 10, "HN"});
    VERBOSE = 1;
    testing::internal::CaptureStderr();
    CheckRdcLibraryNames(MaxLib, 3, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              " CheckRdcLibraryNames(): *** Error in Atom1 name in RDC #   1  Atom: 'Bad '  Res: TST  ResNo:   7 \n");
    EXPECT_EQ(file("ErrorsInRdcs"),
              " ChecRdckLibraryNames(): *** Error in Atom1 name in RDC #   1  Atom: 'Bad '  Res: TST  ResNo:   7 \n");
    // For RDCs, a name error does deactivate the entry, unlike for distance restraints. Each of
    // the two failures gets its own note.
    EXPECT_EQ(RDC[1].active, 0);
    EXPECT_EQ(RDC[1].echo, " -- some of the atom names not found in Lib");
    EXPECT_EQ(RDC[2].active, 1);
    EXPECT_EQ(RDC[3].active, 0);
    EXPECT_EQ(RDC[3].echo, " -- some atom do not match residue number");
    EXPECT_EQ(RDCmatched, 0);
    EXPECT_EQ(ErrorsInRdcs, 1);

    testing::internal::CaptureStdout();
    // Side 1 stays unassigned and a note is printed, but side 2 is still assigned and counted.
    AssignRdcLibraryNames(RDC[1], MaxLib, 3, "NMR");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n AssignLibraryName(): RDC     1 -> [TST   7 Bad ]  [TST   7 Dy  ] * Atom 1 _NOT_ assigned");
    EXPECT_EQ(RDC[1].atom2[0].nameColumns[NOM_IUPAC], "Iu");
    EXPECT_EQ(AlreadyAssignedRdcs, 1);
}

TEST_F(LibNamesTest, SequenceNamesReachEveryGroup) {
    // MODELS[0].DIH[1..nres] holds the residue names of the sequence that is held. The Groups use
    // the placeholder name XXX, which the calls replace by order.
    MODELS[0].nres = 3;
    MODELS[0].DIH.resize(5);
    const char* names[] = {"", "TST", "ALA", "HIS"};
    for (int i = 1; i <= 3; ++i) MODELS[0].DIH[i].resName = names[i];
    sequence({"TST", "ALA", "HIS"});
    // With LastResidue = 12, a side whose last group is residue 12 gets its lastRes mark.
    LastResidue = 12;
    addNoe({"XXX", 1, 10, "Dy"}, {"XXX", 3, 12, "N"});
    AssignSequenceNameToNOE();  // one restraint gets its names as well
    EXPECT_EQ(NOE[1].atom1[0].resName, "TST");

    NoeRecord& two = addNoe({"XXX", 2, 11, "N"}, {"XXX", 3, 12, "N"});
    two.atom2.push_back(two.atom2[0]);
    two.ngroups2 = 2;
    two.atom2[1].resOrder = 1;
    two.atom2[1].resNum = 10;
    // The second call runs over restraint 1 again, and its names stay the same.
    AssignSequenceNameToNOE();
    EXPECT_EQ(NOE[1].atom1[0].resName, "TST");
    EXPECT_EQ(NOE[1].atom2[0].resName, "HIS");
    // The added group at order 1 takes TST from the sequence.
    EXPECT_EQ(NOE[2].atom2[1].resName, "TST");
    EXPECT_EQ(NOE[1].lastRes2, 1);
    EXPECT_EQ(NOE[2].lastRes2, 0);  // its last group is residue 10

    addRdc({"XXX", 2, 11, "N"}, {"XXX", 2, 11, "HN"});
    addRdc({"XXX", 3, 12, "N"}, {"XXX", 3, 12, "HN"});
    AssignSequenceNameToRDC();
    EXPECT_EQ(RDC[1].atom1[0].resName, "ALA");
    EXPECT_EQ(RDC[2].atom2[0].resName, "HIS");
    // RDC 2's side 1 is on residue 12, which gives lastRes1 = 1.
    EXPECT_EQ(RDC[2].lastRes1, 1);
}

// The last-residue mark names the models' last residue whole: where 12A
// ends the chain, a restraint on 12 is not at its end, nor one on 12 of
// another chain.
TEST_F(LibNamesTest, TheLastResidueMarkTakesTheInsertionCode) {
    // Builds a CA line with the given chain, number and insertion code, leaving the other fields
    // at their defaults.
    const auto ca = [](const char* chain, int number, char insertion) {
        quillon_test::AtomLine a{"ATOM", " CA  ", "ALA", chain, number};
        a.insertion = insertion;
        return a;
    };
    // Chain A ends at 12A. The first atom, 12 of chain B, does not count as the end.
    quillon_test::BuildModel(1, {ca("B", 12, ' '), ca("A", 11, ' '), ca("A", 12, ' '), ca("A", 12, 'A')});
    addNoe({"ALA", 2, 11, "N"}, {"ALA", 3, 12, "N"});
    addNoe({"ALA", 2, 11, "N"}, {"ALA", 4, 12, "N"}).atom2[0].insertion = 'A';
    addNoe({"ALA", 2, 11, "N"}, {"ALA", 1, 12, "N"}).atom2[0].chain = "B";
    // No LastResidue is set here, so the mark can only come from the model built above.
    AssignSequenceNameToNOE();
    EXPECT_EQ(NOE[1].lastRes2, 0);
    EXPECT_EQ(NOE[2].lastRes2, 1);
    EXPECT_EQ(NOE[3].lastRes2, 0);
}

TEST_F(LibNamesTest, LibraryStepsAfterARead) {
    MODELS[0].nres = 1;
    MODELS[0].DIH.resize(3);
    MODELS[0].DIH[1].resName = "TST";
    sequence({"TST"});
    addNoe({"TST", 1, 7, "Bad"}, {"TST", 1, 7, "Dy"});  // kept from an earlier read
    addNoe({"TST", 1, 7, "Xp"}, {"TST", 1, 7, "H"});
    // Checking starts at restraint 2 with format code 6 (XPLOR) and no trace message. The bad name
    // in restraint 1 is never checked, so no error file is written.
    LibraryStepsForNoes(2, MaxLib, 6, nullptr);
    EXPECT_FALSE(exists("ErrorsInNoes"));
    // The XPLOR name H is looked up as HN, which fills in the DYANA column.
    EXPECT_EQ(NOE[2].atom2[0].nameColumns[NOM_DYANA], "HN");
    EXPECT_EQ(NOE[1].atom2[0].nameColumns[NOM_XPLOR], "");  // "Dy" is no XPLOR name
    EXPECT_EQ(AlreadyAssignedNoes, 1);
}

namespace {

// What the library steps left in each distance restraint.
std::string restraintsAsLeft() {
    std::string out;
    // Writes a side as [residue libAssigned IUPAC].
    auto group = [&](const AtomDesc& d) {
        out += std::string(" [") + d.resName.c_str() + " " + std::to_string(d.libAssigned) + " " +
               d.nameColumns[NOM_IUPAC].c_str() + "]";
    };
    for (int i = 1; i <= noecount; ++i) {
        const NoeRecord& r = NOE[i];
        // Each line holds active, then lastRes1 and lastRes2 as two digits, then both sides and
        // the annotation.
        out += std::to_string(r.active) + " " + std::to_string(r.lastRes1) + std::to_string(r.lastRes2);
        group(r.atom1[0]);
        group(r.atom2[0]);
        out += r.annotation + "\n";
    }
    return out;
}

}  // namespace

// The steps of a read leave the same names, notes and error lines whether
// each restraint goes through them at once or, with traces asked for, the
// list goes through one step after the other.
TEST_F(LibNamesTest, LibraryStepsAtOnceOrStepByStep) {
    std::string left[2], screen[2];
    // Both passes rebuild the same state. The second pass sets DEBUG, which runs the steps one
    // after the other and prints traces that include the message "assigning".
    for (int debug : {0, 1}) {
        ResetAllStateForTests();
        InitialiseLists();
        MODELS[0].nres = 2;
        MODELS[0].DIH.resize(4);
        MODELS[0].DIH[1].resName = "TST";
        MODELS[0].DIH[2].resName = "ALA";
        sequence({"TST", "ALA"});
        LastResidue = 8;
        addNoe({"TST", 1, 7, "Bad"}, {"ALA", 2, 8, "HA"});  // read before: not checked
        addNoe({"XXX", 1, 7, "Dy"}, {"XXX", 2, 8, "Bad"});  // the sequence names it; no library name
        addNoe({"TST", 5, 11, "Dy"}, {"TST", 1, 7, "Dy"});  // outside the sequence
        addNoe({"TST", 1, 7, "Qq"}, {"ALA", 2, 8, "OXT"});
        DEBUG = debug;
        testing::internal::CaptureStdout();
        LibraryStepsForNoes(2, MaxLib, 3, "assigning");
        DEBUG = 0;
        screen[debug] = testing::internal::GetCapturedStdout();
        left[debug] = restraintsAsLeft();
    }
    // Restraint 1 was never checked, but its valid side 2 is still assigned. Restraint 2 took TST
    // from the sequence. Restraint 3 is inactive with both sides unassigned. Restraint 4 gets S2
    // for Qq and finds OXT through residue ANY. Residue 8 is LastResidue, so every active line
    // shows lastRes2 = 1.
    EXPECT_EQ(left[0], "1 01 [TST 0 ] [ALA 1 HA]\n"
                       "1 01 [TST 1 Iu] [ALA 0 ] -- atom2 name not found in Lib Bad\n"
                       "0 00 [TST 0 ] [TST 0 ] --  atom1 do not match residue number ** atom1 _NOT_ matched in "
                       "sequence or coords ** \n"
                       "1 01 [TST 1 S2] [ALA 1 OXT]\n");
    EXPECT_EQ(left[1], left[0]);
    // The count of 3 covers restraints 2 to 4: one of them lies outside the sequence, and one
    // names an atom that is not in the library.
    const std::string warning = "  ** WARNING ** of 3 restraints, 1 name residues the sequence held lacks and 1 atoms "
                                "its residues lack (listed in `ErrorsInNoes')\n";
    EXPECT_EQ(screen[0], warning);
    EXPECT_NE(screen[1].find("assigning"), std::string::npos);
    // Both passes write into the same directory, so the second pass's numbered file holds the same
    // lines as the first pass's file.
    EXPECT_EQ(file("ErrorsInNoes001"), file("ErrorsInNoes"));
}

namespace {

// Loads a library from its lines in place of the one held.
void loadLibrary(const char* lines) {
    // The held library is cleared first, so these records replace GenCons rather than adding to
    // it.
    ClearLibrariesForTests();
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs(lines, f);
    // The file is rewound so the reader sees the lines from the start.
    std::rewind(f);
    GetLibraryData(f);
    std::fclose(f);
}

std::string iupacOf(const char* res, const char* atom) {
    AtomDesc d;
    fill(d, {res, 1, 7, atom});
    // Format code 3 matches by the DYANA-style columns, as in the table of format codes above.
    return IupacNameOfGroup(d, 3);
}

}  // namespace

// The first record in library order names an atom, the residue's own records
// and those of residue ANY taken together; a library loaded again is looked
// up afresh, not through what the one before it gave.
TEST_F(LibNamesTest, FirstRecordInLibraryOrderOfTheLibraryHeld) {
    loadLibrary("ATOM 1 ALA HA HA HA HA HA HA A1 HA\n"
                "ATOM 2 ANY HA HA HA HA HA HA N2 HA\n"
                "ATOM 3 ALA HA HA HA HA HA HA A3 HA\n"
                "ATOM 4 ANY OXT OXT OXT OXT OXT OXT N4 OXT\n"
                "ATOM 5 ALA Xt=OXT Xt Xt Xt Xt Xt A5 Xt\n");
    const struct {
        const char *res, *atom, *iupac;
    } rows[] = {
        {"ALA", "HA", "A1"}, {"ala", " ha ", "A1"}, {"GLY", "HA", "N2"},  {"ALA", "OXT", "N4"},
        {"ALA", "xt", "A5"}, {"GLY", "Xt", ""},     {"ALAN", "HA", "N2"},
    };
    for (const auto& row : rows) EXPECT_EQ(iupacOf(row.res, row.atom), row.iupac) << row.res << " " << row.atom;

    loadLibrary("ATOM 1 ALA OXT OXT OXT OXT OXT OXT A1 OXT\n"
                "ATOM 2 ANY OXT OXT OXT OXT OXT OXT N2 OXT\n");
    EXPECT_EQ(iupacOf("ALA", "OXT"), "A1");
    EXPECT_EQ(iupacOf("GLY", "OXT"), "N2");
    // The second library has no HA record, and nothing from the first library remains.
    EXPECT_EQ(iupacOf("ALA", "HA"), "");

    // An RDC's walk that ends at a record count finds no record after it.
    sequence({"ALA"});
    addRdc({"ALA", 1, 7, "OXT"}, {"GLY", 1, 7, "OXT"});
    testing::internal::CaptureStdout();
    // With a record count of 1, only record 1 is searched. ALA OXT finds A1 there, but GLY OXT
    // would need record 2.
    AssignRdcLibraryNames(RDC[1], 1, 3, "NMR");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n AssignLibraryName(): RDC     1 -> [ALA   7 OXT ]  [GLY   7 OXT ] * Atom 2 _NOT_ assigned");
    EXPECT_EQ(RDC[1].atom1[0].nameColumns[NOM_IUPAC], "A1");
}

// ------------------------------------------------------------ missing atoms ---

namespace {

struct ModelAtom {
    const char* res;
    int num;
    // Holds one model atom to be built.
    const char* pdbName;  // the PDB name column; also the current name
};

void buildModel(int slot, int modelNumber, const std::vector<ModelAtom>& atoms) {
    // The model list is grown so that the slot exists, and total_models covers it.
    if (MODELS.size() < static_cast<size_t>(slot) + 2) MODELS.resize(slot + 2);
    total_models = std::max(total_models, slot);
    ModelRecord& m = MODELS[slot];
    m.modelNumber = modelNumber;
    m.natoms = static_cast<int>(atoms.size());
    // Slot 0 of PDB is unused; the atoms fill 1 to n.
    m.PDB.assign(atoms.size() + 1, PDBRecord());
    int order = 0, last = -1;
    for (size_t i = 0; i < atoms.size(); ++i) {
        PDBRecord& a = m.PDB[i + 1];
        // The residue order rises each time the residue number changes: ala(6) followed by ala(2)
        // gives orders 1 and 2.
        if (atoms[i].num != last) ++order;
        last = atoms[i].num;
        a.present = true;
        a.resName = atoms[i].res;
        a.resNum = atoms[i].num;
        a.resIndex = order;
        a.chain = "A";
        // The name is padded into a five-character column with a leading blank, so "CA" becomes "
        // CA  ".
        std::string column = std::string(" ") + atoms[i].pdbName;
        column.resize(5, ' ');
        a.atomName = column;
        a.names.set(NOM_PDB, column.c_str());
    }
}

std::vector<ModelAtom> ala(int num, std::initializer_list<const char*> lacking = {}) {
    std::vector<ModelAtom> out;
    // Returns the eight ALA atoms in this fixed order, leaving out any name listed in lacking.
    for (const char* n : {"N", "H", "CA", "HA", "CB", "HB1", "C", "O"}) {
        bool skip = false;
        for (const char* l : lacking) skip = skip || std::string(l) == n;
        if (!skip) out.push_back({"ALA", num, n});
    }
    return out;
}

std::string missingLine(int model, const char* res, int num, int order, const char* atom) {
    char buf[200];
    // The chain is always A, matching what buildModel sets.
    std::snprintf(buf, sizeof buf, "  *Missing Atom*  ->  Model %3d Chain %s Res %3s %3d[%3d] Atom %4s\n", model, "A",
                  res, num, order, atom);
    return buf;
}

}  // namespace

TEST_F(LibNamesTest, CompleteResiduesLackNothing) {
    std::vector<ModelAtom> atoms = ala(1, {"H"});  // the first residue may lack its amide H
    for (const ModelAtom& a : ala(2)) atoms.push_back(a);
    for (const char* n : {"N", "H", "HD1", "HE2"}) atoms.push_back({"HIS", 3, n});
    atoms.push_back({"CYS", 4, "N"});
    atoms.push_back({"CYS", 4, "SG"});
    buildModel(1, 1, atoms);
    testing::internal::CaptureStdout();
    // "1" selects model 1. The call returns the number of missing atoms, which is 0 here.
    EXPECT_EQ(CheckPDBNames(MaxLib, "1"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n Searching Model   1\n");
    // A checked atom found in the library is marked as matched.
    EXPECT_EQ(MODELS[1].PDB[1].libMatched, 1);
}

TEST_F(LibNamesTest, MissingAtomsAreListedByResidue) {
    std::vector<ModelAtom> atoms = ala(6, {"HA"});  // HA has two library records: one line
    for (const ModelAtom& a : ala(2, {"CB", "HB1"})) atoms.push_back(a);
    for (const char* n : {"H", "HD1"}) atoms.push_back({"HIS", 3, n});  // lacks N; HE2 may be absent
    for (const ModelAtom& a : ala(9, {"HA", "CB"})) atoms.push_back(a);
    atoms.push_back({"ALA", 9, "OXT"});  // a C-terminal residue
    buildModel(1, 5, atoms);
    buildModel(2, 6, ala(1, {"O"}));
    testing::internal::CaptureStdout();
    // The result 5 is four lines from model 1 plus one from model 2. The lines come as ALA 2, HIS
    // 3 and then ALA 6. Residue 9, which holds OXT, gets no line even though it lacks HA and CB.
    EXPECT_EQ(CheckPDBNames(MaxLib, "all"), 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n Searching Model   1\n" + missingLine(1, "ALA", 2, 2, "CB") + missingLine(1, "ALA", 2, 2, "HB1") +
                  missingLine(1, "HIS", 3, 3, "N") + missingLine(1, "ALA", 6, 1, "HA") + "\n Searching Model   2\n" +
                  missingLine(2, "ALA", 1, 1, "O"));

    testing::internal::CaptureStdout();
    // "2" selects the second built model, whose model number is 6, and finds its one missing O.
    // "7" and "0" select no model, and the call returns -1.
    EXPECT_EQ(CheckPDBNames(MaxLib, "2"), 1);
    EXPECT_EQ(CheckPDBNames(MaxLib, "7"), -1);
    EXPECT_EQ(CheckPDBNames(MaxLib, "0"), -1);
    testing::internal::GetCapturedStdout();
}

TEST_F(LibNamesTest, LibraryListingOfOneResidue) {
    testing::internal::CaptureStdout();
    // The lowercase name "his" still lists the HIS records.
    SeeLibraryData("his", "ATOM");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(quillon_test::CountOf(out, " -> "), 6);  // two header lines and four records
    EXPECT_NE(out.find(
                  " ->   19 Res.:  ATOM HIS   HD1    HD1    HD1    HD1    HD1    HD1    HD1    HD1    HD1    HD1   \n"),
              std::string::npos);
    testing::internal::CaptureStdout();
    SeeDihedralLibraryData("HIS");
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\n Dihedral names stored in Library"), std::string::npos);
    EXPECT_NE(out.find(" ->   3 Res.: HIS   CHI1  N     CA    CB    CG   \n"), std::string::npos);
    // The HIS dihedral listing includes CHI1 but no PHI line.
    EXPECT_EQ(out.find("PHI"), std::string::npos);
}
