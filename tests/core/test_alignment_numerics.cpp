// The numeric pieces of the alignment-tensor fit: the singular value
// decomposition (against numpy.linalg.svd), the truncation of small
// singular values, the least-squares solution and the ordering of the
// principal values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/coordinate_math.h"

using namespace quillon;

namespace {

// X(i, j) = sin(1 + 0.37 i + 1.91 j) + 0.5 cos(0.11 i j + j), by columns.
std::vector<double> formulaMatrix(int m) {
    // Column-major storage: entry (i, j) sits at i + j m, the layout SingularValueDecomposition is
    // given with m rows and 5 columns.
    std::vector<double> x(static_cast<size_t>(m) * 5);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < 5; ++j)
            x[i + j * m] = std::sin(1.0 + 0.37 * i + 1.91 * j) + 0.5 * std::cos(0.11 * i * j + j);
    return x;
}

// Rebuilds X as the sum over l of column l of u times values[l] times column l of v transposed,
// with u stored m by k and v n by k by columns, and returns the largest absolute entry of the
// difference.
double largestDifference(const ThinSvd& svd, const std::vector<double>& x) {
    const int m = svd.rows, n = svd.columns, k = static_cast<int>(svd.values.size());
    double worst = 0;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            double back = 0;
            for (int l = 0; l < k; ++l) back += svd.u[i + l * m] * svd.values[l] * svd.v[j + l * n];
            worst = std::max(worst, std::fabs(back - x[i + j * m]));
        }
    return worst;
}

// Frobenius norm of the whole matrix; it scales the rebuild tolerance to the size of the entries.
double norm(const std::vector<double>& x) {
    double s = 0;
    for (double v : x) s += v * v;
    return std::sqrt(s);
}

}  // namespace

TEST(AlignmentNumerics, SingularValuesAgreeWithNumpyAndRebuildTheMatrix) {
    const struct {
        int rows;
        bool equalColumns;
        std::vector<double> numpy;
    } cases[] = {
        {5,
         false,
         {3.8725369094130984, 1.4895363224195586, 0.06325965871227836, 0.007939205701819068, 9.52462027806665e-05}},
        {6,
         false,
         {4.00218402568184, 1.8591204493881994, 0.1135636515310039, 0.01460533964752567, 0.00019301623473969145}},
        {50, false, {8.687794620390656, 7.377235374739216, 2.8267018302042244, 2.314251532489567, 1.2293667696348836}},
        {1000,
         false,
         {37.63905350892621, 36.83618127689741, 13.973147483947049, 11.222324709119377, 11.051681208548738}},
        {50, true, {8.784526883101114, 7.359108521529431, 2.8838632094057406, 1.3575688627601292, 0.0}},
    };
    for (const auto& c : cases) {
        std::vector<double> x = formulaMatrix(c.rows);
        // Copying column 1 over column 4 leaves the matrix rank 4, so its fifth singular value
        // must be zero, as numpy's 0.0 says.
        if (c.equalColumns)
            for (int i = 0; i < c.rows; ++i) x[i + 4 * c.rows] = x[i + 1 * c.rows];
        const ThinSvd svd = SingularValueDecomposition(x, c.rows, 5);
        ASSERT_EQ(svd.info, 0) << c.rows;
        ASSERT_EQ(svd.values.size(), 5u);
        for (int j = 0; j < 5; ++j) {
            // The tolerance is relative to the largest value: for 1000 rows it is about 3.8e-11,
            // and in the rank-4 case the zero must come within about 8.8e-12.
            EXPECT_NEAR(svd.values[j], c.numpy[j], 1e-12 * c.numpy[0]) << c.rows << " " << j;
            if (j > 0) {
                EXPECT_LE(svd.values[j], svd.values[j - 1]);
            }
            EXPECT_GE(svd.values[j], 0.0);
        }
        EXPECT_LE(largestDifference(svd, x), 1e-12 * norm(x)) << c.rows;
    }
    // For the 5 by 5 identity every singular value must be 1, and the rebuild must hold to 1e-15.
    std::vector<double> identity(25, 0.0);
    for (int j = 0; j < 5; ++j) identity[j + 5 * j] = 1.0;
    const ThinSvd svd = SingularValueDecomposition(identity, 5, 5);
    EXPECT_EQ(svd.info, 0);
    for (double s : svd.values) EXPECT_NEAR(s, 1.0, 1e-15);
    EXPECT_LE(largestDifference(svd, identity), 1e-15);
}

