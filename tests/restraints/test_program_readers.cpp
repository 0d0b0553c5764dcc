// The readers of CONGEN, DISCOVER and IMPACT restraint files on small
// texts, against a sequence in memory: the lines each form takes, the lines
// it passes over and the names and bounds the records get.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/state.h"
#include "restraints/congen_reader.h"
#include "restraints/discover_reader.h"
#include "restraints/ecepp_reader.h"
#include "restraints/impact_reader.h"
#include "restraints/rosetta_reader.h"
#include "restraints/xplor_fixture.h"

using namespace quillon;
using namespace quillon_test;

namespace {

class ProgramReadersTest : public SequenceInMemoryTest {
protected:
    ProgramReadersTest()
        : SequenceInMemoryTest({"MET", "GLN", "LEU", "ALA", "ALA", "GLY", "GLY", "VAL", "SER", "ALA",
                                "ALA", "ALA", "ALA", "ALA", "LEU", "ASP", "GLU", "GLY", "SER", "ALA"}) {}
};

std::string out;

// Reads a text through a reader and keeps what it printed in `out`.
int readText(const std::function<int(std::FILE*)>& reader, const std::string& text) {
    return ReadThrough(reader, text, &out);
}

std::string groupText(const AtomDesc& d) {
    return d.chain.str() + std::to_string(d.resNum) + d.resName.str() + ":" + d.atomName.str();
}

std::string restraintText(const NoeRecord& r) { return groupText(r.atom1[0]) + " " + groupText(r.atom2[0]); }

std::string dihedralNames(const AcoRecord& r) {
    std::string s;
    for (int k = 0; k < 4; ++k) s += std::to_string(r.resNums[k]) + r.atomNames[k].str() + " ";
    return s;
}

bool printed(const std::string& part) { return out.find(part) != std::string::npos; }

}  // namespace

// A CONGEN line as the writer prints it; comment lines, by their first
// character or a "!" up to column 36, and lines of other kinds are passed
// over; the file replaces the list held.
TEST_F(ProgramReadersTest, CongenDistanceLines) {
    NOE.resize(4);
    noecount = 3;
    EXPECT_EQ(readText(read_constraints_congen,
                       "*  title\nTYPE NOE\n"
                       "CONS ATOM A 12 HA : ATOM A 15 HB2  LOWE    1.80  UPPE    5.00  !     1\n"
                       "! CONS ATOM A 3 HA : ATOM A 4 H  LOWE 1.8 UPPE 5.0\n"
                       "CONS ATOM A 3 HA  : ATOM A 4 ! H LOWE 1.8 UPPE 5.0\n"
                       "cons atom A 2 HA : atom A 6 HA2 lowe 2.0 uppe 3.0\n"
                       "CONS DIST A 2 HA : ATOM A 6 HA2 LOWE 2.0 UPPE 3.0\n"
                       "CONS ATOM A 2 HA : ATOM A 6 HA2 LOWE 2.0\n"),
              2);
    EXPECT_EQ(noecount, 2);
    const NoeRecord& r = NOE[1];
    EXPECT_EQ(restraintText(r), "A12ALA:HA A15LEU:HB2");
    EXPECT_FLOAT_EQ(r.lower, 1.8f);
    EXPECT_FLOAT_EQ(r.upper, 5.0f);
    EXPECT_FLOAT_EQ(r.target, 3.4f);
    EXPECT_EQ(restraintText(NOE[2]), "A2GLN:HA A6GLY:HA2");
    EXPECT_FALSE(NOE[3].present);
    EXPECT_TRUE(printed("  > CNSTR_rdr: ** line 8: no two atoms with LOWE and UPPE bounds, passed over\n")) << out;
    EXPECT_EQ(ConsTrue, 1);
}

