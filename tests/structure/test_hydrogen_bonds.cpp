// Donor and acceptor labels, the hydrogen-bond search and the backbone
// energies on small hand-built geometries. The numbers over real ensembles
// are checked against numpy and mkdssp by tests/py/test_hydrogen_bonds.py.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/state.h"
#include "structure/hydrogen_bonds.h"
#include "structure/kabsch_sander.h"
#include "support/e2e.h"
#include "support/scratch_dir.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

class HydrogenBonds : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        Interactive = 0;
    }
    void TearDown() override { ResetAllStateForTests(); }
};

AtomLine atom(const char* name, const char* res, int resNum, float x, float y = 0, float z = 0) {
    AtomLine a{"ATOM", name, res, "A", resNum};
    a.x = x;
    a.y = y;
    a.z = z;
    return a;
}

// An N-H of residue 1 pointing straight at the C=O of residue 5: N at 0,
// H at 1.0, O at 2.9 and C at 4.13 A on one line.
std::vector<AtomLine> linearPair(bool withHydrogen, const char* acceptorRes = "ALA") {
    std::vector<AtomLine> atoms{atom(" N   ", "ALA", 1, 0)};
    if (withHydrogen) atoms.push_back(atom(" H   ", "ALA", 1, 1.0f));
    atoms.push_back(atom(" O   ", acceptorRes, 5, 2.9f));
    atoms.push_back(atom(" C   ", acceptorRes, 5, 4.13f));
    return atoms;
}

std::string nameOf(int model, int atom) { return MODELS[model].PDB[atom].atomName.str(); }

}  // namespace

TEST_F(HydrogenBonds, LabelsFollowTheAtomNames) {
    BuildModel(1, {atom(" N   ", "PRO", 1, 0), atom(" N   ", "ALA", 2, 5), atom(" NE1 ", "TRP", 3, 10),
                   atom(" NZ  ", "LYS", 4, 15), atom(" OG  ", "SER", 5, 20), atom(" O   ", "SER", 5, 25),
                   atom(" CA  ", "SER", 5, 30)});
    AssignDonorAcceptor();
    const std::vector<std::string> expected{"acceptor", "donor", "acceptor", "both", "both", "acceptor", "none"};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(MODELS[1].PDB[i + 1].donorAcceptor.str(), expected[i]) << nameOf(1, static_cast<int>(i) + 1);
}

TEST_F(HydrogenBonds, NormalModePairsAHydrogenWithAnAcceptorNeverNWithO) {
    BuildModel(1, linearPair(true));
    const std::vector<HydrogenBond> bonds = FindHydrogenBonds(1, HydrogenBondCriteria{});
    ASSERT_EQ(bonds.size(), 1u);
    EXPECT_EQ(nameOf(1, bonds[0].earlier).substr(0, 4), " H  ");
    EXPECT_EQ(nameOf(1, bonds[0].later).substr(0, 4), " O  ");
    EXPECT_NEAR(bonds[0].hydrogenAcceptor, 1.9, 1e-5);
    EXPECT_NEAR(bonds[0].atHydrogen, 180.0, 1e-3);
    EXPECT_NEAR(bonds[0].atAcceptor, 180.0, 1e-3);
    EXPECT_NEAR(bonds[0].donorAcceptor, 2.9, 1e-5);

    // Without the hydrogen no pair is a bond in normal mode.
    BuildModel(2, linearPair(false));
    EXPECT_TRUE(FindHydrogenBonds(2, HydrogenBondCriteria{}).empty());
    // A hydrogen beyond 1.35 A of its N has no donor.
    std::vector<AtomLine> far = linearPair(true);
    far[0].x = -0.5f;
    BuildModel(3, far);
    EXPECT_TRUE(FindHydrogenBonds(3, HydrogenBondCriteria{}).empty());
}

TEST_F(HydrogenBonds, CrystalModeMeasuresTheAngleAtTheOxygenAndNeverPairsNWithH) {
    HydrogenBondCriteria crystal;
    crystal.crystal = true;
    crystal.angle = 60;
    BuildModel(1, linearPair(false));
    const std::vector<HydrogenBond> bonds = FindHydrogenBonds(1, crystal);
    ASSERT_EQ(bonds.size(), 1u);
    EXPECT_NEAR(bonds[0].donorAcceptor, 2.9, 1e-5);
    EXPECT_NEAR(bonds[0].atAcceptor, 180.0, 1e-3);
    EXPECT_EQ(bonds[0].atHydrogen, 0.0f);

    BuildModel(2, linearPair(true));
    for (const HydrogenBond& b : FindHydrogenBonds(2, crystal)) {
        const std::string pair = nameOf(2, b.earlier) + nameOf(2, b.later);
        EXPECT_FALSE(pair.find(" N  ") != std::string::npos && pair.find(" H  ") != std::string::npos) << pair;
    }
}

