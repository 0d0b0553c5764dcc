#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state.h"
#include "structure/rmsd_table.h"
#include "structure/superposition.h"
#include "support/tiny_model.h"
#include "support/two_residue_peptide.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;
using quillon_test::TwoResiduePeptide;

namespace {

using RmsdTable = quillon_test::ResidueRangeTest;

// Two residues off any plane: N, CA, C of each, and a CB.
std::vector<AtomLine> peptide() { return TwoResiduePeptide({" O   ", " HA  "}); }

// The peptide turned a quarter about z and moved, its CB out of place: the
// backbone fits exactly, the heavy atoms do not.
std::vector<AtomLine> turnedWithCbMoved() {
    std::vector<AtomLine> atoms = peptide();
    for (AtomLine& a : atoms) {
        const float x = a.x;
        a.x = -a.y + 3.0f;
        a.y = x - 1.0f;
    }
    atoms[3].z += 1.5f;
    return atoms;
}

void build(int slot, const std::vector<AtomLine>& atoms) {
    BuildModel(slot, atoms);
    for (int i = 1; i <= MODELS[slot].natoms; ++i) {
        PDBRecord& a = MODELS[slot].PDB[i];
        const std::string name = a.atomName.c_str();
        a.atomClass = name == " CB  " ? "sidechain" : "backbone";
        a.atomType = "heavy";
        a.mass = name == " N   " ? 14.0067f : 12.0107f;
    }
}

std::string printed(const std::string& ranges) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CalcRmsdTable(ranges, ""));
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST_F(RmsdTable, OneModelHasTheDiagonalCellAlone) {
    build(1, peptide());
    const std::string out = printed("1-2");
    EXPECT_NE(out.find("Printing RMSD table for residue range: 1-2"), std::string::npos) << out;
    EXPECT_NE(out.find("\n\n         1\n   1      \n"), std::string::npos) << out;
}

TEST_F(RmsdTable, BackboneAboveTheDiagonalHeavyAtomsBelow) {
    build(1, peptide());
    build(2, turnedWithCbMoved());
    // The heavy-atom RMSD as a fit of the model and a measure give it.
    optimal_rotate(1, 2, "heavy");
    const float heavy = rmsd_coords(1, 2, "heavy");
    ASSERT_GT(heavy, 0.1f);
    build(2, turnedWithCbMoved());

    const std::string out = printed("1-2");
    char rows[64];
    std::snprintf(rows, sizeof rows, "   1        0.00\n   2%6.2f      \n", heavy);
    EXPECT_NE(out.find(rows), std::string::npos) << out;
    EXPECT_NEAR(MODELS[1].rmsdTableBb[2], 0.0f, 1e-4f);
    EXPECT_NEAR(MODELS[2].rmsdTableSc[1], heavy, 1e-4f);
}

TEST_F(RmsdTable, RepresentativeIsTheFirstSmallestMeanBelow900) {
    const struct {
        std::vector<float> means;  // models 1..n
        int representative;
    } cases[] = {
        {{0.0f}, 1},
        {{1.0f, 0.5f, 0.5f}, 2},   // a tie goes to the lower number
        {{-1.0f, 2.0f, 1.5f}, 3},  // an empty model never wins
        {{950.0f, 9999.0f}, 0},    // none below 900
    };
    for (const auto& c : cases) {
        std::vector<float> means(1, 0.0f);
        means.insert(means.end(), c.means.begin(), c.means.end());
        EXPECT_EQ(RepresentativeOf(means.data(), static_cast<int>(c.means.size())), c.representative);
    }
}

TEST_F(RmsdTable, OneModelIsItsOwnRepresentative) {
    build(1, peptide());
    std::string residues = "unknown", atoms = "unknown";
    testing::internal::CaptureStdout();
    CalcRmsdRepresentative(residues, atoms);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Representative model using all and heavy atoms"), std::string::npos) << out;
    EXPECT_NE(out.find("\n       Model:   1   RMSD:    0.000 (*)"), std::string::npos) << out;
    EXPECT_NE(out.find("     Most representative model: 1\n"), std::string::npos) << out;
}

TEST_F(RmsdTable, ClassMovesWholeModelsStablyAndLeavesSlotZero) {
    const float energies[] = {5.0f, -1.0f, 5.0f, 2.0f};
    for (int m = 1; m <= 4; ++m) {
        std::vector<AtomLine> atoms = peptide();
        atoms.resize(3 + m);  // each model its own size, to follow it
        build(m, atoms);
        MODELS[m].energy = energies[m - 1];
        MODELS[m].serialRead = MODELS[m].serial = m;
    }
    build(0, peptide());
    MODELS[0].energy = 77.0f;
    const int slotZeroAtoms = MODELS[0].natoms;

    testing::internal::CaptureStdout();
    ClassByEnergy();
    const std::string out = testing::internal::GetCapturedStdout();
    const int order[] = {2, 4, 1, 3};  // equal energies keep their order
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(MODELS[p].serialRead, order[p - 1]);
        EXPECT_EQ(MODELS[p].natoms, 3 + order[p - 1]);
        EXPECT_EQ(MODELS[p].serial, p);
    }
    EXPECT_EQ(MODELS[0].natoms, slotZeroAtoms);
    EXPECT_EQ(MODELS[0].energy, 77.0f);
    EXPECT_LT(out.find("Model   4[Serial Orig:   3"), out.find("Model   1[Serial Orig:   2")) << out;
    // The lowest is named by its place now, with the number it was read under.
    EXPECT_NE(out.find("Lowest energy is:-1.0000 for model (conformer) 1 (read as model 2)\n"), std::string::npos)
        << out;
}
