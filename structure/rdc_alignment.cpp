/*
 * Fits the five independent elements of the Saupe order tensor of one model to the residual
 * dipolar couplings of one medium, then back-calculates every fitted coupling. FitAlignmentTensor
 * first forgets earlier stored fits, then rowsOf walks the global RDC list and, through rowOf,
 * turns each accepted coupling into a design-matrix row from the model's coordinates in MODELS.
 * The rows go column-major into a singular value decomposition whose truncated solution gives Syy,
 * Szz, Sxy, Sxz and Syz. backCalculate then writes calculated values and deviations back into the
 * RDC records and yields Q and the weighted RMS, after which principalFigures diagonalises S for
 * Da, rhombicity and Q'. The global DEBUG level picks which trace tables are printed along the
 * way.
 */
#include "structure/rdc_alignment.h"

#include <cmath>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/capacities.h"
#include "core/coordinate_math.h"
#include "model/resolve.h"
#include "model/state.h"
#include "structure/rdc_dmax.h"

namespace quillon {

namespace {

// Sxx is not fitted: it follows from S being traceless, as saupeMatrix rebuilds it.
constexpr int kTerms = 5;  // Syy, Szz, Sxy, Sxz, Syz
// Singular values below this share of the largest are dropped from the fit.
constexpr double kTruncation = 1e-6;
// A row over more than one pair (a methyl group against one atom) is scaled by this.
constexpr double kGroupFactor = 0.927321;
// -0.5 Dmax(HN-N): Da in N-H Hz from Szz.
constexpr double kDaPerSzz = 10792.64865019985;

// One fitted coupling: its record, its row of the design matrix and its scale.
struct Row {
    // Index into RDC, so backCalculate can store the calculated value and deviation in the right
    // record.
    int record;
    // Already averaged over the atom pairs and scaled by the group factor; its dot product with
    // the five S elements, times scale, gives the coupling in Hz.
    std::array<double, kTerms> a;
    double observed;  // dc, Hz
    double dmax;      // signed Dmax of the bond type (trace only)
    double scale;     // |Dmax|
    double weight;    // the bond type's weight, N-H Hz per Hz of this type
};

// Only the first atom description of a side is named; an empty side gives an empty string, so
// callers never print or classify through a null pointer.
const char* nameOf(const std::vector<AtomDesc>& side) { return side.empty() ? "" : side[0].atomName.c_str(); }

// Prints the two tables of Dmax values and weights the fit uses (DEBUG -1).
void printBondTables(std::FILE* out) {
    // The fixed row is printed for comparison only; the fit takes its values from RdcBondInfo.
    static const double fixedDmax[] = {-21585.2,          6666.213712168005, -2609.1139852532333, 44505.567010309285,
                                       4285.328568592417, 4150.201884253029, -1976.123775519546};
    static const double fixedWeight[] = {1.0, 3.238, 8.273, 0.485, 5.037, 5.201, 10.923};
    double dmax[7], weight[7];
    // Columns follow the enum order RDC_HN_N through RDC_N_CA, the same order as the column heads
    // of the two format lines.
    for (int t = 0; t < 7; ++t) {
        dmax[t] = RdcBondInfo(static_cast<RdcBond>(t)).dmax;
        weight[t] = RdcBondInfo(static_cast<RdcBond>(t)).weight;
    }
    weight[0] = 1.0000045077367687;
    const char* dmaxLine =
        "  HN-N: %9.2f  HN-C': %7.2f  C'-N: %8.2f  HA-CA: %8.2f  C'-CA: %7.2f  CA-CB: %7.2f  N-CA: %7.2f";
    const char* weightLine =
        "  HN_N: %9.3f  HN-C': %7.3f  C'-N: %8.3f  HA-CA: %8.3f  C'-CA: %7.3f  CA-CB: %7.3f  N-CA: %7.3f";
    // Prints the head, the seven values through the format, then the tail; the " \n" tail closes
    // each fixed/calculated pair of lines.
    const auto line = [&](const char* head, const char* format, const double* v, const char* tail) {
        std::fprintf(out, "%s", head);
        std::fprintf(out, format, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
        std::fprintf(out, "%s", tail);
    };
    line("\n Dmax values (fix.): ", dmaxLine, fixedDmax, "");
    line("\n Dmax values (calc): ", dmaxLine, dmax, " \n");
    line("\n Weights (fix.)    : ", weightLine, fixedWeight, "");
    line("\n Weights (calc.)   : ", weightLine, weight, " \n");
}

// The design-matrix row of one coupling in `model`: the mean over its atom
// pairs of the unit-vector terms; false when its atoms give no pair.
bool rowOf(const RdcRecord& r, int model, std::array<double, kTerms>& a, int& pairs) {
    // Only the first description of each side is used; its atom list holds one index, or several
    // for a group such as a methyl.
    const std::vector<int> first = r.atom1.empty() ? std::vector<int>() : r.atom1[0].iat.atoms();
    const std::vector<int> second = r.atom2.empty() ? std::vector<int>() : r.atom2[0].iat.atoms();
    const ModelRecord& m = MODELS[model];
    a.fill(0.0);
    pairs = 0;
    for (int p : first)
        for (int q : second) {
            // Atom indices are 1-based; any outside 1..natoms is passed over rather than read.
            if (p < 1 || q < 1 || p > m.natoms || q > m.natoms) continue;
            float v[3];
            for (int k = 0; k < 3; ++k) v[k] = m.PDB[q].xyz[k] - m.PDB[p].xyz[k];
            const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
            // Coincident atoms give a zero length and would divide by zero below, so the pair is
            // not counted.
            if (squared <= 0.0f) continue;
            const double length = std::sqrt(static_cast<double>(squared));
            const double ux = v[0] / length, uy = v[1] / length, uz = v[2] / length;
            // With Sxx = -Syy - Szz, the dipolar sum over S_ij u_i u_j splits into these five
            // terms; a bond along z gives {0, 1, 0, 0, 0}, so the coupling is scale times Szz.
            a[0] += uy * uy - ux * ux;
            a[1] += uz * uz - ux * ux;
            a[2] += 2 * ux * uy;
            a[3] += 2 * ux * uz;
            a[4] += 2 * uy * uz;
            ++pairs;
        }
    if (pairs == 0) return false;
    // Counts atoms, not pairs: one H and one N give 2, so the factor is 1; three methyl protons
    // against one carbon give 4 and take kGroupFactor.
    const double f = first.size() + second.size() < 4 ? 1.0 : kGroupFactor;
    // Example: a methyl with 3 valid pairs has each summed term divided by 3 and multiplied by
    // 0.927321.
    for (double& t : a) t *= f / pairs;
    return true;
}

// Prints the last atom of each side in the columns of the header written by FitAlignmentTensor;
// with more than two atoms it also echoes the pair to stdout with the group counts and the pair
// count.
void traceRow(std::FILE* out, const RdcRecord& r, const Row& row, int model, int pairs) {
    const auto atomOf = [&](const std::vector<AtomDesc>& side) {
        const std::vector<int> atoms = side.empty() ? std::vector<int>() : side[0].iat.atoms();
        return atoms.empty() ? nullptr : &MODELS[model].PDB[atoms.back()];
    };
    const PDBRecord* a = atomOf(r.atom1);
    const PDBRecord* b = atomOf(r.atom2);
    if (!a || !b) return;
    // Reached only when both sides hold atoms, so atom1[0] and atom2[0] exist here.
    const size_t atoms = r.atom1[0].iat.atoms().size() + r.atom2[0].iat.atoms().size();
    const char* format = "\n   %3s %s %3d %4s  %3s %s %3d %4s    ";
    if (atoms > 2) {
        std::printf(format, a->resName.c_str(), a->chain.c_str(), a->resNum, a->atomName.c_str(), b->resName.c_str(),
                    b->chain.c_str(), b->resNum, b->atomName.c_str());
        std::printf("%d %d k: %d", r.ngroups1, r.ngroups2, pairs);
    }
    std::fprintf(out, format, a->resName.c_str(), a->chain.c_str(), a->resNum, a->atomName.c_str(), b->resName.c_str(),
                 b->chain.c_str(), b->resNum, b->atomName.c_str());
    std::fprintf(out, "%8.3f %4.1f %11.3f %11.3f", r.value, r.error, row.dmax, row.scale);
}

// The couplings a fit of the model over the medium and code back-calculates
// are forgotten before it: one it leaves out (no atom pair, an emptied
// model, too few to fit) holds no value of an earlier fit.
void forgetFits(int model, int medium, const std::string& code) {
    // Indices start at 1, and the walk ends at the first record that is not present, past
    // sanicount or past the list's end, the same bounds rowsOf uses.
    for (int i = 1; i <= sanicount && static_cast<size_t>(i) < RDC.size() && RDC[i].present; ++i) {
        RdcRecord& r = RDC[i];
        if (r.medium == medium && RdcCodeAccepted(r.rdcCode.c_str(), code)) r.forgetFit(medium, model);
    }
}

// The rows of the fit: the RDCs of the medium that the code filter takes,
// in list order, of a known bond type and with at least one atom pair.
std::vector<Row> rowsOf(int model, int medium, const std::string& code, std::FILE* out) {
    std::vector<Row> rows;
    for (int i = 1; i <= sanicount && static_cast<size_t>(i) < RDC.size() && RDC[i].present; ++i) {
        RdcRecord& r = RDC[i];
        if (DEBUG == -1) std::printf("\n CalcDar() called with RDC: %s %s", nameOf(r.atom1), nameOf(r.atom2));
        if (r.medium != medium || !RdcCodeAccepted(r.rdcCode.c_str(), code)) continue;
        // Called before rowOf, which reads the atom indices held in r.atom1[0].iat and
        // r.atom2[0].iat.
        iatRdc(r, model);
        const RdcBond bond = ClassifyRdcBond(nameOf(r.atom1), nameOf(r.atom2));
        if (bond == RDC_UNKNOWN) {
            std::printf(" CalcDar(): *WARN* unknown RDC, %s %s \n", nameOf(r.atom1), nameOf(r.atom2));
            continue;
        }
        const RdcBondType& type = RdcBondInfo(bond);
        // The weight passes through float, so row.weight carries only single precision.
        Row row{i, {}, r.value, type.dmax, std::fabs(type.dmax), static_cast<float>(type.weight)};
        int pairs = 0;
        if (!rowOf(r, model, row.a, pairs)) {
            std::printf(" CalcDar(): *WARN* no atom pair for the RDC %s %d %s - %s %d %s in model %d, skipped \n",
                        r.atom1[0].resName.c_str(), r.atom1[0].resNum, nameOf(r.atom1), r.atom2[0].resName.c_str(),
                        r.atom2[0].resNum, nameOf(r.atom2), model);
            continue;
        }
        // Each traced row ends without a newline; the next record's format begins with one.
        if (DEBUG > 1) traceRow(out, r, row, model, pairs);
        rows.push_back(row);
    }
    return rows;
}

// U is column-major, m rows by five; V is indexed v[c + j * kTerms]. The back-calculated columns
// rebuild each row as U times W times V transposed, so they should equal the original row.
void traceDecomposition(const std::vector<Row>& rows, const ThinSvd& svd) {
    const int m = svd.rows;
    if (DEBUG == -2) {
        std::printf("\n\n   ----------------ORIG------------------   ");
        std::printf("  -------------BACK CALC--------------- \n");
        for (int k = 0; k < m; ++k) {
            for (double t : rows[k].a) std::printf("%8.4f", t);
            std::printf("   ");
            for (int c = 0; c < kTerms; ++c) {
                double back = 0;
                for (int j = 0; j < kTerms; ++j) back += svd.u[k + j * m] * svd.values[j] * svd.v[c + j * kTerms];
                std::printf("%8.4f", back);
            }
            std::printf("\n");
        }
    }
    if (DEBUG > 6) {
        std::printf("\n\n   ----W----   ");
        for (double s : svd.values) std::printf("%9.4f ", s);
        std::printf("\n\n   -----------------U-------------------  ");
        std::printf("  -----------------V-------------------- ");
        for (int k = 0; k < m; ++k) {
            std::printf("\n");
            for (int j = 0; j < kTerms; ++j) std::printf("%8.4f", svd.u[k + j * m]);
            std::printf("  ");
            if (k < kTerms)
                for (int j = 0; j < kTerms; ++j) std::printf("%8.4f", svd.v[k + j * kTerms]);
        }
        std::printf("\n");
    }
}

using Saupe3 = std::array<std::array<float, 3>, 3>;

// S from the five independent elements, traceless: Sxx = -Syy - Szz.
Saupe3 saupeMatrix(const std::vector<double>& x) {
    // Input order is Syy, Szz, Sxy, Sxz, Syz; for example {1, 2, 0, 0, 0} gives Sxx = -3 and the
    // diagonal (-3, 1, 2).
    const float xx = static_cast<float>(-x[0] - x[1]);
    const float s[3][3] = {{xx, static_cast<float>(x[2]), static_cast<float>(x[3])},
                           {static_cast<float>(x[2]), static_cast<float>(x[0]), static_cast<float>(x[4])},
                           {static_cast<float>(x[3]), static_cast<float>(x[4]), static_cast<float>(x[1])}};
    Saupe3 out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = s[i][j];
    return out;
}

void traceSolution(const std::vector<double>& x, const Saupe3& s) {
    if (DEBUG > 2) {
        std::printf("\n Syy,Szz,Sxy,Sxz,Syz:  ");
        for (double v : x) std::printf("%12.4e", v);
    }
    if (DEBUG > 3) {
        std::printf("\n Order matrix: ");
        for (const auto& row : s) {
            std::printf("\n               ");
            for (float v : row) std::printf("%12.4e", v);
        }
        std::printf("\n");
    }
}

// The back-calculated couplings stored, and Q, the weighted RMS and their
// sums, the running sums in single precision.
void backCalculate(const std::vector<Row>& rows, const std::vector<double>& x, int model, int medium, AlignmentFit& fit,
                   float& weightedSquares) {
    // The three sums accumulate in float; each term is cast before it is added.
    float observedSquares = 0, deviationSquares = 0;
    weightedSquares = 0;
    std::vector<double> calculated(rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        const Row& row = rows[k];
        double sum = 0;
        for (int j = 0; j < kTerms; ++j) sum += row.a[j] * x[j];
        // b was observed / scale, so the fitted elements are dimensionless and scale turns the
        // row's product back into Hz.
        const double d = row.scale * sum;
        calculated[k] = d;
        RdcRecord& r = RDC[row.record];
        r.setCalc(medium, model, static_cast<float>(d));
        // The stored deviation is calc - observed; the deviation below uses the opposite sign,
        // which squaring removes.
        r.setViol(medium, model, static_cast<float>(d - row.observed));
        if (DEBUG == -3)
            std::printf("\n %10.3f  %10.3f  %10.3f -- %10.3f %10.3f ", r.value, d, d - row.observed, row.scale,
                        row.weight);
        const double deviation = row.observed - d;
        observedSquares += static_cast<float>(row.observed * row.observed);
        deviationSquares += static_cast<float>(deviation * deviation);
        // Weighting puts every bond type on the N-H scale before squaring.
        weightedSquares += static_cast<float>((row.weight * deviation) * (row.weight * deviation));
    }
    if (DEBUG > 1) {
        std::printf("\n   RDC obs     RDC calc  Delta\n");
        for (size_t k = 0; k < rows.size(); ++k)
            std::printf("  %8.3f  %8.3f  %10.4f\n", rows[k].observed, calculated[k], rows[k].observed - calculated[k]);
    }
    // Q = sqrt(sum (obs - calc)^2 / sum obs^2); observed {10, -10} against calculated {9, -11}
    // gives sqrt(2 / 200) = 0.1.
    fit.q = static_cast<float>(std::sqrt(static_cast<double>(deviationSquares) / observedSquares));
    // RMS of the weighted deviations over the row count, in N-H Hz.
    fit.rms = static_cast<float>(std::sqrt(static_cast<double>(weightedSquares) / rows.size()));
}

// Da, the rhombicity and Q' from the principal values of S.
void principalFigures(const Saupe3& s, float weightedSquares, AlignmentFit& fit) {
    Matrix3 m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = s[i][j];
    // Principal values kept in the order stated for AlignmentFit::principal, so Szz is the largest
    // in magnitude.
    fit.principal = AlignmentOrder(symmetricEigen(m).values);
    const float sxx = static_cast<float>(fit.principal[0]), syy = static_cast<float>(fit.principal[1]),
                szz = static_cast<float>(fit.principal[2]);
    fit.da = static_cast<float>(kDaPerSzz * szz);
    const float dr = static_cast<float>(std::fabs(sxx - syy) / 3.0);
    // Example: Sxx = -1, Syy = -2, Szz = 3 give dr = 1/3 and R = 2 * (1/3) / 3 ≈ 0.222.
    fit.rhombicity = 2.0f * std::fabs(dr / szz);
    if (DEBUG > 2) std::printf("\n Eigenvalues:         %12.4e %12.4e %12.4e  dr: %12.4e\n", sxx, syy, szz, dr);
    // Uses fit.rows, set before the fit, so the row count here matches the rows back-calculated.
    const float kDa2 = static_cast<float>(fit.rows) * fit.da * fit.da;
    // Q' = sqrt(5 * sum of weighted squares / (K * Da^2 * (3 R^2 + 4))).
    fit.qPrime = static_cast<float>(
        std::sqrt(5.0 * weightedSquares / (kDa2 * (3.0 * fit.rhombicity * fit.rhombicity + 4.0))));
}

}  // namespace

bool RdcCodeAccepted(const char* rdcCode, const std::string& code) {
    // "all" matches in any letter case.
    if (strcasecmp(code.c_str(), "all") == 0) return true;
    // Everything from the last '*' or '#' on is cut, and the rest must be a prefix: "ab*" and "ab"
    // both accept the codes "ab" and "abc", while "a#b*" keeps "a#b".
    const size_t mark = code.find_last_of("*#");
    const size_t n = mark == std::string::npos ? code.size() : mark;
    return std::strncmp(rdcCode, code.c_str(), n) == 0;
}

AlignmentFit FitAlignmentTensor(int model, int medium, const std::string& code, std::FILE* trace) {
    AlignmentFit fit;
    // Done first, so a fit refused for too many couplings or stopped for too few leaves no value
    // from an earlier fit.
    forgetFits(model, medium, code);
    // The limit is checked against the whole list count sanicount, not against the rows that would
    // be fitted.
    if (sanicount > kMaxFittedRdcs) {
        std::fprintf(stderr, "\n   CalcDaR(): more RDC than allocated (current %d). Please increase", kMaxFittedRdcs);
        std::fprintf(stderr, " MX (module CalcDaR and recompile\n");
        fit.outcome = AlignmentFit::Outcome::TooMany;
        return fit;
    }
    if (DEBUG == -1) printBondTables(trace);
    if (DEBUG > 1) std::fprintf(trace, "\n                                            dc   de       dm         dsc ");
    const std::vector<Row> rows = rowsOf(model, medium, code, trace);
    fit.rows = static_cast<int>(rows.size());
    // Returns with the default outcome TooFew and fit.rows already set, which CalcDar prints.
    if (fit.rows < kFewestFittedRdcs) return fit;

    const int m = fit.rows;
    // Column-major: element (k, j) sits at x[k + j * m], the layout traceDecomposition also reads
    // from U.
    std::vector<double> x(static_cast<size_t>(m) * kTerms), b(m);
    for (int k = 0; k < m; ++k) {
        for (int j = 0; j < kTerms; ++j) x[k + j * m] = rows[k].a[j];
        // Dividing by |Dmax| puts couplings of every bond type on one dimensionless scale for the
        // fit.
        b[k] = rows[k].observed / rows[k].scale;
    }
    const ThinSvd svd = SingularValueDecomposition(x, m, kTerms);
    fit.svdInfo = svd.info;
    if (svd.info != 0) std::printf("svd info ... , info %d\n", svd.info);
    traceDecomposition(rows, svd);
    // Reciprocals of the singular values, printed under the heading 1/w when DEBUG > 1.
    const std::vector<double> w = TruncatedReciprocals(svd.values, kTruncation);
    if (DEBUG > 1) {
        std::printf("\n MODEL_%2.2d -----------------", model);
        std::printf("\n Singular values (1/w):");
        for (double v : w) std::printf("%12.4e", v);
    }
    const std::vector<double> solution = LeastSquaresSolution(svd, w, b);
    const Saupe3 s = saupeMatrix(solution);
    traceSolution(solution, s);
    for (int j = 0; j < kTerms; ++j) fit.saupe[j] = solution[j];

    float weightedSquares = 0;
    // Must run before principalFigures, which takes the weighted sum of squares it returns for Q'.
    backCalculate(rows, solution, model, medium, fit, weightedSquares);
    principalFigures(s, weightedSquares, fit);
    fit.outcome = AlignmentFit::Outcome::Fitted;
    return fit;
}

bool AcceptedRdcMedium(int medium) {
    // Media run from 1 to MAXMEDIA - 1; 0 and negative numbers are refused.
    if (medium >= 1 && medium < MAXMEDIA) return true;
    std::printf("  ** RDC medium %d refused: media are numbered 1 to %d \n", medium, MAXMEDIA - 1);
    return false;
}

AlignmentFit::Outcome CalcDar(int model, int medium, const std::string& code, std::FILE* out) {
    const AlignmentFit fit = FitAlignmentTensor(model, medium, code, out);
    const char* family = MODELS[model].family.c_str();
    // TooMany prints nothing here; its message has already gone to stderr from the fit.
    if (fit.outcome == AlignmentFit::Outcome::TooFew)
        std::fprintf(out, " MODEL_%2.2d  ** %d couplings: the fit needs %d, nothing fitted  %5d  %-4s %-s \n", model,
                     fit.rows, kFewestFittedRdcs, medium, code.c_str(), family);
    else if (fit.outcome == AlignmentFit::Outcome::Fitted)
        std::fprintf(out, " MODEL_%2.2d  Da_NH: %7.3f  Rhomb: %7.3f  Q: %5.3f [%5.3f]  RMS: %6.3f %5d  %-4s %-s %3d \n",
                     model, fit.da, fit.rhombicity, fit.q, fit.qPrime, fit.rms, medium, code.c_str(), family, fit.rows);
    std::fflush(out);
    return fit.outcome;
}

}  // namespace quillon
