// Plain functions on coordinates: a small vector type, distances, bond and
// dihedral angles, centres, and the sums behind r^-6 averaged distances; and
// on angles in degrees: differences round the circle, circular means and
// order parameters. They read only their arguments and touch no program
// state, so analyses can run them over coordinates gathered from any model.
#pragma once
#include <array>
#include <cstddef>
#include <vector>

namespace quillon {

// Radians per degree, the factor every angle conversion of the program uses.
constexpr double kDegree = 0.01745329251994;

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator/(const Vec3& a, double s) { return {a.x / s, a.y / s, a.z / s}; }
inline double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A 3x3 matrix, m[row][column].
using Matrix3 = std::array<std::array<double, 3>, 3>;

// The coordinates of a stored atom (single precision) as a vector.
inline Vec3 PointOf(const float xyz[3]) { return {xyz[0], xyz[1], xyz[2]}; }

// Angstrom in, Angstrom out; angles in radians.
double Distance(const Vec3& a, const Vec3& b);
// Angle between two vectors, 0..pi.
double AngleBetween(const Vec3& u, const Vec3& v);
// Angle a-vertex-c at the vertex, 0..pi.
double BondAngle(const Vec3& a, const Vec3& vertex, const Vec3& c);

// The dihedral angle a-b-c-d, -pi..pi, positive when the triple product of the
// bonds is positive (a zero triple product gives the negative sign). The
// cosine is taken from the normals of the two planes, u = b1 x b2 and
// v = b2 x b3; with the bonds b1 = b - a, b2 = c - b, b3 = d - c.
struct Dihedral {
    enum class Fault {
        None,
        NoPlane,         // three atoms on one line: |u| |v| is 0
        CosineAboveOne,  // rounding gave |u.v| / (|u| |v|) above 1
        Sentinel,        // b1.v is exactly 999, a value the callers reserve
    };
    double radians = 0;
    Fault fault = Fault::None;
    double dot = 0;          // u.v
    double normProduct = 0;  // |u| |v|
    double cosine = 0;       // dot / normProduct
};
Dihedral DihedralAngle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);

// Mean of the points; the origin for none.
Vec3 Centre(const std::vector<Vec3>& points);

// ---------------------------------------------------------- masses ---
// The mass kernel: the centre, spread and shape of points that carry masses,
// on which every centre of mass, radius of gyration and gyration tensor of
// the program is computed.

// The weighted sum of points taken one at a time, for callers that read
// their points straight from the atom records instead of gathering them:
// the same sums, in the same order, as WeightedCentre and TotalWeight.
class WeightedSum {
public:
    void add(const Vec3& p, double weight) {
        sum_ = sum_ + p * weight;
        total_ += weight;
    }
    double total() const { return total_; }
    // The weighted mean; the origin when the weights add up to no more than 0.
    Vec3 centre() const { return total_ > 0 ? sum_ / total_ : Vec3(); }

private:
    Vec3 sum_;
    double total_ = 0;
};
// One point's share of MassSpread: m |r - centre|^2.
inline double SpreadOf(const Vec3& p, double mass, const Vec3& centre) {
    const Vec3 d = p - centre;
    return mass * Dot(d, d);
}

// The mass kernel, WeightedCentre, MassSpread and GyrationTensor, is the one
// place centres of mass and radii of gyration are computed.
//
// Weighted mean of the points (weights such as atomic masses); the origin
// when the weights add up to no more than 0.
Vec3 WeightedCentre(const std::vector<Vec3>& points, const std::vector<double>& weights);
// Sum of the weights.
double TotalWeight(const std::vector<double>& weights);
// Mass-weighted spread about a centre: the sum of m |r - centre|^2. Divided
// by the total mass, it is the square of the radius of gyration.
double MassSpread(const std::vector<Vec3>& points, const std::vector<double>& masses, const Vec3& centre);
// sqrt(MassSpread / total mass) about the weighted centre; 0 when the
// masses add up to no more than 0.
double GyrationRadius(const std::vector<Vec3>& points, const std::vector<double>& masses);
// The gyration tensor of the points about a centre (the mass-weighted one,
// say), unweighted: G[a][b] = (1/n) sum of (a - centre_a)(b - centre_b).
// The zero matrix for no point.
Matrix3 GyrationTensor(const std::vector<Vec3>& points, const Vec3& centre);
// The inertia tensor of the points about a centre, mass-weighted, with
// d = r - centre: diagonal sum of m (|d|^2 - d_a^2), off-diagonal -sum of
// m d_a d_b.
Matrix3 InertiaTensor(const std::vector<Vec3>& points, const std::vector<double>& masses, const Vec3& centre);

