// The size and shape of the selected atoms of one model: centre of mass,
// radius of gyration beside two predictions from the count of the residues
// those atoms belong to, the gyration tensor with its shape descriptors, and
// the mass-weighted inertia tensor with its principal moments, anisotropy
// and principal axes.
#pragma once
#include <array>

#include "core/coordinate_math.h"

namespace quillon {

// The single-precision scale of the inertia tensor.
constexpr float kInertiaScale = 0.025060695f;

struct GyrationFigures {
    int atoms = 0;     // selected atoms weighed
    int residues = 0;  // residues holding one of them, the N of the predicted radii
    Vec3 centre;
    double radius = 0;
    Eigen3 gyration;  // eigenvalues ascending, vectors[k] of values[k]
    double acylindricity = 0, asphericity = 0, gyrationRhombicity = 0, unweightedRadius = 0, shapeAnisotropy = 0;
    double delta = 0, sxx = 0, syy = 0, szz = 0, daG = 0, saupeRhombicity = 0;
    std::array<double, 6> inertia{};  // Ixx, Iyy, Izz, Ixy, Ixz, Iyz times the scale
    Eigen3 moments;                   // of the scaled inertia matrix, ascending
    double axx = 0, ayy = 0, azz = 0, inertiaRhombicity = 0, daI = 0;
    std::array<double, 3> xAxis{}, yAxis{}, zAxis{};
};

// The anisotropy components and axes from the ascending principal moments
// and their vectors: Axx from the middle moment; the larger of the other two
// in magnitude becomes Azz.
void AssignInertiaAxes(GyrationFigures& f);

// The figures of the selected atoms of `model`; atoms 0 when none is.
GyrationFigures GyrationOf(int model);

// Computes, stores the scaled inertia tensor in the model and prints the
// report; the three principal axes go to x, y and z. A model not selected,
// without atoms or without a selected atom gets a line and nothing else:
// false.
bool RadiusOfGyration(int model, double x[3], double y[3], double z[3]);

}  // namespace quillon
