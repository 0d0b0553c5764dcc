#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <strings.h>

#include "support/e2e.h"
#include "support/written_text.h"

using namespace quillon_test;

TEST(ReadCommand, ReadPdbReadsEveryModelOfRealFiles) {
    struct Case {
        const char* file;
        int models, atoms;
        const char* chains;
    } cases[] = {
        {"pdb1brv.ent", 48, 262, "** monomer, 1 [1] chains ** "},
        {"6qeu_2models.pdb", 2, 1270, "** monomer, 1 [1] chains ** "},
        {"6px8_2models.pdb", 2, 569, "** monomer, 1 [1] chains ** "},
        {"1gya_2models.pdb", 2, 1976, "** monomer, 2 [2] chains ** "},
        {"2hm9.pdb", 1, 2604, "** monomer, 1 [1] chains ** "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RunResult r = run(std::string("read pdb ") + c.file + "\nquit\n", {c.file});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(has(r, "Reading *all* models (" + std::to_string(c.models) + ") in file " + c.file), c.models > 1);
        char records[80];
        std::snprintf(records, sizeof records, "ReadCoordsPdb(): --> %5d ATOM records read from file\n",
                      c.models * c.atoms);
        EXPECT_TRUE(has(r, records)) << r.out;
        EXPECT_TRUE(has(r, c.chains));
        EXPECT_TRUE(has(r, "Quillon> QuillonMenu(): building NEF sequence records"));
        EXPECT_EQ(r.out.find("what model do you want"), std::string::npos);
    }
}

// Chain A ends at residue 2 and chain B begins at 2: a chain change starts
// a residue, so SER is not lost in GLY.
TEST(ReadCommand, TwoChainsThatMeetAtOneResidueNumberKeepEveryResidue) {
    RunResult r = run("read pdb two_chains_meet.pdb\nsee sequence\nsee chain\nquit\n", {"two_chains_meet.pdb"});
    EXPECT_TRUE(has(r, " chain A: 2 residues\n  ALA   GLY \n chain B: 2 residues\n  SER   THR \n")) << r.out;
    EXPECT_TRUE(has(r, "--  2 [(A   2) (B   2) ]\n"));
    EXPECT_FALSE(has(r, "Number of residues don't agree"));
}

TEST(ReadCommand, CoordinatesThroughTheDriverAskWhichModels) {
    RunResult r = run("read coordinates pdb 1l2y_3models.pdb\n2 3\nquit\n", {"1l2y_3models.pdb"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, " reading PDB file \n"));
    EXPECT_TRUE(has(r, "ReadCoordsPdb(): After scanning there is(are) 3 model(s) \n"));
    EXPECT_TRUE(has(r, "ReadCoordsPdb(): what model do you want [(1 to 3) or all] ?_ "));
    EXPECT_TRUE(has(r, "ReadCoordsPdb(): Reading a total of 2 models (2 to 3) in file\n"));
    EXPECT_TRUE(has(r, "ReadCoordsPdb(): *** SUMMARY ***\n"));
    EXPECT_TRUE(has(r, "ReadCoordsPdb(): -->   608 ATOM records read from file \n"));
    EXPECT_TRUE(has(r, "ReadCoordsPdb():  *** monomer, 1 [1] chains *** \n"));
    EXPECT_TRUE(has(r, "Quillon>  QuillonMenu(): building NEF sequence records"));

    // A format word the driver does not know ends the command of a script,
    // which goes on with its next line.
    r = run("read coordinates xyz 1l2y_3models.pdb\nfoo\nquit\n", {"1l2y_3models.pdb"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "  > ReadWriteDriver(): *FORMAT* `xyz' *NOT* available \n"
                       "  > the answer `xyz' is refused, the command ends\n"));
    EXPECT_FALSE(has(r, "  > ReadWriteDriver(): File type (pdb|disman|congen|charmm|insight) ? : "));
    EXPECT_TRUE(has(r, "Quillon>`foo' not a valid command"));
}

TEST(ReadCommand, AnAbsentKindIsAskedAWrongOneRefusedAndExitLeaves) {
    RunResult r = run("read xyz\nfoo\nquit\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "  > READER: *Read Option* `xyz' *NOT* available \n"
                       "  > the answer `xyz' is refused, the command ends\n"));
    EXPECT_FALSE(has(r, "  > READER: Coords, constraints, aco or sequence file? :_ "));  // not asked
    EXPECT_TRUE(has(r, "Quillon>`foo' not a valid command"));                            // the session went on

    r = run("read\nexit\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "  > READER: Coords, constraints, aco or sequence file? :_ "));

    // An answer that is no kind ends the command of a script.
    r = run("read\nxyz\n\nexit\nquit\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "  > READER: *Read Option* `xyz' *NOT* available \n"
                       "  > the answer `xyz' is refused, the command ends\n"));
    EXPECT_TRUE(has(r, "Quillon> 1 command failed, the first at line 1 of the script\n"));

    r = run("read\n");  // end of input at the question: left unanswered
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "  > the question is left unanswered: the command ends\n"));
}

TEST(ReadCommand, RestraintsNeedASequenceFirst) {
    RunResult r = run("read constraints xplor 1l2y_3models.pdb\nquit\n", {"1l2y_3models.pdb"});
    EXPECT_EQ(r.status, 1);  // the file is refused
    EXPECT_TRUE(has(r, "\n  > reading_all(): * First you *HAVE TO* read a sequence file "));
    EXPECT_EQ(r.out.find("readwrite  called"), std::string::npos);

    r = run("read aco xplor 1l2y_3models.pdb\nquit\n", {"1l2y_3models.pdb"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\n  > reading_all(): * First you *HAVE TO* read a sequence file "), std::string::npos);
}

TEST(ReadCommand, FormatWordsThatDoNotFitEndTheCommandOnly) {
    struct Case {
        const char* script;
        const char* stream;
        const char* text;
    } cases[] = {
        {"read rdc disman x.tbl\nfoo\n", "err", "\n\n Error (9002) \n"},
        {"read rdc dyana x.tbl\nfoo\n", "err", "\n\n Error (9003) \n"},
        {"read lol gromacs x.tbl\nfoo\n", "err", "\n\n Error (9003) \n"},
        {"read aco cif x.tbl\nfoo\n", "out", "Err 31416"},
        {"read constraints\nzzz\nfoo\n", "out",
         "  > RDR_cnstr: Format(congen|discover|impact|disman|diana|dyana|xplor|cns)? : "
         "\n  > READING_all: ** Format `zzz' is UNKNOWN or *NOT* implemented \n"},
        {"read aco foo x\nfoo\n", "out",
         "\n  > READING_all: *Format `foo' is *NOT* implemented \n"
         "  > the answer `foo' is refused, the command ends\n"},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.script);
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_NE((std::string(c.stream) == "err" ? r.err : r.out).find(c.text), std::string::npos) << c.script;
        EXPECT_TRUE(has(r, "Quillon>`foo' not a valid command")) << c.script;
    }
}

TEST(ReadCommand, AnNmrStarFileThatCannotBeOpenedIsNamed) {
    RunResult r = run("read star x.str\nfoo\n");
    EXPECT_EQ(r.status, 1);  // foo
    EXPECT_NE(r.err.find("  > READER: cannot open the NMR-STAR file `x.str'"), std::string::npos);
    EXPECT_TRUE(has(r, "Quillon>`foo' not a valid command"));
}

TEST(ReadCommand, AFileWithAnUnreadableLineIsRefusedAndTheSessionGoesOn) {
    RunResult r = run("read pdb 1l2y_3models.pdb\nwrite coordinates pdb all a.pdb\nread pdb bad_coordinates.pdb\n"
                      "write coordinates pdb all b.pdb\nfoo\nquit\n",
                      {"1l2y_3models.pdb", "bad_coordinates.pdb"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "Quillon> 2 commands failed, the first at line 3 of the script\n"));
    EXPECT_TRUE(has(r.file("a.pdb"), "1L2Y_3MODELS.PDB"));
    EXPECT_EQ(r.file("b.pdb"), r.file("a.pdb"));  // the models and the name of their file as they were
    EXPECT_TRUE(has(r, "--> **Error** Unreadable coordinates in PDB line #  10 in file `bad_coordinates.pdb'"));
    EXPECT_TRUE(has(r, "not read: 1 line(s) in error; the models in memory stay as they were"));
    EXPECT_TRUE(has(r, "Quillon>`foo' not a valid command"));
}

namespace {
// Statements of an XPLOR file: lines whose first word begins with "assi".
int assignStatements(const std::string& file) {
    std::istringstream in(ReadFile(DataFile(file)));
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        size_t at = line.find_first_not_of(" \t");
        if (at != std::string::npos && strncasecmp(line.c_str() + at, "assi", 4) == 0) ++n;
    }
    return n;
}
}  // namespace

// Each read says what it read, each kind and in all, and then the whole of
// what the lists hold, named as such, when they held restraints before: the
// hydrogen bonds of 1BRV after its NOEs, its dihedrals read twice.
TEST(ReadCommand, RestraintsAfterTheModelsGoThroughTheSwitch) {
    RunResult r = run("read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nread constraints xplor HBonds.tbl\n"
                      "read aco cns 1brv_dih.tbl\nread aco xplor 1brv_dih.tbl\nquit\n",
                      {"pdb1brv.ent", "1brv_noe.tbl", "nef/HBonds.tbl", "1brv_dih.tbl"});
    EXPECT_EQ(r.status, 0);
    const int distances = assignStatements("1brv_noe.tbl"), bonds = assignStatements("nef/HBonds.tbl"),
              dihedrals = assignStatements("1brv_dih.tbl");
    ASSERT_EQ(bonds, 2);
    auto line = [](const char* format, int n) {
        char text[96];
        std::snprintf(text, sizeof text, format, n);
        return std::string(text);
    };
    const char* const noes = "   %5d NOE-distance constraints (0 Ambiguous descriptions) read \n";
    const char* const acos = "   %5d ACO (dihedral) constraints read \n";
    const char* const total = "   %5d TOTAL constraints read \n";
    const char* const held = "   %5d constraints held in all \n";
    EXPECT_TRUE(has(r, line(noes, distances) + line(total, distances) + "       0 restraint atom groups")) << r.out;
    EXPECT_TRUE(has(r, line(noes, bonds) + line("   %5d NOE-distance constraints held in all \n", distances + bonds) +
                           line(total, bonds) + line(held, distances + bonds)))
        << r.out;
    EXPECT_TRUE(has(r, "   .. readwrite  called with  aco, cns \n" + line(acos, dihedrals) + line(total, dihedrals) +
                           line(held, distances + bonds + dihedrals)))
        << r.out;
    EXPECT_TRUE(has(r, line(acos, dihedrals) + line("   %5d ACO (dihedral) constraints held in all \n", 2 * dihedrals) +
                           line(total, dihedrals) + line(held, distances + bonds + 2 * dihedrals)))
        << r.out;
    EXPECT_EQ(CountOf(r.out, "NOE-distance constraints ("), 2) << r.out;
    EXPECT_FALSE(has(r, "HAVE TO"));
    EXPECT_FALSE(has(r, "_NOT_ all the constraints matched sequence"));
}

// The coordinate readers of other programs through the read command: a
// refused archive leaves the session going; a CHARMM card and a DISMAN
// file read as models that the next commands see.
TEST(ReadCommand, OtherCoordinateFormatsThroughTheDriver) {
    RunOptions o;
    for (int i = 0; i < 40001; ++i) o.texts["nomarker.arc"] += "comment\n";
    o.texts["two.crd"] = "* two residues\n*\n    4\n"
                         "    1    1 ALA  N      0.00000   0.00000   0.00000 A    1      0.00000\n"
                         "    2    1 ALA  CA     1.45800   0.00000   0.00000 A    1      0.00000\n"
                         "    3    2 GLY  N      2.00000   1.00000   0.00000 A    2      0.00000\n"
                         "    4    2 GLY  CA     3.00000   1.00000   0.00000 A    2      0.00000\n";
    o.texts["one.dis"] = "NUMBER OF RESIDUES 2 NUMBER OF ATOMS 2\n"
                         "    1 N      5 SER     0.000     0.000     0.000\n"
                         "    2 N      6 THR     2.000     1.000     0.000\n";
    RunResult r = RunQuillon("read coordinates insight nomarker.arc\nread coordinates charmm two.crd\n"
                             "read coordinates disman one.dis\nsee sequence\nquit\n",
                             o);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "\nQuillon> 1 command failed, the first at line 1 of the script\n"));
    EXPECT_TRUE(has(r, "  > INSIGHT_rdr: ...... Exiting! ..... \n")) << r.out.substr(0, 2000);
    EXPECT_TRUE(has(r, "  > CGEN_rdr:    4 records read,    4 atoms and   0 atoms Q DISMAN type \n"));
    EXPECT_TRUE(has(r, " reading DISMAN file\n"));
    EXPECT_TRUE(has(r, "  > DISMAN_rdr:    2 records read,    2 atoms and   0 atoms Q DISMAN type \n"));
    // The residues of model 1, not the sequence of the last file read.
    EXPECT_TRUE(has(r, "Quillon>   ALA   GLY \n")) << r.out;
}

