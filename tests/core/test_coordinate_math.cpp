#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/coordinate_math.h"

using namespace quillon;

namespace {

const std::string kModelFile = std::string(QUILLON_TEST_DATA) + "/6qf8_model1.pdb";

// Atoms of the first model as the program stores them (single precision).
std::vector<Vec3> firstModelAtoms(const std::string& path, std::vector<double>* masses = nullptr) {
    std::ifstream in(path);
    std::vector<Vec3> atoms;
    std::string line;
    while (std::getline(in, line) && line.compare(0, 6, "ENDMDL") != 0) {
        if (line.compare(0, 4, "ATOM") != 0 && line.compare(0, 6, "HETATM") != 0) continue;
        float c[3];
        for (int k = 0; k < 3; ++k) c[k] = static_cast<float>(std::strtod(line.substr(30 + 8 * k, 8).c_str(), nullptr));
        atoms.push_back(PointOf(c));
        if (masses) {
            const std::string element = line.size() >= 78 ? line.substr(76, 2) : "";
            const char e = element.find_first_not_of(' ') == std::string::npos
                               ? '?'
                               : element[element.find_first_not_of(' ')];
            masses->push_back(e == 'H'   ? 1.0079
                              : e == 'C' ? 12.0107
                              : e == 'N' ? 14.0067
                              : e == 'O' ? 15.9994
                                         : 32.065);
        }
    }
    return atoms;
}

std::string numpyFigures(const std::string& path) {
    const std::string script = std::string(QUILLON_TEST_DATA) + "/../py/reference_kernels.py";
    std::FILE* p = ::popen(("/usr/bin/python3 '" + script + "' '" + path + "'").c_str(), "r");
    if (!p) return "";
    std::string text;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) text += buf;
    return ::pclose(p) == 0 ? text : "";
}

void expectNear(const Vec3& v, double x, double y, double z, double tolerance, const std::string& what) {
    EXPECT_NEAR(v.x, x, tolerance) << what;
    EXPECT_NEAR(v.y, y, tolerance) << what;
    EXPECT_NEAR(v.z, z, tolerance) << what;
}

}  // namespace

// Every figure of a real model against numpy: distances, bond angles,
// dihedrals (numpy by atan2 of projections, a different formula), centres and
// the three averages of restraint distances.
TEST(CoordinateMath, AgreesWithNumpyOnARealModel) {
    std::vector<double> masses;
    const std::vector<Vec3> atoms = firstModelAtoms(kModelFile, &masses);
    ASSERT_GT(atoms.size(), 1000u);
    const std::string figures = numpyFigures(kModelFile);
    ASSERT_FALSE(figures.empty()) << "numpy reference could not run";

    std::istringstream in(figures);
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string kind;
        w >> kind;
        if (kind == "distance") {
            int i, j;
            double d;
            w >> i >> j >> d;
            EXPECT_NEAR(Distance(atoms[i], atoms[j]), d, 1e-9 * std::max(1.0, d)) << line;
        } else if (kind == "angle") {
            int i, j, k;
            double a;
            w >> i >> j >> k >> a;
            EXPECT_NEAR(BondAngle(atoms[i], atoms[j], atoms[k]), a, 1e-9) << line;
        } else if (kind == "dihedral") {
            int i, j, k, l;
            double a;
            w >> i >> j >> k >> l >> a;
            const Dihedral d = DihedralAngle(atoms[i], atoms[j], atoms[k], atoms[l]);
            ASSERT_EQ(d.fault, Dihedral::Fault::None) << line;
            // Where |u.v| and |u||v| agree in single precision (within about
            // 4e-4 rad of 0 or pi) the cosine is held at +-0.9999999999.
            const bool nearLine = std::fabs(a) < 4e-4 || M_PI - std::fabs(a) < 4e-4;
            EXPECT_NEAR(d.radians, a, nearLine ? 4e-4 : 1e-7) << line;
        } else if (kind == "centre" || kind == "weighted_centre") {
            double x, y, z;
            w >> x >> y >> z;
            expectNear(kind == "centre" ? Centre(atoms) : WeightedCentre(atoms, masses), x, y, z, 1e-9, kind);
        } else if (kind == "pairs") {
            int i, j;
            double mean, average, sum;
            w >> i >> j >> mean >> average >> sum;
            PairDistanceSums s;
            for (int a = i; a < i + 3; ++a)
                for (int b = j; b < j + 3; ++b) s.add(Distance(atoms[a], atoms[b]));
            EXPECT_EQ(s.pairs, 9);
            EXPECT_NEAR(s.mean(), mean, 1e-9) << line;
            EXPECT_NEAR(s.inverse6Average(), average, 1e-9) << line;
            EXPECT_NEAR(s.inverse6Sum(), sum, 1e-9) << line;
        } else {
            continue;
        }
        ++checked;
    }
    EXPECT_GT(checked, 3 * 1000);
}

