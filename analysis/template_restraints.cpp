/*
 * Draws random pairs of heavy atoms from model key_model and turns them into distance restraints.
 * DrawTemplatePairs samples atom indices with ran1 and rejects hydrogens, repeated pairs, pairs in
 * one residue and distances outside 1.9 to `longest`. ReplaceNoesByPairs then clears NOE and
 * appends one restraint per pair, measuring each distance again in key_model, so the model should
 * stay the same between the two calls.
 */
#include "analysis/template_restraints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "model/geometry.h"
#include "model/libnames.h"
#include "model/resolve.h"
#include "model/state.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

constexpr float kShortestDistance = 1.9f;
constexpr float kBoundShare = 0.1f;
constexpr int kIupacNames = 9;

const PDBRecord& atomOf(int i) { return MODELS[key_model].PDB[i]; }

// A name whose second character is 'H' counts as hydrogen (" HA " gives true); an empty name gives
// false.
bool isHydrogen(int i) {
    const char* name = atomOf(i).atomName.c_str();
    return name[0] != '\0' && name[1] == 'H';
}

// ran1 times n in single precision, as an atom index 1..n (n + 1 when the
// deviate rounds the product up to n).
int drawAtom(int64_t& seed, int n) { return static_cast<int>(ran1(&seed) * static_cast<float>(n)) + 1; }

// Orders the pair first, so (7, 3) and (3, 7) share one key, with the smaller index in the high 32
// bits.
uint64_t pairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b);
}

// The model's atom name without its first character and without blanks
// (" CA " gives "CA", " OD1" gives "OD1").
std::string restraintAtomName(const char* name) {
    std::string out;
    for (const char* p = name[0] != '\0' ? name + 1 : name; *p != '\0'; ++p)
        if (*p != ' ') out += *p;
    return out;
}

AtomDesc groupOf(int i) {
    const PDBRecord& atom = atomOf(i);
    AtomDesc d = RestraintGroup(atom.chain.c_str()[0], "", atom.resNum,
                                restraintAtomName(atom.atomName.c_str()).c_str());
    d.resName = atom.resName;
    return d;
}

}  // namespace

std::vector<TemplatePair> DrawTemplatePairs(int wanted, int64_t seed, float longest) {
    const int n = MODELS[key_model].natoms;
    std::unordered_set<uint64_t> taken;
    std::vector<TemplatePair> pairs;
    // Counts draws in a row without a new pair, not draws in all.
    const long long patience = 100LL * wanted;
    for (long long missed = 0; static_cast<int>(pairs.size()) < wanted && missed < patience; ++missed) {
        const int a = drawAtom(seed, n), b = drawAtom(seed, n);
        // Drops the index n + 1 that the rounding in drawAtom can give.
        if (a > n || b > n || isHydrogen(a) || isHydrogen(b)) continue;
        if (taken.count(pairKey(a, b))) {
            if (DEBUG > 0) std::printf("  > HOMOL: Avoiding repeated distance: %5d-%d\n", a, b);
            continue;
        }
        const float d = distance(a, b);
        if (d > longest || d < kShortestDistance || atomOf(a).resNum == atomOf(b).resNum) continue;
        taken.insert(pairKey(a, b));
        pairs.emplace_back(std::min(a, b), std::max(a, b));
        // The loop's ++missed brings this to 0, restarting the count of misses after each accepted
        // pair.
        missed = -1;
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

void ReplaceNoesByPairs(const std::vector<TemplatePair>& pairs, int libCount) {
    NOE.clear();
    noecount = 0;
    for (const TemplatePair& p : pairs) {
        const float d = distance(p.first, p.second);
        // A distance of 5.0 gives a margin of 0.5, so bounds 4.5 to 5.5.
        const float margin = kBoundShare * d;
        const DistanceBounds bounds = DistanceBounds::FromMargins(d, margin, margin);
        NoeRecord& r = AppendDistanceRestraint({groupOf(p.first)}, {groupOf(p.second)}, PAIRWISE, bounds);
        SetNoeOrden(r);
        AssignNoeLibraryNames(r, libCount, kIupacNames, "NMR");
        ResolveInModel1(r);
    }
}

}  // namespace quillon