// A UTF-8 byte-order mark is no part of the line it starts: a file with one
// before its first record, or joined from several files that each begin with
// one (a mark at the start of a line inside it), reads exactly as the same
// file without.
TEST(ReadCommand, AByteOrderMarkIsNoPartOfItsLine) {
    const std::string libData = std::string(QUILLON_TEST_DATA) + "/../lib_data/";
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        const char* script;
        std::string file;
    } cases[] = {
        {"read pdb pdb1brv.ent\nread constraints xplor F\nquit\n", DataFile("1brv_noe.tbl")},
        {"read pdb pdb1brv.ent\nread upl cyana F\nquit\n", libData + "1brv.upl"},
        {"read pdb pdb1brv.ent\nread aco cyana F\nquit\n", libData + "1brv.aco"},
        {"read sequence F\n\nquit\n", DataFile("1brv.seq")},
        {"read pdb F\nquit\n", DataFile("1l2y_3models.pdb")},
        {"read pdb 6qeu_upload.pdb\nread shifts F\nquit\n", DataFile("star/6qeu_shifts.str")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = ReadFile(c.file);
        // The line halfway through the file, where the second file of a join begins.
        const size_t join = text.find('\n', text.size() / 2) + 1;
        ASSERT_LT(join, text.size());
        const std::string joined = mark + text.substr(0, join) + mark + text.substr(join);
        const std::vector<std::string> inputs = {"pdb1brv.ent", "6qeu_upload.pdb"};
        RunResult a = run(c.script, inputs, WithText("F", text));
        EXPECT_EQ(a.status, 0) << a.out;
        for (const std::string& marked : {mark + text, joined}) {
            RunResult b = run(c.script, inputs, WithText("F", marked));
            EXPECT_EQ(b.status, 0);
            EXPECT_EQ(a.out, b.out);
        }
    }
}

