// The readers of the CYANA family on small texts: upper and lower limits,
// DISMAN, dihedral, RDC and J-coupling files, against a sequence in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/capacities.h"
#include "core/failure.h"
#include "model/state.h"
#include "restraints/cyana_aco_reader.h"
#include "restraints/cyana_lines.h"
#include "restraints/restraint_builder.h"
#include "restraints/cyana_rdc_reader.h"
#include "restraints/cyana_reader.h"
#include "restraints/discover_reader.h"
#include "restraints/disman_reader.h"
#include "restraints/jcoup_reader.h"
#include "restraints/xplor_fixture.h"
#include "restraints/xplor_reader.h"

using namespace quillon;
using namespace quillon_test;

namespace {

class CyanaReadersTest : public SequenceInMemoryTest {
protected:
    CyanaReadersTest()
        : SequenceInMemoryTest({"MET", "GLN", "SER", "LEU", "ALA", "GLY", "VAL", "GLY", "HIS", "ALA",
                                "ALA", "ALA", "ALA", "ALA", "LEU", "ASP", "GLU", "GLY", "SER", "ALA"}) {}
};

std::string out;

// Reads a text through a reader and keeps what it printed in `out`.
int readText(const std::function<int(std::FILE*)>& reader, const std::string& text) {
    return ReadThrough(reader, text, &out);
}

int readUpl(const std::string& text) { return readText(read_constraints_dyana, text); }
int readLol(const std::string& text) {
    return readText([](std::FILE* f) { return read_lol_disman(f, LimitNames::AsRead); }, text);
}
int readAco(const std::string& text) { return readText(read_aco_dyana, text); }
int readRdc(const std::string& text, int code = 302) {
    return readText([code](std::FILE* f) { return read_rdc_cyana(f, code); }, text);
}

std::string groupText(const AtomDesc& d) { return d.chain.str() + std::to_string(d.resNum) + d.atomName.str(); }

bool has(const std::string& part) { return out.find(part) != std::string::npos; }

}  // namespace

TEST_F(CyanaReadersTest, UpperLimitLines) {
    // Four leading blanks: a line of its own; bound 5.50, lower 1.8.
    EXPECT_EQ(readUpl("    1 MET HA 2 GLN H 5.50\n"), 1);
    const NoeRecord& r = NOE[1];
    EXPECT_EQ(r.atom1[0].resName, "MET");
    EXPECT_EQ(r.atom2[0].resName, "GLN");
    EXPECT_EQ(groupText(r.atom1[0]) + " " + groupText(r.atom2[0]), "A1HA A2H");
    EXPECT_FLOAT_EQ(r.upper, 5.5f);
    EXPECT_FLOAT_EQ(r.lower, 1.8f);
    EXPECT_FLOAT_EQ(r.target, 3.65f);
    EXPECT_TRUE(has("  > CNSTR_rdr:     1 NOE read (0 ambiguous) \n"));
    EXPECT_EQ(ConsTrue, 1);

    // Single-spaced short lines are read by their fields; a same-atom line is
    // dropped with its warning and leaves no record; a comment after the
    // bound is the annotation; the lines after "Entry H atom name" are not read.
    EXPECT_EQ(readUpl("4 LEU HA 5 ALA HN 3.0 #peak 7\n4 LEU HA 4 LEU HA 3.0\n"
                      "Entry H atom name\n6 GLY HA2 7 VAL HN 4.0\n"),
              2);
    EXPECT_EQ(NOE[2].annotation, "peak 7");
    EXPECT_TRUE(has("  ** Warning, _IGNORING_ same atom constraint, for 'HA' 'LEU'   4   'HA' 'LEU'   4 1.80 3.00, "
                    "around line     2 \n"));
    EXPECT_FALSE(NOE[3].present);

    // Lines passed over with a message: an unreadable bound, an alternative
    // before any restraint of the file.
    EXPECT_EQ(readUpl("1 MET HA 2 GLN HN 4.x\n"), 2);
    EXPECT_TRUE(has("bound `4.x' is no number"));
    EXPECT_EQ(readUpl("1 MET HA 2 GLN HN 0.0\n"), 2);
    EXPECT_TRUE(has("alternative (bound 0.00) before any restraint"));
}

