/*
 * Geometry on Vec3 coordinates (distances, bond and dihedral angles, centres, inertia and gyration
 * tensors, r^-6 distance averages), angles on the circle, and least-squares fitting. For
 * superposition, CorrelationMatrix sums coordinate products into R, and OptimalRotation then
 * builds a proper rotation from LAPACK's eigen-decomposition of R^T R. SingularValueDecomposition,
 * TruncatedReciprocals and LeastSquaresSolution, called in that order, solve an overdetermined
 * linear system.
 */
#include "core/coordinate_math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/lapack.h"

namespace quillon {

double Distance(const Vec3& a, const Vec3& b) {
    const Vec3 d = b - a;
    return std::sqrt(Dot(d, d));
}

double AngleBetween(const Vec3& u, const Vec3& v) {
    return std::acos(Dot(u, v) / (std::sqrt(Dot(u, u)) * std::sqrt(Dot(v, v))));
}

double BondAngle(const Vec3& a, const Vec3& vertex, const Vec3& c) { return AngleBetween(a - vertex, c - vertex); }

// The magnitude is the angle between the normals u and v of planes (a,b,c) and (b,c,d), and the
// sign comes from b1 . v. A fault returns before radians is set, so callers check fault first.
Dihedral DihedralAngle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    const Vec3 b1 = b - a, b2 = c - b, b3 = d - c;
    const Vec3 u = Cross(b1, b2), v = Cross(b2, b3);
    Dihedral result;
    result.normProduct = std::sqrt(Dot(u, u) * Dot(v, v));
    // A zero product means three consecutive points are collinear, so one of the planes is
    // undefined.
    if (result.normProduct == 0.0 || result.normProduct == 999.0) {
        result.fault = Dihedral::Fault::NoPlane;
        return result;
    }
    result.dot = Dot(u, v);
    // Parallel or antiparallel normals: the cosine is kept just inside +-1
    // so that rounding never leaves the domain of acos.
    if (static_cast<float>(std::fabs(result.dot)) == static_cast<float>(std::fabs(result.normProduct))) {
        // normProduct is a square root, so the sign of dot decides: antiparallel normals give an
        // angle just below 180 degrees, and parallel ones an angle just above 0.
        result.cosine = ((result.dot < 0) != (result.normProduct < 0)) ? -0.9999999999 : 0.9999999999;
    } else {
        result.cosine = result.dot / result.normProduct;
        if (std::fabs(result.cosine) > 1.0) {
            result.fault = Dihedral::Fault::CosineAboveOne;
            return result;
        }
    }
    const double angle = std::acos(result.cosine);
    const double side = Dot(b1, v);
    if (side == 999.0) {
        result.fault = Dihedral::Fault::Sentinel;
        return result;
    }
    // side is the triple product b1 . (b2 x b3). Zero counts as negative, so a planar trans
    // arrangement comes back near -180 degrees.
    result.radians = side <= 0 ? -angle : angle;
    return result;
}

Vec3 Centre(const std::vector<Vec3>& points) {
    Vec3 sum;
    for (const Vec3& p : points) sum = sum + p;
    return points.empty() ? sum : sum / static_cast<double>(points.size());
}

Vec3 WeightedCentre(const std::vector<Vec3>& points, const std::vector<double>& weights) {
    WeightedSum sum;
    // Only as many points as there are weights count; surplus entries of the longer vector are
    // ignored.
    for (size_t i = 0; i < points.size() && i < weights.size(); ++i) sum.add(points[i], weights[i]);
    return sum.centre();
}

double TotalWeight(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights) total += w;
    return total;
}

double MassSpread(const std::vector<Vec3>& points, const std::vector<double>& masses, const Vec3& centre) {
    double spread = 0;
    for (size_t i = 0; i < points.size() && i < masses.size(); ++i) spread += SpreadOf(points[i], masses[i], centre);
    return spread;
}