// Atom 1 before the residue of atom 2 is C-; bounds above 180 lose 360; a
// range through 180 has its target there.
TEST_F(ProgramReadersTest, CongenDihedralLines) {
    struct Case {
        const char* bounds;
        float lower, upper, target, uncertainty;
    } cases[] = {
        {"MIN -80.0 MAX -40.0", -80, -40, -60, 20},
        {"MIN 178.0 MAX -178.0", 178, -178, 180, 2},
        {"MIN 200.0 MAX 220.0", -160, -140, -150, 10},
    };
    for (const Case& c : cases) {
        const std::string line = std::string("CONS DIHE A 4 C : A 5 N : A 5 CA : A 5 C FORCE 10.0 ") + c.bounds + "\n";
        ASSERT_EQ(readText(read_aco_congen, line), 1) << c.bounds << out;
        const AcoRecord& r = ACO[1];
        const AcoAlternative& a = r.alt(1);
        EXPECT_EQ(dihedralNames(r), "4C- 5N 5CA 5C ") << c.bounds;
        EXPECT_EQ(a.angleName, "PHI");
        EXPECT_FLOAT_EQ(r.lower, c.lower) << c.bounds;
        EXPECT_FLOAT_EQ(r.upper, c.upper) << c.bounds;
        EXPECT_FLOAT_EQ(r.target, c.target) << c.bounds;
        EXPECT_FLOAT_EQ(r.uncertainty, c.uncertainty) << c.bounds;
    }
}

// DISCOVER hydrogen names by residue; residue numbers in decimal; a field
// or bounds that cannot be read pass the line over with its number; the
// section ends at the next "#" or "!" line.
TEST_F(ProgramReadersTest, DiscoverDistanceSection) {
    EXPECT_EQ(readText(read_constraints_discover, "!BIOSYM restraint 1\n#NOE_distance\n"
                                                  "1:GLY_7:HAR\t1:SER_9:HBR\t2.0  5.0  0.0 100.0 100.0 1000.0\n"
                                                  "1:LEU_3:HDRX\t1:ALA_010:HA\t2.0  6.0\n"
                                                  "1:METN_1:HN1\t1:GLN_2:HBS\t1.8  4.0\n"
                                                  "1:GLY_x:HA\t1:ALA_4:HA\t2.0  5.0\n"
                                                  "1:GLY_6:HA\t1:ALA_4:HA\tfar\n"
                                                  "#end\n1:GLY_6:HAS 1:ALA_4:HA 2.0 5.0\n"),
              3);
    ASSERT_EQ(noecount, 3);
    EXPECT_EQ(restraintText(NOE[1]), "A7GLY:HA2 A9SER:HB3");
    EXPECT_EQ(restraintText(NOE[2]), "A3LEU:HD1* A10ALA:HA");
    EXPECT_EQ(restraintText(NOE[3]), "A1MET:HN A2GLN:HB3");
    EXPECT_FLOAT_EQ(NOE[2].upper, 6.0f);
    EXPECT_TRUE(printed("line 6 of the DISCOVER file: an atom field that cannot be read, passed over")) << out;
    EXPECT_TRUE(printed("line 7 of the DISCOVER file: no lower and upper bound, passed over")) << out;
}

// Every section is read, whichever comes first; a dihedral line gives the
// lower and the upper angle; lone "!" lines stand between sections and
// after their headers.
TEST_F(ProgramReadersTest, DiscoverReadsEverySection) {
    EXPECT_EQ(readText(read_constraints_discover, "!\n#NMR_dihedral\n!\n"
                                                  "1:ALA_4:C\t1:ALA_5:N\t1:ALA_5:CA\t1:ALA_5:C\t-80.0  -40.0\n"
                                                  "!\n#NOE_distance\n!\n1:GLY_7:HA2\t1:SER_9:HB3\t2.0  5.0\n"),
              2);
    EXPECT_EQ(noecount, 1);
    ASSERT_EQ(acocount, 1);
    const AcoRecord& r = ACO[1];
    EXPECT_EQ(dihedralNames(r), "4C- 5N 5CA 5C ");
    EXPECT_EQ(r.alt(1).angleName, "PHI");
    EXPECT_FLOAT_EQ(r.lower, -80.0f);
    EXPECT_FLOAT_EQ(r.upper, -40.0f);
    EXPECT_FLOAT_EQ(r.target, -60.0f);
}