// The fit is the best proper rotation where the polar factor is a mirror or
// undefined (atoms in a plane); no rotation is defined for atoms on a line.
TEST(CoordinateMath, FitIsTheBestProperRotationWhereThePolarFactorFails) {
    // Four points of a tetrahedron-like set, the moved set turned by a
    // quarter turn about z (x -> y) and, for the mirror, z negated as well.
    const float reference[4][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {-1, -1, -1}};
    struct Case {
        const char* what;
        float sign;  // z of the moved set
        float flat;  // 0: every point in the plane z = 0
        float line;  // 0: every point on the x axis
        LeastSquaresRotation::Outcome outcome;
    };
    const Case cases[] = {
        {"rotation", 1, 1, 1, LeastSquaresRotation::Outcome::Rotation},
        {"mirror", -1, 1, 1, LeastSquaresRotation::Outcome::Reflection},
        {"plane", 1, 0, 1, LeastSquaresRotation::Outcome::Rotation},
        {"line", 1, 0, 0, LeastSquaresRotation::Outcome::Degenerate},
    };
    for (const Case& c : cases) {
        float fixed[4][3], moved[4][3];
        std::vector<CoordinatePair> pairs;
        for (int i = 0; i < 4; ++i) {
            fixed[i][0] = reference[i][0];
            fixed[i][1] = reference[i][1] * c.line;
            fixed[i][2] = reference[i][2] * c.flat * c.line;
            moved[i][0] = -fixed[i][1];
            moved[i][1] = fixed[i][0];
            moved[i][2] = fixed[i][2] * c.sign;
            pairs.push_back({fixed[i], moved[i]});
        }
        const LeastSquaresRotation fit = OptimalRotation(CorrelationMatrix(pairs));
        EXPECT_EQ(fit.outcome, c.outcome) << c.what;
        if (!fit.turns()) continue;
        const Matrix3& u = fit.rotation;
        const double det = u[0][0] * (u[1][1] * u[2][2] - u[2][1] * u[1][2]) -
                           u[0][1] * (u[1][0] * u[2][2] - u[1][2] * u[2][0]) +
                           u[0][2] * (u[1][0] * u[2][1] - u[1][1] * u[2][0]);
        EXPECT_NEAR(det, 1.0, 1e-12) << c.what;
        // A quarter turn back about z (y -> x); the mirror is checked
        // against numpy through the fits of the models (tests/py).
        if (c.sign < 0) continue;
        const Matrix3 back = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(u[i][j], back[i][j], 1e-9) << c.what << " " << i << j;
    }
}

TEST(CoordinateMath, DihedralSignsAndDegenerateGeometry) {
    const Vec3 a{1, 1, 0}, b{0, 0, 0}, c{0, 1, 0};
    // cis, trans, and the sign of a quarter turn either way
    EXPECT_NEAR(DihedralAngle(a, b, c, {1, 2, 0}).radians, -1.4142e-5, 1e-8);
    EXPECT_NEAR(DihedralAngle(a, b, c, {-1, 2, 0}).radians, -(M_PI - 1.4142e-5), 1e-6);
    EXPECT_NEAR(DihedralAngle({1, 0, 0}, b, c, {0, 1, 1}).radians, -M_PI / 2, 1e-9);
    EXPECT_NEAR(DihedralAngle({1, 0, 0}, b, c, {0, 1, -1}).radians, M_PI / 2, 1e-9);

    const Dihedral line = DihedralAngle(b, c, {0, 2, 0}, a);  // three atoms on one line
    EXPECT_EQ(line.fault, Dihedral::Fault::NoPlane);
    EXPECT_EQ(line.normProduct, 0.0);
}

