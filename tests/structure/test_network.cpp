// Residue contact networks: which atoms stand for a residue, the measures of
// complete and split networks, and the power iteration's stopping rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state.h"
#include "structure/network.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;

namespace {

// Builds model 1 from the atoms, every one typed heavy unless it is named
// as a hydrogen or a metal.
void buildHeavy(const std::vector<AtomLine>& atoms, const char* metal = "") {
    ResetAllStateForTests();
    quillon_test::BuildModel(1, atoms);
    for (int i = 1; i <= MODELS[1].natoms; ++i) {
        PDBRecord& a = MODELS[1].PDB[i];
        a.atomType = a.atomName[1] == 'H' ? "hydrogen" : a.atomName == metal ? "metal" : "heavy";
    }
}

}  // namespace

TEST(Network, AtomsChosenForTheirResidue) {
    PDBRecord glyCa, alaCa, alaCb, alaH, water, zinc;
    glyCa.resName = "GLY", glyCa.atomName = " CA  ", glyCa.atomClass = "backbone", glyCa.atomType = "heavy";
    alaCa.resName = "ALA", alaCa.atomName = " CA  ", alaCa.atomClass = "backbone", alaCa.atomType = "heavy";
    alaCb.resName = "ALA", alaCb.atomName = " CB  ", alaCb.atomClass = "sidechain", alaCb.atomType = "heavy";
    alaH.resName = "ALA", alaH.atomName = " HB1 ", alaH.atomClass = "sidechain", alaH.atomType = "hydrogen";
    water.resName = "HOH", water.atomName = " O   ", water.atomClass = "sidechain", water.atomType = "heavy";
    zinc.resName = "ZN", zinc.atomName = "ZN   ", zinc.atomClass = "sidechain", zinc.atomType = "metal heavy";
    const struct {
        const char* choice;
        bool glyCa, alaCa, alaCb;
    } cases[] = {
        {"all", true, true, true},   {"heavy", true, true, true}, {"side", true, false, true},
        {"back", true, true, false}, {"cb", true, false, true},   {"CA", true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(topick(c.choice, glyCa), c.glyCa) << c.choice;
        EXPECT_EQ(topick(c.choice, alaCa), c.alaCa) << c.choice;
        EXPECT_EQ(topick(c.choice, alaCb), c.alaCb) << c.choice;
        EXPECT_FALSE(topick(c.choice, alaH)) << c.choice;
        EXPECT_FALSE(topick(c.choice, water)) << c.choice;
        EXPECT_FALSE(topick(c.choice, zinc)) << c.choice;
    }
}

// Four residues all within the cut-off of each other: every residue has
// degree N - 1, clustering 1, path length 1 and the same centrality.
TEST(Network, CompleteGraph) {
    buildHeavy({{"ATOM", " CA  ", "ALA", "A", 1, 0, 0, 0},
                {"ATOM", " CA  ", "ALA", "A", 2, 3, 0, 0},
                {"ATOM", " CA  ", "ALA", "A", 3, 0, 3, 0},
                {"ATOM", " CA  ", "ALA", "A", 4, 0, 0, 3}});
    const Network net = NetworkOf(1, "all", 5.0);
    ASSERT_EQ(net.nodes.size(), 4u);
    EXPECT_DOUBLE_EQ(net.averageDegree, 3.0);
    EXPECT_DOUBLE_EQ(net.clustering, 1.0);
    EXPECT_DOUBLE_EQ(net.pathLength, 1.0);
    EXPECT_DOUBLE_EQ(net.p, 4.0);
    for (const NetworkNode& node : net.nodes) {
        EXPECT_DOUBLE_EQ(node.closeness, 1.0);
        EXPECT_DOUBLE_EQ(node.centrality, 1.0);
    }
}

// Two linked pairs far apart and a residue without a chosen atom: the
// isolated residue scores 0 everywhere, and the unreachable pairs count as
// length 0, so the whole has a shorter path length than either part. A
// water and a metal beside the residues are no nodes.
TEST(Network, SplitNetworkWithIsolatedResidue) {
    buildHeavy({{"ATOM", " CA  ", "ALA", "A", 1, 0, 0, 0},
                {"ATOM", " CA  ", "ALA", "A", 2, 4, 0, 0},
                {"ATOM", " CA  ", "ALA", "A", 3, 50, 0, 0},
                {"ATOM", " CA  ", "ALA", "A", 4, 54, 0, 0},
                {"ATOM", " HA  ", "ALA", "A", 5, 2, 1, 0},
                {"HETATM", " O   ", "HOH", "A", 6, 2, 0, 0},
                {"HETATM", "ZN   ", "ZN", "A", 7, 52, 0, 0}},
               "ZN   ");
    const Network net = NetworkOf(1, "all", 5.0);
    ASSERT_EQ(net.nodes.size(), 5u);
    EXPECT_EQ(net.nodes[4].label, "ALA A   5");
    EXPECT_EQ(net.links.size(), 2u);
    EXPECT_DOUBLE_EQ(net.averageDegree, 4.0 / 5);
    EXPECT_DOUBLE_EQ(net.pathLength, 4.0 / 20);
    EXPECT_EQ(net.paths(0, 2), kNoPath);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(net.nodes[i].closeness, 4.0);
    EXPECT_EQ(net.nodes[4].degree, 0);
    EXPECT_EQ(net.nodes[4].clustering, 0);
    EXPECT_EQ(net.nodes[4].closeness, 0);
    EXPECT_EQ(net.nodes[4].centrality, 0);
}

// The iteration stops on the eigenvalue estimate, not on the vector: on
// the path 1-2-3 the estimate repeats at once, and the centrality is the
// vector of that cycle, (0.5, 1, 0.5), not the eigenvector (0.71, 1, 0.71).
// Without a link every centrality is 0.
TEST(Network, PowerIterationStopsOnTheEigenvalue) {
    NodeTable path(3, 0);
    path(0, 1) = path(1, 0) = path(1, 2) = path(2, 1) = 1;
    const PowerIteration r = PowerEigen(path);
    EXPECT_EQ(r.cycles, 2);
    EXPECT_DOUBLE_EQ(r.eigenvalue, 4.0 / 3);
    EXPECT_EQ(r.centrality, (std::vector<double>{0.5, 1.0, 0.5}));
    const PowerIteration none = PowerEigen(NodeTable(3, 0));
    EXPECT_EQ(none.centrality, (std::vector<double>{0, 0, 0}));
}
