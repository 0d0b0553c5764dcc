// The atom pairs the restraints of a list resolve to in each atom layout of
// the ensemble, kept from one measure of the list to the next. Resolving a
// restraint's atoms by name is the dearest step of a violation report, and
// what it gives changes only with the restraint, the atoms of the models or
// the library: each kept resolution holds a copy of what it was resolved
// from and is used only while that copy still matches.
#pragma once
#include <cstdint>
#include <climits>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/records.h"
#include "model/residues.h"

namespace quillon {

// The atom index pairs of a restraint in one layout (every atom of one
// side's group with every atom of its partner group), with the lowest and
// highest index among them, so that a model needs only its atom count set
// against them. A view of pairs held elsewhere: those kept stay where they
// are until the next resolution is kept.
struct ResolvedPairs {
    const std::pair<int, int>* first = nullptr;
    size_t count = 0;
    int lowest = INT_MAX, highest = 0;

    ResolvedPairs() = default;
    explicit ResolvedPairs(const std::vector<std::pair<int, int>>& pairs);
    const std::pair<int, int>* begin() const { return first; }
    const std::pair<int, int>* end() const { return first + count; }
    bool empty() const { return count == 0; }
    bool within(int atoms) const { return lowest >= 1 && highest <= atoms; }
};

// Which of the session's lists a restraint list is: resolutions are kept
// for the two the violation reports measure, the restraints (NOE) and the
// expected NOEs (ExpNOE); any other list is resolved afresh every time.
enum class MeasuredList { Restraints, ExpectedNoes, Unkept };
MeasuredList MeasuredListOf(const std::vector<NoeRecord>& list);

class KeptResolutions {
public:
    // The resolutions kept for the list, for a measure of models 1..n laid
    // out as `layouts` gives (ResolutionLayouts(n)): all are forgotten when a
    // layout's atoms or the library changed since they were kept, and after a
    // reset (which lets the resolution's messages be told again). None is
    // kept or used while a debug level is set (the resolution traces itself)
    // or for an unkept list. Each list's resolutions live as long as the
    // session, so the reference stays valid whatever else is measured.
    static KeptResolutions& ForMeasure(MeasuredList list, const std::vector<int>& layouts);

    // Makes room at once for the resolutions of the list: every group's
    // description and a few pairs a restraint, rather than moving them all
    // each time the room kept so far is outgrown (room not written to takes
    // no memory of the system's).
    void reserve(const std::vector<NoeRecord>& list);

    // The pairs kept for restraint `index` of the list in a layout; none
    // (nullopt) when none are, or the restraint is no longer what they were
    // resolved from.
    std::optional<ResolvedPairs> find(size_t index, const NoeRecord& restraint, int layout) const;
    // Keeps the pairs the restraint (as it is now, after its resolution)
    // resolved to in a layout; the pairs as kept, nullopt when none can be.
    std::optional<ResolvedPairs> keep(size_t index, const NoeRecord& restraint, int layout,
                                      const std::vector<std::pair<int, int>>& pairs);

private:
    // Copies of what a resolution reads, each compared with the record it
    // was taken from. Of one atom description (each held once, however many
    // groups of the list describe their atoms so):
    struct DescriptionKey {
        AtomName atomName, iupacName;
        FixedStr<5> resName;
        ResidueKey residue;
        int resOrder = 0;
        uint8_t libAssigned = 0, firstOccurrence = 0;
        WildcardRule wildcards = WildcardRule::Library;

        explicit DescriptionKey(const AtomDesc& d);
        bool describes(const AtomDesc& d) const;
        bool operator==(const DescriptionKey& o) const;
    };
    struct DescriptionKeyHash {
        size_t operator()(const DescriptionKey& k) const;
    };
    // of the restraint, group pairing included, its descriptions those
    // whose numbers lie at [descriptionStart, + descriptionCount) of
    // descriptions_.
    struct RestraintKey {
        int number = 0, nalt = 0, ngroups1 = 0, ngroups2 = 0, combination = 0;
        uint32_t descriptionStart = 0, descriptionCount = 0;
    };
    // of a model's atoms (SameForResolution) and residues:
    struct AtomKey {
        ResidueKey residue;
        uint16_t chainNumber = 0;
        AtomName atomName;
        FixedStr<5> resName;
        friend ResidueKey ResidueKeyOf(const AtomKey& a) { return a.residue; }
    };
    struct ResidueLabels {
        ResidueKey residue;
        uint16_t chainNumber = 0;
    };
    // The labels of a layout's first model, compared at each measure.
    struct LayoutKey {
        std::vector<AtomKey> atoms;
        std::vector<ResidueLabels> residues;
    };

    // Where a restraint's pairs in one layout lie in pairs_; `held` is unset
    // until a resolution in that layout is kept.
    struct PairsSpan {
        uint32_t start = 0, count = 0;
        int lowest = INT_MAX, highest = 0;
        bool held = false;
    };
    // A restraint's kept resolutions: its key and the pairs of layout 0,
    // which most ensembles are all laid out as; those of layout k > 0 are
    // laterLayouts_[laterLayoutSlot(index, k)]. Every restraint's
    // descriptions and pairs lie in one list each, grown as one, rather than
    // in lists of their own: a list of tens of thousands of restraints then
    // takes a few megabytes, touched once, instead of an allocation each.
    struct Kept {
        RestraintKey restraint;
        PairsSpan firstLayout;
    };
    // The slot of laterLayouts_ for a restraint in layout k > 0.
    size_t laterLayoutSlot(size_t index, size_t layout) const;
    const PairsSpan* spanOf(size_t index, size_t layout) const;
    PairsSpan& spanToKeep(size_t index, size_t layout);
    ResolvedPairs pairsOf(const PairsSpan& span) const;
    void forget();
    void startMeasure(bool usable, const std::vector<int>& layouts);
    static LayoutKey layoutKeyOf(const ModelRecord& model);
    static bool layoutMatches(const LayoutKey& key, const ModelRecord& model);
    RestraintKey restraintKeyOf(const NoeRecord& restraint);
    uint32_t descriptionNumber(const AtomDesc& d);
    bool restraintMatches(const RestraintKey& key, const NoeRecord& restraint) const;

    std::vector<LayoutKey> layouts_;
    int libraryGeneration_ = -1;
    bool usable_ = false;
    std::vector<Kept> kept_;
    std::vector<PairsSpan> laterLayouts_;
    // The groups of every restraint kept, each the number of its
    // description in distinct_: a list names the same atoms many times, and
    // a number takes an eighth of a description's copy.
    std::vector<uint32_t> descriptions_;
    std::vector<DescriptionKey> distinct_;
    std::unordered_map<DescriptionKey, uint32_t, DescriptionKeyHash> numberOf_;
    std::vector<std::pair<int, int>> pairs_;
    // Entries of descriptions_ and pairs_ no restraint refers to any more
    // (left by restraints kept again after a change): all are forgotten once
    // they outnumber those in use.
    size_t unusedDescriptions_ = 0, unusedPairs_ = 0;
};

}  // namespace quillon
