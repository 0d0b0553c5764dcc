// The covalent table, the names of contact records and the residue
// distance matrix on small hand-built models. The searches over real
// ensembles are checked against scipy by tests/py/test_contacts.py.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state.h"
#include "structure/contacts.h"
#include "structure/covalent_bonds.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

class Contacts : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
    void TearDown() override { ResetAllStateForTests(); }
};

PDBRecord atom(const char* name, int resNum, const char* resName = "ALA", const char* chain = "A") {
    PDBRecord a;
    a.atomName = name;
    a.resNum = resNum;
    a.resIndex = resNum;  // residues numbered in their order, as most files are
    a.resName = resName;
    a.chain = chain;
    return a;
}

// An atom of the residue at `place` in the model's order, numbered and coded
// as a file with insertion codes numbers it.
PDBRecord coded(const char* name, int place, int resNum, char insertion) {
    PDBRecord a = atom(name, resNum);
    a.resIndex = place;
    a.insertion = insertion;
    return a;
}

TEST(ContactNames, TheFirstCharacterMovesIntoTheFirstBlank) {
    const struct {
        const char* pdb;
        const char* record;
    } cases[] = {{"1HD2 ", "HD21"}, {"2HB  ", "HB2"}, {" CA  ", "CA"}, {" N   ", "N"}, {" OXT ", "OXT"}};
    for (const auto& c : cases) EXPECT_EQ(ContactAtomName(AtomName(c.pdb)), c.record) << c.pdb;
}

TEST(ContactNames, TheTypeWordChoosesTheAtoms) {
    EXPECT_EQ(ContactAtomsOf("HYDR"), ContactAtoms::Hydrogens);
    EXPECT_EQ(ContactAtomsOf("H"), ContactAtoms::Hydrogens);
    EXPECT_EQ(ContactAtomsOf("HEAVY"), ContactAtoms::Heavy);
    EXPECT_EQ(ContactAtomsOf("ALL"), ContactAtoms::All);
    EXPECT_EQ(ContactAtomsOf(""), ContactAtoms::All);
}

// Bonds in either atom order, the peptide bond only forwards in sequence,
// the proline ring closed on N, bonds within one chain only, and pairs the
// table does not hold.
TEST(CovalentTable, BondedPairsInEitherOrder) {
    const struct {
        const char* a;
        int ra;
        const char* b;
        int rb;
        bool bonded;
        const char* residue = "ALA";
        const char* chainOfB = "A";
    } cases[] = {
        {" N   ", 3, " CD  ", 3, true, "PRO"},
        {" CD  ", 3, " N   ", 3, true, "HYP"},
        {" N   ", 3, " CD  ", 3, false, "LYS"},
        {" N   ", 3, " CD  ", 4, false, "PRO"},
        {" CA  ", 3, " C   ", 3, false, "ALA", "B"},
        {" C   ", 3, " N   ", 4, false, "ALA", "B"},
        {" CA  ", 3, " C   ", 3, true},
        {" C   ", 3, " CA  ", 3, true},
        {" N   ", 3, " CA  ", 3, true},
        {" CB  ", 3, " CG1 ", 3, true},
        {" CD1 ", 3, " CG  ", 3, true},
        {" C   ", 3, " N   ", 4, true},
        {" N   ", 4, " C   ", 3, true},
        {" C   ", 3, " N   ", 3, false},
        {" C   ", 3, " OXT ", 3, true},
        {"1HB  ", 3, " CB  ", 3, true},
        {"2HA  ", 3, " CA  ", 3, true},
        {" H   ", 3, " N   ", 3, true},
        {" CA  ", 3, " CB  ", 4, false},
        {" CD  ", 3, " N   ", 3, false},
        {"1HB  ", 3, "2HB  ", 3, false},
        {" OG  ", 3, " HG  ", 3, true},
        {" SD  ", 3, " CE  ", 3, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BondedPair(atom(c.a, c.ra, c.residue), atom(c.b, c.rb, c.residue, c.chainOfB)), c.bonded)
            << c.residue << " " << c.a << c.ra << " " << c.b << c.rb << c.chainOfB;
    // The peptide bond joins a residue to the next in the chain, whatever
    // their numbers: 9 to 9A, 175C to 179; 8 and 9A are two residues apart.
    EXPECT_TRUE(BondedPair(coded(" C   ", 1, 9, ' '), coded(" N   ", 2, 9, 'A')));
    EXPECT_TRUE(BondedPair(coded(" N   ", 5, 179, ' '), coded(" C   ", 4, 175, 'C')));
    EXPECT_FALSE(BondedPair(coded(" C   ", 0, 8, ' '), coded(" N   ", 2, 9, 'A')));
    EXPECT_FALSE(BondedPair(coded(" C   ", 1, 9, ' '), coded(" CA  ", 2, 9, 'A')));
}

// Two residues of two atoms each: the matrix holds the last pair of each
// residue pair above the diagonal and zeros elsewhere; contact records
// come only beyond 1.5 A and within the cut-off.
TEST_F(Contacts, TheDistanceMatrixStartsAtZeroAndRecordsKeepToTheirRange) {
    auto at = [](const char* name, int res, float x) {
        AtomLine a{"ATOM", name, "ALA", "A", res};
        a.x = x;
        return a;
    };
    BuildModel(1, {at(" N   ", 1, 0), at(" CA  ", 1, 1.4f), at(" N   ", 2, 4.0f), at(" CA  ", 2, 7.0f)});
    for (int i = 1; i <= 4; ++i) MODELS[1].PDB[i].selected = 1;
    Allocate_dsm(1);
    DistMat(nullptr, 1, 5.0f, true);
    const auto& dsm = MODELS[1].dsm;
    EXPECT_FLOAT_EQ(dsm[1][1], 1.4f);  // the residue's own pair
    EXPECT_FLOAT_EQ(dsm[1][2], 5.6f);  // CA 1 - CA 2, the last pair on the cell
    EXPECT_FLOAT_EQ(dsm[2][1], 0.0f);
    EXPECT_FLOAT_EQ(dsm[2][2], 3.0f);
    // 4.0, 2.6 and 3.0 are in range; 1.4 is too short, 7.0 and 5.6 too far.
    ASSERT_EQ(matrixcount, 3);
    EXPECT_FLOAT_EQ(MatrixNOE[1].upper, 4.0f);
    EXPECT_EQ(MatrixNOE[2].atom2[0].atomName, "N");
    EXPECT_FALSE(MatrixNOE[4].present);
    EXPECT_EQ(noecount, 0);
}

}  // namespace
