// The radius of gyration and the axis assignment of the inertia tensor.
#include <gtest/gtest.h>

#include <cmath>

#include "model/state.h"
#include "structure/gyration.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;

// Two equal masses 2 A apart: Rg 1, gyration eigenvalues 0, 0 and 1.
TEST(Gyration, TwoEqualMassesTwoAngstromsApart) {
    ResetAllStateForTests();
    quillon_test::BuildModel(1, {{"ATOM", " CA  ", "ALA", "A", 1, 1, 2, 3}, {"ATOM", " CA  ", "ALA", "A", 2, 3, 2, 3}});
    for (int i = 1; i <= 2; ++i) {
        MODELS[1].PDB[i].mass = 12.0107f;
        MODELS[1].PDB[i].selected = 1;
    }
    const GyrationFigures f = GyrationOf(1);
    EXPECT_EQ(f.atoms, 2);
    EXPECT_NEAR(f.radius, 1.0, 1e-12);
    EXPECT_NEAR(f.centre.x, 2.0, 1e-12);
    EXPECT_NEAR(f.gyration.values[0], 0.0, 1e-12);
    EXPECT_NEAR(f.gyration.values[1], 0.0, 1e-12);
    EXPECT_NEAR(f.gyration.values[2], 1.0, 1e-12);
    MODELS[1].PDB[1].selected = MODELS[1].PDB[2].selected = 0;
    EXPECT_EQ(GyrationOf(1).atoms, 0);
}

// Axx below, at and above 0: the Y and Z axes swap at the sign change, Z
// always the moment farthest from the other two.
TEST(Gyration, InertiaAxesFollowTheSignOfAxx) {
    const struct {
        std::array<double, 3> moments;
        int y, z;  // the eigenvectors taken as the Y and Z axes
    } cases[] = {{{1, 2, 5}, 0, 2}, {{1, 3, 5}, 2, 0}, {{1, 4, 5}, 2, 0}};
    for (const auto& c : cases) {
        GyrationFigures f;
        f.moments.values = c.moments;
        for (int k = 0; k < 3; ++k) f.moments.vectors[k] = {double(k), double(k), double(k)};
        AssignInertiaAxes(f);
        EXPECT_EQ(f.xAxis[0], 1.0);
        EXPECT_EQ(f.yAxis[0], double(c.y)) << c.moments[1];
        EXPECT_EQ(f.zAxis[0], double(c.z)) << c.moments[1];
        EXPECT_NEAR(f.axx + f.ayy + f.azz, 0.0, 1e-12);
        EXPECT_GE(std::fabs(f.azz), std::fabs(f.ayy));
        EXPECT_GE(std::fabs(f.ayy), std::fabs(f.axx));
    }
}