// An atom field: molecule, residue name with its marks, number, the chain
// letter after it, atom name; a field that is not one is refused whole.
TEST(DiscoverFields, AtomFieldsAndResidueMarks) {
    const struct {
        const char* text;
        bool read;
        int molecule, resNum;
        char chain;
        const char *resName, *atom, *base;
    } cases[] = {
        {"1:LYS+_3B:HA  rest", true, 1, 3, 'B', "LYS+", "HA", "LYS"},
        {"1:GLYN_1:HA*", true, 1, 1, ' ', "GLYN", "HA*", "GLY"},
        {"2:GLU-_12:HN", true, 2, 12, ' ', "GLU-", "HN", "GLU"},
        {"1:ALAC_24A:O", true, 1, 24, 'A', "ALAC", "O", "ALA"},
        {"1:PGLU_1B:CD", true, 1, 1, 'B', "PGLU", "CD", "PCA"},
        {"1:ASN_5:HD21", true, 1, 5, ' ', "ASN", "HD21", "ASN"},
        {"1:ALA_3BB:HA", false, 0, 0, ' ', "", "", ""},
        {"1:ALA_3B HA", false, 0, 0, ' ', "", "", ""},
        {"1:ALA 3:HA", false, 0, 0, ' ', "", "", ""},
    };
    for (const auto& c : cases) {
        std::string_view text = c.text;
        DiscoverAtomField atom;
        ASSERT_EQ(GetAtom(text, atom), c.read) << c.text;
        if (!c.read) {
            EXPECT_EQ(text, c.text);
            continue;
        }
        EXPECT_EQ(atom.molecule, c.molecule) << c.text;
        EXPECT_EQ(atom.resNum, c.resNum) << c.text;
        EXPECT_EQ(atom.chain, c.chain) << c.text;
        EXPECT_EQ(atom.resName, c.resName) << c.text;
        EXPECT_EQ(atom.atomName, c.atom) << c.text;
        EXPECT_EQ(DiscoverResidueBase(atom.resName), c.base) << c.text;
    }
}

TEST(DiscoverNames, HydrogensByResidue) {
    const struct {
        const char *res, *from, *to;
    } cases[] = {{"GLY", "HAR", "HA2"},   {"GLY", "HAS", "HA3"}, {"GLY", "HAX", "HA*"}, {"ARG", "HBR", "HB2"},
                 {"LEU", "HBS", "HB3"},   {"SER", "HBR", "HB3"}, {"HIS", "HBS", "HB2"}, {"LEU", "HDRX", "HD1*"},
                 {"VAL", "HGSX", "HG2*"}, {"PHE", "HRX", "QR"},  {"ALA", "HBX", "HB*"}, {"ALA", "HN1", "HN"},
                 {"ser", "hbr", "HB3"}};
    for (const auto& c : cases) {
        std::string name = c.from;
        ConvertAtomsToIUPAC(name, c.res);
        EXPECT_EQ(name, c.to) << c.res << " " << c.from;
    }
}

// Lines of four characters or fewer are passed over; the file replaces the
// list held.
TEST_F(ProgramReadersTest, ImpactLines) {
    NOE.resize(3);
    noecount = 2;
    EXPECT_EQ(readText(read_constraints_impact, "12 H\n  12 HA     15 HB2     1.8    5.0\n3 HA 4 H two 5.0\n"), 1);
    ASSERT_EQ(noecount, 1);
    EXPECT_EQ(restraintText(NOE[1]), "A12ALA:HA A15LEU:HB2");
    EXPECT_FLOAT_EQ(NOE[1].lower, 1.8f);
    EXPECT_FLOAT_EQ(NOE[1].upper, 5.0f);
    EXPECT_FLOAT_EQ(NOE[1].target, 3.4f);
    EXPECT_FALSE(NOE[2].present);
    EXPECT_TRUE(printed("  > CNSTR_rdr: ** line 3: no two atoms and two bounds, passed over\n")) << out;
    EXPECT_EQ(ConsTrue, 1);
}