double GyrationRadius(const std::vector<Vec3>& points, const std::vector<double>& masses) {
    const double total = TotalWeight(masses);
    if (total <= 0) return 0;
    return std::sqrt(MassSpread(points, masses, WeightedCentre(points, masses)) / total);
}

// I_ab = sum of m (|d|^2 delta_ab - d_a d_b) about the given centre: a unit mass at (1,0,0) adds 1
// to t[1][1] and t[2][2] and nothing else.
Matrix3 InertiaTensor(const std::vector<Vec3>& points, const std::vector<double>& masses, const Vec3& centre) {
    Matrix3 t{};
    for (size_t i = 0; i < points.size() && i < masses.size(); ++i) {
        const Vec3 d = points[i] - centre;
        const double c[3] = {d.x, d.y, d.z}, squared = Dot(d, d);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) t[a][b] += masses[i] * ((a == b ? squared : 0.0) - c[a] * c[b]);
    }
    return t;
}

Matrix3 GyrationTensor(const std::vector<Vec3>& points, const Vec3& centre) {
    Matrix3 g{};
    if (points.empty()) return g;
    for (const Vec3& p : points) {
        const Vec3 d = p - centre;
        const double c[3] = {d.x, d.y, d.z};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) g[a][b] += c[a] * c[b];
    }
    for (auto& row : g)
        for (double& v : row) v /= static_cast<double>(points.size());
    return g;
}

void PairDistanceSums::add(double d) {
    ++pairs;
    sum += d;
    // A distance of 0 makes the inverse-sixth sum infinite, and both r^-6 results are then 0.
    sumInverse6 += std::pow(d, -6.0);
}

double PairDistanceSums::mean() const { return pairs > 0 ? sum / pairs : 0.0; }

// This is (mean of d^-6)^(-1/6): distances 2 and 4 give about 2.24, pulled toward the shorter one,
// against an arithmetic mean of 3.
double PairDistanceSums::inverse6Average() const { return pairs > 0 ? std::pow(sumInverse6 / pairs, -1.0 / 6.0) : 0.0; }

// This is (sum of d^-6)^(-1/6), not divided by the count: the same 2 and 4 give about 1.99.
double PairDistanceSums::inverse6Sum() const { return pairs > 0 ? std::pow(sumInverse6, -1.0 / 6.0) : 0.0; }

float InverseSixthRootAsFloat(double x) {
    // powf's single-precision root, refined by one Newton step of
    // y^-6 = x, is within 1e-13 of the root, and pow within an ulp of it.
    // Both round to the same float unless the midpoint between two floats,
    // where rounding turns, lies within 2^12 double ulps of the refined root
    // (about one root in 65,000): pow answers those, and x outside the range
    // where powf holds.
    if (x >= 1e-30 && x <= 1e30) {
        const double y = std::pow(static_cast<float>(x), -1.0f / 6.0f);
        const double y2 = y * y;
        // One Newton step for y^-6 = x: y - (y^-6 - x) / (-6 y^-7) simplifies to y (7 - x y^6) /
        // 6.
        const double refined = y * (7.0 - x * (y2 * y2 * y2)) * (1.0 / 6.0);
        uint64_t bits;
        std::memcpy(&bits, &refined, sizeof bits);
        // The 29 bits a float drops, against their midpoint.
        const int64_t dropped = static_cast<int64_t>(bits & ((uint64_t{1} << 29) - 1)) - (int64_t{1} << 28);
        if (dropped > 4096 || dropped < -4096) return static_cast<float>(refined);
    }
    return static_cast<float>(std::pow(x, -1.0 / 6.0));
}

// ------------------------------------------------ angles on the circle ---

bool AngleDefined(float degrees) { return degrees != kUndefinedAngle && degrees != kDegenerateAngle; }

double WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped > 180.0) wrapped -= 360.0;
    if (wrapped <= -180.0) wrapped += 360.0;
    return wrapped;
}

double AngleDifference(double a, double b) { return WrapDegrees(a - b); }

