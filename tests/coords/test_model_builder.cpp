#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "coords/model_builder.h"
#include "core/pdb_columns.h"
#include "core/capacities.h"
#include "model/state.h"
#include "support/decimal_texts.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;

namespace {

class ModelBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
};

// Adds atoms " CA " of one residue name, chain and number each; the overflow
// of the first that does not fit, or FITS.
ModelBuilder::Overflow addAtoms(ModelBuilder& b, int count, char chain, int firstNumber, bool newChainEach = false) {
    for (int k = 0; k < count; ++k) {
        if (ModelBuilder::Overflow o = b.newAtom(); o != ModelBuilder::FITS) return o;
        PDBRecord& a = b.atom();
        a.atomName = " CA  ";
        a.resName = "ALA";
        const char id[2] = {newChainEach ? static_cast<char>(chain + k) : chain, '\0'};
        a.chain = id;
        a.resNum = a.resNumRead = firstNumber + k;
        if (ModelBuilder::Overflow o = b.placeAtom(); o != ModelBuilder::FITS) return o;
        b.keepAtom();
    }
    return ModelBuilder::FITS;
}

}  // namespace

TEST_F(ModelBuilderTest, ResiduesChangeWithTheNumberOrTheChain) {
    quillon_test::BuildModel(1, {{"ATOM", " N   ", "ALA", "A", 1},
                                 {"ATOM", " CA  ", "ALA", "A", 1},
                                 {"ATOM", " N   ", "GLY", "A", 2},
                                 {"ATOM", " N   ", "SER", "B", 2},
                                 {"ATOM", " CA  ", "SER", "B", 2},
                                 {"ATOM", " N   ", "THR", "B", 3}});
    const ModelRecord& m = MODELS[1];
    ASSERT_EQ(m.nres, 4);
    ASSERT_EQ(m.natoms, 6);
    struct Residue {
        const char* name;
        const char* chain;
        int number, atoms, chainNumber;
    } want[] = {{"ALA", "A", 1, 2, 1}, {"GLY", "A", 2, 1, 1}, {"SER", "B", 2, 2, 2}, {"THR", "B", 3, 1, 2}};
    for (int r = 1; r <= 4; ++r) {
        SCOPED_TRACE(r);
        const DihedralRecord& res = m.DIH[r];
        EXPECT_EQ(res.resName, want[r - 1].name);
        EXPECT_EQ(res.chain, want[r - 1].chain);
        EXPECT_EQ(res.resNum, want[r - 1].number);
        EXPECT_EQ(res.natoms, want[r - 1].atoms);
        EXPECT_EQ(res.chainNumber, want[r - 1].chainNumber);
        EXPECT_EQ(res.resOrder, r);
        EXPECT_EQ(SeqRes[r], want[r - 1].name);
    }
    EXPECT_FALSE(m.DIH[5].present);
    const int resIndex[] = {1, 1, 2, 3, 3, 4}, key[] = {100, 101, 200, 200, 201, 300};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(m.PDB[i].resIndex, resIndex[i - 1]) << i;
        EXPECT_EQ(m.PDB[i].atomKey, key[i - 1]) << i;
    }
    EXPECT_EQ(m.chains[1].nres, 2);
    EXPECT_EQ(m.chains[2].nres, 2);
    EXPECT_EQ(m.nchains, 2);
    EXPECT_EQ(m.firstResNum, 1);
    EXPECT_EQ(m.lastResNum, 3);
}

TEST_F(ModelBuilderTest, ResidueNumbersAtTheEndsOfTheIntegersAreHeld) {
    // mmCIF files bound no residue number: the atom key made from it must
    // not overflow (the sanitizer build stops on it).
    ModelBuilder b;
    b.begin(1, 0);
    const int numbers[] = {INT_MAX, INT_MIN, 30000000, -30000000};
    for (const int number : numbers) ASSERT_EQ(addAtoms(b, 1, 'A', number), ModelBuilder::FITS) << number;
    b.end();
    ASSERT_EQ(MODELS[1].nres, 4);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(MODELS[1].DIH[r].resNum, numbers[r - 1]) << r;
}

TEST_F(ModelBuilderTest, CapacitiesAreReportedWhenReached) {
    ModelBuilder b;
    b.begin(1, 0);
    EXPECT_EQ(addAtoms(b, MAXRES, 'A', 1), ModelBuilder::FITS);
    EXPECT_EQ(addAtoms(b, 1, 'A', MAXRES + 1), ModelBuilder::TOO_MANY_RESIDUES);

    b.begin(1, 0);
    EXPECT_EQ(addAtoms(b, MAXCHAINS, '!', 1, true), ModelBuilder::FITS);
    EXPECT_EQ(addAtoms(b, 1, static_cast<char>('!' + MAXCHAINS), 1), ModelBuilder::TOO_MANY_CHAINS);

    b.begin(1, 0);
    for (int k = 0; k < MAXATOMS; ++k) {
        ASSERT_EQ(b.newAtom(), ModelBuilder::FITS);
        b.keepAtom();
    }
    EXPECT_EQ(b.newAtom(), ModelBuilder::TOO_MANY_ATOMS);
}

// Every coordinate reader's float is the one the exact rounding gives
// (CoordinateHeld of the text's double): texts of one to six decimals, in
// eight PDB columns (readAll) and bare as mmCIF gives them (read), across
// the magnitudes of the columns, where a float's step grows past a
// thousandth's half and where texts of three decimals take the quick path.
TEST(AtomCoordinatesHeld, EveryTextHeldAsItsExactRounding) {
    std::vector<std::string> texts = {"9999.999", "-999.999", "8191.999", "8192.001", "16383.999", "9999.9994",
                                      "1.5405",   "10.91050", "0.000",    "-0.001",   "4095.5",    "123"};
    for (const std::string& text : quillon_test::PrintedDecimalTexts(60000, 12345u, {10.0, 1000.0, 10000.0}, 0.1, 1.1))
        texts.push_back(text);
    for (const std::string& text : texts) {
        const float exact = CoordinateHeld(std::strtod(text.c_str(), nullptr));
        AtomCoordinates bare;
        for (int k = 0; k < 3; ++k) bare.read(k, text);
        for (int k = 0; k < 3; ++k) ASSERT_EQ(bare.held(k), exact) << text;
        if (text.size() > 8) continue;
        char columns[9];
        std::snprintf(columns, sizeof columns, "%8s", text.c_str());
        AtomCoordinates fixed;
        fixed.readAll(columns, columns, columns);
        for (int k = 0; k < 3; ++k) ASSERT_EQ(fixed.held(k), exact) << "'" << columns << "'";
    }
}
