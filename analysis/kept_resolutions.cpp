#include "analysis/kept_resolutions.h"

#include <algorithm>
#include <array>

#include "core/library.h"
#include "core/resolve.h"
#include "core/state.h"

namespace quillon {

ResolvedPairs::ResolvedPairs(std::vector<std::pair<int, int>> atomPairs) : pairs(std::move(atomPairs)) {
    for (const auto& p : pairs) {
        lowest = std::min({lowest, p.first, p.second});
        highest = std::max({highest, p.first, p.second});
    }
}

namespace {

constexpr size_t kMeasuredLists = static_cast<size_t>(MeasuredList::Unkept) + 1;

// One slot for each list; the unkept lists share theirs, which holds nothing.
std::array<KeptResolutions, kMeasuredLists> keptByList;
const ResetHook forgetKeptResolutions(ResetScope::FullReset, [] { keptByList.fill(KeptResolutions()); });

}  // namespace

MeasuredList MeasuredListOf(const std::vector<NoeRecord>& list) {
    if (&list == &NOE) return MeasuredList::Restraints;
    if (&list == &ExpNOE) return MeasuredList::ExpectedNoes;
    return MeasuredList::Unkept;
}

KeptResolutions& KeptResolutions::ForMeasure(MeasuredList list, const std::vector<int>& layouts) {
    KeptResolutions& kept = keptByList[static_cast<size_t>(list)];
    kept.startMeasure(list != MeasuredList::Unkept, layouts);
    return kept;
}

void KeptResolutions::startMeasure(bool usable, const std::vector<int>& layouts) {
    usable_ = usable && DEBUG == 0;
    int layoutCount = 0;
    for (int layout : layouts) layoutCount = std::max(layoutCount, layout + 1);
    // The first model of each layout stands for it.
    std::vector<int> firstModel(layoutCount, 0);
    for (size_t m = layouts.size(); m-- > 1;)
        if (layouts[m] >= 0) firstModel[layouts[m]] = static_cast<int>(m);

    bool same = usable_ && libraryGeneration_ == LibraryGeneration && layouts_.size() == firstModel.size();
    for (size_t k = 0; same && k < firstModel.size(); ++k) same = layoutMatches(layouts_[k], MODELS[firstModel[k]]);
    if (same) return;
    kept_.clear();
    layouts_.clear();
    libraryGeneration_ = LibraryGeneration;
    if (!usable_) return;
    for (int m : firstModel) layouts_.push_back(layoutKeyOf(MODELS[m]));
}

KeptResolutions::LayoutKey KeptResolutions::layoutKeyOf(const ModelRecord& model) {
    LayoutKey key;
    for (int i = 1; i <= AtomsHeld(model); ++i) {
        const PDBRecord& a = model.PDB[i];
        key.atoms.push_back({a.resNum, a.chainNumber, a.atomName, a.chain, a.resName});
    }
    for (int k = 1; k <= ResiduesHeld(model); ++k) {
        const DihedralRecord& d = model.DIH[k];
        key.residues.push_back({d.resNum, d.chainNumber, d.chain});
    }
    return key;
}

bool KeptResolutions::layoutMatches(const LayoutKey& key, const ModelRecord& model) {
    if (key.atoms.size() != static_cast<size_t>(AtomsHeld(model)) ||
        key.residues.size() != static_cast<size_t>(ResiduesHeld(model)))
        return false;
    for (size_t i = 0; i < key.atoms.size(); ++i)
        if (!SameForResolution(key.atoms[i], model.PDB[i + 1])) return false;
    for (size_t k = 0; k < key.residues.size(); ++k) {
        const ResidueKey& r = key.residues[k];
        const DihedralRecord& d = model.DIH[k + 1];
        if (r.resNum != d.resNum || r.chainNumber != d.chainNumber || r.chain != d.chain) return false;
    }
    return true;
}

void KeptResolutions::RestraintKey::add(const DescriptionKey& d) {
    if (descriptionCount < firstDescriptions.size()) {
        firstDescriptions[descriptionCount++] = d;
        return;
    }
    moreDescriptions.push_back(d);
    ++descriptionCount;
}

KeptResolutions::RestraintKey KeptResolutions::restraintKeyOf(const NoeRecord& r) {
    RestraintKey key{r.number, r.nalt, r.ngroups1, r.ngroups2, r.combination, 0, {}, {}};
    ForEachGroupHeld(r, [&](const AtomDesc& d) {
        key.add({d.atomName, d.nameColumns[NOM_IUPAC], d.resName, d.chain, d.resNum, d.resOrder, d.libAssigned,
                 d.firstOccurrence});
    });
    return key;
}

bool KeptResolutions::restraintMatches(const RestraintKey& key, const NoeRecord& r) {
    if (key.number != r.number || key.nalt != r.nalt || key.ngroups1 != r.ngroups1 || key.ngroups2 != r.ngroups2 ||
        key.combination != r.combination)
        return false;
    size_t k = 0;
    bool same = true;
    ForEachGroupHeld(r, [&](const AtomDesc& d) {
        if (!same || k >= key.descriptionCount) {
            same = false;
            return;
        }
        const DescriptionKey& c = key.description(k++);
        same = c.atomName == d.atomName && c.iupacName == d.nameColumns[NOM_IUPAC] && c.resName == d.resName &&
               c.chain == d.chain && c.resNum == d.resNum && c.resOrder == d.resOrder &&
               c.libAssigned == d.libAssigned && c.firstOccurrence == d.firstOccurrence;
    });
    return same && k == key.descriptionCount;
}

void KeptResolutions::reserve(size_t records) {
    if (usable_) kept_.reserve(records);
}

const std::optional<ResolvedPairs>* KeptResolutions::Kept::inLayout(size_t layout) const {
    if (layout == 0) return &firstLayout;
    return layout <= laterLayouts.size() ? &laterLayouts[layout - 1] : nullptr;
}

const ResolvedPairs* KeptResolutions::find(size_t index, const NoeRecord& restraint, int layout) const {
    if (!usable_ || layout < 0 || index >= kept_.size()) return nullptr;
    const Kept& k = kept_[index];
    const std::optional<ResolvedPairs>* pairs = k.inLayout(static_cast<size_t>(layout));
    if (!pairs || !*pairs) return nullptr;
    return restraintMatches(k.restraint, restraint) ? &**pairs : nullptr;
}

const ResolvedPairs* KeptResolutions::keep(size_t index, const NoeRecord& restraint, int layout,
                                           ResolvedPairs&& pairs) {
    if (!usable_ || layout < 0 || static_cast<size_t>(layout) >= layouts_.size()) return nullptr;
    if (index >= kept_.size()) kept_.resize(index + 1);
    Kept& k = kept_[index];
    if (!restraintMatches(k.restraint, restraint)) {
        k.restraint = restraintKeyOf(restraint);
        k.firstLayout.reset();
        k.laterLayouts.clear();
    }
    if (layout == 0) return &k.firstLayout.emplace(std::move(pairs));
    if (k.laterLayouts.size() < layouts_.size() - 1) k.laterLayouts.resize(layouts_.size() - 1);
    return &k.laterLayouts[layout - 1].emplace(std::move(pairs));
}

}  // namespace quillon
