/*
 * Measures distances between atoms of the held models and prints their counts and averages.
 * ForEachAtomPair resolves the model range, checks both specifications once, then builds a
 * ModelPairs per usable model that hands each selected pair within the cut-off to a visitor.
 * any_distance tallies those pairs into a DistanceTally and prints pair lines, a summary or a
 * count line. The backbone reports measure only backbone protons. CalibrationCounts gathers pairs
 * once at its widest cut-off and tallies them under every cut-off.
 */
#include "structure/atom_distances.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <strings.h>

#include "core/coordinate_math.h"
#include "core/failure.h"
#include "model/gathered_coords.h"
#include "core/neighbour_grid.h"
#include "model/residues.h"
#include "model/resolve.h"
#include "model/models_held.h"
#include "model/state.h"
#include "structure/named_angles.h"

namespace quillon {

namespace {

Vec3 positionOf(int model, int atom) { return PointOf(MODELS[model].PDB[atom].xyz); }

float distanceOf(int model, int i, int j) {
    return static_cast<float>(Distance(positionOf(model, i), positionOf(model, j)));
}

// Whether a cut-off leaves so few pairs that a grid search pays.
bool searchable(float cutoff) { return cutoff > 0 && cutoff < 1000.0f; }

// The atoms of the set within the cut-off of atom i (of the same model),
// ascending; the set's grid is built once.
class NearAtoms {
public:
    // The grid is built over the set's coordinates in atoms_ order, so a grid index k maps back to
    // the atom number atoms_[k].
    NearAtoms(int model, std::vector<int> atoms, float cutoff)
        : model_(model), atoms_(std::move(atoms)), cutoff_(cutoff), grid_(GatherCoordinates(model, atoms_), cutoff) {}
    std::vector<int> of(int i) const {
        std::vector<int> near;
        grid_.ForEachNear(positionOf(model_, i), cutoff_, [&](int k, double) { near.push_back(atoms_[k]); });
        // Sorted so that callers get partners in ascending atom order whatever order the grid
        // visits its cells.
        std::sort(near.begin(), near.end());
        return near;
    }

private:
    int model_;
    std::vector<int> atoms_;
    float cutoff_;
    NeighbourGrid grid_;
};

// Atoms are numbered from 1, so PDB must hold natoms + 1 records for index natoms to be valid.
bool modelFits(int model) {
    return model >= 0 && static_cast<size_t>(model) < MODELS.size() && MODELS[model].natoms > 0 &&
           MODELS[model].PDB.size() > static_cast<size_t>(MODELS[model].natoms);
}

// Marks the listed atoms of a model.
std::vector<char> membership(int model, const std::vector<int>& atoms) {
    // Indexed by atom number from 1 to natoms; slot 0 stays unused.
    std::vector<char> in(MODELS[model].natoms + 1, 0);
    for (int a : atoms) in[a] = 1;
    return in;
}

// The pairs of the two specifications in one model.
class ModelPairs {
public:
    // The initializers run in declaration order, so held_ is set before firsts_ uses it and
    // firsts_ before inFirst_.
    ModelPairs(int model, const char* res1, const char* name1, const char* res2, const char* name2)
        : model_(model),
          res1_(res1),
          res2_(res2),
          name2_(name2),
          held_(HeldAnchor()),
          firsts_(AtomsMatching(model, res1, name1, held_, true)),
          inFirst_(membership(model, firsts_)),
          fixedSecond_(!SpecUsesAnchor(res2)) {
        // A second specification that names a residue of its own (a number,
        // or "*" any) selects the same atoms whatever the first atom.
        if (fixedSecond_) {
            seconds_ = AtomsMatching(model, res2, name2, held_);
            inSecond_ = membership(model, seconds_);
        }
    }

    // Whether the specifications selected atoms: the first, and the second
    // for any first atom visited.
    bool selectedFirst() const { return !firsts_.empty(); }
    // Only meaningful after visit(); it stays false while no first atom has been visited.
    bool selectedSecond() const { return selectedSecond_; }