TEST_F(HydrogenBonds, TheMergedTableCountsTheModelsEachBondOccursIn) {
    quillon_test::ScratchDir dir("hbonds");
    BuildModel(1, linearPair(true));
    std::vector<AtomLine> broken = linearPair(true);
    broken[2].x = 9.0f;  // the acceptor moved away in model 2
    broken[3].x = 10.23f;
    BuildModel(2, broken);
    BuildModel(3, linearPair(true));
    NoF_crd = "three.pdb";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(hydrogen_bonds("all", 3.4f, 120.0f));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output_name, "HydrogenBondData_three.pdb");
    const std::string table = quillon_test::ReadFile("HydrogenBondData_three.pdb");
    const std::string line = "    H    ALA A    1 -  O    ALA A    5       2 + +\n";
    EXPECT_NE(table.find(line), std::string::npos) << table;
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_NE(table.find("    1 distinct hydrogen bonds \n"), std::string::npos);
    // The marks: the N (for its hydrogen) and the O of models 1 and 3 only.
    for (int m = 1; m <= 3; ++m) {
        EXPECT_EQ(MODELS[m].PDB[1].hbonded, m == 2 ? 0 : 1) << m;
        EXPECT_EQ(MODELS[m].PDB[2].hbonded, 0) << m;
        EXPECT_EQ(MODELS[m].PDB[3].hbonded, m == 2 ? 0 : 1) << m;
    }
    // A second search starts from clear marks.
    MODELS[1].PDB[3].xyz[0] = 9.0f;
    MODELS[1].PDB[4].xyz[0] = 10.23f;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(hydrogen_bonds("all", 3.4f, 120.0f));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(MODELS[1].PDB[3].hbonded, 0);
}

TEST_F(HydrogenBonds, BackboneEnergyOfTheLinearGeometry) {
    BuildModel(1, linearPair(true));
    const BackboneEnergies e = KabschSanderPairs(1);
    ASSERT_EQ(e.bonds.size(), 1u);
    // 0.084 * 332 * (1/2.9 + 1/3.13 - 1/1.9 - 1/4.13)
    EXPECT_NEAR(e.bonds[0].energy, -2.904, 0.001);
    EXPECT_NEAR(e.bonds[0].rON, 2.9, 1e-5);
    EXPECT_NEAR(e.bonds[0].rCN, 4.13, 1e-5);
    // A proline on either side takes no part.
    BuildModel(2, linearPair(true, "PRO"));
    EXPECT_TRUE(KabschSanderPairs(2).bonds.empty());
}

TEST_F(HydrogenBonds, BackboneEnergyPlacesAMissingAmideHydrogen) {
    // Residue 2's N without its H: the H goes 1.0 A from N along the O->C
    // direction of residue 1, here +x, which points at the C=O of residue 6.
    BuildModel(1, {atom(" C   ", "ALA", 1, -1.33f), atom(" O   ", "ALA", 1, -2.56f), atom(" N   ", "ALA", 2, 0),
                   atom(" O   ", "ALA", 6, 2.9f), atom(" C   ", "ALA", 6, 4.13f)});
    const BackboneEnergies e = KabschSanderPairs(1);
    ASSERT_EQ(e.bonds.size(), 1u);
    EXPECT_NEAR(e.bonds[0].energy, -2.904, 0.001);
}

TEST_F(HydrogenBonds, ThePeptideBondNeighboursAreRefusedByTheirCNDistance) {
    // N and H of residue 2 bonded to the C=O of residue 1.
    BuildModel(1, {atom(" C   ", "ALA", 1, 0), atom(" O   ", "ALA", 1, -0.6f, 1.1f), atom(" N   ", "ALA", 2, 1.33f),
                   atom(" H   ", "ALA", 2, 1.83f, -0.87f)});
    EXPECT_TRUE(KabschSanderPairs(1).bonds.empty());
}

TEST_F(HydrogenBonds, AnOxygenWithoutItsCarbonIsLeftOutWithOneWarning) {
    quillon_test::ScratchDir dir("kabsch");
    std::vector<AtomLine> atoms = linearPair(true);
    atoms.push_back(atom(" O   ", "HOH", 9, -2.9f));  // a water before the N-H
    BuildModel(1, atoms);
    BuildModel(2, atoms);
    NoF_crd = "water.pdb";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(kabsch_sander("all"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(quillon_test::CountOf(out, "** something wrong with indices **"), 1);
    EXPECT_EQ(quillon_test::CountOf(out, "average EHbond: -2.90 for    1 hbonds; ET=-2.90 Kcal"), 2);
    for (int m = 1; m <= 2; ++m) EXPECT_NEAR(MODELS[m].energyHb, -2.904, 0.001);
}