// ROSETTA: a pair alone is a restraint, its pseudo-atom the wildcard of its
// protons; the pairs of a block are the alternatives of one restraint with
// the bounds of the last; a block end in capitals closes the block; a
// dihedral in radians takes its neighbour marks.
TEST_F(ProgramReadersTest, RosettaLines) {
    EXPECT_EQ(readText(read_constraints_rosetta, "# comment\n"
                                                 "AmbiguousNMRDistance  HA 2 QB 4 BOUNDED 1.80 5.00 0.3 NOE\n"
                                                 "AmbiguousNMRConstraint\n"
                                                 "  AmbiguousNMRDistance  HA 2 QB 4 BOUNDED 1.80 5.00 0.3 NOE\n"
                                                 "  AmbiguousNMRDistance  HA 2 QQD 3 BOUNDED 2.00 6.00 0.3 NOE\n"
                                                 "END_AMBIGUOUSNMRCONSTRAINT\n"
                                                 "AmbiguousNMRDistance  HA 5 HA 5 BOUNDED 1.80 5.00 0.3 NOE\n"
                                                 "AmbiguousNMRDistance  HA five HB2 7 BOUNDED 1.80 5.00\n"
                                                 "Dihedral C 4 N 5 CA 5 C 5 CIRCULARHARMONIC -1.0472 0.3491\n"),
              3);
    ASSERT_EQ(noecount, 2);
    EXPECT_EQ(restraintText(NOE[1]), "A2GLN:HA A4ALA:HB*");
    EXPECT_FLOAT_EQ(NOE[1].target, 3.4f);
    const NoeRecord& block = NOE[2];
    EXPECT_EQ(block.nalt, 2);
    EXPECT_EQ(block.ngroups2, 2);
    EXPECT_EQ(groupText(block.atom2[1]), "A3LEU:HD*");
    EXPECT_FLOAT_EQ(block.lower, 2.0f);
    EXPECT_FLOAT_EQ(block.upper, 6.0f);
    EXPECT_TRUE(printed("_IGNORING_ same atom constraint")) << out;
    EXPECT_TRUE(printed("line 8 of the ROSETTA file: no two atoms with their residues and two bounds")) << out;
    ASSERT_EQ(acocount, 1);
    EXPECT_EQ(dihedralNames(ACO[1]), "4C- 5N 5CA 5C ");
    EXPECT_NEAR(ACO[1].target, -60.0f, 0.01f);
    EXPECT_NEAR(ACO[1].uncertainty, 20.0f, 0.01f);
    EXPECT_NEAR(ACO[1].lower, -80.0f, 0.01f);
}

// ECEPP numbers residues one above the program; type 1 is phi, type 2 psi;
// a line it cannot read is passed over with its number; the file replaces
// both lists, and one of distances only leaves no dihedral restraint.
TEST_F(ProgramReadersTest, EceppLines) {
    NOE.resize(4);
    noecount = 3;
    EXPECT_EQ(readText(read_constraints_ecepp, "! Distance bounds\n"
                                               "           1  13 HA      1  16 HB2     1.800   5.000  20.000 \n"
                                               "DIHEDRAL   11         1   -65.000    25.000  1000.0 \n"
                                               "DIHEDRAL   11         2   140.000    20.000  1000.0 \n"
                                               "DIHEDRAL   11         3   140.000    20.000  1000.0 \n"
                                               "           1  13 HA      1  16\n"),
              3);
    ASSERT_EQ(noecount, 1);
    EXPECT_EQ(restraintText(NOE[1]), "A12ALA:HA A15LEU:HB2");
    ASSERT_EQ(acocount, 2);
    EXPECT_EQ(dihedralNames(ACO[1]), "9C- 10N 10CA 10C ");
    EXPECT_EQ(ACO[1].alt(1).angleName, "PHI");
    EXPECT_EQ(ACO[1].alt(1).resName, "ALA");
    EXPECT_FLOAT_EQ(ACO[1].lower, -90.0f);
    EXPECT_FLOAT_EQ(ACO[1].upper, -40.0f);
    EXPECT_EQ(dihedralNames(ACO[2]), "10N 10CA 10C 11N+ ");
    EXPECT_TRUE(printed("line 5 of the ECEPP file: a dihedral type other than 1 (phi) and 2 (psi)")) << out;
    EXPECT_TRUE(printed("line 6 of the ECEPP file: no two atoms")) << out;
    readText(read_constraints_ecepp, "           1  13 HA      1  16 HB2     1.800   5.000  20.000 \n");
    EXPECT_EQ(acocount, 0);
    EXPECT_EQ(AcoTrue, 0);
}
