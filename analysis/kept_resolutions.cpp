/*
 * Keeps, for the restraints (NOE) and the expected NOEs (ExpNOE), the atom pairs each restraint
 * resolved to in each layout, and hands them back while the restraint and the layout's atoms still
 * match. A measure first calls ForMeasure, which compares the library generation and each layout's
 * first model with the copies taken before and forgets everything on any difference. It then calls
 * reserve, and for each restraint tries find before resolving and calling keep. All pairs share
 * one array (pairs_) and all group descriptions another (descriptions_, numbers into the
 * deduplicated distinct_). Spans and ranges index into these arrays, and room left behind by
 * restraints kept again is counted so that a later measure can drop it all.
 */
#include "analysis/kept_resolutions.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/prefault.h"
#include "model/library.h"
#include "model/resolve.h"
#include "model/state.h"

namespace quillon {

// Takes the lowest and highest of both indices of every pair; for pairs (5,12) and (7,3) that is 3
// and 12. With no pairs, lowest stays INT_MAX and highest 0.
ResolvedPairs::ResolvedPairs(const std::vector<std::pair<int, int>>& pairs) : first(pairs.data()), count(pairs.size()) {
    for (const auto& p : pairs) {
        lowest = std::min({lowest, p.first, p.second});
        highest = std::max({highest, p.first, p.second});
    }
}

namespace {

// One slot per enumerator: Unkept is the last, so there are Unkept + 1 slots.
constexpr size_t kMeasuredLists = static_cast<size_t>(MeasuredList::Unkept) + 1;

// One slot for each list; the unkept lists share theirs, which holds nothing.
std::array<KeptResolutions, kMeasuredLists> keptByList;
// A full reset replaces every slot with an empty one. Its generation of -1 and its empty layouts
// make the next startMeasure take fresh copies.
const ResetHook forgetKeptResolutions(ResetScope::FullReset, [] { keptByList.fill(KeptResolutions()); });

}  // namespace

// The list is told by its address, not its contents, so a copy of NOE or ExpNOE counts as Unkept.
MeasuredList MeasuredListOf(const std::vector<NoeRecord>& list) {
    if (&list == &NOE) return MeasuredList::Restraints;
    if (&list == &ExpNOE) return MeasuredList::ExpectedNoes;
    return MeasuredList::Unkept;
}

// The Unkept slot is shared, but startMeasure with usable false forgets whatever it held, so it
// never hands out stale pairs.
KeptResolutions& KeptResolutions::ForMeasure(MeasuredList list, const std::vector<int>& layouts) {
    KeptResolutions& kept = keptByList[static_cast<size_t>(list)];
    kept.startMeasure(list != MeasuredList::Unkept, layouts);
    return kept;
}

void KeptResolutions::startMeasure(bool usable, const std::vector<int>& layouts) {
    // Kept resolutions are used only for a kept list while DEBUG is 0.
    usable_ = usable && DEBUG == 0;
    int layoutCount = 0;
    // The count of layouts is the highest layout number plus one; negative entries name no layout
    // and are skipped.
    for (int layout : layouts) layoutCount = std::max(layoutCount, layout + 1);
    // The first model of each layout stands for it.
    std::vector<int> firstModel(layoutCount, 0);
    // Walks down from the last model to model 1, skipping slot 0, so the lowest model of each
    // layout is written last and wins. Layouts [-1,0,1,0] give firstModel {1,2}.
    for (size_t m = layouts.size(); m-- > 1;)
        if (layouts[m] >= 0) firstModel[layouts[m]] = static_cast<int>(m);

    // Everything is kept only when the library generation and the layout count are unchanged and
    // at most half of the descriptions and pairs are unused. With 1000 descriptions of which 501
    // are unused, all is forgotten.
    bool same = usable_ && libraryGeneration_ == LibraryGeneration && layouts_.size() == firstModel.size() &&
                unusedDescriptions_ <= descriptions_.size() / 2 && unusedPairs_ <= pairs_.size() / 2;
    // Each layout is checked only against its first model, the model its copy was taken from.
    for (size_t k = 0; same && k < firstModel.size(); ++k) same = layoutMatches(layouts_[k], MODELS[firstModel[k]]);
    if (same) return;
    // Forgetting also happens when the list is unusable, so that find and keep see an empty state;
    // the generation is still recorded.
    forget();
    libraryGeneration_ = LibraryGeneration;
    if (!usable_) return;
    // One copy per layout, taken from its first model, in layout order.
    for (int m : firstModel) layouts_.push_back(layoutKeyOf(MODELS[m]));
}

KeptResolutions::LayoutKey KeptResolutions::layoutKeyOf(const ModelRecord& model) {
    LayoutKey key;
    // Models hold atoms and residues from index 1, while the copies start at 0; layoutMatches
    // therefore reads i + 1 and k + 1.
    for (int i = 1; i <= AtomsHeld(model); ++i) {
        const PDBRecord& a = model.PDB[i];
        key.atoms.push_back({ResidueKeyOf(a), a.chainNumber, a.atomName, a.resName});
    }
    for (int k = 1; k <= ResiduesHeld(model); ++k) {
        const DihedralRecord& d = model.DIH[k];
        key.residues.push_back({ResidueKeyOf(d), d.chainNumber});
    }
    return key;
}

bool KeptResolutions::layoutMatches(const LayoutKey& key, const ModelRecord& model) {
    // The counts are compared first, so the loops below never read past either side.
    if (key.atoms.size() != static_cast<size_t>(AtomsHeld(model)) ||
        key.residues.size() != static_cast<size_t>(ResiduesHeld(model)))
        return false;
    for (size_t i = 0; i < key.atoms.size(); ++i)
        if (!SameForResolution(key.atoms[i], model.PDB[i + 1])) return false;
    for (size_t k = 0; k < key.residues.size(); ++k) {
        const ResidueLabels& r = key.residues[k];
        const DihedralRecord& d = model.DIH[k + 1];
        if (r.residue != ResidueKeyOf(d) || r.chainNumber != d.chainNumber) return false;
    }
    return true;
}

void KeptResolutions::forget() {
    // The library generation is not reset here; startMeasure sets it right after.
    kept_ = {};
    laterLayouts_ = {};
    descriptions_ = {};
    distinct_ = {};
    numberOf_ = {};
    pairs_ = {};
    layouts_.clear();
    unusedDescriptions_ = unusedPairs_ = 0;
}

KeptResolutions::DescriptionKey::DescriptionKey(const AtomDesc& d)
    : atomName(d.atomName),
      iupacName(d.nameColumns[NOM_IUPAC]),
      resName(d.resName),
      residue(ResidueKeyOf(d)),
      resOrder(d.resOrder),
      libAssigned(d.libAssigned),
      firstOccurrence(d.firstOccurrence),
      wildcards(d.wildcards) {}

// Compares a record with the copy field by field, without building a key from it. This must cover
// the same fields as operator== and the constructor.
bool KeptResolutions::DescriptionKey::describes(const AtomDesc& d) const {
    return atomName == d.atomName && iupacName == d.nameColumns[NOM_IUPAC] && resName == d.resName &&
           residue == ResidueKeyOf(d) && resOrder == d.resOrder && libAssigned == d.libAssigned &&
           firstOccurrence == d.firstOccurrence && wildcards == d.wildcards;
}

bool KeptResolutions::DescriptionKey::operator==(const DescriptionKey& o) const {
    return atomName == o.atomName && iupacName == o.iupacName && resName == o.resName && residue == o.residue &&
           resOrder == o.resOrder && libAssigned == o.libAssigned && firstOccurrence == o.firstOccurrence &&
           wildcards == o.wildcards;
}

size_t KeptResolutions::DescriptionKeyHash::operator()(const DescriptionKey& k) const {
    // The residue and the atom's name tell most descriptions apart; the
    // few alike in them are told apart by comparing them whole.
    uint64_t name = 0;
    // The atom name's bytes are packed eight bits each into 64 bits, so only its last eight
    // characters affect the hash.
    for (const char* c = k.atomName.c_str(); *c; ++c) name = name << 8 | static_cast<unsigned char>(*c);
    const uint64_t residue = static_cast<uint32_t>(k.residue.resNum) * 31u + static_cast<uint32_t>(k.resOrder);
    return static_cast<size_t>((name * 0x9E3779B97F4A7C15ull) ^ (residue * 0xC2B2AE3D27D4EB4Full) ^
                               static_cast<unsigned char>(k.residue.chainLetter()));
}

// Numbers are given in order of first sight and equal the description's position in distinct_.
// Nothing is removed before forget, so every number stays valid.
uint32_t KeptResolutions::descriptionNumber(const AtomDesc& d) {
    DescriptionKey key(d);
    if (const auto found = numberOf_.find(key); found != numberOf_.end()) return found->second;
    const uint32_t number = static_cast<uint32_t>(distinct_.size());
    numberOf_.emplace(key, number);
    distinct_.push_back(key);
    return number;
}

KeptResolutions::RestraintKey KeptResolutions::restraintKeyOf(const NoeRecord& r) {
    // The new range is appended to descriptions_; the range the slot held before stays behind, and
    // keep counts it as unused.
    RestraintKey key{r.number, r.nalt, r.ngroups1, r.ngroups2, r.combination, 0, 0};
    key.descriptionStart = static_cast<uint32_t>(descriptions_.size());
    ForEachGroupHeld(r, [&](const AtomDesc& d) { descriptions_.push_back(descriptionNumber(d)); });
    key.descriptionCount = static_cast<uint32_t>(descriptions_.size() - key.descriptionStart);
    return key;
}

// The scalar fields are checked first. The groups are then walked in the same order restraintKeyOf
// used, and the match fails on any differing description or on a different number of groups either
// way.
bool KeptResolutions::restraintMatches(const RestraintKey& key, const NoeRecord& r) const {
    if (key.number != r.number || key.nalt != r.nalt || key.ngroups1 != r.ngroups1 || key.ngroups2 != r.ngroups2 ||
        key.combination != r.combination)
        return false;
    const uint32_t* c = descriptions_.data() + key.descriptionStart;
    const uint32_t* const end = c + key.descriptionCount;
    bool same = true;
    ForEachGroupHeld(r, [&](const AtomDesc& d) {
        if (!same || c == end) {
            same = false;
            return;
        }
        same = distinct_[*c].describes(d);
        ++c;
    });
    return same && c == end;
}

void KeptResolutions::reserve(const std::vector<NoeRecord>& list) {
    if (!usable_) return;
    constexpr size_t kPairsPerRecord = 8;
    size_t descriptions = 0;
    // Estimates one description per group entry of either side, over every record of the list.
    for (const NoeRecord& r : list) descriptions += r.atom1.size() + r.atom2.size();
    kept_.reserve(list.size());
    descriptions_.reserve(descriptions);
    // Every restraint of the list is kept: that room is written whole by the
    // measure (the descriptions' and the pairs' are estimates).
    PrefaultRoomOf(kept_);
    pairs_.reserve(list.size() * kPairsPerRecord);
    // One span per restraint for each layout after the first; 1000 restraints in 3 layouts take
    // 2000.
    if (layouts_.size() > 1) laterLayouts_.reserve(list.size() * (layouts_.size() - 1));
}

size_t KeptResolutions::laterLayoutSlot(size_t index, size_t layout) const {
    // Valid only for layout 1 or more. With 3 layouts, restraint 4 in layout 2 is slot 4 * 2 + 1 =
    // 9.
    return index * (layouts_.size() - 1) + layout - 1;
}

const KeptResolutions::PairsSpan* KeptResolutions::spanOf(size_t index, size_t layout) const {
    if (layout == 0) return &kept_[index].firstLayout;
    const size_t at = laterLayoutSlot(index, layout);
    // A slot beyond the grown laterLayouts_ has never been kept, so it gives nullptr rather than
    // an empty span.
    return at < laterLayouts_.size() ? &laterLayouts_[at] : nullptr;
}

KeptResolutions::PairsSpan& KeptResolutions::spanToKeep(size_t index, size_t layout) {
    if (layout == 0) return kept_[index].firstLayout;
    const size_t at = laterLayoutSlot(index, layout);
    // Grows laterLayouts_ to hold every later layout of restraints 0..index. The new spans are not
    // held.
    if (at >= laterLayouts_.size()) laterLayouts_.resize((index + 1) * (layouts_.size() - 1));
    return laterLayouts_[at];
}

ResolvedPairs KeptResolutions::pairsOf(const PairsSpan& span) const {
    ResolvedPairs pairs;
    // The result points into pairs_, so a later keep that grows pairs_ can move what it points to.
    pairs.first = pairs_.data() + span.start;
    pairs.count = span.count;
    pairs.lowest = span.lowest;
    pairs.highest = span.highest;
    return pairs;
}

std::optional<ResolvedPairs> KeptResolutions::find(size_t index, const NoeRecord& restraint, int layout) const {
    // Gives nothing when unusable, for a layout outside those copied, or for a restraint never
    // kept.
    if (!usable_ || layout < 0 || index >= kept_.size() || static_cast<size_t>(layout) >= layouts_.size())
        return std::nullopt;
    const PairsSpan* span = spanOf(index, static_cast<size_t>(layout));
    if (!span || !span->held || !restraintMatches(kept_[index].restraint, restraint)) return std::nullopt;
    return pairsOf(*span);
}

std::optional<ResolvedPairs> KeptResolutions::keep(size_t index, const NoeRecord& restraint, int layout,
                                                   const std::vector<std::pair<int, int>>& pairs) {
    constexpr size_t kMostHeld = UINT32_MAX;
    // Spans and ranges hold 32-bit offsets and counts, so a keep that would push either array past
    // UINT32_MAX is refused.
    if (!usable_ || layout < 0 || static_cast<size_t>(layout) >= layouts_.size() ||
        pairs_.size() + pairs.size() > kMostHeld ||
        descriptions_.size() + restraint.atom1.size() + restraint.atom2.size() > kMostHeld)
        return std::nullopt;
    // New restraints get default entries, whose spans are not held.
    if (index >= kept_.size()) kept_.resize(index + 1);
    Kept& k = kept_[index];
    // A changed restraint leaves its old descriptions and the pairs of every layout unused. Its
    // spans are reset so that find cannot return pairs resolved from what it was before.
    if (!restraintMatches(k.restraint, restraint)) {
        unusedDescriptions_ += k.restraint.descriptionCount;
        k.restraint = restraintKeyOf(restraint);
        for (size_t l = 0; l < layouts_.size(); ++l)
            if (const PairsSpan* span = spanOf(index, l); span && span->held) {
                unusedPairs_ += span->count;
                spanToKeep(index, l) = PairsSpan();
            }
    }
    PairsSpan& span = spanToKeep(index, static_cast<size_t>(layout));
    // Keeping again in the same layout leaves the previous pairs behind as unused.
    if (span.held) unusedPairs_ += span.count;
    const ResolvedPairs fresh(pairs);
    // The span starts at the old end of pairs_, which is exactly where the insert below puts the
    // pairs.
    span = {static_cast<uint32_t>(pairs_.size()), static_cast<uint32_t>(pairs.size()), fresh.lowest, fresh.highest,
            true};
    pairs_.insert(pairs_.end(), pairs.begin(), pairs.end());
    // Returns a view of the stored copy, not of the caller's vector.
    return pairsOf(span);
}

}  // namespace quillon