void CircularSum::Add(double degrees) {
    // The angle is scaled by kDegree here and divided by it in MeanDegrees, so the mean comes back
    // in degrees.
    cos_ += std::cos(degrees * kDegree);
    sin_ += std::sin(degrees * kDegree);
    ++count_;
}

double CircularSum::MeanDegrees() const {
    if (count_ == 0) return 0.0;
    return WrapDegrees(std::atan2(sin_, cos_) / kDegree);
}

double CircularSum::OrderParameter(int divisor) const {
    // With divisor 2, angles 0 and 0 give 1, while 0 and 180 cancel to 0. A divisor of zero or
    // less gives 0.
    return divisor > 0 ? std::sqrt(cos_ * cos_ + sin_ * sin_) / divisor : 0.0;
}

// ------------------------------------------------------- superposition ---

Matrix3 CorrelationMatrix(const std::vector<CoordinatePair>& pairs) {
    // R_ij = sum of reference_i moved_j, with each product taken in double.
    Matrix3 r{};
    for (const CoordinatePair& p : pairs)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r[i][j] += static_cast<double>(p.reference[i]) * p.moved[j];
    return r;
}

Matrix3 TransposeTimesSelf(const Matrix3& r) {
    Matrix3 out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) out[i][j] += r[k][i] * r[k][j];
    return out;
}

Eigen3 symmetricEigen(const Matrix3& m) {
    const int n = 3, lda = 3, lwork = 4;
    // Column-major storage; the matrix is symmetric, so rows serve as columns.
    double a[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[i * 3 + j] = m[i][j];
    double e[2] = {0, 0}, tau[2] = {0, 0}, work[4] = {0, 0, 0, 0};
    Eigen3 out;
    // dsytrd reduces the lower triangle to tridiagonal form, dorgtr forms the orthogonal matrix in
    // a, and dsteqr with "V" diagonalises it, leaving eigenvalues ascending and eigenvectors as
    // the columns of a. Each call fills its own info slot. Four work doubles meet dsteqr's 2n - 2.
    lapack::dsytrd("L", &n, a, &lda, out.values.data(), e, tau, work, &lwork, &out.info[0], 1);
    lapack::dorgtr("L", &n, a, &lda, tau, work, &lwork, &out.info[1], 1);
    lapack::dsteqr("V", &n, out.values.data(), e, a, &lda, work, &out.info[2], 1);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) out.vectors[k][i] = a[k * 3 + i];
    return out;
}

ThinSvd SingularValueDecomposition(std::vector<double> x, int rows, int columns) {
    ThinSvd out;
    out.rows = rows;
    out.columns = columns;
    const int k = std::min(rows, columns);
    // An empty shape, or fewer values than rows x columns, returns with values, u and v left
    // empty.
    if (k < 1 || x.size() < static_cast<size_t>(rows) * columns) return out;
    out.values.assign(k, 0.0);
    out.u.assign(static_cast<size_t>(rows) * k, 0.0);
    std::vector<double> vt(static_cast<size_t>(columns) * columns, 0.0);
    const int lda = rows, ldu = rows, ldvt = columns;
    // A workspace query first, then the decomposition.
    double size = 0;
    int lwork = -1;
    // "S" gives the k leading columns of U and "A" the whole V^T; x is taken by value because
    // dgesvd overwrites it.
    lapack::dgesvd("S", "A", &rows, &columns, x.data(), &lda, out.values.data(), out.u.data(), &ldu, vt.data(), &ldvt,
                   &size, &lwork, &out.info, 1, 1);
    lwork = std::max(1, static_cast<int>(size));
    std::vector<double> work(lwork);
    lapack::dgesvd("S", "A", &rows, &columns, x.data(), &lda, out.values.data(), out.u.data(), &ldu, vt.data(), &ldvt,
                   work.data(), &lwork, &out.info, 1, 1);
    out.v.assign(vt.size(), 0.0);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < columns; ++j) out.v[i + j * columns] = vt[j + i * columns];
    return out;
}