    // The grid is used only for a fixed second set; a second set that follows each first atom's
    // anchor is looked up per anchor and every candidate is measured against the cut-off. For a
    // fixed set, selectedSecond_ records that the set is non-empty even when the grid finds no
    // partner near, so a far-apart selection is told from an empty one.
    void visit(bool allPairs, float cutoff, const std::function<void(const MeasuredPair&)>& visit) {
        std::unique_ptr<NearAtoms> near;
        if (fixedSecond_ && searchable(cutoff)) near = std::make_unique<NearAtoms>(model_, seconds_, cutoff);
        std::vector<int> nearby;
        for (int i : firsts_) {
            if (near) nearby = near->of(i);
            const std::vector<int>& partners = near ? nearby : secondsOf(anchorOf(i));
            selectedSecond_ = selectedSecond_ || !(fixedSecond_ ? seconds_ : partners).empty();
            for (int j : partners) {
                // Each atom paired with itself is skipped; without allPairs, a pair already met
                // with its atoms swapped is skipped too.
                if (j == i || (!allPairs && repeated(i, j))) continue;
                const float d = distanceOf(model_, i, j);
                if (d <= cutoff) visit({model_, i, j, d});
            }
        }
    }

private:
    int anchorOf(int atom) const { return AnchorOf(res1_, MODELS[model_].PDB[atom], held_); }
    // Per-anchor second sets are computed once and kept in byAnchor_, so atoms of one residue
    // share one lookup.
    const std::vector<int>& secondsOf(int anchor) {
        if (fixedSecond_) return seconds_;
        auto known = byAnchor_.find(anchor);
        if (known == byAnchor_.end())
            known = byAnchor_.emplace(anchor, AtomsMatching(model_, res2_, name2_, anchor)).first;
        return known->second;
    }
    bool second(int atom, int anchor) {
        if (fixedSecond_) return inSecond_[atom] != 0;
        const std::vector<int>& seconds = secondsOf(anchor);
        // The binary search needs the second set in ascending atom order.
        return std::binary_search(seconds.begin(), seconds.end(), atom);
    }
    // The pair (j, i) is selected too and comes first: (i, j) repeats it.
    bool repeated(int i, int j) { return j < i && inFirst_[j] && second(i, anchorOf(j)); }