// Running sums over the atom pairs of a restraint, for its three distances:
// the arithmetic mean, the r^-6 average (sum d^-6 / n)^(-1/6) and the r^-6
// sum (sum d^-6)^(-1/6). A pair at distance 0 makes both r^-6 values 0.
struct PairDistanceSums {
    int pairs = 0;
    double sum = 0, sumInverse6 = 0;

    void add(double d);
    double mean() const;
    double inverse6Average() const;
    double inverse6Sum() const;
};

// static_cast<float>(std::pow(x, -1.0 / 6.0)), bit for bit, at a fraction of
// the cost: the r^-6 distances of every restraint in every model end here.
float InverseSixthRootAsFloat(double x);

// ----------------------------------------------- angles on the circle ---

// The analyses store 999.0 for an angle whose atoms are missing and -360.0
// for one whose atoms lie in a degenerate geometry; neither is an angle.
constexpr float kUndefinedAngle = 999.0f;
constexpr float kDegenerateAngle = -360.0f;

// False for the two marks above.
bool AngleDefined(float degrees);

// The same direction in (-180, 180].
double WrapDegrees(double degrees);

// a - b the short way round the circle, in (-180, 180]: 179 and -179 differ by -2.
double AngleDifference(double a, double b);

// Sums of the unit vectors of angles, for their circular mean and order parameter.
class CircularSum {
public:
    void Add(double degrees);
    int Count() const { return count_; }
    // atan2 of the summed sines and cosines, in (-180, 180]; 0 for no angle.
    double MeanDegrees() const;
    // |sum of exp(i angle)| / divisor: 1 when every angle is the same, near 0
    // when they are spread round the circle.
    double OrderParameter(int divisor) const;

private:
    double cos_ = 0, sin_ = 0;
    int count_ = 0;
};

// ----------------------------------------------------- linear algebra ---

// Eigenvalues (ascending) and eigenvectors of a symmetric 3x3 matrix by
// LAPACK dsytrd, dorgtr and dsteqr, in that order: vectors[k] is the unit
// eigenvector of values[k]; info holds the INFO of the three calls.
struct Eigen3 {
    std::array<double, 3> values{};
    Matrix3 vectors{};
    std::array<int, 3> info{};
};
Eigen3 symmetricEigen(const Matrix3& m);

// The thin singular value decomposition X = U diag(values) V^T of an m x n
// matrix by LAPACK dgesvd: the first min(m, n) left singular vectors and all
// n right ones. Matrices are held by columns: X(i, j) = x[i + j * m].
struct ThinSvd {
    int rows = 0, columns = 0;
    std::vector<double> values;  // min(m, n) singular values, descending, non-negative
    std::vector<double> u;       // U(i, j) = u[i + j * rows], j < min(m, n)
    std::vector<double> v;       // V(i, j) = v[i + j * columns] (V, not its transpose)
    int info = 0;                // LAPACK's INFO: 0, or the count of values that did not converge
};
ThinSvd SingularValueDecomposition(std::vector<double> x, int rows, int columns);

// The reciprocals of the singular values for a least-squares solution, those
// below `relative` times the largest taken as 0 (a value equal to that
// threshold stays).
std::vector<double> TruncatedReciprocals(const std::vector<double>& values, double relative);