// A file of another kind read as a shift list gives a row in error for most
// of its lines: it is refused, the first errors shown, the shifts held kept.
// (The rows of an XEASY peak list without the comments that tell it.)
TEST(ReadCommand, AShiftListOfMostlyErrorsIsRefused) {
    std::istringstream peaks(ReadFile(DataFile("1brv_peaks_cut.peaks")));
    std::string rows;
    for (std::string line; std::getline(peaks, line);)
        if (line.rfind('#', 0) != 0) rows += line + "\n";
    RunResult r = run("read shifts xeasy rows.txt\nquit\n", {}, WithText("rows.txt", rows));
    EXPECT_TRUE(has(r.out, "rows are in error: no shift list, nothing read; the shifts held stay as they were"))
        << r.out.substr(r.out.size() - 3000);
    EXPECT_EQ(CountOf(r.out, "**Error** in shifts, chemical shift with no residue number"), 10);
    EXPECT_TRUE(has(r.out, "rows in error, the first 10 of them shown"));
    EXPECT_FALSE(has(r.out, "CheckAmbiguities() entered"));
    EXPECT_EQ(r.status, 1);
}

// A file of another format is named at its first lines, with the reader
// that takes it, and nothing held changes: no line of it is read as a
// record of the reader's own format.
TEST(ReadCommand, AFileOfAnotherFormatNamesTheReaderThatTakesIt) {
    struct Case {
        const char* command;  // the file's name follows
        const char* file;     // of tests/data
        const char* said;
    } cases[] = {
        {"read pdb", "2l9r_model1.cif", "an mmCIF file: read it with read mmcif 2l9r_model1.cif\n"},
        {"read pdb", "star/6qeu_shifts.str", "an NMR-STAR file: read it with read star 6qeu_shifts.str\n"},
        {"read pdb", "nef/XPLOR_test1.nef", "a NEF file: read it with read nef XPLOR_test1.nef\n"},
        {"read sequence", "star/6qeu_shifts.str", "an NMR-STAR file: read it with read star 6qeu_shifts.str\n"},
        {"read sequence", "pdb1brv.ent", "a PDB file: read it with read pdb pdb1brv.ent\n"},
        {"read star", "2l9r_model1.cif", "an mmCIF file: read it with read mmcif 2l9r_model1.cif\n"},
        {"read star", "nef/XPLOR_test1.nef", "a NEF file: read it with read nef XPLOR_test1.nef\n"},
        {"read mmcif", "star/2l9r.str", "an NMR-STAR file: read it with read star 2l9r.str\n"},
        {"read nef", "star/2l9r.str", "an NMR-STAR file: read it with read star 2l9r.str\n"},
        // The readers of columns would take an XPLOR table's numbers as
        // shifts or bounds: its assign statements name it.
        {"read shifts", "6oc9_dihedral.tbl",
         "an XPLOR/CNS restraint file: read it with read constraints xplor 6oc9_dihedral.tbl\n"},
        {"read shifts xeasy", "1brv_dih.tbl",
         "an XPLOR/CNS restraint file: read it with read constraints xplor 1brv_dih.tbl\n"},
        {"read shifts", "pdb1brv.ent", "a PDB file: read it with read pdb pdb1brv.ent\n"},
        {"read upl cyana", "6oc9_noe_set1.tbl",
         "an XPLOR/CNS restraint file: read it with read constraints xplor 6oc9_noe_set1.tbl\n"},
        {"read aco cyana", "1brv_dih.tbl",
         "an XPLOR/CNS restraint file: read it with read constraints xplor 1brv_dih.tbl\n"},
        {"read rdc cyana", "6oc9_rdc_sani.tbl",
         "an XPLOR/CNS restraint file: read it with read constraints xplor 6oc9_rdc_sani.tbl\n"},
        {"read upl cyana", "pdb1brv.ent", "a PDB file: read it with read pdb pdb1brv.ent\n"},
        {"read pdb", "6qeu.mr",
         "a file of 5 joined, none of a kind this reader takes: 1_2.tbl, disu.tbl, 1_1.tbl, ambig.tbl and "
         "unambig.tbl: read constraints xplor 6qeu.mr\n"},
        // Lists of a program's columns, told by most of their lines (the PDB
        // reader said "Check weird PDB line" of each of their lines, the
        // mmCIF reader "File looks like no mmCIF file").
        {"read pdb", "cyana/noesyc_dimer.upl",
         "a CYANA distance-limit file (upl, lol): read it with read upl cyana noesyc_dimer.upl\n"},
        {"read pdb", "1brv.prot", "an XEASY shift list (prot): read it with read shifts xeasy 1brv.prot\n"},
        {"read mmcif", "cyana/noesyc_dimer.upl",
         "a CYANA distance-limit file (upl, lol): read it with read upl cyana noesyc_dimer.upl\n"},
        {"read star", "cyana/2hm9.aco", "a CYANA dihedral-angle file (aco): read it with read aco cyana 2hm9.aco\n"},
        {"read coordinates insight", "1brv.prot",
         "an XEASY shift list (prot): read it with read shifts xeasy 1brv.prot\n"},
        {"read coordinates congen", "cyana/2hm9_nh.rdc",
         "a CYANA or PALES RDC table: read it with read rdc cyana 2hm9_nh.rdc\n"},
        {"read coordinates disman", "cyana/noesyc_dimer.upl",
         "a CYANA distance-limit file (upl, lol): read it with read upl cyana noesyc_dimer.upl\n"},
        {"read sequence", "1brv_noe.tbl",
         "an XPLOR/CNS restraint file: read it with read constraints xplor 1brv_noe.tbl\n"},
        {"read coordinates disman", "pdb1brv.ent", "a PDB file: read it with read pdb pdb1brv.ent\n"},
        {"read coordinates discover", "2l9r_model1.cif", "an mmCIF file: read it with read mmcif 2l9r_model1.cif\n"},
        {"read coordinates charmm", "1brv_dih.tbl",
         "an XPLOR/CNS restraint file: read it with read constraints xplor 1brv_dih.tbl\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.file);
        const std::string name = std::string(c.file).substr(std::string(c.file).find('/') + 1);
        // The kind is named before any question: the script's next line is
        // run as a command, never taken as the first residue number.
        RunResult r = run("read sequence 1brv.seq\n1\n" + std::string(c.command) + " " + name + "\nsee sequence\n",
                          {"1brv.seq", c.file});
        EXPECT_TRUE(has(r, c.said)) << r.out;
        EXPECT_EQ(CountOf(r.out, "Starting residue number"), 1) << r.out;
        EXPECT_TRUE(has(r, "1 command failed, the first at line 3 of the script")) << r.out;
        EXPECT_LT(CountOf(r.out, "\n"), 120) << r.out;  // no line for each of the file's lines
        EXPECT_FALSE(has(r, "Problem recognizing"));
        EXPECT_FALSE(has(r, "Chemical shifts read")) << r.out;
        EXPECT_FALSE(has(r, "constraints read")) << r.out;
        EXPECT_TRUE(has(r, "  ASN   HIS   GLN ")) << r.out;  // the sequence held stays
    }
}

// Lists of another program's columns, which no first line names, are told
// by most of their lines and named before a reader takes a line of them as
// its own: every reader of restraints, J couplings, shifts and sequences,
// NEF and NMR-STAR files alike, refuses each list of another kind, and
// nothing held changes. (A CYANA RDC
// reader took each upper limit as a coupling, 1,914 RDCs of 2hm9.upl, and
// the dihedral reader each HN of the coupling list 2hm9.dip as an angle;
// the sequence reader asked an XEASY list's first residue number and warned
// of each of its lines.)
TEST(ReadCommand, AListOfAnotherProgramsColumnsIsNamedAndNotRead) {
    struct List {
        const char* file;  // of tests/data
        const char* named;
    } lists[] = {
        {"cyana/2hm9.upl", "a CYANA distance-limit file (upl, lol): read it with read upl cyana 2hm9.upl\n"},
        {"cyana/2hm9_nh.rdc", "a CYANA or PALES RDC table: read it with read rdc cyana 2hm9_nh.rdc\n"},
        {"cyana/2hm9.aco", "a CYANA dihedral-angle file (aco): read it with read aco cyana 2hm9.aco\n"},
        {"2hm9.dip", "a CYANA list of couplings by one atom a line (dip), which no reader takes"},
        {"1brv.prot", "an XEASY shift list (prot): read it with read shifts xeasy 1brv.prot\n"},
    };
    struct Reader {
        const char* command;  // the file's name follows
        const char* takes;    // the list of its own kind, "" for none
    } readers[] = {
        {"read upl cyana", "2hm9.upl"},
        {"read lol cyana", "2hm9.upl"},
        {"read upl disman", "2hm9.upl"},
        {"read rdc cyana", "2hm9_nh.rdc"},
        {"read rdc pales", "2hm9_nh.rdc"},
        {"read aco cyana", "2hm9.aco"},
        {"read upl xplor", ""},
        {"read aco xplor", ""},
        {"read rdc xplor", ""},
        {"read upl rosetta", ""},
        {"read rdc gromacs", ""},
        {"read aco congen", ""},
        {"read jcoup dyana", ""},
        {"read shifts", "1brv.prot"},
        {"read sequence", ""},
        {"read nef", ""},
        {"read star", ""},
    };
    for (const List& list : lists) {
        const std::string name = std::string(list.file).substr(std::string(list.file).find('/') + 1);
        for (const Reader& reader : readers) {
            if (name == reader.takes) continue;
            SCOPED_TRACE(std::string(reader.command) + " " + name);
            RunResult r = run("read sequence 2hm9.seq\n101\n" + std::string(reader.command) + " " + name +
                                  "\nsee sequence\nquit\n",
                              {"cyana/2hm9.seq", list.file});
            EXPECT_TRUE(has(r, "** `" + name + "' not read: " + list.named)) << r.out;
            EXPECT_TRUE(has(r, "1 command failed, the first at line 3 of the script")) << r.out;
            EXPECT_EQ(CountOf(r.out, "Starting residue number"), 1) << r.out;
            EXPECT_EQ(CountOf(r.out, "\n *warn*"), 1) << r.out;  // the sequence file's own header line
            for (const char* count : {"constraints read", "RDC read", "Chemical shifts read", "JCOUP constraints"})
                EXPECT_FALSE(has(r, count)) << r.out;
            EXPECT_TRUE(has(r, "  THR   ALA   PHE   LEU ")) << r.out;  // the sequence held stays
        }
    }
    // Each reader given its own kind reads it.
    for (const Reader& reader : readers) {
        if (!*reader.takes || std::string(reader.command) == "read lol cyana") continue;
        SCOPED_TRACE(reader.command);
        RunResult r = run("read sequence 2hm9.seq\n101\n" + std::string(reader.command) + " " + reader.takes +
                              "\nquit\n",
                          {"cyana/2hm9.seq", "cyana/2hm9.upl", "cyana/2hm9_nh.rdc", "cyana/2hm9.aco", "1brv.prot"});
        EXPECT_FALSE(has(r, "not read: ")) << r.out;
        EXPECT_FALSE(has(r, "command failed")) << r.out;
    }
}

// A reader of one kind of restraint that gave only others refuses the file,
// says what it gives and the command that reads it, and fails, what was
// held as it was: read aco xplor of an XPLOR distance table said "gave no
// restraint" and held its 261 distance restraints, a second time when the
// table was held already.
TEST(ReadCommand, AReaderThatGaveNoneOfItsKindSaysWhatItGave) {
    struct Case {
        const char* command;  // the file's name follows
        const char* file;     // of tests/data
        const char* said;
    } cases[] = {
        {"read rdc xplor", "1brv_noe.tbl", "`1brv_noe.tbl' holds no RDC: it gives 261 distance restraints"},
        {"read upl xplor", "1brv_dih.tbl",
         "`1brv_dih.tbl' holds no distance restraint: it gives 29 dihedral restraints"},
        {"read aco xplor", "1brv_noe.tbl",
         "`1brv_noe.tbl' holds no dihedral restraint: it gives 261 distance restraints"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.file);
        RunResult r = run("read pdb pdb1brv.ent\nread constraints xplor " + std::string(c.file) +
                              "\nwrite nef before.nef\n" + c.command + " " + c.file + "\nwrite nef after.nef\nquit\n",
                          {"pdb1brv.ent", c.file});
        EXPECT_TRUE(has(r, std::string(c.said) + ", which read constraints xplor " + c.file +
                               " reads: the file is refused, what was held stays as it was\n"))
            << r.out;
        EXPECT_FALSE(has(r, "gave no restraint")) << r.out;
        EXPECT_TRUE(has(r, "1 command failed, the first at line 4 of the script")) << r.out;
        EXPECT_EQ(WithoutMoment(r.file("after.nef")), WithoutMoment(r.file("before.nef")));
    }
    // Each reader given its own kind says nothing of the sort.
    for (const char* script : {"read rdc xplor 6oc9_rdc_sani.tbl\n", "read shifts xeasy 1brv.prot\n",
                               "read upl xplor 1brv_noe.tbl\n", "read aco xplor 1brv_dih.tbl\n"}) {
        RunResult r = run("read pdb pdb1brv.ent\n" + std::string(script) + "quit\n",
                          {"pdb1brv.ent", "6oc9_rdc_sani.tbl", "1brv.prot", "1brv_noe.tbl", "1brv_dih.tbl"});
        EXPECT_EQ(r.status, 0) << script;
        EXPECT_FALSE(has(r, "the file is refused")) << script;
        EXPECT_FALSE(has(r, "not read: ")) << script;
    }
}

// What a reader holds of other kinds is held as the file's own reader holds
// it: read constraints xplor of each XPLOR table writes the NEF file its own
// reader writes (read aco xplor of an XPLOR RDC table named its RDCs by no
// convention, a "_NOT_ assigned" line for each of chain A's 19, and write
// nef left all of them out as inactive). Read under the word of a kind it
// holds none of, the table is refused and nothing of it is held; read lol
// takes a distance table as read upl does.
TEST(ReadCommand, WhatAReaderHoldsAsSuchIsHeldAsItsOwnReaderHoldsIt) {
    // The peptide of the RDC table (amyloid-beta 1-42, its chain A).
    std::string abeta;
    const char* const residues[] = {"ASP", "ALA", "GLU", "PHE", "ARG", "HIS", "ASP", "SER", "GLY", "TYR", "GLU",
                                    "VAL", "HIS", "HIS", "GLN", "LYS", "LEU", "VAL", "PHE", "PHE", "ALA", "GLU",
                                    "ASP", "VAL", "GLY", "SER", "ASN", "LYS", "GLY", "ALA", "ILE", "ILE", "GLY",
                                    "LEU", "MET", "VAL", "GLY", "GLY", "VAL", "VAL", "ILE", "ALA"};
    for (int i = 0; i < 42; ++i) abeta += std::string(residues[i]) + " " + std::to_string(i + 1) + "\n";
    struct Table {
        const char* file;  // of tests/data
        const char* own;   // the kind word of its own reader
        const char* start;
    } tables[] = {
        {"1brv_noe.tbl", "upl", "read pdb pdb1brv.ent\n"},
        {"1brv_dih.tbl", "aco", "read pdb pdb1brv.ent\n"},
        {"6oc9_rdc_sani.tbl", "rdc", "read sequence abeta.seq\n1\n"},
    };
    auto written = [](const RunResult& r) { return WithoutMoment(r.file("o.nef")); };
    RunOptions options;
    options.texts = {{"abeta.seq", abeta}};
    for (const Table& t : tables) {
        auto read = [&](const std::string& kind) {
            return run(std::string(t.start) + "read " + kind + " xplor " + t.file + "\nwrite nef o.nef\nquit\n",
                       {"pdb1brv.ent", t.file}, options);
        };
        const RunResult own = read(t.own);
        EXPECT_EQ(own.status, 0) << own.out;
        const RunResult all = read("constraints");
        EXPECT_FALSE(has(all, "_NOT_ assigned")) << all.out;
        EXPECT_EQ(written(all), written(own));
        for (const char* kind : {"upl", "lol", "aco", "rdc"}) {
            if (kind == std::string(t.own)) continue;
            SCOPED_TRACE(std::string(kind) + " " + t.file);
            const RunResult r = read(kind);
            // An XPLOR restraint gives both bounds: read lol reads the
            // distances as read upl does (it said "gave no restraint", failed,
            // and held them all the same, the angles and RDCs too).
            if (kind == std::string("lol") && t.own == std::string("upl")) {
                EXPECT_EQ(r.status, 0) << r.out;
                EXPECT_EQ(written(r), written(own));
                continue;
            }
            EXPECT_NE(r.status, 0) << r.out;
            EXPECT_TRUE(has(r, ", which read constraints xplor " + std::string(t.file) +
                                   " reads: the file is refused, what was held stays as it was\n"))
                << r.out;
            EXPECT_FALSE(has(r.file("o.nef"), "restraint_list"));
        }
    }
    // Chain A's couplings of the RDC table, one for each of its N-HN pairs.
    const std::string table = ReadFile(DataFile("6oc9_rdc_sani.tbl"));
    const int chainA = CountOf(table, "segid A and resid") / 2;
    EXPECT_EQ(chainA, 19);
    const RunResult r = run(
        "read sequence abeta.seq\n1\nread constraints xplor 6oc9_rdc_sani.tbl\nwrite nef o.nef\nquit\n",
        {"6oc9_rdc_sani.tbl"}, options);
    EXPECT_TRUE(has(r, "  > WRITER: " + std::to_string(chainA) + " RDCs written to o.nef\n")) << r.out;
}