    int model_;
    const char *res1_, *res2_, *name2_;
    int held_;
    std::vector<int> firsts_;
    std::vector<char> inFirst_;
    bool fixedSecond_;
    std::vector<int> seconds_;
    std::vector<char> inSecond_;
    std::map<int, std::vector<int>> byAnchor_;
    bool selectedSecond_ = false;
};

// Names are compared over four characters, padded as in PDB columns, ignoring case.
bool isBackboneProton(const PDBRecord& a) {
    for (const char* name : {" H  ", " HA ", "1HA ", "2HA ", "3HA "})
        if (strncasecmp(a.atomName, name, 4) == 0) return true;
    return false;
}

// The library line of a standard bond named in lower case, or null.
const char* libraryLabel(const char* name1, const char* name2) {
    // Names must match exactly; callers pass them in lower case for a label to be found.
    static const struct {
        const char *first, *second, *label;
    } kBonds[] = {
        {"n", "ca", "             ln*ca      "}, {"c", "n", "             ln*c       "},
        {"n", "h", "             ln*hn      "},  {"ca", "cb", "             lca*cb     "},
        {"ca", "c", "             lca*c      "}, {"ca", "ha", "             lc*h       "},
    };
    for (const auto& b : kBonds)
        if (std::strcmp(name1, b.first) == 0 && std::strcmp(name2, b.second) == 0) return b.label;
    return nullptr;
}

// Every text goes to standard output; it also goes to `out` when a file is open.
void writeBoth(std::FILE* out, const char* text) {
    std::fputs(text, stdout);
    if (out) std::fputs(text, out);
}

std::string pairLine(const MeasuredPair& p) {
    const PDBRecord &a = MODELS[p.model].PDB[p.first], &b = MODELS[p.model].PDB[p.second];
    const std::string first = a.numberText(), second = b.numberText();
    // snprintf cuts a line longer than the buffer rather than overrunning it.
    char line[160];
    std::snprintf(line, sizeof line, "   MDL %2d  [%s %3s %3s %-s]  [%s %3s %3s %-s] distance:%7.3f\n", p.model,
                  a.chain.c_str(), first.c_str(), a.resName.c_str(), a.atomName.c_str(), b.chain.c_str(),
                  second.c_str(), b.resName.c_str(), b.atomName.c_str(), p.distance);
    return line;
}

void protonCountLine(float cutoff, const DistanceTally& t) {
    std::printf("\n Num. of dist. <= %.1f for ALL hydr. is %7d (SUMM:%12.2f, AVGE: %7.3f, AVGE_6TH: %.6f)\n", cutoff,
                t.count, t.sum, t.average(), t.sixthPowerMean());
}

void backboneLine(std::FILE* out, const MeasuredPair& p) {
    const PDBRecord &a = MODELS[p.model].PDB[p.first], &b = MODELS[p.model].PDB[p.second];
    std::fprintf(out, "   MDL %2d  AT1 (%3s %-s) AT2 (%3s %-s) distance:%7.3f\n", p.model, a.numberText().c_str(),
                 a.atomName.c_str(), b.numberText().c_str(), b.atomName.c_str(), p.distance);
}

// The backbone report of one cut-off from the pairs found within it or more.
void backboneReport(std::FILE* out, float cutoff, const std::vector<MeasuredPair>& pairs) {
    DistanceTally t;
    // A cut-off of 9999.1 or more lists pairs without counting them; above 9999 the list also goes
    // to standard output. Example: 10000 lists every pair on both streams and prints no summary,
    // while 9999.0 counts them and lists them to `out` only.
    const bool counted = static_cast<double>(cutoff) < 9999.099;
    for (const MeasuredPair& p : pairs) {
        // Pairs may have been gathered at a wider cut-off, so each report filters them to its own.
        if (p.distance > cutoff) continue;
        if (counted) t.add(p.distance);
        if (cutoff > 9999.0f) backboneLine(stdout, p);
        backboneLine(out, p);
    }
    if (!counted) return;
    std::printf("\n Num. of dist. <= %.1f for  BACKBONE is %5d (SUMM:%9.2f, AVGE: %5.3f, AVGE_6TH: %.6f)", cutoff,
                t.count, t.sum, t.average(), t.sixthPowerMean());
    std::fprintf(out, "\n Num. of distances is %5d (SUMM:%.2f, AVGE: %.3f), [Lwst:%.3f, Hghst:%.3f]\n", t.count, t.sum,
                 t.average(), t.lowest, t.highest);
}

// Why a measure of named atoms found no distance: a specification that
// selects no atom of the models (which fails the command), or pairs none
// within the cut-off.
void noDistanceLine(std::FILE* out, const char* res1, const char* name1, const char* res2, const char* name2,
                    float cutoff, const SelectedAtoms& selected) {
    char line[200];
    // A specification that selected nothing in any model fails the command; otherwise the text
    // tells a cut-off that left no pair from one under which every distance counts.
    if (!selected.first || !selected.second) {
        const bool firstMissing = !selected.first;
        std::snprintf(line, sizeof line, "\n  > ANY_DIST: ** no atom of the models chosen is `%s %s'\n",
                      firstMissing ? res1 : res2, firstMissing ? name1 : name2);
        MarkCommandFailed();
    } else if (cutoff < kNoDistanceLimit) {
        std::snprintf(line, sizeof line, "\n  > ANY_DIST: no atom of `%s %s' lies within %.2f of one of `%s %s'\n",
                      res1, name1, cutoff, res2, name2);
    } else {
        std::snprintf(line, sizeof line, "\n  > ANY_DIST: `%s %s' and `%s %s' name one atom: no distance\n", res1,
                      name1, res2, name2);
    }
    writeBoth(out, line);
}

std::vector<MeasuredPair> backbonePairs(float cutoff) {
    std::vector<MeasuredPair> pairs;
    ForEachBackbonePair(cutoff, [&](const MeasuredPair& p) { pairs.push_back(p); });
    return pairs;
}

}  // namespace

// sum6 accumulates d^-6, so short distances dominate it.
void DistanceTally::add(float d) {
    ++count;
    sum += d;
    sum6 += static_cast<float>(std::pow(static_cast<double>(d), -6.0));
    if (d <= lowest) lowest = d;
    if (d >= highest) highest = d;
}

double DistanceTally::average() const { return count > 0 ? sum / count : 0.0; }
double DistanceTally::sixthPowerMean() const { return count > 0 ? sum6 / count : 0.0; }
// The r^-6 sum: (sum of d^-6)^(-1/6). Example: one pair at 2.0 gives sum6 = 1/64, and 64^(1/6) =
// 2.0.
double DistanceTally::inverse6Sum() const { return count > 0 && sum6 > 0 ? std::pow(sum6, -1.0 / 6.0) : 0.0; }

bool ForEachAtomPair(const char* models, const char* res1, const char* name1, const char* res2, const char* name2,
                     bool allPairs, float cutoff, const std::function<void(const MeasuredPair&)>& visit,
                     SelectedAtoms* selected) {
    int first = 0, last = 0;
    if (!ModelRangeOf(models, first, last)) {
        std::printf("> ANY_DIST: no such model in memory \n");
        return false;
    }
    // The specifications are checked on the first usable model only; a refusal ends the whole call
    // with false before any pair is visited.
    const std::vector<int> measured = ModelsMeasuredIn(first, last, "ANY_DIST");
    // A specification too long to hold is refused once, not for every atom.
    for (int m : measured) {
        if (!modelFits(m)) continue;
        if (!ProcessAnyAtom(0, res1, name1, 1, MODELS[m]) || !ProcessAnyAtom(0, res2, name2, 1, MODELS[m]))
            return false;
        break;
    }
    // Models that hold no atoms or too few records are passed over silently.
    for (int m : measured) {
        if (!modelFits(m)) continue;
        ModelPairs pairs(m, res1, name1, res2, name2);
        pairs.visit(allPairs, cutoff, visit);
        if (!selected) continue;
        // Selection is OR-ed over models, so an atom chosen in any one model counts as chosen.
        selected->first = selected->first || pairs.selectedFirst();
        selected->second = selected->second || pairs.selectedSecond();
    }
    return true;
}

void ForEachBackbonePair(float cutoff, const std::function<void(const MeasuredPair&)>& visit) {
    // Pairs are measured within one model, never across models.
    for (int m : ModelsMeasured("ANY_DIST")) {
        if (!modelFits(m)) continue;
        std::vector<int> protons;
        for (int i = 1; i <= MODELS[m].natoms; ++i)
            if (isBackboneProton(MODELS[m].PDB[i])) protons.push_back(i);
        auto measure = [&](int i, int j) {
            const float d = distanceOf(m, i, j);
            if (d <= cutoff) visit({m, i, j, d});
        };
        if (searchable(cutoff)) {
            // The grid's pair indices refer to positions in `protons`, mapped back to atom numbers
            // here.
            for (const NearPair& p : NeighbourGrid(GatherCoordinates(m, protons), cutoff).PairsWithin(cutoff))
                measure(protons[p.i], protons[p.j]);
        } else {
            // The all-pairs path takes each unordered pair once (b > a).
            for (size_t a = 0; a < protons.size(); ++a)
                for (size_t b = a + 1; b < protons.size(); ++b) measure(protons[a], protons[b]);
        }
    }
}

void any_distance(const char* models, const char* res1, const char* name1, const char* res2, const char* name2,
                  std::FILE* out, int listPairs, int allPairs, float cutoff) {
    DistanceTally t;
    SelectedAtoms selected;
    // Returns early without output when the model range or a specification was refused, as
    // ForEachAtomPair has reported.
    const bool found = ForEachAtomPair(
        models, res1, name1, res2, name2, allPairs != 0, cutoff,
        [&](const MeasuredPair& p) {
            t.add(p.distance);
            if (listPairs) writeBoth(out, pairLine(p).c_str());
        },
        &selected);
    if (!found) return;
    if (listPairs && t.count == 0) {
        noDistanceLine(out, res1, name1, res2, name2, cutoff, selected);
        return;
    }
    if (listPairs) {
        char summary[200];
        std::snprintf(summary, sizeof summary,
                      "\n  Number of distances is %7d (SUMM:%12.2f, AVGE: %7.3f), [Lwst:%7.3f, Hghst:%7.3f,. "
                      "r**-6:%7.3f]\n",
                      t.count, t.sum, t.average(), t.lowest, t.highest, t.inverse6Sum());
        writeBoth(out, summary);
        return;
    }
    // Without pair listing, the count line goes to standard output only, and a standard bond's
    // library line with its average goes to `out`.
    protonCountLine(cutoff, t);
    if (const char* label = libraryLabel(name1, name2))
        if (out) std::fprintf(out, "%s%10.3f\n", label, t.average());
}

void any_distance_backbone(std::FILE* out, float cutoff) { backboneReport(out, cutoff, backbonePairs(cutoff)); }

void CalibrationCounts(const std::vector<float>& cutoffs, std::FILE* out) {
    if (cutoffs.empty()) return;
    const float widest = *std::max_element(cutoffs.begin(), cutoffs.end());
    std::vector<DistanceTally> tallies(cutoffs.size());
    std::printf("\n -------- ALL HYDROGENS --------");
    // One pass at the widest cut-off feeds every tally whose cut-off a pair meets. Example: with
    // cut-offs 2.5 and 4.0, a pair at 3.1 is added to the 4.0 tally only.
    const bool found = ForEachAtomPair("*", "*", "h*", "*", "h*", false, widest, [&](const MeasuredPair& p) {
        for (size_t k = 0; k < cutoffs.size(); ++k)
            if (p.distance <= cutoffs[k]) tallies[k].add(p.distance);
    });
    if (found)
        for (size_t k = 0; k < cutoffs.size(); ++k) protonCountLine(cutoffs[k], tallies[k]);
    std::printf("\n --------    BACKBONE   --------");
    // Backbone pairs are gathered once at the widest cut-off, and each report then takes its own
    // subset.
    const std::vector<MeasuredPair> pairs = backbonePairs(widest);
    for (float c : cutoffs) backboneReport(out, c, pairs);
}

}  // namespace quillon