TEST_F(CyanaReadersTest, DianaLayoutAndAlternatives) {
    // The residue of the first atom on a line of its own, then lines that
    // begin with nine blanks; 0.0 adds an alternative to the restraint above.
    EXPECT_EQ(readUpl("  5 ALA\n"
                      "         HA    15 LEU  HB2    4.5\n"
                      "         HA    15 LEU  HB3    0.0\n"
                      "         HA    15 LEU  HB2    0.0\n"
                      "         HA     5 ALA  HA     0.0\n"),
              1);
    const NoeRecord& r = NOE[1];
    ASSERT_EQ(r.nalt, 3);  // the pair repeated last but one stays, a same-atom pair does not
    EXPECT_EQ(r.ngroups1, 3);
    EXPECT_TRUE(has("  > CNSTR_rdr:     1 NOE read (1 ambiguous) \n"));
    EXPECT_EQ(groupText(r.atom1[1]) + " " + groupText(r.atom2[1]), "A5HA A15HB3");
    // First occurrences: a repeated pair is not resolved again.
    EXPECT_EQ(r.atom1[1].firstOccurrence + r.atom2[1].firstOccurrence, 2);
    EXPECT_EQ(r.atom1[2].firstOccurrence + r.atom2[2].firstOccurrence, 0);
    EXPECT_EQ(IsNewAtom(r, "5 ALA HA 15 LEU HB2", 1), 0);
    EXPECT_EQ(IsNewAtom(r, "5 ALA HB 15 LEU HB2", 1), 1);
    EXPECT_EQ(IsNewAtom(r, "5 ALA HA 15 LEU HB3", 2), 0);

    // A line whose first non-blank lies in column 7 stands alone; in column
    // 8 it takes columns 1 to 7 from the line above.
    CarriedLine carried;
    carried.take("  5 ALA  HA   15 LEU  HB2  4.5");
    carried.take("      6 GLY HA2 7 VAL HN 4.0");
    EXPECT_EQ(carried.text(), "      6 GLY HA2 7 VAL HN 4.0");
    carried.take("       HA3 7 VAL HN 4.0");
    EXPECT_EQ(carried.text(), "      6HA3 7 VAL HN 4.0");
    EXPECT_EQ(detab("a\tb\nc", 512), "a       b c");
    EXPECT_EQ(detab("abc", 3), "ab");
}

TEST_F(CyanaReadersTest, DihedralLines) {
    // In an upper-limit file.
    EXPECT_EQ(readUpl("  2 SER  PHI  -160.0  -60.0\n  2 SER  psi   170.0  190.0\n"), 2);
    EXPECT_EQ(noecount, 0);
    EXPECT_EQ(ConsTrue, 0);
    EXPECT_TRUE(has("  > CNSTR_rdr:     2 ACO read\n"));
    const AcoRecord& phi = ACO[1];
    EXPECT_FLOAT_EQ(phi.weight, 1.0f);
    EXPECT_FLOAT_EQ(phi.target, -110.0f);
    EXPECT_FLOAT_EQ(phi.uncertainty, 50.0f);
    EXPECT_EQ(groupText(phi.group(1)[0]), "A1C");
    const AcoRecord& psi = ACO[2];
    EXPECT_EQ(psi.angleName, "PSI");
    EXPECT_FLOAT_EQ(psi.upper, -170.0f);
    EXPECT_FLOAT_EQ(psi.target, 180.0f);
    EXPECT_FLOAT_EQ(psi.uncertainty, 10.0f);
    EXPECT_EQ(groupText(psi.group(4)[0]), "A3N");

    // In a dihedral file: a weight; OMEGA of the nitrogen's residue is the
    // program's OMEGA of the residue before; titles are passed over.
    EXPECT_EQ(readAco("Torsion angles of the test\n  5 ALA  PSI  120.0  160.0  0.5\n"
                      "  3 SER  OMEGA  178.0  -178.0\n#  4 LEU  PHI  -160.0  -60.0\n"),
              4);
    EXPECT_TRUE(has("  > CNSTR_rdr: Torsion angles of the test\n"));
    EXPECT_TRUE(has("  > CNSTR_rdr: ** 1 line(s) give no residue number, residue, angle and two bounds: passed over; "
                    "the first (line 1): Torsion angles of the test\n"));
    EXPECT_FLOAT_EQ(ACO[3].target, 140.0f);
    EXPECT_FLOAT_EQ(ACO[3].uncertainty, 20.0f);
    EXPECT_FLOAT_EQ(ACO[3].weight, 0.5f);
    EXPECT_EQ(groupText(ACO[3].group(4)[0]), "A6N");
    const AcoRecord& omega = ACO[4];
    EXPECT_EQ(omega.alt(1).resNum, 2);
    EXPECT_EQ(omega.alt(1).resName, "GLN");
    std::string atoms;
    for (int k = 1; k <= 4; ++k) atoms += groupText(omega.group(k)[0]) + " ";
    EXPECT_EQ(atoms, "A2CA A2C A3N A3CA ");
    EXPECT_EQ(AcoTrue, 1);
}