TEST(CoordinateMath, AveragesWithCoincidentAtomsAndEmptySets) {
    PairDistanceSums s;
    EXPECT_EQ(s.mean(), 0.0);
    s.add(2.0);
    s.add(0.0);  // two groups on one atom: an infinite d^-6
    EXPECT_EQ(s.pairs, 2);
    EXPECT_DOUBLE_EQ(s.mean(), 1.0);
    EXPECT_EQ(s.inverse6Average(), 0.0);
    EXPECT_EQ(s.inverse6Sum(), 0.0);

    PairDistanceSums methyl;  // three protons at 3, 4 and 5 A
    for (double d : {3.0, 4.0, 5.0}) methyl.add(d);
    const double sum = std::pow(std::pow(3.0, -6) + std::pow(4.0, -6) + std::pow(5.0, -6), -1.0 / 6);
    EXPECT_NEAR(methyl.inverse6Sum(), sum, 1e-12);
    EXPECT_NEAR(methyl.inverse6Average(), sum * std::pow(3.0, 1.0 / 6), 1e-12);

    expectNear(Centre({}), 0, 0, 0, 0, "no points");
    expectNear(WeightedCentre({{1, 2, 3}}, {0.0}), 0, 0, 0, 0, "no weight");
    expectNear(WeightedCentre({{0, 0, 0}, {4, 0, 0}}, {1.0, 3.0}), 3, 0, 0, 1e-12, "weighted");
}

// The root r^-6 distances end in must round to the float pow's does, for
// every value: sums of real restraints, the far ends of the range and values
// whose root lies next to a float's rounding edge (the slow path).
TEST(CoordinateMath, InverseSixthRootRoundsAsPowDoes) {
    auto expectSame = [](double x) {
        const float ours = InverseSixthRootAsFloat(x), theirs = static_cast<float>(std::pow(x, -1.0 / 6.0));
        if (std::isnan(theirs)) EXPECT_TRUE(std::isnan(ours)) << x;
        else
            EXPECT_EQ(ours, theirs) << std::hexfloat << x;
    };
    for (double x :
         {0.0, -0.0, -1.0, 1.0, 64.0, 1e-30, 1e30, 1e-31, 1e31, 4.9e-324, 1e308, HUGE_VAL, -HUGE_VAL, std::nan("")})
        expectSame(x);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-40.0, 40.0), distance(1.5, 12.0);
    for (int k = 0; k < 1000000; ++k) expectSame(std::pow(10.0, exponent(random)));
    for (int k = 0; k < 200000; ++k) {
        double sum = 0;
        for (int pair = 0; pair < 1 + k % 9; ++pair) sum += std::pow(distance(random), -6.0);
        expectSame(sum);
    }
    // x whose root is the midpoint of two neighbouring floats, and a step either side.
    for (int k = 0; k < 100000; ++k) {
        const float f = static_cast<float>(distance(random));
        const double edge = (static_cast<double>(f) + std::nextafter(f, 100.0f)) / 2;
        const double x = std::pow(edge, -6.0);
        for (double near : {x, std::nextafter(x, 0.0), std::nextafter(x, 1.0)}) expectSame(near);
    }
}

