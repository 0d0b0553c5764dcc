/*
 * Measures how far each atom spreads over the superimposed models and grows a domain's core with
 * the atoms that spread no more than the core does. Calc_u2 pairs every model's atoms with model
 * 1's under a temporary all-residue range, computes each model-1 atom's <u2> (or its natural log),
 * copies it to every counterpart, and sets one criterion in u2Crit of every atom from the starting
 * atoms. ExpandCore reads only u2 and u2Crit, so it depends on a Calc_u2 run before it; its counts
 * are summed over all models and then divided by the model count.
 */
#include "structure/expanded_core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "model/atom_classes.h"
#include "model/records.h"
#include "model/selection_presets.h"
#include "model/state.h"
#include "core/text.h"
#include "structure/superposition.h"

namespace quillon {

namespace {

const char* const kNoStartingAtoms = "\n\n **error** no atoms in core to calculate mu and su \n";

// Index 0 of MODELS holds no model, so at most size - 1 models are visited: total_models 10 with 6
// entries gives 5.
int modelCount() { return std::min(total_models, static_cast<int>(MODELS.size()) - 1); }

template <typename Fn>
void forEveryAtom(Fn fn) {
    for (int m = 1; m <= modelCount(); ++m) {
        ModelRecord& model = MODELS[m];
        // Both natoms and the record count bound the loop; record 0 is skipped.
        for (int i = 1; i <= model.natoms && static_cast<size_t>(i) < model.PDB.size(); ++i) fn(model.PDB[i]);
    }
}

// One residue range over every residue of every chain while the pairing is
// made: the atoms are paired whatever residues the selection has in force.
class EveryResidueInRange {
public:
    // Saves the current ranges and count, then leaves a single range covering every residue number
    // of every chain; the destructor puts the saved ones back.
    EveryResidueInRange() : ranges_(RNG), count_(ResRanges) {
        ResRanges = 1;
        RNG[1].first = std::numeric_limits<int>::min();
        RNG[1].last = std::numeric_limits<int>::max();
        RNG[1].chain = "*";
    }
    ~EveryResidueInRange() {
        RNG = ranges_;
        ResRanges = count_;
    }
    // Copying is deleted so the saved ranges are restored exactly once.
    EveryResidueInRange(const EveryResidueInRange&) = delete;
    EveryResidueInRange& operator=(const EveryResidueInRange&) = delete;

private:
    decltype(RNG) ranges_;
    int count_;
};

// counterpart[m][a]: atom a of model 1 in model m (index, or 0 when model m
// lacks it), each model paired with model 1 once.
std::vector<std::vector<int>> counterpartsOfModelOne() {
    const int atoms = MODELS[1].natoms;
    std::vector<std::vector<int>> counterpart(modelCount() + 1, std::vector<int>(atoms + 1, 0));
    // Model 1 maps onto itself, so every atom has at least one holder when its spread is averaged.
    for (int a = 1; a <= atoms; ++a) counterpart[1][a] = a;
    // Lives until the return, so every MatchedAtoms call below sees the all-residue range.
    const EveryResidueInRange everyResidue;
    for (int m = 2; m <= modelCount(); ++m)
        for (const MatchedAtomPair& p : MatchedAtoms(1, m, "all"))
            if (p.reference >= 1 && p.reference <= atoms) counterpart[m][p.reference] = p.moved;
    return counterpart;
}

// <u2> of atom a of model 1 over the models that hold it.
float meanSquareFluctuation(const std::vector<std::vector<int>>& counterpart, int a) {
    double mean[3] = {0, 0, 0};
    int held = 0;
    for (int m = 1; m <= modelCount(); ++m) {
        if (counterpart[m][a] < 1) continue;
        const float* r = MODELS[m].PDB[counterpart[m][a]].xyz;
        for (int k = 0; k < 3; ++k) mean[k] += r[k];
        ++held;
    }
    for (double& c : mean) c /= held;
    double sum = 0;
    for (int m = 1; m <= modelCount(); ++m) {
        if (counterpart[m][a] < 1) continue;
        const float* r = MODELS[m].PDB[counterpart[m][a]].xyz;
        for (int k = 0; k < 3; ++k) sum += (r[k] - mean[k]) * (r[k] - mean[k]);
    }
    return static_cast<float>(sum / held);
}

// occRead is truncated to an int, so an occupancy read as 2.0 puts the atom in domain 2.
bool startingAtom(const PDBRecord& a, int domain) {
    return a.inCoreSelection && HeavyTypeExactly(a) && (domain == 0 || static_cast<int>(a.occRead) == domain);
}

// The fifth character picks the scale: "corel" compares logs, "coren" and any mode of four
// characters or fewer the plain values.
bool logScale(const std::string& mode) { return mode.size() > 4 && mode[4] == 'l'; }

// In the starting set's own mark: the core or the well-ordered residues.
bool inStartingMark(const PDBRecord& a, const std::string& mode) {
    // Mode "expa" matches neither mark, so no atom counts as deleted and every kept atom counts as
    // added.
    return (Contains(mode, "core") && a.inDomain) || (Contains(mode, "daop") && a.inDaop);
}

// mu + 3 sigma of the values (sigma over n), at least 1.0; the caller's
// critical value instead when it is above 0.
float criterionOf(const std::vector<float>& values, float critical, float& mu, float& su) {
    const float n = static_cast<float>(values.size());
    float sum = 0;
    for (float v : values) sum += v;
    mu = sum / n;
    float squares = 0;
    for (float v : values) squares += (v - mu) * (v - mu);
    su = std::sqrt(squares / n);
    float criterion = static_cast<float>(static_cast<double>(mu) + 3.0 * static_cast<double>(su));
    if (criterion < 1.0f) criterion = 1.0f;
    return critical > 0 ? critical : criterion;
}

}  // namespace

int Calc_u2(int domain, const std::string& mode, float critical) {
    // An atom model 1 lacks is never measured: it stays beyond any criterion.
    forEveryAtom([](PDBRecord& a) {
        a.u2 = std::numeric_limits<float>::infinity();
        a.u2Crit = 0;
    });
    const int atoms = modelCount() >= 1 ? MODELS[1].natoms : 0;
    if (VERBOSE) std::printf("\n       Working for a total of %d atoms in model", atoms);
    if (atoms < 1) {
        std::printf("%s", kNoStartingAtoms);
        return 0;
    }
    const std::vector<std::vector<int>> counterpart = counterpartsOfModelOne();
    std::vector<float> starting;
    float largest = -9999.9f;
    for (int a = 1; a <= atoms; ++a) {
        float value = meanSquareFluctuation(counterpart, a);
        // A zero spread gives minus infinity on the log scale, which passes any criterion.
        if (logScale(mode)) value = std::log(value);
        for (int m = 1; m <= modelCount(); ++m)
            if (counterpart[m][a] >= 1) MODELS[m].PDB[counterpart[m][a]].u2 = value;
        const PDBRecord& atom = MODELS[1].PDB[a];
        // Only model 1's record decides whether the atom is a starting atom.
        if (!startingAtom(atom, domain)) continue;
        if (DEBUG == -11)
            std::printf("\n        debug():  Picking: %s %s %3d %12.4e -- domain: %2d", atom.atomName.c_str(),
                        atom.resName.c_str(), atom.resNum, value, static_cast<int>(atom.occRead));
        starting.push_back(value);
        largest = std::max(largest, value);
    }
    if (starting.empty()) {
        std::printf("%s", kNoStartingAtoms);
        return 0;
    }
    float mu = 0, su = 0;
    const float criterion = criterionOf(starting, critical, mu, su);
    if (VERBOSE)
        std::printf("\n       %s(<u2>) max: %9.3e mu: %9.3e, su: %9.3e, crit. <u2>: %6.3f with %4d atoms", mode.c_str(),
                    largest, mu, su, criterion, static_cast<int>(starting.size()));
    // Every atom of every model gets the criterion, including unmatched ones whose u2 stays
    // infinite.
    forEveryAtom([criterion](PDBRecord& a) { a.u2Crit = criterion; });
    return static_cast<int>(starting.size());
}

std::string ExpandCore(int domain, int startingAtoms, const std::string& mode) {
    const char* const summary =
        "\n       Atoms in core: %4d, in Exp: %4d, in expanded: %4d, deleted: %4d, added: %4d\n      ";
    const int models = modelCount();
    if (models < 1) {
        if (VERBOSE) std::printf(summary, startingAtoms, 0, 0, 0, 0);
        return "done";
    }
    int current = 0, expanded = 0, deleted = 0, added = 0;
    // Summed over all models and divided at the end: 3 models with 40 core atoms each give 120,
    // reported as 40.
    forEveryAtom([&](PDBRecord& a) { current += a.inCoreSelection && (domain == 0 || a.domain == domain); });
    forEveryAtom([&](PDBRecord& a) {
        if (!HeavyTypeExactly(a)) return;
        if (a.domain == 0) a.domain = static_cast<int>(a.occRead);
        a.selected = 0;
        if (DEBUG == -12)
            std::printf("\n  debug(): %s %s %3d  u2 and u2c: %8.3f %8.3f", a.atomName.c_str(), a.resName.c_str(),
                        a.resNum, a.u2, a.u2Crit);
        // Infinite or NaN u2 fails the comparison too, so unmatched atoms always leave the current
        // set.
        if (!(a.u2 <= a.u2Crit)) {
            deleted += inStartingMark(a, mode);
            a.inCoreSelection = 0;
            return;
        }
        // With domain 0 every domain is another one.
        if (Multidomain && InOtherDomain(domain, a.chainNumber, a.resNum)) return;
        a.inCoreSelection = a.inExpanded = a.selected = 1;
        ++expanded;
        if (domain != 0) a.domain = domain;
        // The domain number is stored as occupancy, so a later Calc_u2 picks these atoms as
        // starting atoms of the same domain.
        a.occRead = a.occupancy = static_cast<float>(domain);
        added += !inStartingMark(a, mode);
    });
    current /= models;
    expanded /= models;
    deleted /= models;
    added /= models;
    if (VERBOSE) std::printf(summary, startingAtoms, current, expanded, deleted, added);
    // Compares per-model averages after integer division; equality means the set did not grow.
    return expanded == current ? "done" : "end";
}

}  // namespace quillon
