#include "analysis/expected_noes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <strings.h>
#include <tuple>
#include <unordered_set>

#include "model/gathered_coords.h"
#include "model/models_held.h"
#include "core/neighbour_grid.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/classify.h"
#include "restraints/nef_shift_rows.h"

namespace quillon {

namespace {

constexpr float kShortestExpected = 1.7f;  // Angstrom: closer pairs are bonded, not NOEs
constexpr float kDefaultCutoff = 4.0f;
// The shift of an observable atom named by the library: none, as an atom
// description without a shift holds it (a peak list then shows 999.000, not a
// shift of 0 ppm).
constexpr float kNoShift = 999.0f;

// The records of NoeAt in the list, 1 up to the end record.
int observableResidues() {
    int n = 0;
    while (static_cast<size_t>(n + 1) < NoeAt.size() && NoeAt[n + 1].present) ++n;
    return n;
}

// Appends a name to a residue's observable atoms; false (after one warning
// per residue) when the residue holds all it can.
bool appendObservable(NoeAtRecord& res, const std::string& name, float shift) {
    if (name.size() > 5) {
        std::printf(" ** AssignExpected(): [%3s %s %3d] observable atom name %s longer than 5 characters, left out\n",
                    res.resName.c_str(), res.chain.c_str(), res.resNum, name.c_str());
        return false;
    }
    if (res.nobs >= MAXOBSATOMS) {
        if (res.nobs == MAXOBSATOMS)
            std::printf(" ** AssignExpected(): [%3s %s %3d] more than %d observable atoms, %s and later names left "
                        "out\n",
                        res.resName.c_str(), res.chain.c_str(), res.resNum, MAXOBSATOMS, name.c_str());
        res.nobs = MAXOBSATOMS + 1;  // warned once
        return false;
    }
    res.obsName[res.nobs] = name.c_str();
    res.obsShift[res.nobs] = shift;
    ++res.nobs;
    return true;
}

// A residue whose observable list overflowed counts only the names it holds.
void settleOverflow(NoeAtRecord& res) { res.nobs = std::min(res.nobs, MAXOBSATOMS); }

// ------------------------------------------------------- shift grouping ---

// One rule of the shift grouping: this shift's atom name, the names of the
// next two records of the list (null: any), and what the group becomes.
struct ShiftRule {
    const char* self;
    const char* next;
    const char* secondNext;
    bool secondNextExcluded;  // secondNext names the one atom the second next record must not be
    bool equalValues;         // the two shifts must be equal
    bool threonineOnly;       // the residue must be named exactly THR
    const char* observable;
    int taken;
};

// Isoleucine, leucine and valine: their methyls.
const ShiftRule kMethylRules[] = {
    {"HD11", "HD12", "HD13", false, false, false, "QD1", 3},  {"HD21", "HD22", "HD23", false, false, false, "QD2", 3},
    {"HG11", "HG12", "HG13", false, false, false, "QG1", 3},  {"HG12", "HG13", nullptr, false, false, false, "QG1", 2},
    {"HG22", "HG23", nullptr, false, false, false, "QG2", 2}, {"HG21", "HG22", "HG23", false, false, false, "QG2", 3},
    {"HD1", nullptr, nullptr, false, false, false, "QD1", 1}, {"HD2", nullptr, nullptr, false, false, false, "QD2", 1},
    {"HG1", nullptr, nullptr, false, false, false, "QG1", 1}, {"HG2", nullptr, nullptr, false, false, false, "QG2", 1},
};

// Every other residue: methylene pairs of equal shift, methyls, ring pairs.
const ShiftRule kOtherRules[] = {
    {"HA2", "HA3", nullptr, false, true, false, "QA", 2},  {"HB2", "HB3", nullptr, false, true, false, "QB", 2},
    {"HG2", "HG3", nullptr, false, true, false, "QG", 2},  {"HD2", "HD3", nullptr, false, true, false, "QD", 2},
    {"HE2", "HE3", nullptr, false, true, false, "QE", 2},  {"HB1", "HB2", "HB3", false, false, false, "QB", 3},
    {"HE1", "HE2", "HE3", false, false, false, "QE", 3},   {"HE1", "HE2", "HE3", true, false, false, "QE", 2},
    {"HD1", "HD2", nullptr, false, false, false, "QD", 2}, {"HG21", "HG22", "HG23", false, false, true, "QG2", 3},
};

bool isMethylResidue(const char* name) {
    return strcasecmp(name, "ILE") == 0 || strcasecmp(name, "LEU") == 0 || strcasecmp(name, "VAL") == 0;
}

// Whether record i of CS exists (the list runs from record 0 to its end record).
bool shiftHeld(size_t i) { return i < CS.size() && CS[i].present; }

bool ruleHolds(const ShiftRule& rule, size_t i) {
    const CSRecord& s = CS[i];
    if (std::strcmp(s.atomName, rule.self) != 0) return false;
    if (rule.threonineOnly && std::strcmp(s.resName, "THR") != 0) return false;
    if (rule.next) {
        if (!shiftHeld(i + 1) || std::strcmp(CS[i + 1].atomName, rule.next) != 0) return false;
        if (rule.equalValues && CS[i + 1].value != s.value) return false;
    }
    if (rule.secondNext) {
        const bool same = shiftHeld(i + 2) && std::strcmp(CS[i + 2].atomName, rule.secondNext) == 0;
        if (same == rule.secondNextExcluded) return false;
    }
    return true;
}

// The observable name of the group that begins at record i, and the records it takes.
std::pair<std::string, int> groupAt(size_t i) {
    const CSRecord& s = CS[i];
    if (isMethylResidue(s.resName)) {
        for (const ShiftRule& rule : kMethylRules)
            if (ruleHolds(rule, i)) return {rule.observable, rule.taken};
    } else {
        for (const ShiftRule& rule : kOtherRules)
            if (ruleHolds(rule, i)) return {rule.observable, rule.taken};
    }
    return {s.atomName.c_str(), 1};
}

// --------------------------------------------------------- the pair search ---

// The methods of FindExpectedNoes; the method text names one.
enum class PairMethod { Sum, Average, Centre };

PairMethod methodOf(const std::string& text) {
    if (Contains(text, "sum")) return PairMethod::Sum;
    if (Contains(text, "ave")) return PairMethod::Average;
    if (Contains(text, "cen")) return PairMethod::Centre;
    return PairMethod::Sum;
}

// One observable atom of a residue of NoeAt.
struct Observable {
    int residue = 0, slot = 0;
};

// The atoms an observable atom stands for in model 1.
int atomCount(const Observable& o) { return std::max(0, std::min(NoeAt[o.residue].obsIat[o.slot][0], 6)); }
int atomOf(const Observable& o, int k) { return NoeAt[o.residue].obsIat[o.slot][k]; }

// For each residue i of NoeAt, the residues j (ascending, i itself included)
// of which some observable atom may come close enough to one of i's, in some
// model, to give an expected NOE. Pairs left out are at least the cut-off
// apart in every model, whatever the averaging: the pair search can pass
// them over without changing what it finds.
std::vector<std::vector<int>> residuesInReach(int residues, const std::string& method, float cutoff,
                                              const std::vector<int>& models) {
    std::map<int, std::vector<Observable>> byAtom;  // atom -> the observable atoms holding it
    int most = 1;
    for (int i = 1; i <= residues; ++i)
        for (int a = 0; a < NoeAt[i].nobs; ++a) {
            const Observable o{i, a};
            most = std::max(most, atomCount(o));
            for (int k = 1; k <= atomCount(o); ++k) byAtom[atomOf(o, k)].push_back(o);
        }
    std::vector<int> atoms;
    std::vector<std::vector<Observable>> owners;
    for (auto& entry : byAtom) {
        atoms.push_back(entry.first);
        owners.push_back(std::move(entry.second));
    }
    const double widest = ExpectedNoeSearchRadius(method, cutoff, most, most);
    double reach2[7][7];  // squared radius by the proton counts of the two observable atoms
    for (int na = 0; na <= 6; ++na)
        for (int nb = 0; nb <= 6; ++nb) {
            const double r = ExpectedNoeSearchRadius(method, cutoff, na, nb);
            reach2[na][nb] = r * r * (1 + 1e-6);
        }
    std::vector<std::unordered_set<int>> near(residues + 1);
    for (int m : models) {
        std::vector<int> held, heldAt;  // the atoms the model has, and their places in `atoms`
        for (size_t k = 0; k < atoms.size(); ++k)
            if (atoms[k] >= 1 && atoms[k] <= MODELS[m].natoms) {
                held.push_back(atoms[k]);
                heldAt.push_back(static_cast<int>(k));
            }
        const NeighbourGrid grid(GatherCoordinates(m, held), widest);
        for (const NearPair& p : grid.PairsWithin(widest))
            for (const Observable& a : owners[heldAt[p.i]])
                for (const Observable& b : owners[heldAt[p.j]]) {
                    if (p.d2 > reach2[atomCount(a)][atomCount(b)]) continue;
                    near[a.residue].insert(b.residue);
                    near[b.residue].insert(a.residue);
                }
    }
    std::vector<std::vector<int>> reach(residues + 1);
    for (int i = 1; i <= residues; ++i) {
        reach[i].assign(near[i].begin(), near[i].end());
        std::sort(reach[i].begin(), reach[i].end());
    }
    return reach;
}

// The atom pairs that have contributed to a distance, each in the
// orientation it was first used in.
class UsedPairs {
public:
    explicit UsedPairs(int atoms) : stride_(static_cast<unsigned long long>(atoms) + 1) {}
    bool reverseUsed(int p, int q) const { return used_.count(key(q, p)) > 0; }
    void use(int p, int q) { used_.insert(key(p, q)); }

private:
    unsigned long long key(int p, int q) const {
        return static_cast<unsigned long long>(p) * stride_ + static_cast<unsigned long long>(q);
    }
    unsigned long long stride_;
    std::unordered_set<unsigned long long> used_;
};

// The proton pairs that measure two observable atoms: every pair of their
// atoms but a shared atom and a pair used before the other way round. The
// pairs are settled once: every model measures the same ones.
struct ProtonPair {
    int p, q;  // atoms
    int k, l;  // their places in the two observable atoms
};

std::vector<ProtonPair> measuredPairs(const Observable& a, const Observable& b, UsedPairs& used) {
    std::vector<ProtonPair> pairs;
    for (int k = 1; k <= atomCount(a); ++k)
        for (int l = 1; l <= atomCount(b); ++l) {
            const int p = atomOf(a, k), q = atomOf(b, l);
            if (p == q || used.reverseUsed(p, q)) continue;
            used.use(p, q);
            pairs.push_back({p, q, k, l});
        }
    return pairs;
}

// Whether the model holds both atoms of a pair; says which it lacks.
bool pairInModel(const Observable& a, const Observable& b, const ProtonPair& pair, const ModelRecord& model) {
    if (pair.p < 1 || pair.p > model.natoms) {
        std::printf(" ** err in IAT1 %6d %6d %d \n", a.slot, pair.k, pair.p);
        return false;
    }
    if (pair.q < 1 || pair.q > model.natoms) {
        std::printf(" ** err in IAT2 %6d %6d %d \n", b.slot, pair.l, pair.q);
        return false;
    }
    return true;
}

// The distance of two observable atoms averaged over the models (not finite
// when some model has no pair to measure).
double averagedDistance(const Observable& a, const Observable& b, PairMethod method, UsedPairs& used,
                        const std::vector<int>& models) {
    const std::vector<ProtonPair> pairs = measuredPairs(a, b, used);
    double total = 0;
    for (int m : models) {
        const ModelRecord& model = MODELS[m];
        double s = 0;
        int n = 0;
        for (const ProtonPair& pair : pairs) {
            if (!pairInModel(a, b, pair, model)) continue;
            const Vec3 d = PointOf(model.PDB[pair.p].xyz) - PointOf(model.PDB[pair.q].xyz);
            const double d2 = Dot(d, d);
            s += method == PairMethod::Centre ? std::sqrt(d2) : 1.0 / (d2 * d2 * d2);
            ++n;
        }
        switch (method) {
            case PairMethod::Sum: total += std::pow(s, -1.0 / 6.0); break;
            case PairMethod::Average: total += std::pow(s / n, -1.0 / 6.0); break;
            case PairMethod::Centre: total += s / n; break;
        }
    }
    return total / static_cast<double>(models.size());
}

void describeSide(AtomDesc& d, const NoeAtRecord& res, int slot) {
    d.chain = res.chain;
    d.chainNumber = res.chainNumber;
    d.resNum = res.resNum;
    d.insertion = res.insertion;
    d.resNumRead = res.resNumRead;
    d.resName = res.resName;
    d.atomName = res.obsName[slot];
    d.atomName2 = res.obsName[slot];
    d.shift = res.obsShift[slot];
    d.firstOccurrence = 1;
    d.present = true;
}

void appendExpected(const Observable& a, const Observable& b, double d) {
    NoeRecord& r = AppendRecord(ExpNOE, countnoexpected);
    r.present = true;
    r.number = ++countnoexpected;
    r.star.clear();
    describeSide(r.atom1[0], NoeAt[a.residue], a.slot);
    describeSide(r.atom2[0], NoeAt[b.residue], b.slot);
    r.target = r.upper = r.targetMinusLower = static_cast<float>(d);
    r.lower = r.upperMinusTarget = 0;
    r.annotation = " **expected " + std::string(19, ' ');
    r.savedAnnotation = r.annotation;
    SetNoeOrden(r);
    iatNoe(r, 1);
}

}  // namespace

void PrepareObservableTable() {
    const int residues = IsThereAModel() ? MODELS[1].nres : 0;
    NoeAt.assign(residues + 2, NoeAtRecord());
    for (int k = 1; k <= residues && k < static_cast<int>(MODELS[1].DIH.size()); ++k) {
        const DihedralRecord& res = MODELS[1].DIH[k];
        NoeAtRecord& rec = NoeAt[k];
        rec.present = true;
        rec.resOrder = res.resOrder;
        rec.resNum = res.resNum;
        rec.insertion = res.insertion;
        rec.resNumRead = res.resNumRead;
        rec.resName = res.resName;
        rec.chain = res.chain;
        rec.chainNumber = res.chainNumber;
    }
}

void AssignExpectedNoeAtoms(const std::vector<ObservableLine>& lines) {
    for (int i = 1; i <= observableResidues(); ++i) {
        NoeAtRecord& res = NoeAt[i];
        res.nobs = 0;
        for (const ObservableLine& line : lines) {
            if (!Contains(res.resName.c_str(), line.residueType)) continue;
            if (DEBUG == -1) std::printf("\n %-4s", line.residueType.c_str());
            for (const std::string& name : line.names) {
                if (DEBUG == -1) std::printf("%-5s", name.c_str());
                appendObservable(res, name, kNoShift);
            }
        }
        settleOverflow(res);
    }
}

void AssignExpectedNoeAtomsShift() {
    if (cshiftcount == 0) {
        std::printf(" *Warning* *NO* chemical shifts read \n");
        return;
    }
    const int residues = static_cast<int>(NoeAt.size()) - 2;
    for (int k = 0; k <= residues; ++k) {
        NoeAt[k].present = true;
        NoeAt[k].nobs = 0;
    }
    NoeAt[residues + 1].present = false;
    // A shift names its residue by chain, number, insertion code and name.
    std::map<std::pair<ResidueKey, std::string>, int> residueOf;
    for (int k = residues; k >= 1; --k) residueOf[{ResidueKeyOf(NoeAt[k]), NoeAt[k].resName.c_str()}] = k;
    int last = 0;
    size_t i = 0;
    while (shiftHeld(i)) {
        if (CS[i].atomName[0] != 'H') {
            while (shiftHeld(i) && CS[i].atomName[0] != 'H') ++i;
            if (!shiftHeld(i)) std::printf("  ** no more H's \n");
            continue;
        }
        const CSRecord& s = CS[i];
        auto found = residueOf.find({s.residueKey(), s.resName.c_str()});
        if (found == residueOf.end()) {
            ++i;
            continue;
        }
        const int k = found->second;
        const auto [name, taken] = groupAt(i);
        NoeAtRecord& res = NoeAt[k];
        if (appendObservable(res, name, s.value)) {
            last = k;
            if (DEBUG > 0)
                std::printf("     -- res %3d/%-3d  Shift# %4d   [%-3s %s %3s %-4s]%7.3f  assigned to  %3d [%-3s %s %3s "
                            "%-4s]%7.3f \n",
                            k, residues, s.shiftNumber, s.resName.c_str(), s.chain.c_str(), s.numberText().c_str(),
                            s.atomName.c_str(), s.value, res.resOrder, res.resName.c_str(), res.chain.c_str(),
                            res.numberText().c_str(), name.c_str(), res.obsShift[res.nobs - 1]);
        }
        i += taken;
    }
    for (int k = 1; k <= residues; ++k) settleOverflow(NoeAt[k]);
    for (int k = last + 1; k <= residues + 1; ++k) NoeAt[k].present = false;
}

float ExpectedNoeCutoff(float asked) { return asked <= 1.0f || asked > 10.0f ? kDefaultCutoff : asked; }

double ExpectedNoeSearchRadius(const std::string& method, float cutoff, int na, int nb) {
    if (methodOf(method) != PairMethod::Sum) return cutoff;
    return cutoff * std::pow(static_cast<double>(std::max(na, 1)) * std::max(nb, 1), 1.0 / 6.0);
}

float FindExpectedNoes(const std::string& method, float asked) {
    const float cutoff = ExpectedNoeCutoff(asked);
    const PairMethod how = methodOf(method);
    countnoexpected = 0;
    if (ExpNOE.size() < 3) ExpNOE.resize(3);
    ExpNOE[1] = NoeRecord();
    const int residues = observableResidues();
    const std::vector<int> models = IsThereAModel() ? ModelsMeasured("EXPECT") : std::vector<int>();
    if (!models.empty()) {
        UsedPairs used(MODELS[1].natoms);
        const std::vector<std::vector<int>> reach = residuesInReach(residues, method, cutoff, models);
        for (int i = 1; i <= residues; ++i)
            for (int j : reach[i]) {
                const NoeAtRecord &ri = NoeAt[i], &rj = NoeAt[j];
                // Residues of one name in two chains (a homodimer's) are
                // alike too: their same atom is never paired.
                const bool sameResidue = ri.sameNumberAs(rj) && ri.resName == rj.resName;
                for (int a = 0; a < ri.nobs; ++a)
                    for (int b = 0; b < rj.nobs; ++b) {
                        if (sameResidue && ri.obsName[a] == rj.obsName[b]) continue;
                        const double d = averagedDistance({i, a}, {j, b}, how, used, models);
                        if (std::isfinite(d) && d >= kShortestExpected && d < cutoff) appendExpected({i, a}, {j, b}, d);
                    }
            }
    }
    ExpectedTrue = 1;
    ExpNOE.resize(countnoexpected + 2);
    ExpNOE[countnoexpected + 1].present = false;
    if (countnoexpected > 0) AssignRestraints(ExpNOE);
    return cutoff;
}

}  // namespace quillon
