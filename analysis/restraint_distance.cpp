#include "analysis/restraint_distance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "core/capacities.h"
#include "core/coordinate_math.h"
#include "model/gathered_coords.h"
#include "model/geometry.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/classify.h"

namespace quillon {

namespace {

int atomsHeld(const AtomIndexList& iat) { return std::min(std::max(iat[0], 0), MAXDESCATOMS); }
int storedAtoms(const AtomDesc& d) { return atomsHeld(d.iat); }

// The atoms a restraint's groups hold between measures (those of model 1,
// which listings and writers print), given back when a measure in any model
// is done: measuring changes no restraint. The slots of every group are
// saved one after another and written back into the lists the resolution
// leaves, in buffers handed on from one measure to the next, so that a
// measure whose lists are large enough allocates nothing.
class ResolutionKept {
public:
    explicit ResolutionKept(NoeRecord& r) : r_(r) {
        saved_.swap(spare().slots);
        ends_.swap(spare().ends);
        saved_.clear();
        ends_.clear();
        forEachGroup([&](AtomDesc& d) {
            saved_.insert(saved_.end(), d.iat.slots().begin(), d.iat.slots().end());
            ends_.push_back({saved_.size(), d.chainNumber});
        });
    }
    ~ResolutionKept() {
        size_t k = 0, start = 0;
        forEachGroup([&](AtomDesc& d) {
            if (k >= ends_.size()) return;
            d.iat.assignSlots(saved_.data() + start, saved_.data() + ends_[k].end);
            d.chainNumber = ends_[k].chainNumber;
            start = ends_[k++].end;
        });
        spare().slots.swap(saved_);
        spare().ends.swap(ends_);
    }
    ResolutionKept(const ResolutionKept&) = delete;
    ResolutionKept& operator=(const ResolutionKept&) = delete;

private:
    struct GroupEnd {
        size_t end;  // one past the group's last slot in saved_
        uint16_t chainNumber;
    };
    struct Buffers {
        std::vector<int> slots;
        std::vector<GroupEnd> ends;
    };
    // The buffers of the last measure, taken by the next.
    static Buffers& spare() {
        static Buffers buffers;
        return buffers;
    }
    template <typename Fn>
    void forEachGroup(Fn fn) {
        for (std::vector<AtomDesc>* side : {&r_.atom1, &r_.atom2})
            for (AtomDesc& d : *side) fn(d);
    }
    NoeRecord& r_;
    std::vector<int> saved_;
    std::vector<GroupEnd> ends_;
};

}  // namespace

DistMethod DistMethodOf(const std::string& word) {
    const char* w = word.c_str();
    if (StartsWithNoCase(w, "cen")) return DistMethod::Centre;
    if (StartsWithNoCase(w, "ave")) return DistMethod::Average;
    if (StartsWithNoCase(w, "sum")) return DistMethod::Sum;
    return DistMethod::Invalid;
}

namespace {

// The restraint measured in the model over the atoms its groups hold.
RestraintDistance measureResolved(int model, const NoeRecord& r, DistMethod method) {
    RestraintDistance result;
    if (method == DistMethod::Invalid) {
        result.value = kBadMethod;
        return result;
    }
    ScopedKeyModel keep(model);
    PairDistanceSums sums;
    for (const auto& pair : RestraintPairs(r)) {
        const AtomDesc& g1 = r.atom1[pair.first];
        const AtomDesc& g2 = r.atom2[pair.second];
        for (int a = 1; a <= storedAtoms(g1); ++a)
            for (int b = 1; b <= storedAtoms(g2); ++b) {
                const float d = distance(g1.iat[a], g2.iat[b]);
                // A failed measure is no distance; it must not enter the averages.
                if (d < 0) continue;
                sums.add(d);
            }
    }
    result.pairs = sums.pairs;
    if (sums.pairs == 0) return result;
    switch (method) {
        case DistMethod::Centre: result.value = static_cast<float>(sums.mean()); break;
        case DistMethod::Average: result.value = static_cast<float>(sums.inverse6Average()); break;
        default: result.value = static_cast<float>(sums.inverse6Sum()); break;
    }
    return result;
}

}  // namespace

RestraintDistance MeasureRestraint(int model, NoeRecord& r, DistMethod method) {
    if (method == DistMethod::Invalid) return measureResolved(model, r, method);
    ResolutionKept kept(r);
    iatNoe(r, model);
    return measureResolved(model, r, method);
}

namespace {

// The atom lists of the restraint's own groups, as ResolveNoeGroups gives
// those a pass holds.
void groupsOfRestraint(const NoeRecord& r, ResolvedGroups& groups) {
    groups.side1.clear();
    groups.side2.clear();
    for (int g = 0; g < GroupsHeld(r.atom1, r.ngroups1); ++g) groups.side1.push_back(&r.atom1[g].iat);
    for (int g = 0; g < GroupsHeld(r.atom2, r.ngroups2); ++g) groups.side2.push_back(&r.atom2[g].iat);
}

// The atom pairs of a restraint over the atoms of its groups, in place of
// those `pairs` held: every atom of one side's group with every atom of its
// partner group.
void collectPairs(const NoeRecord& r, const ResolvedGroups& groups, std::vector<std::pair<int, int>>& pairs) {
    pairs.clear();
    WhileRestraintPairs(r, [&](int i, int j) {
        const AtomIndexList& a = *groups.side1[static_cast<size_t>(i)];
        const AtomIndexList& b = *groups.side2[static_cast<size_t>(j)];
        for (int x = 1; x <= atomsHeld(a); ++x)
            for (int y = 1; y <= atomsHeld(b); ++y) pairs.emplace_back(a[x], b[y]);
        return true;
    });
}

// The restraint measured over resolved pairs whose atoms all lie in the
// model's gathered coordinates: the sums of measureResolved, r^-6 by
// multiplication of the distance as measureResolved takes it (in single
// precision).
RestraintDistance measurePairs(const ResolvedPairs& pairs, const std::vector<Vec3>& xyz, DistMethod method) {
    RestraintDistance result;
    double sum = 0, sumInverse6 = 0;
    for (const auto& p : pairs) {
        const double d = static_cast<float>(Distance(xyz[p.first], xyz[p.second]));
        const double squared = d * d;
        sum += d;
        sumInverse6 += 1.0 / (squared * squared * squared);
    }
    result.pairs = static_cast<int>(pairs.count);
    if (pairs.empty()) return result;
    const double n = static_cast<double>(pairs.count);
    switch (method) {
        case DistMethod::Centre: result.value = static_cast<float>(sum / n); break;
        case DistMethod::Average: result.value = InverseSixthRootAsFloat(sumInverse6 / n); break;
        default: result.value = InverseSixthRootAsFloat(sumInverse6); break;
    }
    return result;
}

}  // namespace

std::vector<std::vector<Vec3>> GatherEnsembleCoordinates(int models) {
    std::vector<std::vector<Vec3>> coordinates(static_cast<size_t>(std::max(models, 0)) + 1);
    std::vector<int> atoms;
    for (int m = 1; m <= models && static_cast<size_t>(m) < MODELS.size(); ++m) {
        const int n = AtomsHeld(MODELS[m]);
        atoms.resize(static_cast<size_t>(n) + 1);
        for (int i = 0; i <= n; ++i) atoms[i] = i;
        coordinates[m] = GatherCoordinates(m, atoms);
    }
    return coordinates;
}

void MeasureInModels(NoeRecord& r, DistMethod method, const std::vector<int>& layouts,
                     const std::vector<std::vector<Vec3>>& coordinates, KeptResolutions& kept, size_t index,
                     std::vector<RestraintDistance>& distances) {
    distances.assign(layouts.size(), RestraintDistance());
    // Made before the restraint's atom lists are first resolved into:
    // resolutions a pass holds, and the pairs kept, leave them alone.
    std::optional<ResolutionKept> restored;
    auto resolveInRestraint = [&](int model) {
        if (!restored) restored.emplace(r);
        iatNoe(r, model);
    };
    int resolvedFor = -1;
    bool inRestraint = false;  // the restraint's lists hold the resolution in the layout
    std::optional<ResolvedPairs> current;
    // The groups and pairs of the last resolution, in buffers handed on from
    // one restraint to the next.
    static ResolvedGroups groups;
    static std::vector<std::pair<int, int>> fresh;
    bool freshToKeep = false;
    for (size_t m = 1; m < layouts.size(); ++m) {
        const int model = static_cast<int>(m);
        const int layout = layouts[m];
        // A model without atoms is measured nowhere: it takes no part.
        if (!ModelHasAtoms(model)) continue;
        if (method != DistMethod::Invalid && (layout < 0 || layout != resolvedFor)) {
            resolvedFor = layout;
            inRestraint = false;
            current = kept.find(index, r, layout);
            // Only pairs resolved in a model of this layout are kept for
            // it: those of a model without atoms must not reach the next.
            freshToKeep = false;
            if (!current) {
                if (!ResolveNoeGroups(r, model, groups)) {
                    resolveInRestraint(model);
                    inRestraint = true;
                    groupsOfRestraint(r, groups);
                }
                collectPairs(r, groups, fresh);
                current = ResolvedPairs(fresh);
                freshToKeep = true;
            }
        }
        // An atom outside the model or a word that names no method takes
        // the path that says so, over the restraint's own lists.
        const int atoms = m < coordinates.size() ? static_cast<int>(coordinates[m].size()) - 1 : 0;
        if (method == DistMethod::Invalid || layout < 0 || (!current->empty() && !current->within(atoms))) {
            if (method != DistMethod::Invalid && !inRestraint) {
                resolveInRestraint(model);
                inRestraint = true;
            }
            distances[m] = measureResolved(model, r, method);
            continue;
        }
        distances[m] = measurePairs(*current, coordinates[m], method);
        if (freshToKeep) {
            // The models after this one in the layout measure the pairs kept.
            if (const std::optional<ResolvedPairs> held = kept.keep(index, r, layout, fresh)) current = held;
            freshToKeep = false;
        }
    }
}

float DistNoe(int model, NoeRecord& r, std::string& method) {
    if (method.empty()) method = "ave";
    const DistMethod m = DistMethodOf(method);
    if (m == DistMethod::Invalid) {
        std::printf("\n *** Something wrong in DistNoe \n");
        return kBadMethod;
    }
    return MeasureRestraint(model, r, m).value;
}

}  // namespace quillon
