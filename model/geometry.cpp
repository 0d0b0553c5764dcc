/*
 * Measures distances, bond angles and dihedrals between atoms of the key model, keeps two random
 * generators, and moves atoms of one model or all models rigidly. The measures check atom numbers
 * against atomCount and print a message, returning 0 or a sentinel on bad input. ran1 keeps a
 * shuffle table of Schrage steps; r250 and dr250 draw from a 250-word XOR buffer that r250_init
 * fills from randlcg, whose state seedVal set_seed and get_seed share. Moves write xyz and xyzWork
 * together, and RotateAngle leaves its matrix in rot.
 */
#include "model/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/coordinate_math.h"
#include "core/text.h"
#include "model/state.h"

namespace quillon {

// The matrix RotateAngle applied last; identity until then and again after the start-up reset.
double rot[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

namespace {

// Atom count of a model slot; 0 for a slot that does not exist.
int atomCount(int model) {
    // PDB is indexed from 1 with slot 0 unused, so the count is capped at size - 1: natoms 10 with
    // 8 slots gives 7.
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return 0;
    return std::min<int>(MODELS[model].natoms, static_cast<int>(MODELS[model].PDB.size()) - 1);
}

bool inRange(int n, int atoms) { return n >= 1 && n <= atoms; }

Vec3 pointOf(int model, int i) { return PointOf(MODELS[model].PDB[i].xyz); }

void store(const Vec3& v, double out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

template <typename Fn>
void forModels(int model, Fn fn) {
    // Model 0 means every model 1..total_models; the loop also stops at the end of MODELS.
    const int first = model == 0 ? 1 : model;
    const int last = model == 0 ? total_models : model;
    for (int m = first; m <= last && static_cast<size_t>(m) < MODELS.size(); ++m) {
        const int n = atomCount(m);
        for (int i = 1; i <= n; ++i) fn(MODELS[m], MODELS[m].PDB[i]);
    }
}

void setCurrentAndWork(PDBRecord& a, const double v[3]) {
    // Current and working coordinates are set together, so later moves from xyzWork start where
    // this one ended.
    for (int c = 0; c < 3; ++c) a.xyz[c] = a.xyzWork[c] = static_cast<float>(v[c]);
}

}  // namespace

// Atom numbers are checked against the atom count of the model measured: a
// -1 from a failed lookup, or a bound left by another model, never reaches
// the coordinate arrays.
float distance(int i, int j) {
    const int n = atomCount(key_model);
    if (n < 1) {
        std::printf("  > DISTANCE: ** No molecule read ** ");
        return 0.0f;
    }
    if (!inRange(i, n) || !inRange(j, n)) {
        std::printf("  > DISTANCE : Error in atom numbers, %d %d, Maximum allowed %d\n", i, j, n);
        return kBadAtomNumber;
    }
    return static_cast<float>(Distance(pointOf(key_model, i), pointOf(key_model, j)));
}

void Vector(int model, int i, int j, double out[3]) {
    // Zeroed first so that every error return leaves a zero vector; the result points from atom i
    // to atom j.
    out[0] = out[1] = out[2] = 0.0;
    const int n = atomCount(model);
    if (n < 1) {
        std::printf("  > DISTANCE: ** No molecule read ** ");
        return;
    }
    if (!inRange(i, n) || !inRange(j, n)) {
        std::printf("  > VECTOR : Error in atom numbers, %d %d, Maximum allowed %d\n", i, j, n);
        return;
    }
    store(pointOf(model, j) - pointOf(model, i), out);
}

float angulo(int i, int j, int k) {
    const int n = atomCount(key_model);
    if (n < 1) {
        std::printf("  > ANGLES: ** No molecule read ** ");
        return 0.0f;
    }
    if (!inRange(i, n) || !inRange(j, n) || !inRange(k, n)) {
        std::printf("  > ANGLE : Error in atom numbers, %d %d %d, Maximum allowed %d", i, j, k, n);
        return kBadAtomNumber;
    }
    return static_cast<float>(BondAngle(pointOf(key_model, i), pointOf(key_model, j), pointOf(key_model, k)));
}

float dihang(int i, int j, int k, int l) {
    const int n = atomCount(key_model);
    // No molecule gives n = 0, which fails every range check, so this path also covers an empty
    // model.
    if (!inRange(i, n) || !inRange(j, n) || !inRange(k, n) || !inRange(l, n)) {
        std::printf("  > DIHANG: ** Error in atom numbers, %d %d %d %d, Maximum allowed %d\n", i, j, k, l, n);
        return kBadDihedral;
    }
    const Dihedral d = DihedralAngle(pointOf(key_model, i), pointOf(key_model, j), pointOf(key_model, k),
                                     pointOf(key_model, l));
    // Only a clean result returns the angle, in radians; each fault prints its own numbers and
    // falls through to kBadDihedral.
    switch (d.fault) {
        case Dihedral::Fault::None: return static_cast<float>(d.radians);
        case Dihedral::Fault::NoPlane:
            std::printf("  > DIHANG: ** some error in dihedral calculation, d is %f \n", d.normProduct);
            break;
        case Dihedral::Fault::CosineAboveOne:
            std::printf("  > DIHANG: ** Error in calculation %f %f %f  \n", d.dot, d.normProduct, d.cosine);
            break;
        case Dihedral::Fault::Sentinel:
            std::printf("  > DIHANG: ** some error in dihedral calculation, sclprd is 999.0 ");
            break;
    }
    return kBadDihedral;
}

float AngleVect(const double a[3], const double b[3]) {
    return static_cast<float>(AngleBetween({a[0], a[1], a[2]}, {b[0], b[1], b[2]}));
}

float determinant(const float m[4][4]) {
    // Uses rows and columns 1..3 only, expanding along column 1: each term is m[r][1] times its
    // 2×2 cofactor.
    return m[1][1] * (m[2][2] * m[3][3] - m[3][2] * m[2][3]) + m[2][1] * (m[3][2] * m[1][3] - m[1][2] * m[3][3]) +
           m[3][1] * (m[1][2] * m[2][3] - m[2][2] * m[1][3]);
}

// ------------------------------------------------------------ generators ---

namespace {

// kIQ * kIA + kIR equals kIM (127773 * 16807 = 2147480811, plus 2836 = 2147483647), which lets
// schrageStep form kIA * s mod kIM without overflowing.
constexpr int64_t kIA = 16807, kIM = 2147483647, kIQ = 127773, kIR = 2836;
constexpr int kNTAB = 32;
// kNDIV is 67108864, so ran1Shuffle / kNDIV, with ran1Shuffle below kIM, falls in 0..31, a table
// slot.
constexpr int64_t kNDIV = 1 + (kIM - 1) / kNTAB;
constexpr float kRNMX = 0.99999988f;

int64_t ran1Table[kNTAB];
int64_t ran1Shuffle = 0;

int64_t schrageStep(int64_t s) {
    const int64_t k = s / kIQ;
    s = kIA * (s - k * kIQ) - kIR * k;
    return s < 0 ? s + kIM : s;
}

constexpr int kR250Words = 250;
uint32_t r250Buffer[kR250Words];
int r250Index = 0;
int64_t seedVal = 0;

uint32_t nextR250Word() {
    const int k = r250Index;
    // Word k is XORed with the word 103 places ahead, wrapping at 250: k = 200 reads 200 - 147 =
    // 53, that is 303 - 250.
    r250Buffer[k] ^= k < 147 ? r250Buffer[k + 103] : r250Buffer[k - 147];
    r250Index = k == kR250Words - 1 ? 0 : k + 1;
    return r250Buffer[k];
}

}  // namespace

float ran1(int64_t* seed) {
    if (*seed <= 0 || ran1Shuffle == 0) {
        *seed = (-*seed < 1) ? 1 : -*seed;
        // The first eight steps, j = 39..32, are thrown away; the next 32 fill the table from slot
        // 31 down to 0.
        for (int j = kNTAB + 7; j >= 0; --j) {
            *seed = schrageStep(*seed);
            if (j < kNTAB) ran1Table[j] = *seed;
        }
        ran1Shuffle = ran1Table[0];
    }
    *seed = schrageStep(*seed);
    // The slot is picked by the previous output, which is then replaced by the fresh step, so
    // values leave in shuffled order.
    const int j = static_cast<int>(ran1Shuffle / kNDIV);
    ran1Shuffle = ran1Table[j];
    ran1Table[j] = *seed;
    const float value = static_cast<float>(static_cast<double>(static_cast<float>(ran1Shuffle)) * (1.0 / kIM));
    return value > kRNMX ? kRNMX : value;
}

int64_t randlcg() {
    constexpr int64_t kM = INT64_MAX, kA = 16807, kQ = 548781581296767LL, kR = 12838;
    // Same split as schrageStep, by kQ and kR, so kA * seedVal is reduced modulo kM without a
    // 64-bit overflow.
    const int64_t hi = seedVal / kQ, lo = seedVal % kQ;
    int64_t test = kA * lo - kR * hi;
    if (test <= 0) test += kM;
    seedVal = test;
    return seedVal;
}

void set_seed(int64_t seed) { seedVal = seed; }
int64_t get_seed() { return seedVal; }

void r250_init(int seed) {
    r250Index = 0;
    // r250_init overwrites the randlcg state: a seed given to set_seed before it is lost.
    seedVal = seed;
    for (uint32_t& w : r250Buffer) w = static_cast<uint32_t>(randlcg());
    for (uint32_t& w : r250Buffer)
        if (randlcg() > 0x20000000) w |= 0x40000000u;
    // Words 3, 10, ..., 213 get leading bit 30 - j with zeros above it, a triangular set: j = 2
    // keeps bits 0..28 of word 17 and sets bit 28.
    for (int j = 0; j < 31; ++j) {
        uint32_t& w = r250Buffer[3 + 7 * j];
        w &= 0x7fffffffu >> j;
        w |= 0x40000000u >> j;
    }
}

uint32_t r250() { return nextR250Word(); }

double dr250() { return static_cast<double>(nextR250Word()) / 2147483647.0; }

// With table and buffer cleared, the next ran1 call reinitialises itself, but r250 returns only
// zeros until r250_init fills the buffer.
void ResetGeneratorsForTests() {
    std::fill(std::begin(ran1Table), std::end(ran1Table), 0);
    ran1Shuffle = 0;
    std::fill(std::begin(r250Buffer), std::end(r250Buffer), 0u);
    r250Index = 0;
    seedVal = 0;
}

namespace {
const ResetHook restartGeometry(ResetScope::StartUpOnly, [] {
    ResetGeneratorsForTests();
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::copy(&identity[0][0], &identity[0][0] + 9, &rot[0][0]);
});
}  // namespace

// ----------------------------------------------------------- rigid moves ---

void translate(int mode, float dx, float dy, float dz) {
    // Mode 1 restores read coordinates, 0 subtracts (dx, dy, dz), -1 subtracts each model's
    // center; every model is moved, and any other mode changes nothing.
    if (mode != 0 && mode != -1 && mode != 1) return;
    forModels(0, [&](ModelRecord& m, PDBRecord& a) {
        double v[3];
        if (mode == 1) {
            for (int c = 0; c < 3; ++c) v[c] = a.xyzRead[c];
        } else {
            const float shift[3] = {dx, dy, dz};
            const float* by = mode == 0 ? shift : m.center;
            for (int c = 0; c < 3; ++c) v[c] = static_cast<double>(a.xyz[c]) - by[c];
        }
        setCurrentAndWork(a, v);
    });
}

void MoveMol(int model, float dx, float dy, float dz) {
    const float shift[3] = {dx, dy, dz};
    forModels(model, [&](ModelRecord&, PDBRecord& a) {
        double v[3];
        // Starts from xyzWork, so successive moves compose.
        for (int c = 0; c < 3; ++c) v[c] = static_cast<double>(a.xyzWork[c]) + shift[c];
        setCurrentAndWork(a, v);
    });
}

void RotateAngle(int model, double a, double b, double c) {
    const double sa = std::sin(a * kDegree), ca = std::cos(a * kDegree);
    const double sb = std::sin(b * kDegree), cb = std::cos(b * kDegree);
    const double sc = std::sin(c * kDegree), cc = std::cos(c * kDegree);
    // Angles are in degrees; the matrix is stored in rot before it is printed and applied, and
    // stays there afterwards.
    const double m[3][3] = {{cb * cc, ca * sc + sa * sb * cc, sa * sc - ca * sb * cc},
                            {-cb * sc, ca * cc - sa * sb * sc, sa * cc + ca * sb * sc},
                            {sb, -sa * cb, ca * cb}};
    std::copy(&m[0][0], &m[0][0] + 9, &rot[0][0]);
    std::printf("  > Applying rotation matrix:");
    for (const auto& row : rot) std::printf("            %12.9lf %12.9lf %12.9lf \n", row[0], row[1], row[2]);
    forModels(model, [&](ModelRecord&, PDBRecord& atom) {
        double v[3];
        for (int r = 0; r < 3; ++r)
            v[r] = rot[r][0] * atom.xyzWork[0] + rot[r][1] * atom.xyzWork[1] + rot[r][2] * atom.xyzWork[2];
        setCurrentAndWork(atom, v);
    });
}

// Starts from xyzRead, so repeated calls do not build on each other, unlike MoveMol and
// RotateAngle.
void TransformFromRead(int model, const double rotation[3][3], const double shift[3]) {
    forModels(model, [&](ModelRecord&, PDBRecord& atom) {
        double v[3];
        for (int r = 0; r < 3; ++r)
            v[r] = rotation[r][0] * atom.xyzRead[0] + rotation[r][1] * atom.xyzRead[1] +
                   rotation[r][2] * atom.xyzRead[2] + shift[r];
        setCurrentAndWork(atom, v);
    });
}

}  // namespace quillon