// x = V diag(reciprocals) U^T b: the least-squares solution of X x = b from
// X's decomposition; b has one entry per row of X.
std::vector<double> LeastSquaresSolution(const ThinSvd& svd, const std::vector<double>& reciprocals,
                                         const std::vector<double>& b);

// The principal values of a traceless tensor in the order an alignment
// tensor names them, Sxx, Syy, Szz: exchanges by absolute value that give
// |Sxx| <= |Syy| <= |Szz| whatever order the three come in.
std::array<double, 3> AlignmentOrder(std::array<double, 3> e);

// ------------------------------------------------------- superposition ---

// Two matched atoms: their stored (single-precision) coordinates.
struct CoordinatePair {
    const float* reference;
    const float* moved;
};

// The correlation matrix of matched coordinates, R[i][j] = sum of
// reference_i * moved_j, the coordinates widened to double.
Matrix3 CorrelationMatrix(const std::vector<CoordinatePair>& pairs);
// R^T R.
Matrix3 TransposeTimesSelf(const Matrix3& r);

// The best proper rotation U that turns the moved atoms onto the reference
// atoms in the least-squares sense, from the eigenvectors of R^T R (LAPACK
// dsytrd, dorgtr, dsteqr): the orthogonal factor of R, R (R^T R)^(-1/2),
// where that is a rotation; else Kabsch's solution with the sign of the
// axis of the smallest singular value turned, so that U never mirrors.
// Every fit of the program, the well-defined core's too, takes this rotation.
struct LeastSquaresRotation {
    enum class Outcome {
        Rotation,    // U is the best orthogonal fit (or the only proper one, for atoms in a plane)
        Reflection,  // the best orthogonal fit would mirror the atoms (det < 0): U is the best rotation
        Degenerate,  // the matched atoms lie on a line (or there are none): no rotation is defined
    };
    Outcome outcome = Outcome::Degenerate;
    Matrix3 rotation{};                   // U, set unless Degenerate
    std::array<double, 3> eigenvalues{};  // of R^T R, ascending
    std::array<int, 3> lapackInfo{};      // INFO of the three LAPACK calls
    bool turns() const { return outcome != Outcome::Degenerate; }
};
LeastSquaresRotation OptimalRotation(const Matrix3& correlation);

// x' = U x in single precision (U rounded to float, each sum from 0), the
// arithmetic of the stored coordinates; U is rounded once for many points.
class SingleRotation {
public:
    explicit SingleRotation(const Matrix3& rotation);
    void apply(float xyz[3]) const {
        float out[3];
        for (int i = 0; i < 3; ++i) {
            float sum = 0.0f;
            for (int j = 0; j < 3; ++j) sum += u_[i][j] * xyz[j];
            out[i] = sum;
        }
        for (int i = 0; i < 3; ++i) xyz[i] = out[i];
    }

private:
    float u_[3][3];
};
inline void RotateInPlace(const Matrix3& rotation, float xyz[3]) { SingleRotation(rotation).apply(xyz); }

// x' = U (x + from) + to in single precision (each shift rounded to float),
// or x' = U x for a move about the origin: a fit's move of every atom.
class SingleRigidMove {
public:
    SingleRigidMove(bool aboutOrigin, const Vec3& from, const Vec3& to, const Matrix3& rotation);
    void apply(float xyz[3]) const {
        if (!aboutOrigin_)
            for (int i = 0; i < 3; ++i) xyz[i] = xyz[i] + from_[i];
        rotation_.apply(xyz);
        if (!aboutOrigin_)
            for (int i = 0; i < 3; ++i) xyz[i] = xyz[i] + to_[i];
    }

private:
    bool aboutOrigin_;
    float from_[3], to_[3];
    SingleRotation rotation_;
};

// Root-mean-square deviation of the matched coordinates: squared deviations
// summed in single precision, the quotient and root in double. 0 pairs: 0.
float RootMeanSquareDeviation(const std::vector<CoordinatePair>& pairs);

}  // namespace quillon
