#include "structure/superposition.h"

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
std::vector<CoordinatePair> pairAtoms(int reference, int moved, const char* word, const char* tag,
                                      bool reportSelected) {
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
    }
    return pairs;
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
    const std::vector<CoordinatePair> pairs = pairAtoms(reference, moved, word, "op", true);
    const Matrix3 r = CorrelationMatrix(pairs);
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
    rotateModel(MODELS[moved], fit.rotation);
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
