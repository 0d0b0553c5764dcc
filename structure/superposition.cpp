#include "structure/superposition.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

#include "core/atom_classes.h"
#include "core/coordinate_math.h"
#include "core/resolve.h"
#include "core/state.h"

namespace quillon {

namespace {

enum class AtomClass { Backbone, BackboneO, BackboneCB, Heavy, All, Trace, Selected, None };

AtomClass classOfWord(const char* word) {
    const char* w = word ? word : "";
    if (strncasecmp(w, "backb", 5) == 0) return AtomClass::Backbone;
    if (strncasecmp(w, "backO", 5) == 0) return AtomClass::BackboneO;
    if (strncasecmp(w, "backC", 5) == 0) return AtomClass::BackboneCB;
    if (strncasecmp(w, "hea", 3) == 0) return AtomClass::Heavy;
    if (strncasecmp(w, "all", 3) == 0) return AtomClass::All;
    if (strncasecmp(w, "trace", 5) == 0) return AtomClass::Trace;
    if (strncasecmp(w, "se", 2) == 0) return AtomClass::Selected;
    return AtomClass::None;
}

}  // namespace

bool IsAtomClassWord(const char* word) { return classOfWord(word) != AtomClass::None; }

namespace {

bool named(const PDBRecord& a, const char* name) { return std::strncmp(a.atomName.c_str(), name, 4) == 0; }

bool takesPart(AtomClass c, const PDBRecord& a) {
    const bool backbone = std::strncmp(a.atomClass.c_str(), "back", 4) == 0;
    switch (c) {
        case AtomClass::Backbone: return backbone && !named(a, " O  ");
        case AtomClass::BackboneO: return backbone || named(a, " O  ");
        case AtomClass::BackboneCB: return backbone || named(a, " CB ");
        case AtomClass::Heavy: return HeavyByTypePrefix(a);
        case AtomClass::All: return true;
        case AtomClass::Trace: return a.selected && named(a, " CA ");
        case AtomClass::Selected: return a.selected != 0;
        case AtomClass::None: return false;
    }
    return false;
}

bool hasAtoms(int model) {
    return model >= 0 && static_cast<size_t>(model) < MODELS.size() && MODELS[model].natoms > 0 &&
           MODELS[model].PDB.size() > static_cast<size_t>(MODELS[model].natoms);
}

// The atoms of the class in the residue ranges of model `moved`, each with
// its counterpart in model `reference`, in the moved model's order; found
// once per call, so that an atom without counterpart is reported once.
// `masses` (when given) receives the mass of each pair's moved atom.
std::vector<CoordinatePair> pairAtoms(int reference, int moved, const char* word, const char* tag, bool reportSelected,
                                      std::vector<double>* masses = nullptr) {
    const AtomClass c = classOfWord(word);
    std::unique_ptr<SelectedCounterparts> selection;
    if (c == AtomClass::Trace || c == AtomClass::Selected)
        selection = std::make_unique<SelectedCounterparts>(reference, moved, tag);
    ModelRecord& m = MODELS[moved];
    ModelRecord& ref = MODELS[reference];
    std::vector<CoordinatePair> pairs;
    for (int k = 1; k <= m.natoms; ++k) {
        const PDBRecord& a = m.PDB[k];
        if (is_allowed('*', a.resNum, moved) != 0 || !takesPart(c, a)) continue;
        const int f = selection ? selection->of(k) : FindSameAtom(reference, moved, k);
        if (f < 1) {
            if (reportSelected && c == AtomClass::Selected)
                std::printf(" **Selected %-s %-s %d **NOT found**\n", a.atomName.c_str(), a.resName.c_str(), a.resNum);
            continue;
        }
        pairs.push_back({ref.PDB[f].xyzWork, a.xyzWork});
        if (masses) masses->push_back(a.mass);
    }
    return pairs;
}

// A shift smaller than this leaves a model where it is: the callers centre
// every model on its backbone first, and a fit over that same backbone
// finds its centres there, up to rounding.
constexpr double kCentredWithin = 1e-4;

bool atOrigin(const Vec3& c) {
    return std::fabs(c.x) < kCentredWithin && std::fabs(c.y) < kCentredWithin && std::fabs(c.z) < kCentredWithin;
}

// The mass-weighted centres of the reference and of the moved atoms paired.
struct PairCentres {
    Vec3 reference, moved;
};

PairCentres centresOf(const std::vector<CoordinatePair>& pairs, const std::vector<double>& masses) {
    std::vector<Vec3> reference, moved;
    for (const CoordinatePair& p : pairs) {
        reference.push_back(PointOf(p.reference));
        moved.push_back(PointOf(p.moved));
    }
    return {WeightedCentre(reference, masses), WeightedCentre(moved, masses)};
}

// R[i][j] = sum of (reference_i - its centre) (moved_j - its centre).
Matrix3 correlationAbout(const std::vector<CoordinatePair>& pairs, const PairCentres& c) {
    const double rc[3] = {c.reference.x, c.reference.y, c.reference.z};
    const double mc[3] = {c.moved.x, c.moved.y, c.moved.z};
    Matrix3 r{};
    for (const CoordinatePair& p : pairs)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r[i][j] += (p.reference[i] - rc[i]) * (p.moved[j] - mc[j]);
    return r;
}

void translateModel(ModelRecord& m, const Vec3& by) {
    const float d[3] = {static_cast<float>(by.x), static_cast<float>(by.y), static_cast<float>(by.z)};
    for (int k = 1; k <= m.natoms; ++k) {
        PDBRecord& a = m.PDB[k];
        for (int i = 0; i < 3; ++i) a.xyz[i] = a.xyzWork[i] = a.xyzWork[i] + d[i];
    }
}

void printMatrix(const char* title, const Matrix3& m) {
    std::printf("%s\n", title);
    for (const auto& row : m) {
        for (double v : row) std::printf("  %13.10f ", v);
        std::printf("\n");
    }
}

void rotateModel(ModelRecord& m, const Matrix3& u) {
    for (int k = 1; k <= m.natoms; ++k) {
        PDBRecord& a = m.PDB[k];
        RotateInPlace(u, a.xyzWork);
        for (int i = 0; i < 3; ++i) a.xyz[i] = a.xyzWork[i];
    }
}

}  // namespace

void optimal_rotate(int reference, int moved, const char* atomClass) {
    const char* word = atomClass ? atomClass : "";
    if (DEBUG >= 2) {
        std::printf("\n > optimal_rotate(): Optimal rotation of %s atoms model %2d over %2d\n", word, moved, reference);
        std::fflush(stdout);
    }
    if (!hasAtoms(moved) || !hasAtoms(reference)) {
        std::printf(" ** optimal_rotate(): No model, ref or comparation ** ");
        if (!hasAtoms(moved)) std::printf(" No atoms for compare mod %2d\n", moved);
        if (!hasAtoms(reference)) std::printf(" No atoms for reference mod %2d\n", reference);
        return;
    }
    std::vector<double> masses;
    const std::vector<CoordinatePair> pairs = pairAtoms(reference, moved, word, "op", true, &masses);
    // The least-squares fit turns the paired atoms about their own centres.
    const PairCentres centres = pairs.empty() ? PairCentres{} : centresOf(pairs, masses);
    const bool centred = atOrigin(centres.reference) && atOrigin(centres.moved);
    const Matrix3 r = centred ? CorrelationMatrix(pairs) : correlationAbout(pairs, centres);
    if (DEBUG >= 3) {
        printMatrix(" > R[i][j] matrix is: ", r);
        printMatrix(" > RTR[i][j] matrix is: ", TransposeTimesSelf(r));
    }
    if (DEBUG >= 2) {
        std::printf(" > optimal_rotate(): Calling LAPACK/EISPACK FORTRAN routines \n");
        std::fflush(stdout);
    }
    const LeastSquaresRotation fit = OptimalRotation(r);
    for (int info : fit.lapackInfo)
        if (info != 0) std::fprintf(stderr, " Illegal %d\n", info);
    if (fit.outcome == LeastSquaresRotation::Outcome::Degenerate) {
        // No rotation is defined about a missing axis: the model stays.
        if (pairs.empty())
            std::printf("  >> optimal_rotate(): no `%s' atom pairs for model %d, avoiding \n", word, moved);
        else
            std::printf("  >> optimal_rotate(): the %zu `%s' atom pairs of model %d lie on a line or in a plane, "
                        "avoiding \n",
                        pairs.size(), word, moved);
        std::fflush(stdout);
        return;
    }
    if (DEBUG >= 2) {
        std::printf(" > optimal_rotate(): Evaluating rotation matrix \n");
        std::fflush(stdout);
        printMatrix(" > Rotation, U[i][j], matrix is: ", fit.rotation);
    }
    if (fit.outcome == LeastSquaresRotation::Outcome::Reflection) {
        std::printf("  >> optimal_rotate(): DET(U) is less than zero for model %d, avoiding \n", moved);
        MODELS[moved].badDetU = 1;
        return;
    }
    MODELS[moved].badDetU = 0;
    if (DEBUG >= 2) std::printf("  > optimal_rotate(): Copying model to temporary space\n");
    if (!centred) translateModel(MODELS[moved], centres.moved * -1.0);
    rotateModel(MODELS[moved], fit.rotation);
    if (!centred) translateModel(MODELS[moved], centres.reference);
}

void CentreOnFittedAtoms(int model, const char* atomClass) {
    if (!hasAtoms(model)) return;
    std::vector<double> masses;
    const std::vector<CoordinatePair> own = pairAtoms(model, model, atomClass, "op", false, &masses);
    if (own.empty()) return;
    const Vec3 centre = centresOf(own, masses).moved;
    if (!atOrigin(centre)) translateModel(MODELS[model], centre * -1.0);
}

float rmsd_coords(int reference, int compared, const char* atomClass) {
    if (!hasAtoms(compared) || !hasAtoms(reference)) {
        std::printf(" ** rmsd_coords() : No model, reference or comparation \n ");
        return kNoRmsd;
    }
    const std::vector<CoordinatePair> pairs = pairAtoms(reference, compared, atomClass, "rm", false);
    tmpRet = static_cast<int>(pairs.size());
    return pairs.empty() ? kNoRmsd : RootMeanSquareDeviation(pairs);
}

}  // namespace quillon