std::vector<double> TruncatedReciprocals(const std::vector<double>& values, double relative) {
    double largest = 0;
    for (double s : values) largest = std::max(largest, s);
    std::vector<double> w(values.size(), 0.0);
    for (size_t j = 0; j < values.size(); ++j)
        if (values[j] > 0 && !(values[j] < relative * largest)) w[j] = 1.0 / values[j];
    return w;
}

std::vector<double> LeastSquaresSolution(const ThinSvd& svd, const std::vector<double>& reciprocals,
                                         const std::vector<double>& b) {
    const int m = svd.rows, n = svd.columns, k = static_cast<int>(svd.values.size());
    std::vector<double> t(k, 0.0), x(n, 0.0);
    for (int j = 0; j < k && j < static_cast<int>(reciprocals.size()); ++j) {
        // x = V diag(w) U^T b: t_j is column j of U dotted with b and scaled by its weight.
        // Missing weights or entries of b count as zero.
        for (int i = 0; i < m && i < static_cast<int>(b.size()); ++i) t[j] += svd.u[i + j * m] * b[i];
        t[j] *= reciprocals[j];
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < k; ++j) x[i] += svd.v[i + j * n] * t[j];
    return x;
}

// Swaps put the largest magnitude last, so {3, -1, 2} becomes {-1, 2, 3}. When the first and last
// are both negative they change places before the first pair is reordered, so {-1, 2, -3} becomes
// {2, -3, -1}.
std::array<double, 3> AlignmentOrder(std::array<double, 3> e) {
    if (std::fabs(e[0]) > std::fabs(e[1])) std::swap(e[0], e[1]);
    if (std::fabs(e[2]) < std::fabs(e[1])) std::swap(e[1], e[2]);
    if (e[0] < 0 && e[2] < 0) std::swap(e[0], e[2]);
    if (std::fabs(e[0]) > std::fabs(e[1])) std::swap(e[0], e[1]);
    return e;
}

namespace {

double determinant(const Matrix3& u) {
    return u[0][0] * (u[1][1] * u[2][2] - u[2][1] * u[1][2]) - u[0][1] * (u[2][2] * u[1][0] - u[1][2] * u[2][0]) +
           u[0][2] * (u[2][1] * u[1][0] - u[1][1] * u[2][0]);
}

}  // namespace

namespace {

Vec3 asVec(const std::array<double, 3>& a) { return {a[0], a[1], a[2]}; }

Vec3 times(const Matrix3& r, const Vec3& a) {
    return {r[0][0] * a.x + r[0][1] * a.y + r[0][2] * a.z, r[1][0] * a.x + r[1][1] * a.y + r[1][2] * a.z,
            r[2][0] * a.x + r[2][1] * a.y + r[2][2] * a.z};
}

Vec3 unit(const Vec3& v) { return v / std::sqrt(Dot(v, v)); }

// U = sum of b_k a_k^T: the rotation that takes each a_k to b_k.
Matrix3 frameToFrame(const Vec3 (&a)[3], const Vec3 (&b)[3]) {
    Matrix3 u{};
    for (int k = 0; k < 3; ++k) {
        const double bk[3] = {b[k].x, b[k].y, b[k].z}, ak[3] = {a[k].x, a[k].y, a[k].z};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) u[i][j] += bk[i] * ak[j];
    }
    return u;
}

// The best proper rotation from the eigenvectors of R^T R: a_2 and a_1 go
// where R sends them (normalised), and the third axis of both frames is the
// cross product of the other two, so that both frames are right-handed
// (Kabsch's sign correction). False for atoms on a line (or none).
bool properRotation(const Matrix3& r, const Eigen3& eigen, Matrix3& out) {
    const double largest = eigen.values[2];
    // Both larger eigenvalues must be clear of zero, so that R sends a_1 and a_2 to independent
    // directions; atoms on a line fail here.
    if (!(largest > 0) || !(eigen.values[1] > 1e-10 * largest)) return false;
    Vec3 a[3], b[3];
    a[1] = asVec(eigen.vectors[1]);
    a[2] = asVec(eigen.vectors[2]);
    a[0] = Cross(a[1], a[2]);
    b[2] = unit(times(r, a[2]));
    const Vec3 b1 = times(r, a[1]);
    // The part of b1 along b[2] is removed before normalising, so b[1] stays perpendicular to b[2]
    // despite rounding.
    b[1] = unit(b1 - b[2] * Dot(b1, b[2]));
    b[0] = Cross(b[1], b[2]);
    out = frameToFrame(a, b);
    return true;
}