// The mass kernel: the spread is weighted, the gyration tensor is not, and
// both are taken about the mass-weighted centre.
TEST(MassKernel, SpreadAndGyrationTensorAboutTheWeightedCentre) {
    const std::vector<Vec3> pair = {{-1, 0, 0}, {1, 0, 0}};
    EXPECT_DOUBLE_EQ(GyrationRadius(pair, {12.0, 12.0}), 1.0);
    const Matrix3 g = GyrationTensor(pair, WeightedCentre(pair, {12.0, 12.0}));
    const Matrix3 line = {{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
    EXPECT_EQ(g, line);

    // Masses 1 and 3 at x = 0 and 4: centre 3, spread 1*9 + 3*1 = 12 over
    // mass 4; the unweighted tensor about x = 3 is (9 + 1) / 2.
    const std::vector<Vec3> uneven = {{0, 0, 0}, {4, 0, 0}};
    const Vec3 centre = WeightedCentre(uneven, {1.0, 3.0});
    EXPECT_DOUBLE_EQ(MassSpread(uneven, {1.0, 3.0}, centre), 12.0);
    EXPECT_DOUBLE_EQ(GyrationRadius(uneven, {1.0, 3.0}), std::sqrt(3.0));
    EXPECT_DOUBLE_EQ(GyrationTensor(uneven, centre)[0][0], 5.0);
    EXPECT_DOUBLE_EQ(TotalWeight({1.0, 3.0}), 4.0);

    const std::vector<Vec3> skew = {{1, 2, 0}, {-1, -2, 0}};
    EXPECT_DOUBLE_EQ(GyrationTensor(skew, Vec3())[0][1], 2.0);
    EXPECT_DOUBLE_EQ(GyrationTensor(skew, Vec3())[1][0], 2.0);

    EXPECT_EQ(GyrationRadius(pair, {0.0, 0.0}), 0.0);
    EXPECT_EQ(GyrationTensor({}, Vec3()), Matrix3{});
}

// Eigenvalues ascending whatever the order of the diagonal, unit vectors
// with A v = lambda v.
TEST(LinearAlgebra, SymmetricEigenAscendingWithUnitVectors) {
    const Matrix3 cases[] = {{{{2, 1, 0}, {1, 2, 0}, {0, 0, 5}}},  // 1, 3, 5
                             {{{1, 0, 0}, {0, 3, 0}, {0, 0, 2}}},  // 1, 2, 3
                             {{{4, -2, 1}, {-2, 0, 3}, {1, 3, -4}}}};
    const std::array<double, 3> expected[] = {{1, 3, 5}, {1, 2, 3}, {0, 0, 0}};
    for (int c = 0; c < 3; ++c) {
        const Eigen3 e = symmetricEigen(cases[c]);
        EXPECT_EQ(e.info, (std::array<int, 3>{0, 0, 0}));
        EXPECT_LE(e.values[0], e.values[1]);
        EXPECT_LE(e.values[1], e.values[2]);
        if (c < 2) {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(e.values[k], expected[c][k], 1e-12) << c;
        }
        for (int k = 0; k < 3; ++k) {
            const std::array<double, 3>& v = e.vectors[k];
            EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0, 1e-12);
            for (int i = 0; i < 3; ++i) {
                const double av = cases[c][i][0] * v[0] + cases[c][i][1] * v[1] + cases[c][i][2] * v[2];
                EXPECT_NEAR(av, e.values[k] * v[i], 1e-12) << c << " " << k;
            }
        }
    }
}

TEST(Angles, WrappedIntoTheHalfOpenCircle) {
    const struct {
        double in, out;
    } cases[] = {{0, 0}, {180, 180}, {-180, 180}, {190, -170}, {-190, 170}, {540, 180}, {-359, 1}, {725, 5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(WrapDegrees(c.in), c.out) << c.in;
}

TEST(Angles, DifferencesGoTheShortWayRound) {
    EXPECT_DOUBLE_EQ(AngleDifference(179, -179), -2);
    EXPECT_DOUBLE_EQ(AngleDifference(-179, 179), 2);
    EXPECT_DOUBLE_EQ(AngleDifference(5, -5), 10);
    EXPECT_DOUBLE_EQ(AngleDifference(0, 180), 180);
}

TEST(Angles, TheMarksOfMissingAndDegenerateAnglesAreNoAngles) {
    EXPECT_FALSE(AngleDefined(999.0f));
    EXPECT_FALSE(AngleDefined(-360.0f));
    for (float a : {-180.0f, 0.0f, 179.9f, -359.9f}) EXPECT_TRUE(AngleDefined(a)) << a;
}

TEST(Angles, CircularMeanAndOrderParameterOfHandCases) {
    const struct {
        std::initializer_list<double> angles;
        double mean, order;
    } cases[] = {
        {{0, 90}, 45, 0.70710678}, {{-170, 170}, 180, 0.98480775}, {{10, 10, 10}, 10, 1},
        {{-60, -60}, -60, 1},      {{0, 120, 240}, -1, 0},  // spread evenly: no mean to speak of
    };
    for (const auto& c : cases) {
        CircularSum sum;
        for (double a : c.angles) sum.Add(a);
        EXPECT_NEAR(sum.OrderParameter(sum.Count()), c.order, 1e-7);
        if (c.order > 0.5) {
            EXPECT_NEAR(AngleDifference(sum.MeanDegrees(), c.mean), 0, 1e-9);
        }
    }
    CircularSum opposite;
    opposite.Add(0);
    opposite.Add(180);
    EXPECT_NEAR(opposite.OrderParameter(2), 0, 1e-12);
    EXPECT_EQ(CircularSum().MeanDegrees(), 0);
    EXPECT_EQ(CircularSum().OrderParameter(0), 0);
}
