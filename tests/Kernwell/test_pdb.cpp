/*
 * Tests how the Pdb wrapper is filled from the global model records by GetLineKernwell and what it
 * does with the atoms. Each test builds tiny models with BuildModel, reads them into a Pdb, then
 * checks the MODEL header, the atom lines, shared ownership, distance lookup, text output,
 * superposition and B factors. SetUp and TearDown both reset all global state, so models built by
 * one test never reach the next. The helpers piece and turned give fixed coordinates and a rigidly
 * turned and shifted copy of them, so every expected value can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Kernwell/pdb.h"
#include "model/state.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

// A small non-planar peptide piece: two residues of backbone and side chain.
std::vector<AtomLine> piece() {
    // The tests index these eight atoms in this order: ALA 7 N, CA, C, CB at 0..3 and GLY 8 N, CA,
    // C, HA2 at 4..7, so atoms()[5] is the GLY 8 CA.
    return {
        {"ATOM  ", " N   ", "ALA", "A", 7, 0.0f, 0.0f, 0.0f},  {"ATOM  ", " CA  ", "ALA", "A", 7, 1.5f, 0.0f, 0.0f},
        {"ATOM  ", " C   ", "ALA", "A", 7, 2.0f, 1.4f, 0.0f},  {"ATOM  ", " CB  ", "ALA", "A", 7, 2.0f, -0.8f, 1.2f},
        {"ATOM  ", " N   ", "GLY", "A", 8, 3.3f, 1.6f, 0.3f},  {"ATOM  ", " CA  ", "GLY", "A", 8, 3.9f, 2.9f, 0.6f},
        {"ATOM  ", " C   ", "GLY", "A", 8, 5.4f, 2.8f, -0.2f}, {"ATOM  ", " HA2 ", "GLY", "A", 8, 3.6f, 3.5f, 1.5f}};
}

// The atoms turned about z by `degrees` and then moved (a quarter turn keeps
// the three decimals of the lines exact).
std::vector<AtomLine> turned(std::vector<AtomLine> atoms, double degrees, float dx, float dy, float dz) {
    // For 90 degrees c is about 0 and s is 1, so (x, y) becomes (-y + dx, x + dy); with a shift of
    // (4, -3, 2.5), the CA at (1.5, 0, 0) lands at (4, -1.5, 2.5).
    const double c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
    for (AtomLine& a : atoms) {
        // Both old coordinates are saved first, so the new y is computed from the old x and not
        // from the rotated one.
        const double x = a.x, y = a.y;
        a.x = static_cast<float>(c * x - s * y + dx);
        a.y = static_cast<float>(s * x + c * y + dy);
        a.z += dz;
    }
    return atoms;
}

class KernwellPdb : public ::testing::Test {
protected:
    // Resetting before and after clears the global tables (such as MODELS) that BuildModel fills.
    void SetUp() override { ResetAllStateForTests(); }
    void TearDown() override { ResetAllStateForTests(); }
};

// Collects, in Pdb order, the atoms for which isBBAtom is true, to serve as the core set of a fit;
// the pointers belong to p and are only valid while p holds its atoms.
std::vector<atom*> backboneOf(const Pdb& p) {
    std::vector<atom*> core;
    for (atom* a : p.atoms())
        if (a->isBBAtom()) core.push_back(a);
    return core;
}

}  // namespace

// "MODEL" plus padding is 14 characters for one or two digits, and a three-digit number runs one
// column further; the same Pdb is reused, so each read replaces the last one's atoms rather than
// adding to them.
TEST_F(KernwellPdb, ModelHeaderEndsInColumn14ForOneAndTwoDigits) {
    for (int m : {3, 12, 120}) BuildModel(m, piece());
    Pdb p;
    const std::pair<int, const char*> cases[] = {{3, "MODEL        3\n"},
                                                 {12, "MODEL       12\n"},
                                                 {120, "MODEL       120\n"}};
    for (const auto& [m, header] : cases) {
        GetLineKernwell(m, p);
        EXPECT_EQ(p.header, header);
        EXPECT_EQ(p.trailer, "ENDMDL \n");
        // slot holds the number of the model that was read.
        EXPECT_EQ(p.slot, static_cast<size_t>(m));
        EXPECT_EQ(p.atoms().size(), 8u);
    }
}

// The first atom is turned into an ANISOU record, and the second atom (PDB index 2, since the
// records count from 1) is selected.
TEST_F(KernwellPdb, AtomLinesCarryTheSelectionAndOtherRecordsGoToTheHeader) {
    std::vector<AtomLine> atoms = piece();
    atoms[0].record = "ANISOU";
    BuildModel(1, atoms);
    MODELS[1].PDB[2].selected = 1;
    Pdb p;
    GetLineKernwell(1, p);
    ASSERT_EQ(p.atoms().size(), 7u);
    EXPECT_EQ(p.header.substr(0, 15), "MODEL        1\n");
    EXPECT_EQ(p.header.substr(15, 6), "ANISOU");
    // The atom line is padded to 86 characters, and its last character marks the selection.
    EXPECT_EQ(p.atoms()[0]->line.size(), 86u);
    EXPECT_EQ(p.atoms()[0]->line[85], 's');
    EXPECT_TRUE(p.atoms()[0]->isSelected());
    EXPECT_FALSE(p.atoms()[1]->isSelected());
    // The atom keeps its position in the model even though the dropped ANISOU line makes it first
    // in the Pdb.
    EXPECT_EQ(p.atoms()[0]->IndexInModel(), 2);
}

// SharingAtoms gives a view onto the same atom pointers without owning them; a view of a view
// doesn't own them either, so the views can be destroyed while the original still holds its atoms.
TEST_F(KernwellPdb, SharedAtomsAreOwnedByTheOriginalAlone) {
    BuildModel(1, piece());
    Pdb original;
    GetLineKernwell(1, original);
    {
        const Pdb view = original.SharingAtoms();
        const Pdb viewOfView = view.SharingAtoms();
        EXPECT_FALSE(view.ownsAtoms());
        EXPECT_FALSE(viewOfView.ownsAtoms());
        EXPECT_EQ(viewOfView.atoms(), original.atoms());
        EXPECT_EQ(viewOfView.Find("A C CA 8"), original.atoms()[5]);
    }
    // The views deleted nothing: the atoms are still the original's.
    EXPECT_TRUE(original.ownsAtoms());
    EXPECT_EQ(original.atoms()[5]->name, "CA");
    // Moving hands ownership to the new Pdb and leaves the source with no atoms.
    Pdb moved(std::move(original));
    EXPECT_TRUE(moved.ownsAtoms());
    EXPECT_EQ(moved.atoms().size(), 8u);
    EXPECT_TRUE(original.atoms().empty());  // NOLINT: a moved-from Pdb is empty
}

// N and CA lie 1.5 apart on x. Atoms are looked up by key, and -1000 means no atom was found;
// residues 3 and 9 lie on either side of the model's 7 and 8, so neither may fall through to a
// neighbouring residue.
TEST_F(KernwellPdb, DistancesByExactKeys) {
    BuildModel(1, piece());
    Pdb p;
    GetLineKernwell(1, p);
    const atom* n = p.atoms()[0];
    const atom* ca = p.atoms()[1];
    EXPECT_FLOAT_EQ(p.GetDistanceInThisPDB(n, n), 0.0f);
    EXPECT_FLOAT_EQ(p.GetDistanceInThisPDB(n, ca), 1.5f);
    // A key the model lacks finds nothing, not the atom of the next key.
    atom missing(*ca);
    missing.resNum = 3;
    EXPECT_FLOAT_EQ(p.GetDistanceInThisPDB(n, &missing), -1000.0f);
    missing.resNum = 9;
    EXPECT_FLOAT_EQ(p.GetDistanceInThisPDB(&missing, ca), -1000.0f);
}

// With no atoms, the text is just the header followed by the trailer, and PdbText still reports
// success.
TEST_F(KernwellPdb, AnEmptyModelWritesItsHeaderThenItsTrailer) {
    Pdb p;
    p.header = "MODEL        1\n";
    p.trailer = "ENDMDL \n";
    std::string text;
    ASSERT_TRUE(PdbText(p, text));
    EXPECT_EQ(text, "MODEL        1\nENDMDL \n");
}

// Residue numbers past the decimals of their columns take hybrid-36 in the
// lines and the records, and come back as the same numbers; a model whose
// atom has a field without a form in its columns gives no lines, the atom
// named.
TEST_F(KernwellPdb, ResidueNumbersAtTheEdgesOfTheirColumns) {
    // The atoms carry only the fields listed; -999 still fits the four residue-number columns as
    // digits, while 123456 does not.
    BuildModel(1, {{"ATOM", " CA  ", "ALA", "A", -999}, {"ATOM", " CA  ", "GLY", "A", 123456}});
    Pdb p;
    ASSERT_TRUE(GetLineKernwell(1, p));
    ASSERT_EQ(p.atoms().size(), 2u);
    EXPECT_EQ(p.atoms()[0]->resNum, -999);
    EXPECT_EQ(p.atoms()[1]->resNum, 123456);
    // resSeq counts residues in order (this one is the second) and is kept apart from the printed
    // number.
    EXPECT_EQ(p.atoms()[1]->resSeq, 2);
    EXPECT_EQ(p.atoms()[1]->IndexInModel(), 2);
    std::string text;
    ASSERT_TRUE(PdbText(p, text));
    EXPECT_NE(text.find("ATOM      2  CA  GLY ACFJK "), std::string::npos) << text;
    EXPECT_NE(text.find("ATOM      1  CA  ALA A-999 "), std::string::npos) << text;
    // "-1000" needs five characters, one more than the columns hold.
    MODELS[1].PDB[2].resNum = -1000;
    EXPECT_FALSE(GetLineKernwell(1, p));
}

// Model 2 is model 1 turned a quarter turn about z and shifted. The fit uses only the backbone
// atoms, yet every atom matches afterwards, because the motion is rigid. The fit also moves the
// fixed model, so that its core is centred at the origin.
TEST_F(KernwellPdb, FitOfATurnedAndMovedCopyLandsOnTheCentredModel) {
    BuildModel(1, piece());
    BuildModel(2, turned(piece(), 90.0, 4.0f, -3.0f, 2.5f));
    Pdb fixed, moved;
    GetLineKernwell(1, fixed);
    GetLineKernwell(2, moved);
    const float sum = fixed.SuperimposeOntoThis(moved, backboneOf(fixed));
    EXPECT_LT(sum, 1e-4f);
    for (size_t i = 0; i < fixed.atoms().size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(moved.atoms()[i]->xyz[k], fixed.atoms()[i]->xyz[k], 1e-4) << i;
    // The fixed model is centred on its core atoms.
    double centre[3] = {0, 0, 0};
    for (const atom* a : backboneOf(fixed))
        for (int k = 0; k < 3; ++k) centre[k] += a->xyz[k];
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], 0.0, 1e-4);
}

TEST_F(KernwellPdb, BFactorsFromTheSpreadAndFromAnotherModel) {
    BuildModel(1, piece());
    BuildModel(2, piece());
    Pdb one, two;
    GetLineKernwell(1, one);
    GetLineKernwell(2, two);
    const PdbList models = {&one, &two};
    // The mean is built from two identical models, so it has the same eight atoms.
    Pdb mean(models);
    ASSERT_EQ(mean.atoms().size(), 8u);
    // The spread is zero, so model two's B factors are all 0, while model one's atoms end at -1.
    mean.SetBFactorsFromCoordErrors(models);
    for (const atom* a : two.atoms()) EXPECT_FLOAT_EQ(a->bFactor, 0.0f) << a->GetAtomDescription();
    for (const atom* a : one.atoms()) EXPECT_FLOAT_EQ(a->bFactor, -1.0f);

    for (atom* a : one.atoms()) a->bFactor = -1.0f;
    // Each atom of two takes the B factor of its match in one.
    two.SetBFactorsFromModel(one);
    for (const atom* a : two.atoms()) EXPECT_FLOAT_EQ(a->bFactor, -1.0f);
}