// An upper-limit file read as a dihedral file: its lines are said once, with
// their count, the first of them and the command that reads them.
TEST_F(CyanaReadersTest, DistanceLinesInADihedralFileAreSaidOnce) {
    EXPECT_EQ(readAco("  1 MET HA 2 GLN H 5.50\n  4 LEU HA 5 ALA HN 3.0\n  5 ALA  PSI  120.0  160.0\n"
                      "  6 GLY HA2 7 VAL HN 4.0\n"),
              1);
    EXPECT_EQ(ACO[1].alt(1).resNum, 5);
    EXPECT_EQ(out.find("passed over"), out.rfind("passed over")) << out;
    EXPECT_TRUE(has("  > CNSTR_rdr: ** 3 line(s) give no residue number, residue, angle and two bounds: passed over; "
                    "the first (line 1):   1 MET HA 2 GLN H 5.50\n"
                    "  > CNSTR_rdr: ** that line names two atoms and a distance, as upper- and lower-limit files do: "
                    "read upl cyana or read lol cyana reads such a file\n"))
        << out;
}

TEST_F(CyanaReadersTest, DimerNumbering) {
    CyanaDimer = 1;
    CyanaOffset = 200;
    SetSequence({"MET", "GLN", "SER"}, 14, "AB");
    EXPECT_EQ(readUpl("215 GLN HA 200 GLN HN 4.0\n200 GLN PHI -160 -60\n"), 2);
    EXPECT_EQ(groupText(NOE[1].atom1[0]), "B15HA");
    EXPECT_EQ(NOE[1].atom1[0].chainNumber, 2);
    EXPECT_EQ(NOE[1].atom2[0].resNum, 200);
    EXPECT_NE(NOE[1].atom2[0].chain, "B");
    EXPECT_EQ(ACO[1].alt(1).resNum, 200);
    EXPECT_EQ(ACO[1].chains[1], "A");
    // Lower limits find the restraint in chain B.
    EXPECT_EQ(readLol("200 GLN HN 215 GLN HA 2.5\n"), 1);
    EXPECT_FLOAT_EQ(NOE[1].lower, 2.5f);
}

