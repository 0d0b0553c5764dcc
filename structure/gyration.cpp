/*
 * Computes, for one model's selected atoms, the mass-weighted centre, radius of gyration, shape
 * figures from the eigenvalues of the gyration tensor and principal axes from the scaled inertia
 * tensor, then prints them. RadiusOfGyration checks that something is selected and read, calls
 * GyrationOf, copies the six inertia components into the model record, returns the three assigned
 * axes through x, y and z and prints the report. FullInfo adds the eigenvector tables. Nonzero
 * eigen-solver info codes go to standard error.
 */
#include "structure/gyration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/state.h"
#include "model/models_held.h"

namespace quillon {

namespace {

void reportLapack(const Eigen3& e) {
    for (int info : e.info)
        if (info != 0) std::fprintf(stderr, " Illegal %d\n", info);
}

// Eigenvalues 1, 4, 9 give acylindricity 3, asphericity 6.5, rhombicity 0.462, unweighted radius
// 3.742, anisotropy 49 / 196 = 0.25, delta 0.5, S of -0.75, 0 and 0.75, daG 0.375 and Saupe
// rhombicity 0.667.
void gyrationShape(GyrationFigures& f) {
    const std::array<double, 3>& l = f.gyration.values;
    f.acylindricity = l[1] - l[0];
    f.asphericity = l[2] - (l[0] + l[1]) / 2;
    f.gyrationRhombicity = f.acylindricity / f.asphericity;
    f.unweightedRadius = std::sqrt(l[0] + l[1] + l[2]);
    f.shapeAnisotropy = (f.asphericity * f.asphericity + 0.75 * f.acylindricity * f.acylindricity) /
                        std::pow(f.unweightedRadius, 4);
    f.delta = (std::sqrt(l[1]) - std::sqrt(l[0])) / (std::sqrt(l[2]) - std::sqrt(l[0]));
    f.sxx = -0.5 - 0.5 * f.delta;
    f.syy = f.delta - 0.5;
    f.szz = 1 - 0.5 * f.delta;
    const double axial = f.szz - (f.sxx + f.syy) / 2;
    f.daG = axial / 3;
    f.saupeRhombicity = (f.syy - f.sxx) / axial;
}

// Each label is a format string taking the three values of its row.
void printRows(const char* const labels[3], const std::array<double, 3>* rows[3]) {
    for (int k = 0; k < 3; ++k) std::printf(labels[k], (*rows[k])[0], (*rows[k])[1], (*rows[k])[2]);
}

void printReport(int model, const GyrationFigures& f) {
    // The residue count feeds both predicted radii: 100 residues give 12.66 and 12.95.
    const double n = f.residues;
    std::printf("\n  Rgyration: ---Model %3d---\n", model);
    std::printf("  Rgyration: Center of Masses: x_cm(%.3f), y_cm(%.3f), z_cm(%.3f) \n", f.centre.x, f.centre.y,
                f.centre.z);
    std::printf("  Rgyration: Radius of Gyration <S2> :  \n");
    std::printf("         Computed: %6.3f  Predicted(2.2N^0.38): %6.3f  (0.359*N^3/5+7.257): %6.3f \n", f.radius,
                2.2 * std::pow(n, 0.38), 0.359 * std::pow(n, 0.6) + 7.257);
    const std::array<double, 3>& l = f.gyration.values;
    std::printf("  Gyration--EigenValues of Gyration tensor: \n");
    std::printf("          Gxx: %10.1lf   Gyy: %10.1lf   Gzz: %10.1lf   -- R: %5.3lf  [%.2lf]\n", l[0], l[1], l[2],
                f.gyrationRhombicity, f.unweightedRadius);
    std::printf("          SXX:  %9.3lf   SYY:  %9.3lf   SZZ: %9.3lf    -- R: %5.3lf  Ar: %5.3lf  (anis: %6.3lf) \n",
                f.sxx, f.syy, f.szz, f.saupeRhombicity, f.daG, f.delta);
    if (FullInfo) {
        std::printf("         Asph: %10.1lf  Acyl: %10.1lf   RsA: %10.1lf \n", f.asphericity, f.acylindricity,
                    f.shapeAnisotropy);
        std::printf("  Gyration--Axes of alignment (EigenVectors): \n");
        static const char* const labels[3] = {"          Gxx: %10.3le   Gxy: %10.3le   Gxz: %10.3le \n",
                                              "          Gyx: %10.3le   Gyy: %10.3le   Gyz: %10.3le \n",
                                              "          Gzx: %10.3le   Gzy: %10.3le   Gzz: %10.3le \n"};
        const std::array<double, 3>* rows[3] = {&f.gyration.vectors[0], &f.gyration.vectors[1], &f.gyration.vectors[2]};
        printRows(labels, rows);
    }
    const std::array<double, 3>& mu = f.moments.values;
    std::printf("  Inertia---Principal Inertia Moments [EigenValues]: \n");
    std::printf("          Ixx: %10.3le   Iyy: %10.3le   Izz: %10.3le \n", mu[0], mu[1], mu[2]);
    std::printf("          Axx: %10.3le   Ayy: %10.3le   Azz: %10.3le   -- R: %5.3lf  Ar: %5.3lf  \n", f.axx, f.ayy,
                f.azz, f.inertiaRhombicity, f.daI * kInertiaScale);
    if (FullInfo) {
        std::printf("  Inertia---Axes of alignment (EigenVectors): \n");
        static const char* const labels[3] = {"          Axx: %10.3le   Axy: %10.3le   Axz: %10.3le \n",
                                              "          Ayx: %10.3le   Ayy: %10.3le   Ayz: %10.3le \n",
                                              "          Azx: %10.3le   Azy: %10.3le   Azz: %10.3le \n"};
        const std::array<double, 3>* rows[3] = {&f.xAxis, &f.yAxis, &f.zAxis};
        printRows(labels, rows);
    }
    std::printf("%s\n\n", std::string(87, '-').c_str());
}

}  // namespace

// The moment at index 1 and the vector at the same index always become x; the sign of axx decides
// which of the other two becomes y and z. Moments 1, 2, 6 give axx -1.5, so ayy -3 and azz 4.5,
// with y from vector 0 and z from vector 2, rhombicity 0.222 and daI 2.25.
void AssignInertiaAxes(GyrationFigures& f) {
    const std::array<double, 3>& mu = f.moments.values;
    f.axx = mu[1] - (mu[0] + mu[2]) / 2;
    f.xAxis = f.moments.vectors[1];
    if (f.axx >= 0) {
        f.ayy = mu[2] - (mu[0] + mu[1]) / 2;
        f.azz = mu[0] - (mu[1] + mu[2]) / 2;
        f.yAxis = f.moments.vectors[2];
        f.zAxis = f.moments.vectors[0];
    } else {
        f.ayy = mu[0] - (mu[1] + mu[2]) / 2;
        f.azz = mu[2] - (mu[0] + mu[1]) / 2;
        f.yAxis = f.moments.vectors[0];
        f.zAxis = f.moments.vectors[2];
    }
    const double axial = f.azz - (f.axx + f.ayy) / 2;
    f.inertiaRhombicity = (f.axx - f.ayy) / axial;
    f.daI = axial / 3;
}

GyrationFigures GyrationOf(int model) {
    GyrationFigures f;
    const ModelRecord& m = MODELS[model];
    std::vector<Vec3> points;
    std::vector<double> masses;
    // The residues the selected atoms belong to, by their index in the model.
    std::vector<char> residueSeen(std::max(m.nres, 0) + 1, 0);
    for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) {
        const PDBRecord& a = m.PDB[i];
        if (!a.selected) continue;
        points.push_back(PointOf(a.xyz));
        masses.push_back(a.mass);
        if (a.resIndex >= 0 && static_cast<size_t>(a.resIndex) < residueSeen.size() && !residueSeen[a.resIndex]) {
            residueSeen[a.resIndex] = 1;
            ++f.residues;
        }
    }
    f.atoms = static_cast<int>(points.size());
    // With nothing selected the other figures keep their defaults; RadiusOfGyration checks atoms
    // before using them.
    if (f.atoms == 0) return f;
    f.centre = WeightedCentre(points, masses);
    // The square root of the mass-weighted spread about the centre divided by the total mass.
    f.radius = std::sqrt(MassSpread(points, masses, f.centre) / TotalWeight(masses));
    f.gyration = symmetricEigen(GyrationTensor(points, f.centre));
    reportLapack(f.gyration);
    gyrationShape(f);
    Matrix3 inertia = InertiaTensor(points, masses, f.centre);
    // The moments are scaled before the eigen solve; printReport multiplies daI by kInertiaScale
    // once more.
    for (auto& row : inertia)
        for (double& v : row) v *= kInertiaScale;
    // Stored as the three diagonal terms followed by the negated xy, xz and yz terms.
    f.inertia = {inertia[0][0], inertia[1][1], inertia[2][2], -inertia[0][1], -inertia[0][2], -inertia[1][2]};
    f.moments = symmetricEigen(inertia);
    reportLapack(f.moments);
    AssignInertiaAxes(f);
    return f;
}

bool RadiusOfGyration(int model, double x[3], double y[3], double z[3]) {
    ModelRecord& m = MODELS[model];
    // Each of the three refusals prints a line and returns false, leaving the model record and the
    // axes untouched.
    if (!m.selected) {
        std::printf("  > Rgyration: *NO* model/atom selected, select something first, please!\n");
        std::printf("  > Rgyration: using command select, i.e.  select * * * \n");
        return false;
    }
    if (m.natoms < 1) {
        std::printf("  > Rgyration: ** No molecule read ** \n");
        return false;
    }
    const GyrationFigures f = GyrationOf(model);
    if (f.atoms == 0) {
        std::printf("  > Rgyration: no atom of %s is selected, nothing computed \n", ModelName(model).c_str());
        return false;
    }
    for (int k = 0; k < 6; ++k) m.gyration[k] = f.inertia[k];
    for (int k = 0; k < 3; ++k) {
        x[k] = f.xAxis[k];
        y[k] = f.yAxis[k];
        z[k] = f.zAxis[k];
    }
    printReport(model, f);
    return true;
}

}  // namespace quillon