// A value equal to the threshold stays; one just below it goes; a zero
// gives no reciprocal.
TEST(AlignmentNumerics, TruncationKeepsTheThresholdItself) {
    // The threshold is 1e-6 times the largest value 4.0, that is 4e-6; nextafter gives the double
    // just below it.
    const double largest = 4.0, threshold = 1e-6 * largest;
    const std::vector<double> w = TruncatedReciprocals({largest, 2.0, threshold, std::nextafter(threshold, 0.0), 0.0},
                                                       1e-6);
    EXPECT_DOUBLE_EQ(w[0], 0.25);
    EXPECT_DOUBLE_EQ(w[1], 0.5);
    EXPECT_DOUBLE_EQ(w[2], 1.0 / threshold);
    EXPECT_EQ(w[3], 0.0);
    EXPECT_EQ(w[4], 0.0);
}

// The solution of an exactly solvable system is its generator, whatever
// signs the decomposition gives its vectors.
TEST(AlignmentNumerics, LeastSquaresSolutionRecoversTheGenerator) {
    const int m = 30;
    const std::vector<double> x = formulaMatrix(m);
    const double truth[5] = {0.3, -1.2, 0.05, 2.0, -0.7};
    std::vector<double> b(m, 0.0);
    // b is built as X times truth, so the system has an exact solution, and 1e-10 leaves room only
    // for rounding.
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < 5; ++j) b[i] += x[i + j * m] * truth[j];
    const ThinSvd svd = SingularValueDecomposition(x, m, 5);
    const std::vector<double> solution = LeastSquaresSolution(svd, TruncatedReciprocals(svd.values, 1e-6), b);
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(solution[j], truth[j], 1e-10) << j;
}

// The principal values of a traceless tensor come out ordered by magnitude
// whatever order they go in (numpy's eigvalsh sorted by absolute value).
TEST(AlignmentNumerics, PrincipalValuesOrderedByMagnitude) {
    // Six orders of the eigenvalues of one traceless tensor (1 + 3 - 4 = 0); AlignmentOrder must
    // sort each into increasing magnitude, 1, 3, -4.
    const std::array<double, 3> orders[] = {{1, 3, -4}, {1, -4, 3}, {3, 1, -4}, {3, -4, 1}, {-4, 1, 3}, {-4, 3, 1}};
    for (const auto& e : orders) EXPECT_EQ(AlignmentOrder(e), (std::array<double, 3>{1, 3, -4}));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (int k = 0; k < 200; ++k) {
        Matrix3 s;
        for (int i = 0; i < 3; ++i)
            for (int j = i; j < 3; ++j) s[i][j] = s[j][i] = uniform(random);
        // trace holds the mean of the diagonal, and subtracting it from each diagonal entry makes
        // the tensor traceless.
        const double trace = (s[0][0] + s[1][1] + s[2][2]) / 3;
        for (int i = 0; i < 3; ++i) s[i][i] -= trace;
        // The reference is the same eigenvalues sorted by absolute value, with no regard to sign.
        std::array<double, 3> byMagnitude = symmetricEigen(s).values;
        std::sort(byMagnitude.begin(), byMagnitude.end(),
                  [](double a, double b) { return std::fabs(a) < std::fabs(b); });
        const std::array<double, 3> ordered = AlignmentOrder(symmetricEigen(s).values);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(ordered[i], byMagnitude[i], 1e-12) << k;
    }
}
