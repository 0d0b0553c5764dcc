// Geometry of atoms of the current model, two pseudo-random generators, and
// the rigid moves of whole models.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "model/records.h"

namespace quillon {

// Failure values of the measures.
constexpr float kBadAtomNumber = -111.1f;
constexpr float kBadDihedral = -6.2831855f;

// Measures on atoms i, j, ... (1-based) of model key_model, current coordinates.
float distance(int i, int j);              // Angstrom
float angulo(int i, int j, int k);         // angle i-j-k at j, radians
float dihang(int i, int j, int k, int l);  // radians, -pi..pi
// out = r(j) - r(i) in the given model; zero on failure.
void Vector(int model, int i, int j, double out[3]);
float AngleVect(const double a[3], const double b[3]);
// Determinant of rows and columns 1..3 of a 4x4 matrix.
float determinant(const float m[4][4]);

// Minimal-standard generator with a 32-entry shuffle table. A seed of 0 or
// below (or the first call) restarts the sequence from the seed.
float ran1(int64_t* seed);
// R250 shift-register generator and its seeding generator.
void r250_init(int seed);
uint32_t r250();
double dr250();
int64_t randlcg();
void set_seed(int64_t seed);
int64_t get_seed();
// Forgets the generators' state, as at start-up (tests).
void ResetGeneratorsForTests();

// The last rotation built by RotateAngle (rows).
extern double rot[3][3];

// mode 0: every model moved so that (dx, dy, dz) becomes the origin; mode -1:
// each model's centre of mass to the origin; mode 1: coordinates as read.
void translate(int mode, float dx, float dy, float dz);
// Adds (dx, dy, dz) to the working coordinates of one model (0: every model).
void MoveMol(int model, float dx, float dy, float dz);
// Rotates one model (0: every model) by three angles in degrees and prints the matrix.
void RotateAngle(int model, double a, double b, double c);
// Gives one model (0: every model) the current and working coordinates
// rotation x (coordinates as read) + shift.
void TransformFromRead(int model, const double rotation[3][3], const double shift[3]);
}  // namespace quillon