// U = R (R^T R)^(-1/2) = sum of s_k (R a_k) a_k^T, s_k = 1 / sqrt(lambda_k).
Matrix3 orthogonalFactor(const Matrix3& r, const Eigen3& eigen) {
    Matrix3 u{};
    for (int k = 0; k < 3; ++k) {
        const double s = 1.0 / std::sqrt(eigen.values[k]);
        const std::array<double, 3>& a = eigen.vectors[k];
        double ra[3];
        for (int i = 0; i < 3; ++i) ra[i] = r[i][0] * a[0] + r[i][1] * a[1] + r[i][2] * a[2];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) u[i][j] += s * ra[i] * a[j];
    }
    return u;
}

}  // namespace

LeastSquaresRotation OptimalRotation(const Matrix3& r) {
    const Eigen3 eigen = symmetricEigen(TransposeTimesSelf(r));
    LeastSquaresRotation result;
    result.eigenvalues = eigen.values;
    result.lapackInfo = eigen.info;
    // Atoms in a plane leave the smallest eigenvalue at zero, up to rounding
    // (R^T R has no negative eigenvalue but by rounding, so this test also
    // covers those): the orthogonal factor is undefined there, the best
    // proper rotation is not.
    const bool spansSpace = eigen.values[0] > 1e-10 * eigen.values[2];
    if (spansSpace) {
        result.rotation = orthogonalFactor(r, eigen);
        // A negative determinant means the best orthogonal fit is a mirror image, and the proper
        // rotation below replaces it.
        if (determinant(result.rotation) >= 0) {
            result.outcome = LeastSquaresRotation::Outcome::Rotation;
            return result;
        }
    }
    if (!properRotation(r, eigen, result.rotation)) {
        result.rotation = Matrix3{};
        return result;
    }
    // Reflection tells the caller that a mirror fit was replaced. For planar atoms the orthogonal
    // factor was never formed, so the result is reported as Rotation.
    result.outcome = spansSpace ? LeastSquaresRotation::Outcome::Reflection : LeastSquaresRotation::Outcome::Rotation;
    return result;
}

SingleRotation::SingleRotation(const Matrix3& rotation) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) u_[i][j] = static_cast<float>(rotation[i][j]);
}

SingleRigidMove::SingleRigidMove(bool aboutOrigin, const Vec3& from, const Vec3& to, const Matrix3& rotation)
    : aboutOrigin_(aboutOrigin),
      from_{static_cast<float>(from.x), static_cast<float>(from.y), static_cast<float>(from.z)},
      to_{static_cast<float>(to.x), static_cast<float>(to.y), static_cast<float>(to.z)},
      rotation_(rotation) {}

float RootMeanSquareDeviation(const std::vector<CoordinatePair>& pairs) {
    if (pairs.empty()) return 0.0f;
    float sum = 0.0f;
    for (const CoordinatePair& p : pairs) {
        const float dx = p.reference[0] - p.moved[0], dy = p.reference[1] - p.moved[1],
                    dz = p.reference[2] - p.moved[2];
        sum += dx * dx + dy * dy + dz * dz;
    }
    // The pairs are compared as given, with no fit here. Squares are summed in float, and the mean
    // and root taken in double: offsets (1,0,0) and (0,0,0) give about 0.707.
    return static_cast<float>(std::sqrt(static_cast<double>(sum) / static_cast<double>(pairs.size())));
}

}  // namespace quillon
