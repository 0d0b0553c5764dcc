#include "structure/superposition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "model/atom_classes.h"
#include "model/residues.h"
#include "core/coordinate_math.h"
#include "model/geometry.h"
#include "model/models_held.h"
#include "model/resolve.h"
#include "model/selections.h"
#include "model/state.h"
#include "core/text.h"
#include "core/words.h"
#include "structure/model_info.h"

namespace quillon {

namespace {

enum class AtomClass { Backbone, BackboneO, BackboneCB, Heavy, All, Trace, Selected, None };

// The words of the classes, in the order of AtomClass.
const char* const kClassWords[] = {"backbone", "backO", "backCB", "heavy", "all", "trace", "selected"};

AtomClass classOfWord(const char* word) {
    const char* named = AtomClassNamed(word ? word : "");
    for (size_t k = 0; named && k < std::size(kClassWords); ++k)
        if (named == kClassWords[k]) return static_cast<AtomClass>(k);
    return AtomClass::None;
}

}  // namespace

const char* AtomClassNamed(const std::string& word) {
    return WordNamed(word, {kClassWords[0], kClassWords[1], kClassWords[2], kClassWords[3], kClassWords[4],
                            kClassWords[5], kClassWords[6]});
}

bool IsAtomClassWord(const char* word) { return classOfWord(word) != AtomClass::None; }

bool PairsByName(const char* word) {
    const AtomClass c = classOfWord(word);
    return c != AtomClass::None && c != AtomClass::Trace && c != AtomClass::Selected;
}

namespace {

bool named(const PDBRecord& a, const char (&name)[5]) { return a.atomName.startsWithFour(name); }

bool takesPart(AtomClass c, const PDBRecord& a) {
    const bool backbone = a.atomClass.startsWithFour("back");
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

// The counterparts of the class's atoms in the residue ranges of model
// `moved`, in the moved model's order; found once per call, so that an atom
// without counterpart is reported once.
std::vector<MatchedAtomPair> matchIndices(int reference, int moved, AtomClass c, const char* tag, bool reportSelected) {
    std::unique_ptr<SelectedCounterparts> selection;
    if (c == AtomClass::Trace || c == AtomClass::Selected)
        selection = std::make_unique<SelectedCounterparts>(reference, moved, tag, SelectedInRanges::Only);
    const ModelRecord& m = MODELS[moved];
    std::vector<MatchedAtomPair> pairs;
    for (int k = 1; k <= m.natoms; ++k) {
        const PDBRecord& a = m.PDB[k];
        if (!InResidueRanges(a, moved) || !takesPart(c, a)) continue;
        const int f = selection ? selection->of(k) : FindSameAtom(reference, moved, k);
        if (f < 1) {
            if (reportSelected && c == AtomClass::Selected)
                std::printf(" **Selected %-s %-s %d **NOT found**\n", a.atomName.c_str(), a.resName.c_str(), a.resNum);
            continue;
        }
        pairs.push_back({f, k});
    }
    return pairs;
}

// The coordinates of the paired atoms, `xyz(model, atom)` giving an atom's;
// `masses` (when given) receives the mass of each pair's moved atom.
template <typename Xyz, typename Mass>
std::vector<CoordinatePair> gatherPairs(int reference, int moved, const std::vector<MatchedAtomPair>& indices, Xyz xyz,
                                        Mass mass, std::vector<double>* masses) {
    std::vector<CoordinatePair> pairs;
    pairs.reserve(indices.size());
    if (masses) masses->reserve(indices.size());
    for (const MatchedAtomPair& p : indices) {
        pairs.push_back({xyz(reference, p.reference), xyz(moved, p.moved)});
        if (masses) masses->push_back(mass(moved, p.moved));
    }
    return pairs;
}

// The working coordinates of the paired atoms, read from the atom records.
std::vector<CoordinatePair> coordinatesOf(int reference, int moved, const std::vector<MatchedAtomPair>& indices,
                                          std::vector<double>* masses = nullptr) {
    return gatherPairs(
        reference, moved, indices, [](int model, int atom) { return MODELS[model].PDB[atom].xyzWork; },
        [](int model, int atom) { return static_cast<double>(MODELS[model].PDB[atom].mass); }, masses);
}

std::vector<CoordinatePair> pairAtoms(int reference, int moved, const char* word, const char* tag, bool reportSelected,
                                      std::vector<double>* masses = nullptr) {
    return coordinatesOf(reference, moved, matchIndices(reference, moved, classOfWord(word), tag, reportSelected),
                         masses);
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
    WeightedSum reference, moved;
    for (size_t i = 0; i < pairs.size() && i < masses.size(); ++i) {
        reference.add(PointOf(pairs[i].reference), masses[i]);
        moved.add(PointOf(pairs[i].moved), masses[i]);
    }
    return {reference.centre(), moved.centre()};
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

std::array<float, 3> singlePrecision(const Vec3& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

void translateModel(ModelRecord& m, const Vec3& by) {
    const std::array<float, 3> d = singlePrecision(by);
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

// The least-squares fit of paired atoms: the rotation about the centres of
// the paired atoms, and those centres.
struct PairFit {
    PairCentres centres;
    bool centred = false;  // both centres at the origin: the fit needs no shift
    LeastSquaresRotation fit;
};

PairFit fitPairs(const std::vector<CoordinatePair>& pairs, const std::vector<double>& masses) {
    PairFit f;
    // The least-squares fit turns the paired atoms about their own centres.
    f.centres = pairs.empty() ? PairCentres{} : centresOf(pairs, masses);
    f.centred = atOrigin(f.centres.reference) && atOrigin(f.centres.moved);
    const Matrix3 r = f.centred ? CorrelationMatrix(pairs) : correlationAbout(pairs, f.centres);
    if (DEBUG >= 3) {
        printMatrix(" > R[i][j] matrix is: ", r);
        printMatrix(" > RTR[i][j] matrix is: ", TransposeTimesSelf(r));
    }
    if (DEBUG >= 2) {
        std::printf(" > optimal_rotate(): Calling LAPACK/EISPACK FORTRAN routines \n");
        std::fflush(stdout);
    }
    f.fit = OptimalRotation(r);
    for (int info : f.fit.lapackInfo)
        if (info != 0) std::fprintf(stderr, " Illegal %d\n", info);
    return f;
}

// Says why a fit leaves the model where it is; false for a fit that turns it.
bool refused(const PairFit& f, size_t pairs, const char* word, int moved) {
    if (!f.fit.turns()) {
        // No rotation is defined about a missing axis: the model stays.
        if (pairs == 0) std::printf("  >> optimal_rotate(): no `%s' atom pairs for model %d, avoiding \n", word, moved);
        else
            std::printf("  >> optimal_rotate(): the %zu `%s' atom pairs of model %d lie on a line, avoiding \n", pairs,
                        word, moved);
        std::fflush(stdout);
        return true;
    }
    if (DEBUG >= 2) {
        std::printf(" > optimal_rotate(): Evaluating rotation matrix \n");
        std::fflush(stdout);
        printMatrix(" > Rotation, U[i][j], matrix is: ", f.fit.rotation);
    }
    // A mirror would fit better: the model is turned by the best rotation
    // all the same (a mirror image is no superposition), and marked.
    if (DEBUG >= 1 && f.fit.outcome == LeastSquaresRotation::Outcome::Reflection)
        std::printf("  >> optimal_rotate(): DET(U) is less than zero for model %d: turned by the best rotation \n",
                    moved);
    return false;
}

// Moved atoms' working coordinates as the fit leaves them, in the
// arithmetic of translateModel and rotateModel.
SingleRigidMove appliedFit(const PairFit& f) {
    return SingleRigidMove(f.centred, f.centres.moved * -1.0, f.centres.reference, f.fit.rotation);
}

}  // namespace

namespace {

// Every atom of the model moved by the fit in one pass over its records.
void moveModel(ModelRecord& m, const SingleRigidMove& fit) {
    for (int k = 1; k <= m.natoms; ++k) {
        PDBRecord& a = m.PDB[k];
        fit.apply(a.xyzWork);
        for (int i = 0; i < 3; ++i) a.xyz[i] = a.xyzWork[i];
    }
}

// optimal_rotate's fit once its atoms are paired: the move that turns the
// moved model onto the reference, none when the fit is refused (the model
// is to stay where it is).
std::optional<SingleRigidMove> fitOf(int moved, const std::vector<CoordinatePair>& pairs,
                                     const std::vector<double>& masses, const char* word) {
    const PairFit f = fitPairs(pairs, masses);
    if (refused(f, pairs.size(), word, moved)) return std::nullopt;
    MODELS[moved].badDetU = f.fit.outcome == LeastSquaresRotation::Outcome::Reflection;
    if (DEBUG >= 2) std::printf("  > optimal_rotate(): Copying model to temporary space\n");
    return appliedFit(f);
}

// The fit, the model moved by it (true) or left where it is.
bool fitModel(int moved, const std::vector<CoordinatePair>& pairs, const std::vector<double>& masses,
              const char* word) {
    const std::optional<SingleRigidMove> move = fitOf(moved, pairs, masses, word);
    if (move) moveModel(MODELS[moved], *move);
    return move.has_value();
}

// False, after its lines, when either model has no atoms.
bool bothHaveAtoms(int reference, int moved, const char* word) {
    if (DEBUG >= 2) {
        std::printf("\n > optimal_rotate(): Optimal rotation of %s atoms model %2d over %2d\n", word, moved, reference);
        std::fflush(stdout);
    }
    if (hasAtoms(moved) && hasAtoms(reference)) return true;
    std::printf(" ** optimal_rotate(): No model, ref or comparation ** ");
    if (!hasAtoms(moved)) std::printf(" No atoms for compare mod %2d\n", moved);
    if (!hasAtoms(reference)) std::printf(" No atoms for reference mod %2d\n", reference);
    return false;
}

}  // namespace

void optimal_rotate(int reference, int moved, const char* atomClass) {
    const char* word = atomClass ? atomClass : "";
    if (!bothHaveAtoms(reference, moved, word)) return;
    std::vector<double> masses;
    const std::vector<CoordinatePair> pairs = pairAtoms(reference, moved, word, "op", true, &masses);
    fitModel(moved, pairs, masses, word);
}

bool FitPairedAtoms(int reference, int moved, const std::vector<MatchedAtomPair>& pairs, const char* atomClass) {
    const char* word = atomClass ? atomClass : "";
    if (!bothHaveAtoms(reference, moved, word)) return false;
    std::vector<double> masses;
    return fitModel(moved, coordinatesOf(reference, moved, pairs, &masses), masses, word);
}

bool FitPairedAtomsOnCentre(int reference, int moved, const std::vector<MatchedAtomPair>& pairs, const char* atomClass,
                            int mode, const MeasuredCentre& centre) {
    const char* word = atomClass ? atomClass : "";
    if (!bothHaveAtoms(reference, moved, word)) {
        SettleOnCentre(moved, mode, centre);
        return false;
    }
    // The moved atoms paired where the settling will put them: less the
    // centre stored in the model, in its arithmetic.
    const ModelRecord& m = MODELS[moved];
    std::vector<std::array<float, 3>> settled(pairs.size());
    std::vector<CoordinatePair> coordinates(pairs.size());
    std::vector<double> masses(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        const PDBRecord& a = m.PDB[pairs[i].moved];
        for (int k = 0; k < 3; ++k) settled[i][k] = a.xyz[k] - m.center[k];
        coordinates[i] = {MODELS[reference].PDB[pairs[i].reference].xyzWork, settled[i].data()};
        masses[i] = a.mass;
    }
    const std::optional<SingleRigidMove> move = fitOf(moved, coordinates, masses, word);
    SettleOnCentre(moved, mode, centre, move ? &*move : nullptr);
    return move.has_value();
}

std::vector<MatchedAtomPair> MatchedAtoms(int reference, int moved, const char* atomClass) {
    if (!hasAtoms(moved) || !hasAtoms(reference)) return {};
    return matchIndices(reference, moved, classOfWord(atomClass), "rm", false);
}

EnsembleSnapshot::EnsembleSnapshot() : xyz_(std::max(total_models, 0) + 1), mass_(std::max(total_models, 0) + 1) {
    for (int m : ModelsWithAtoms()) {
        if (!hasAtoms(m)) continue;
        const ModelRecord& model = MODELS[m];
        xyz_[m].resize(model.natoms + 1);
        mass_[m].resize(model.natoms + 1);
        for (int k = 1; k <= model.natoms; ++k) {
            std::copy(model.PDB[k].xyzWork, model.PDB[k].xyzWork + 3, xyz_[m][k].begin());
            mass_[m][k] = model.PDB[k].mass;
        }
    }
}

void EnsembleSnapshot::placeOnCentre(int model, double x, double y, double z) {
    if (model < 1 || static_cast<size_t>(model) >= xyz_.size() || xyz_[model].empty()) return;
    const ModelRecord& m = MODELS[model];
    const float centre[3] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    for (size_t k = 1; k < xyz_[model].size(); ++k)
        for (int c = 0; c < 3; ++c) xyz_[model][k][c] = m.PDB[k].xyz[c] - centre[c];
}

float FittedRmsd(const EnsembleSnapshot& models, int reference, int moved, const std::vector<MatchedAtomPair>& pairs,
                 const char* atomClass) {
    if (pairs.empty()) return kNoRmsd;
    std::vector<double> masses;
    std::vector<CoordinatePair> coordinates = gatherPairs(
        reference, moved, pairs, [&](int model, int atom) { return models.xyz(model, atom); },
        [&](int model, int atom) { return models.mass(model, atom); }, &masses);
    const PairFit f = fitPairs(coordinates, masses);
    if (refused(f, coordinates.size(), atomClass, moved)) return RootMeanSquareDeviation(coordinates);
    const SingleRigidMove fit = appliedFit(f);
    std::vector<std::array<float, 3>> fitted(coordinates.size());
    for (size_t k = 0; k < coordinates.size(); ++k) {
        std::copy(coordinates[k].moved, coordinates[k].moved + 3, fitted[k].begin());
        fit.apply(fitted[k].data());
        coordinates[k].moved = fitted[k].data();
    }
    return RootMeanSquareDeviation(coordinates);
}

void CentreOnFittedAtoms(int model, const char* atomClass) {
    if (!hasAtoms(model)) return;
    std::vector<double> masses;
    const std::vector<CoordinatePair> own = pairAtoms(model, model, atomClass, "op", false, &masses);
    if (own.empty()) return;
    const Vec3 centre = centresOf(own, masses).moved;
    if (!atOrigin(centre)) translateModel(MODELS[model], centre * -1.0);
}

namespace {

// Chain, residue number and insertion code, and the five name columns: what
// FindSameAtom pairs by.
std::string pairingKey(const PDBRecord& a) {
    std::string key = a.chain.c_str();
    key += '|';
    key += a.numberText();
    key += '|';
    const char* name = a.atomName.c_str();
    for (int i = 0; i < 5; ++i) key += *name ? *name++ : ' ';
    return key;
}

// Equal bytes of what pairingKey reads give equal keys.
bool sameKeyFields(const PDBRecord& a, const PDBRecord& b) {
    return ResidueKeyOf(a) == ResidueKeyOf(b) && SameBytes(a.chain, b.chain) && SameBytes(a.atomName, b.atomName);
}

// Beside equal keys (which hold the residue and the name), equal fields of
// what takesPart reads: both atoms take part in a class, or neither does.
bool sameClassFields(const PDBRecord& a, const PDBRecord& b) {
    return a.atomClass == b.atomClass && a.atomType == b.atomType && a.selected == b.selected;
}

}  // namespace

EnsembleMatch::EnsembleMatch(const char* atomClass, Keying keying)
    : atomClass_(atomClass ? atomClass : ""),
      members_(std::max(total_models, 0) + 1),
      atomOfKey_(std::max(total_models, 0) + 1),
      membersHeldBy_(std::max(total_models, 0) + 1),
      atomOfKeyHeldBy_(std::max(total_models, 0) + 1) {
    for (size_t m = 0; m < membersHeldBy_.size(); ++m) membersHeldBy_[m] = atomOfKeyHeldBy_[m] = static_cast<int>(m);
    if (keying == Keying::EveryModel)
        for (int m : ModelsWithAtoms()) add(m);
}

// Apart from add's loop, which keeps its tables in registers: most atoms
// take the key of the atom in their place in the model before.
[[gnu::noinline]] int EnsembleMatch::keyOf(const PDBRecord& a) {
    return keys_.emplace(pairingKey(a), static_cast<int>(keys_.size())).first->second;
}

void EnsembleMatch::add(int m) {
    if (m < 1 || static_cast<size_t>(m) >= members_.size() || !hasAtoms(m)) return;
    const AtomClass c = classOfWord(atomClass_.c_str());
    const ModelRecord& model = MODELS[m];
    const ModelRecord* before = before_ > 0 ? &MODELS[before_] : nullptr;
    // Every atom keyed as the one in its place in the model before, and no
    // atom more or less: the first atom of each key is the same.
    bool keyedAsBefore = before && static_cast<size_t>(model.natoms) + 1 == keysBefore_.size();
    keysNow_.resize(static_cast<size_t>(model.natoms) + 1);
    memberNow_.assign(static_cast<size_t>(model.natoms) + 1, 0);
    membersNow_.clear();
    // is_allowed sets the default residue range up when first asked, for
    // the model it is asked about: asked so here, as about the first atom
    // of the first model, it may then be asked only about the atoms of
    // the class.
    if (!before) is_allowed(ResidueKeyOf(model.PDB[1]), m);
    // The tables in locals: the stores of a byte could otherwise alias
    // them, read again for every atom.
    const PDBRecord* atoms = model.PDB.data();
    const PDBRecord* atomsBefore = before ? before->PDB.data() : nullptr;
    const int atomsKeyedBefore = before ? static_cast<int>(keysBefore_.size()) - 1 : 0;
    const int* keyBefore = keysBefore_.data();
    const char* memberBefore = memberBefore_.data();
    int* key = keysNow_.data();
    char* member = memberNow_.data();
    for (int k = 1; k <= model.natoms; ++k) {
        const PDBRecord& a = atoms[k];
        const bool asBefore = k <= atomsKeyedBefore && sameKeyFields(atomsBefore[k], a);
        keyedAsBefore = keyedAsBefore && asBefore;
        key[k] = asBefore ? keyBefore[k] : keyOf(a);
        // The atom in its place in the model before answers for an atom of
        // the same residue, name and class: the ranges take residues.
        member[k] = asBefore && sameClassFields(atomsBefore[k], a) ? memberBefore[k]
                                                                   : takesPart(c, a) && InResidueRanges(a, m);
        if (member[k]) membersNow_.push_back({k, key[k]});
    }
    if (keyedAsBefore) {
        atomOfKeyHeldBy_[m] = atomOfKeyHeldBy_[before_];
    } else {
        std::vector<int>& atomOf = atomOfKey_[m];
        atomOf.assign(keys_.size(), -1);
        for (int k = model.natoms; k >= 1; --k)
            atomOf[keysNow_[k]] = k;  // the first of a name, as FindSameAtom takes it
    }
    const bool sameMembers = before && membersOf(before_) == membersNow_;
    if (sameMembers) membersHeldBy_[m] = membersHeldBy_[before_];
    else
        members_[m] = membersNow_;
    before_ = m;
    keysBefore_.swap(keysNow_);
    memberBefore_.swap(memberNow_);
}

std::vector<MatchedAtomPair> EnsembleMatch::pairs(int reference, int moved) const {
    std::vector<MatchedAtomPair> found;
    if (reference < 1 || moved < 1 || static_cast<size_t>(std::max(reference, moved)) >= members_.size() ||
        !hasAtoms(reference) || !hasAtoms(moved))
        return found;
    const std::vector<int>& atomOf = atomOfKeyOf(reference);
    const std::vector<Member>& members = membersOf(moved);
    found.reserve(members.size());
    for (const Member& member : members) {
        int f = reference == moved                                ? member.atom
                : static_cast<size_t>(member.key) < atomOf.size() ? atomOf[member.key]
                                                                  : -1;
        // FindSameAtom reports an atom without counterpart.
        if (f < 1) f = FindSameAtom(reference, moved, member.atom);
        if (f > 0) found.push_back({f, member.atom});
    }
    return found;
}

namespace {

// False, after a line, when either model has no atoms to measure.
bool bothMeasurable(int reference, int compared) {
    if (hasAtoms(compared) && hasAtoms(reference)) return true;
    std::printf(" ** rmsd_coords() : No model, reference or comparation \n ");
    return false;
}

}  // namespace

float rmsd_coords(int reference, int compared, const char* atomClass) {
    if (!bothMeasurable(reference, compared)) return kNoRmsd;
    const std::vector<CoordinatePair> pairs = pairAtoms(reference, compared, atomClass, "rm", false);
    return pairs.empty() ? kNoRmsd : RootMeanSquareDeviation(pairs);
}

bool RangesHoldAtoms(const char* tag, int model, const char* atomClass) {
    if (rmsd_coords(model, model, atomClass) >= 0) return true;
    std::printf("  > %s: ** no %s atom in res. %s of model %d: nothing measured\n", tag, atomClass,
                ResidueRangesText(false).c_str(), model);
    return false;
}

namespace {

// An atom of a molecule that the heavy-atom class does not take: not a
// hydrogen, and no pseudo-atom, lone pair or tensor axis, which stand for
// no atom. The class takes the heavy atoms of ATOM records and of amino
// acids; a modified nucleotide, a ligand, an ion or a water given as HETATM
// is left out.
bool heavyAtomLeftOut(const PDBRecord& a) {
    if (HeavyByTypePrefix(a) || HydrogenType(a)) return false;
    for (const char* standsForNone : {"pseudoatm", "lone_pair", "RDC_axis"})
        if (a.atomType == standsForNone) return false;
    return true;
}

// The residues named in a line of their own: the first ten, then how many more.
constexpr int kResiduesNamed = 10;

}  // namespace

std::string ResiduesLeftOutOfFit(int model, const char* atomClass, bool withinRanges) {
    if (classOfWord(atomClass) != AtomClass::Heavy || !hasAtoms(model)) return "";
    const ModelRecord& m = MODELS[model];
    std::string names;
    int residues = 0, lastResidue = 0;
    for (int k = 1; k <= m.natoms; ++k) {
        const PDBRecord& a = m.PDB[k];
        if (a.resIndex == lastResidue || !heavyAtomLeftOut(a) || (withinRanges && !InResidueRanges(a, model))) continue;
        lastResidue = a.resIndex;
        if (++residues <= kResiduesNamed)
            AppendFormatted(names, "%s%s:%d %s", residues > 1 ? ", " : "", a.chain.c_str(), a.resNum,
                            Trimmed(a.resName.c_str()).c_str());
    }
    if (residues == 0) return "";
    if (residues > kResiduesNamed) AppendFormatted(names, " and %d more", residues - kResiduesNamed);
    return Formatted("the heavy atoms of %d residue%s given as HETATM records of no amino acid are left out: %s",
                     residues, residues == 1 ? "" : "s", names.c_str());
}

void SayResiduesLeftOutOfFit(const char* tag, int model, const char* atomClass, bool withinRanges) {
    const std::string text = ResiduesLeftOutOfFit(model, atomClass, withinRanges);
    if (!text.empty()) std::printf("  > %s: *WARN* %s\n", tag, text.c_str());
}

float PairedRmsd(int reference, int compared, const std::vector<MatchedAtomPair>& pairs) {
    if (!bothMeasurable(reference, compared)) return kNoRmsd;
    const std::vector<CoordinatePair> coordinates = coordinatesOf(reference, compared, pairs);
    return coordinates.empty() ? kNoRmsd : RootMeanSquareDeviation(coordinates);
}

float CurrentRmsd(const EnsembleSnapshot& models, const EnsembleMatch& match, int reference, int compared) {
    if (!bothMeasurable(reference, compared)) return kNoRmsd;
    const std::vector<CoordinatePair> pairs = gatherPairs(
        reference, compared, match.pairs(reference, compared),
        [&](int model, int atom) { return models.xyz(model, atom); }, [](int, int) { return 0.0; }, nullptr);
    return pairs.empty() ? kNoRmsd : RootMeanSquareDeviation(pairs);
}

}  // namespace quillon
