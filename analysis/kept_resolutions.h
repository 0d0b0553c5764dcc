// The atom pairs the restraints of a list resolve to in each atom layout of
// the ensemble, kept from one measure of the list to the next. Resolving a
// restraint's atoms by name is the dearest step of a violation report, and
// what it gives changes only with the restraint, the atoms of the models or
// the library: each kept resolution holds a copy of what it was resolved
// from and is used only while that copy still matches.
#pragma once
#include <array>
#include <climits>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "core/records.h"

namespace quillon {

// The atom index pairs of a restraint in one layout (every atom of one
// side's group with every atom of its partner group), with the lowest and
// highest index among them, so that a model needs only its atom count set
// against them.
struct ResolvedPairs {
    std::vector<std::pair<int, int>> pairs;
    int lowest = INT_MAX, highest = 0;

    explicit ResolvedPairs(std::vector<std::pair<int, int>> atomPairs = {});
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

    // Makes room at once for the resolutions of a list of `records`, rather
    // than moving them all each time the room kept so far is outgrown.
    void reserve(size_t records);

    // The pairs kept for restraint `index` of the list in a layout; null when
    // none are, or the restraint is no longer what they were resolved from.
    const ResolvedPairs* find(size_t index, const NoeRecord& restraint, int layout) const;
    // Keeps the pairs the restraint (as it is now, after its resolution)
    // resolved to in a layout; the pairs as kept, null when none can be (the
    // pairs are then left as they were).
    const ResolvedPairs* keep(size_t index, const NoeRecord& restraint, int layout, ResolvedPairs&& pairs);

private:
    // Copies of what a resolution reads, each compared with the record it
    // was taken from. Of one atom description:
    struct DescriptionKey {
        AtomName atomName, iupacName;
        FixedStr<5> resName;
        FixedStr<2> chain;
        int resNum = 0, resOrder = 0;
        uint8_t libAssigned = 0, firstOccurrence = 0;
    };
    // of the restraint, group pairing included. The descriptions of a
    // restraint of one group a side, the most common, are held in place:
    // keeping it allocates nothing for them.
    struct RestraintKey {
        int number = 0, nalt = 0, ngroups1 = 0, ngroups2 = 0, combination = 0;
        size_t descriptionCount = 0;
        std::array<DescriptionKey, 2> firstDescriptions;
        std::vector<DescriptionKey> moreDescriptions;

        void add(const DescriptionKey& d);
        const DescriptionKey& description(size_t k) const {
            return k < firstDescriptions.size() ? firstDescriptions[k] : moreDescriptions[k - firstDescriptions.size()];
        }
    };
    // of a model's atoms (SameForResolution) and residues:
    struct AtomKey {
        int resNum = 0;
        uint16_t chainNumber = 0;
        AtomName atomName;
        FixedStr<2> chain;
        FixedStr<5> resName;
    };
    struct ResidueKey {
        int resNum = 0;
        uint16_t chainNumber = 0;
        FixedStr<2> chain;
    };
    // The labels of a layout's first model, compared at each measure.
    struct LayoutKey {
        std::vector<AtomKey> atoms;
        std::vector<ResidueKey> residues;
    };

    // The pairs of layout 0, which most ensembles are all laid out as, are
    // held in place, those of the other layouts apart.
    struct Kept {
        RestraintKey restraint;
        std::optional<ResolvedPairs> firstLayout;
        std::vector<std::optional<ResolvedPairs>> laterLayouts;  // layout k at k - 1

        const std::optional<ResolvedPairs>* inLayout(size_t layout) const;
    };
    void startMeasure(bool usable, const std::vector<int>& layouts);
    static LayoutKey layoutKeyOf(const ModelRecord& model);
    static bool layoutMatches(const LayoutKey& key, const ModelRecord& model);
    static RestraintKey restraintKeyOf(const NoeRecord& restraint);
    static bool restraintMatches(const RestraintKey& key, const NoeRecord& restraint);

    std::vector<LayoutKey> layouts_;
    int libraryGeneration_ = -1;
    bool usable_ = false;
    std::vector<Kept> kept_;
};

}  // namespace quillon