TEST_F(CyanaReadersTest, LowerLimits) {
    EXPECT_EQ(readLol("1 MET HA 2 GLN HN 2.5\n"), 0);
    EXPECT_TRUE(has("  > read_lol_disman():  *** No UPL, first read a UPL file *** \n"));

    readUpl("1 MET HA 2 GLN HN 5.0\n3 SER HA 5 ALA HN 4.0\n4 LEU HA 5 ALA HN 0.0\n");
    // Either order of the atoms, a comment after the bound, an alternative
    // other than the first; bound 0 keeps the lower bound.
    EXPECT_EQ(readLol("2 GLN HN 1 MET HA 2.5 # reversed\n4 LEU HA 5 ALA HN 2.0\n3 SER HA 5 ALA HN 0.0\n"), 2);
    EXPECT_EQ(out.find("UPL not found"), std::string::npos);
    EXPECT_FLOAT_EQ(NOE[1].lower, 2.5f);
    EXPECT_FLOAT_EQ(NOE[1].target, 3.75f);
    EXPECT_FLOAT_EQ(NOE[2].lower, 2.0f);
    EXPECT_FLOAT_EQ(NOE[2].target, 3.0f);
    EXPECT_EQ(NOE[1].origin, "noe");
    // A bound that finds no restraint makes one.
    EXPECT_EQ(readLol("6 GLY HA2 7 VAL HN 3.0\n"), 3);
    EXPECT_TRUE(has("\n  > UPL not found, re-allocating space for new NOE, [   1 '6 GLY HA2 7 VAL HN 3.0']"));
    EXPECT_FLOAT_EQ(NOE[3].upper, 99.99f);
    EXPECT_FLOAT_EQ(NOE[3].target, kNoTarget);
}

TEST_F(CyanaReadersTest, OldGlycineNamesTurnOnceAndLowerLimitsFollow) {
    const std::string file = "6 GLY HA1 7 VAL HN 3.0\n6 GLY HA2 7 VAL HN 4.0\n";
    readUpl(file);
    readUpl(file);
    EXPECT_EQ(GLY_HA12, 1);
    for (int i : {1, 3}) EXPECT_EQ(NOE[i].atom1[0].atomName, "HA2") << i;
    for (int i : {2, 4}) EXPECT_EQ(NOE[i].atom1[0].atomName, "HA3") << i;
    readLol("6 GLY HA1 7 VAL HN 2.0\n6 GLY HA2 7 VAL HN 2.2\n");
    EXPECT_EQ(out.find("UPL not found"), std::string::npos);
    EXPECT_FLOAT_EQ(NOE[1].lower, 2.0f);
    EXPECT_FLOAT_EQ(NOE[2].lower, 2.2f);
}

TEST_F(CyanaReadersTest, DismanUpperLimits) {
    NamFile = "HBOND.upl";
    EXPECT_EQ(readText([](std::FILE* f) { return read_upl_disman(f, LimitNames::Disman); },
                       "# DISMAN limits\n10 ALA HA 12 ALA HN 5.0\n10 ALA HA 10 ALA HA 5.0\n"),
              1);
    EXPECT_FLOAT_EQ(NOE[1].target, 3.4f);
    EXPECT_EQ(NOE[1].origin, "hbond");
    EXPECT_TRUE(has("_IGNORING_ same atom constraint,"));
    EXPECT_EQ(NOE[1].nef[0].ntags > 0, true);
}

TEST_F(CyanaReadersTest, RdcTables) {
    EXPECT_EQ(readRdc("DATA SEQUENCE MQSL\nVARS RESID_I\nFORMAT %5d\n# comment\n"
                      "2 GLN H 2 GLN N -6.47 1.00 1.00 1\n3 SER N 3 SER HN 3.5 1.0 1.0 1\n"),
              2);
    const RdcRecord& r = RDC[1];
    EXPECT_EQ(groupText(r.atom1[0]) + " " + groupText(r.atom2[0]), "A2N A2H");
    EXPECT_EQ(r.rdcCode, "NH");
    EXPECT_FLOAT_EQ(r.value, -6.47f);
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.medium, 1);
    EXPECT_EQ(RDC[2].number, 2);
    EXPECT_TRUE(has("  > CNSTR_rdr:     2 RDC read \n"));
    // A second table: the next medium, its numbers from 1; a tenth column of
    // 3 lies two media further.
    EXPECT_EQ(readRdc("4 LEU N 4 LEU H 2.0 1.0 1.0 1\n5 ALA N 5 ALA H 2.0 1.0 1.0 3\n"), 4);
    EXPECT_EQ(RDC[3].medium, 2);
    EXPECT_EQ(RDC[3].number, 1);
    EXPECT_EQ(RDC[4].medium, 4);
    EXPECT_EQ(Nmedia, 4);
    // PALES: the tenth column is the maximum coupling; media stop at 39.
    Nmedia = 39;
    EXPECT_EQ(readRdc("6 GLY N 6 GLY H 1.0 1.0 1.0 21000\n", 306), 5);
    EXPECT_EQ(RDC[5].medium, 39);
    EXPECT_FLOAT_EQ(RDC[5].dmax, 21000.0f);
    EXPECT_TRUE(has(" **warn** Nmedia 40 greater than allocated 39 "));
}

