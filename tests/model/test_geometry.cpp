/*
 * Tests the geometry and random-number routines against fixed expected values: distances, angles
 * and dihedrals between atoms of a built model, a difference vector, a 3x3 determinant, the ran1,
 * randlcg and r250 sequences, and rotations and translations of stored coordinates. Each test
 * starts from cleared global state and fresh generators, with model 1 as the key model. Atoms come
 * from the fixture's place helper or from BuildModel directly. Routines that report bad input
 * print to stdout, so quiet captures that output while keeping the returned value, and a test can
 * check the message and the sentinel together.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/state.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

class GeometryTest : public ::testing::Test {
protected:
    // Clearing state and both generators before each test keeps every expected sequence starting
    // from the same point and leaves no model from an earlier test; key_model = 1 makes the
    // measuring calls read model 1.
    void SetUp() override {
        ResetAllStateForTests();
        ResetGeneratorsForTests();
        key_model = 1;
    }
    // Atoms 1..n of model 1 at the given points.
    void place(const std::vector<std::array<float, 3>>& points) {
        std::vector<AtomLine> atoms;
        int res = 1;
        // Each point becomes a CA atom of its own residue, numbered consecutively from 1, so atom
        // i in the measuring calls is the i-th point given.
        for (const auto& p : points) atoms.push_back({"ATOM", " CA  ", "ALA", "A", res++, p[0], p[1], p[2]});
        BuildModel(1, atoms);
    }
    // Runs f with stdout captured, stores its result in value and returns what it printed; an
    // empty string means the call printed nothing.
    std::string quiet(float& value, const std::function<float()>& f) {
        testing::internal::CaptureStdout();
        value = f();
        return testing::internal::GetCapturedStdout();
    }
};

}  // namespace

// Expected values from numpy (independent formulas: norm, arccos, atan2).
TEST_F(GeometryTest, MeasuresAgreeWithAnIndependentComputation) {
    // Worked example for distance(1, 4): the difference is (-1.7, 1.8, 0.8), whose squares sum to
    // 2.89 + 3.24 + 0.64 = 6.77, and sqrt(6.77) = 2.6019.
    place({{1.0f, 0.2f, 0.3f}, {0, 0, 0}, {0, 1.5f, 0.1f}, {-0.7f, 2.0f, 1.1f}});
    EXPECT_NEAR(distance(1, 4), 2.6019223662515376, 1e-6);
    EXPECT_FLOAT_EQ(distance(2, 2), 0.0f);
    EXPECT_NEAR(angulo(1, 2, 3), 1.362799609515976, 1e-6);
    EXPECT_NEAR(dihang(1, 2, 3, 4), -1.9199997602284902, 1e-6);
    double v[3];
    // The expected vector is atom 3 minus atom 1: (0 - 1, 1.5 - 0.2, 0.1 - 0.3) = (-1, 1.3, -0.2).
    Vector(1, 1, 3, v);
    EXPECT_NEAR(v[0], -1.0, 1e-7);
    EXPECT_NEAR(v[1], 1.3, 1e-6);
    EXPECT_NEAR(v[2], -0.2, 1e-6);
}

TEST_F(GeometryTest, DihedralOfPlanarAndCollinearAtoms) {
    // All six atoms lie in z = 0 and atoms 2 and 3 span the y axis. Atom 1 at (1,1,0) and atom 4
    // at (1,2,0) sit on the same side of that axis (cis), while atom 5 at (-1,2,0) sits on the
    // other side (trans). Atoms 2, 3 and 6 all lie on the y axis.
    place({{1, 1, 0}, {0, 0, 0}, {0, 1, 0}, {1, 2, 0}, {-1, 2, 0}, {0, 2, 0}});
    float value;
    EXPECT_EQ(quiet(value, [] { return dihang(1, 2, 3, 4); }), "");  // cis
    // The cis result is not exactly zero but a small negative value, and the trans result misses
    // -pi by the same amount.
    EXPECT_NEAR(value, -1.4142e-5, 1e-8);
    EXPECT_LT(value, 0.0f);
    quiet(value, [] { return dihang(1, 2, 3, 5); });  // trans
    EXPECT_NEAR(value, -(M_PI - 1.4142e-5), 1e-6);
    const std::string out = quiet(value, [] { return dihang(2, 3, 6, 4); });  // 2, 3, 6 on one line
    EXPECT_EQ(out, "  > DIHANG: ** some error in dihedral calculation, d is 0.000000 \n");
    // On collinear atoms the call prints the zero d and returns kBadDihedral rather than a value.
    EXPECT_FLOAT_EQ(value, kBadDihedral);
}

TEST_F(GeometryTest, AtomNumbersOutsideTheModelAreRefused) {
    // Valid atom numbers run from 1 to 3 here. distance(3, 1) is from (3,0,0) to the origin, which
    // is 3.
    place({{0, 0, 0}, {3, 4, 0}, {3, 0, 0}});
    float value;
    EXPECT_EQ(quiet(value, [] { return distance(3, 1); }), "");
    EXPECT_FLOAT_EQ(value, 3.0f);
    EXPECT_EQ(quiet(value, [] { return distance(1, 4); }),
              "  > DISTANCE : Error in atom numbers, 1 4, Maximum allowed 3\n");
    EXPECT_FLOAT_EQ(value, kBadAtomNumber);
    // A -1 from a failed counterpart search never reaches the arrays.
    EXPECT_EQ(quiet(value, [] { return distance(-1, 2); }),
              "  > DISTANCE : Error in atom numbers, -1 2, Maximum allowed 3\n");
    // The angle message ends without a newline, unlike the distance and dihedral messages.
    EXPECT_EQ(quiet(value, [] { return angulo(0, 1, 2); }),
              "  > ANGLE : Error in atom numbers, 0 1 2, Maximum allowed 3");
    EXPECT_FLOAT_EQ(value, kBadAtomNumber);
    EXPECT_EQ(quiet(value, [] { return dihang(1, 2, 3, 4); }),
              "  > DIHANG: ** Error in atom numbers, 1 2 3 4, Maximum allowed 3\n");
    EXPECT_FLOAT_EQ(value, kBadDihedral);

    // Model 2 was never built. distance then returns 0.0 rather than a sentinel and prints its
    // message without a newline.
    key_model = 2;  // no such model
    EXPECT_EQ(quiet(value, [] { return distance(1, 2); }), "  > DISTANCE: ** No molecule read ** ");
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_EQ(quiet(value, [] { return angulo(1, 2, 3); }), "  > ANGLES: ** No molecule read ** ");
}

TEST_F(GeometryTest, DeterminantOfTheInnerBlock) {
    // Only rows and columns 1 to 3 are read; the 9s in row and column 0 never enter the result.
    // Worked example: 2*(3*4 - 0*1) - 0 + 1*(1*1 - 3*0) = 24 + 1 = 25.
    const float m[4][4] = {{9, 9, 9, 9}, {9, 2, 0, 1}, {9, 1, 3, 0}, {9, 0, 1, 4}};
    EXPECT_FLOAT_EQ(determinant(m), 2 * (12 - 0) - 0 + 1 * (1 - 0));
    const double a[3] = {1, 0, 0}, b[3] = {0, 2, 0};
    // AngleVect returns radians: orthogonal vectors of different lengths give pi/2.
    EXPECT_NEAR(AngleVect(a, b), M_PI / 2, 1e-7);
}

// Sequences computed by an independent Python implementation of the two
// generators (Schrage's method, shuffle table; R250 with its seeding LCG).
TEST_F(GeometryTest, Ran1ReproducesItsSequence) {
    const float fromOne[] = {0.4159993529319763f, 0.09196489304304123f, 0.7564104795455933f, 0.5297002196311951f,
                             0.9304364919662476f};
    // After a reset, starting seeds 0, 1 and 5 all yield the same first five values.
    for (int64_t start : {0, 1, 5}) {
        ResetGeneratorsForTests();
        int64_t seed = start;
        for (float expected : fromOne) EXPECT_FLOAT_EQ(ran1(&seed), expected) << "seed " << start;
    }
    // This runs straight after the loop, with no reset, so the restart from a negative seed
    // happens on a generator that is already in use.
    int64_t seed = -5;  // a negative seed restarts from its negation
    const float fromFive[] = {0.1728605479001999f, 0.6804094314575195f, 0.9170782566070557f};
    for (float expected : fromFive) EXPECT_FLOAT_EQ(ran1(&seed), expected);
    EXPECT_GT(seed, 0);
}

TEST_F(GeometryTest, R250ReproducesItsSequenceAndWraps) {
    // Each randlcg value is the previous one times 16807: 16807, 16807^2 = 282475249, then 16807^3
    // = 4747561509943, which is larger than 2^31. get_seed returns the last of these values.
    set_seed(1);
    EXPECT_EQ(randlcg(), 16807);
    EXPECT_EQ(randlcg(), 282475249);
    EXPECT_EQ(randlcg(), 4747561509943LL);
    EXPECT_EQ(get_seed(), 4747561509943LL);

    r250_init(1);
    const uint32_t first[] = {0xbc7cb1ceu, 0x3e5db5c4u, 0xacd0b8b7u, 0xbdfe4e01u};
    for (uint32_t w : first) EXPECT_EQ(r250(), w);
    // This loop draws words 4 through 248, so the next call returns word 249.
    for (int i = 4; i < 249; ++i) r250();
    EXPECT_EQ(r250(), 0xdc81f367u);  // word 249, then the index is back at 0
    EXPECT_EQ(r250(), 0x400041a4u);

    r250_init(1);
    EXPECT_DOUBLE_EQ(dr250(), 1.4725553763436876);  // words above 2^31 give values above 1
}

TEST_F(GeometryTest, RotationPrintsItsMatrixAndTurnsEveryModel) {
    // Both models hold one CA at (1,0,0). A first argument of 0 rotates every model.
    BuildModel(1, {{"ATOM", " CA  ", "ALA", "A", 1, 1, 0, 0}});
    BuildModel(2, {{"ATOM", " CA  ", "ALA", "A", 1, 1, 0, 0}});
    testing::internal::CaptureStdout();
    RotateAngle(0, 0.0, 90.0, 0.0);
    const std::string out = testing::internal::GetCapturedStdout();
    // The printed third row is (1, 0, 0), so the new z equals the old x. The first row gives x' =
    // -z. The atom therefore moves from (1,0,0) to (0,0,1). The first matrix row follows the
    // header on the same line.
    EXPECT_EQ(out, "  > Applying rotation matrix:"
                   "             0.000000000  0.000000000 -1.000000000 \n"
                   "            -0.000000000  1.000000000  0.000000000 \n"
                   "             1.000000000 -0.000000000  0.000000000 \n");
    for (int m = 1; m <= 2; ++m) {
        const PDBRecord& a = MODELS[m].PDB[1];
        EXPECT_NEAR(a.xyz[0], 0.0f, 1e-6);
        EXPECT_NEAR(a.xyz[2], 1.0f, 1e-6);
        // The working copy is updated along with xyz.
        EXPECT_FLOAT_EQ(a.xyzWork[2], a.xyz[2]);
    }
    testing::internal::CaptureStdout();
    // Zero angles give the identity matrix, so the atom stays at z = 1.
    RotateAngle(1, 0, 0, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(MODELS[1].PDB[1].xyz[2], 1.0f, 1e-6);
}

TEST_F(GeometryTest, TranslationsMoveAndRestore) {
    BuildModel(1, {{"ATOM", " CA  ", "ALA", "A", 1, 1.234f, -5.5f, 7.125f},
                   {"ATOM", " CB  ", "ALA", "A", 1, 0.1f, 0.2f, 0.3f}});
    MODELS[1].center[0] = 0.5f;
    MODELS[1].center[1] = -1.0f;
    MODELS[1].center[2] = 2.0f;
    // Mode -1 subtracts the model centre: x becomes 1.234 - 0.5, and the working y becomes -5.5 -
    // (-1.0) = -4.5.
    translate(-1, 0, 0, 0);
    EXPECT_FLOAT_EQ(MODELS[1].PDB[1].xyz[0], 1.234f - 0.5f);
    EXPECT_FLOAT_EQ(MODELS[1].PDB[1].xyzWork[1], -4.5f);
    // Mode 1 adds the centre back. EXPECT_EQ requires the exact original floats, not near values.
    translate(1, 0, 0, 0);
    EXPECT_EQ(MODELS[1].PDB[1].xyz[0], 1.234f);
    EXPECT_EQ(MODELS[1].PDB[2].xyz[2], 0.3f);
    // Mode 0 subtracts the given offsets: z goes from 7.125 to 6.125.
    translate(0, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(MODELS[1].PDB[1].xyz[2], 6.125f);
    // MoveMol adds its offsets: x goes from 0.234 to 0.234 - 1 = 1.234 - 2.0, and z returns to
    // 7.125.
    MoveMol(1, -1.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(MODELS[1].PDB[1].xyz[0], 1.234f - 2.0f);
    EXPECT_FLOAT_EQ(MODELS[1].PDB[1].xyz[2], 7.125f);
}
