#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/state.h"
#include "structure/expanded_core.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

// Four heavy atoms (residues 1 to 4) per model; atom i of model m lies at
// base[i] + shift[m][i].
const float kBase[4][3] = {{0, 0, 0}, {1.5f, 0, 0}, {3, 1, 0}, {4.5f, 1, 1}};
const float kShift[3][4][3] = {
    {{0, 0, 0}, {0.1f, 0, 0}, {0, 0.4f, 0}, {1.0f, 0, 0}},
    {{0.2f, 0, 0}, {0, 0.1f, 0}, {0, 0, -0.4f}, {0, -1.2f, 0}},
    {{0, 0, 0.1f}, {-0.1f, 0, 0.1f}, {0.3f, 0, 0}, {0, 0, 1.5f}},
};

std::vector<AtomLine> model(int m, bool withoutThird = false) {
    std::vector<AtomLine> atoms;
    for (int i = 0; i < 4; ++i) {
        if (withoutThird && i == 2) continue;
        atoms.push_back({"ATOM  ", " CA  ", "ALA", "A", i + 1, kBase[i][0] + kShift[m][i][0],
                         kBase[i][1] + kShift[m][i][1], kBase[i][2] + kShift[m][i][2]});
    }
    return atoms;
}

// The mean over the models of the squared distance from the mean position,
// over the models listed.
double u2Of(int atom, const std::vector<int>& models) {
    double mean[3] = {0, 0, 0};
    for (int m : models)
        for (int k = 0; k < 3; ++k) mean[k] += kBase[atom][k] + kShift[m][atom][k];
    for (double& c : mean) c /= models.size();
    double sum = 0;
    for (int m : models)
        for (int k = 0; k < 3; ++k) sum += std::pow(kBase[atom][k] + kShift[m][atom][k] - mean[k], 2);
    return sum / models.size();
}

class ExpandedCore : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
    void TearDown() override { ResetAllStateForTests(); }

    // Three models; the first two atoms start the core (domain 1).
    void threeModels(bool secondLacksThird = false) {
        for (int m = 1; m <= 3; ++m) BuildModel(m, model(m - 1, secondLacksThird && m == 2));
        for (int m = 1; m <= 3; ++m)
            for (int i = 1; i <= MODELS[m].natoms; ++i) {
                PDBRecord& a = MODELS[m].PDB[i];
                a.atomType = "heavy";
                a.inCoreSelection = a.inDomain = a.resNum <= 2;
                a.occRead = a.resNum <= 2 ? 1.0f : 0.0f;
            }
    }
};

}  // namespace

TEST_F(ExpandedCore, FluctuationsAndCriterionFollowTheirDefinitions) {
    threeModels();
    const std::vector<int> all = {0, 1, 2};
    EXPECT_EQ(Calc_u2(1, "coren", 0), 2);
    for (int m = 1; m <= 3; ++m)
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(MODELS[m].PDB[i + 1].u2, u2Of(i, all), 1e-6) << m << " " << i;
    // <u2> of the two starting atoms is far below 1: the floor.
    EXPECT_FLOAT_EQ(MODELS[2].PDB[4].u2Crit, 1.0f);

    EXPECT_EQ(Calc_u2(1, "corel", 0), 2);
    const double v1 = std::log(u2Of(0, all)), v2 = std::log(u2Of(1, all));
    const double mu = (v1 + v2) / 2, su = std::sqrt(((v1 - mu) * (v1 - mu) + (v2 - mu) * (v2 - mu)) / 2);
    EXPECT_NEAR(MODELS[1].PDB[3].u2, std::log(u2Of(2, all)), 1e-5);
    EXPECT_NEAR(MODELS[3].PDB[1].u2Crit, std::max(1.0, mu + 3 * su), 1e-5);

    // A critical value replaces the criterion, also below the floor.
    EXPECT_EQ(Calc_u2(1, "coren", 0.05f), 2);
    EXPECT_FLOAT_EQ(MODELS[1].PDB[1].u2Crit, 0.05f);
    // No starting atom in domain 2.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Calc_u2(2, "coren", 0), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("**error** no atoms in core to calculate mu and su"),
              std::string::npos);
}

TEST_F(ExpandedCore, AnAtomSomeModelLacksIsMeasuredOverTheModelsHoldingIt) {
    threeModels(true);
    ASSERT_EQ(MODELS[2].natoms, 3);
    EXPECT_EQ(Calc_u2(0, "coren", 0), 2);
    EXPECT_NEAR(MODELS[1].PDB[3].u2, u2Of(2, {0, 2}), 1e-6);
    EXPECT_NEAR(MODELS[3].PDB[3].u2, u2Of(2, {0, 2}), 1e-6);
    // Model 2's third atom is residue 4.
    EXPECT_NEAR(MODELS[2].PDB[3].u2, u2Of(3, {0, 1, 2}), 1e-6);
    EXPECT_NEAR(MODELS[1].PDB[1].u2, u2Of(0, {0, 1, 2}), 1e-6);
}

// The criterion (1.0 on the linear scale) takes atoms 1 to 3 but not atom
// 4; a second pass over the same marks changes nothing.
TEST_F(ExpandedCore, ExpansionEndsWhenAPassChangesNothing) {
    threeModels();
    ASSERT_LT(u2Of(2, {0, 1, 2}), 1.0);
    ASSERT_GT(u2Of(3, {0, 1, 2}), 1.0);
    const int starting = Calc_u2(1, "coren", 0);
    EXPECT_EQ(ExpandCore(1, starting, "coren"), "end");
    for (int m = 1; m <= 3; ++m) {
        for (int i = 1; i <= 3; ++i) {
            const PDBRecord& a = MODELS[m].PDB[i];
            EXPECT_TRUE(a.inExpanded && a.inCoreSelection && a.selected) << m << " " << i;
            EXPECT_EQ(a.domain, 1);
            EXPECT_FLOAT_EQ(a.occRead, 1.0f);
        }
        EXPECT_FALSE(MODELS[m].PDB[4].inExpanded || MODELS[m].PDB[4].selected);
    }
    EXPECT_EQ(ExpandCore(1, starting, "coren"), "done");
}