TEST_F(CyanaReadersTest, JCouplings) {
    auto readJ = [](const std::string& text) { return readText(read_jcoup_diana, text); };
    EXPECT_EQ(readJ("# J couplings\n3 ALA HN HA 7.2 1.0\n3 ALA HN HB2 7.2 1.0\n"), 2);
    EXPECT_EQ(JCOUP[1].name, "j1");
    EXPECT_EQ(JCOUP[1].type, "jhn-ha ");
    EXPECT_FLOAT_EQ(JCOUP[1].value, 7.2f);
    EXPECT_EQ(JCOUP[1].use, 'y');
    EXPECT_EQ(JCOUP[2].use, 0);
    EXPECT_EQ(readJ("4 LEU HA N 5.0\n"), 1);
    EXPECT_EQ(JCOUP[3].type, "jha-n  ");
    EXPECT_EQ(jcoupcount, 3);
}

namespace {

// Holds the list up to one restraint below its capacity (MAXNOES - 1 held
// at most), the records held before kept.
template <typename T>
void FillBelowCapacity(std::vector<T>& list, int& count) {
    const int n = MAXNOES - 2;
    list.resize(n + 2);
    for (int i = count + 1; i <= n; ++i) list[i].present = true;
    list[n + 1] = T();
    list[n + 1].present = false;
    count = n;
}

}  // namespace

// A file whose restraints overfill their list is refused whole, in every
// reader: the list as it was (a lower limit merged into a restraint held
// before goes back), the command failed.
TEST_F(CyanaReadersTest, AFileThatOverfillsItsListIsRefusedWhole) {
    ASSERT_EQ(readUpl("1 MET HA 2 GLN H 5.50\n"), 1);
    const char* const two = "3 SER HA 4 LEU H 5.0\n5 ALA HA 6 GLY H 4.0\n";
    struct Case {
        const char* what;
        std::function<void()> read;
    } cases[] = {
        {"upl", [&] { readUpl(two); }},
        {"lol", [&] { readLol(std::string("1 MET HA 2 GLN H 2.50\n") + two); }},
        {"disman", [&] { readText([](std::FILE* f) { return read_upl_disman(f, LimitNames::Disman); }, two); }},
        {"xplor",
         [&] {
             readText(read_constraints_xplor, "assign (resid 3 and name HA) (resid 4 and name HN) 4.0 2.2 1.0\n"
                                              "assign (resid 5 and name HA) (resid 6 and name HN) 4.0 2.2 1.0\n");
         }},
        {"discover",
         [&] {
             readText(read_constraints_discover,
                      "#NOE_distance\n1:SER_3:HA\t1:LEU_4:H\t2.0  5.0\n1:ALA_5:HA\t1:GLY_6:H\t2.0  4.0\n");
         }},
    };
    // Filled once: a refused file leaves the list as full as it was.
    FillBelowCapacity(NOE, noecount);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartCommand();
        const int failed = FailedCommands();
        c.read();
        EXPECT_TRUE(has("more restraints than the 199999 a list holds (MAXNOES), at line ")) << out;
        EXPECT_TRUE(has(": the file is refused and the restraints held stay as they were\n"));
        EXPECT_EQ(noecount, MAXNOES - 2);
        EXPECT_EQ(FailedCommands(), failed + 1);
        EXPECT_FLOAT_EQ(NOE[1].lower, 1.8f);  // the lower limit merged is taken back
        EXPECT_FLOAT_EQ(NOE[1].upper, 5.5f);
    }
}
