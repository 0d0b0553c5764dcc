/*
 * Cleans a distance restraint list in place. It marks restraints that the known-distance table
 * shows to be meaningless, folds each later restraint on the same atoms into the first one, and
 * keeps or removes restraints by a class word. Each pass walks from index 1 while records are
 * present. A restraint is taken out with PutOutOfUse and an annotation instead of being erased, so
 * numbers stay put. Known distances come from DistKnown and match on DYANA atom name patterns and
 * residue names. Inter-chain restraints are never removed by class and are kept by every keep.
 */
#include "restraints/list_cleaning.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "model/library.h"
#include "core/paging.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/classify.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

template <typename Fn>
void forEachRestraint(std::vector<NoeRecord>& list, Fn fn) {
    // Index 0 is unused, and the walk stops at the first record not present.
    for (size_t i = 1; i < list.size() && list[i].present; ++i) fn(list[i]);
}

// Both first-group vectors must be non-empty before anything reads atom1[0] or atom2[0].
bool hasFirstGroups(const NoeRecord& r) { return !r.atom1.empty() && !r.atom2.empty(); }

bool interChain(const NoeRecord& r) { return hasFirstGroups(r) && !SameChain(r); }

// The name the known distances are written in: the DYANA name the library
// gave the group, else the name as the program holds it.
std::string dyanaName(const AtomDesc& d) {
    std::string name = Trimmed(d.nameColumns[NOM_DYANA].c_str());
    return name.empty() ? Trimmed(d.atomName.c_str()) : name;
}

bool patternMatches(const char* pattern, const std::string& name) {
    // GetLen counts the characters before the first '*' or '#'. With no wildcard the names must be
    // equal; otherwise the pattern is a prefix. "HB*" has length 2 and matches "HB", "HB2" and
    // "HB3", while "*" has length 0 and matches any name.
    const size_t len = static_cast<size_t>(GetLen(pattern));
    if (len == std::strlen(pattern)) return name == pattern;
    return name.compare(0, len, pattern, len) == 0;
}

bool residueApplies(const KnownDistanceRecord& k, const AtomDesc& d) {
    // A record residue name containing "***" applies to every residue; otherwise the group's
    // residue name must contain the record's name.
    return std::strstr(k.resName.c_str(), "***") || std::strstr(d.resName.c_str(), k.resName.c_str());
}

// The atoms of both first groups as the debug lines print them.
std::string atomFields(const NoeRecord& r) {
    const AtomDesc& a = r.atom1[0];
    const AtomDesc& b = r.atom2[0];
    return Formatted("%5d-> %3s %2s %3d %-4s %3s %2s %3d %-4s [%5.2f %5.2f] -- ", r.number, a.resName.c_str(),
                     a.chain.c_str(), a.resNum, a.atomName.c_str(), b.resName.c_str(), b.chain.c_str(), b.resNum,
                     b.atomName.c_str(), r.lower, r.upper);
}

// The first intra-residue (or sequential) record that applies to the
// restraint; null when none does.
const KnownDistanceRecord* firstApplying(const NoeRecord& r, bool intra) {
    // Records are tried in table order and the first one that applies wins.
    for (size_t s = 1; s < DistKnown.size() && DistKnown[s].present; ++s) {
        const KnownDistanceRecord& k = DistKnown[s];
        const bool kind = intra ? k.intra : k.sequential;
        // The atom names may match in either orientation. Intra records test the residue of the
        // first group and sequential records the residue of the second.
        if (kind && (MatchAtNam1(k, r) || MatchAtNam2(k, r)) && (intra ? MatchRes1(k, r) : MatchRes2(k, r))) return &k;
        // The record numbered MaxDistKnown is checked and then ends the search.
        if (k.number == MaxDistKnown) break;
    }
    return nullptr;
}

// Marks the restraint meaningless when its upper bound lies outside the
// record's range: at or beyond it for intra-residue records, strictly
// beyond it for sequential ones. True when it did.
bool markMeaningless(NoeRecord& r, const KnownDistanceRecord& k, bool intra) {
    const float u = r.upper;
    // With longest 4.0, an upper bound of 4.0 is above for an intra record but not for a
    // sequential one, which needs 4.01. Likewise, with shortest 2.0, an upper bound of 2.0 is
    // below only for an intra record.
    const bool above = intra ? u >= k.longest : u > k.longest;
    const bool below = !above && (intra ? u <= k.shortest : u < k.shortest);
    if (!above && !below) return false;
    const bool ambiguous = IsAmbiguous(r);
    const char* kind = intra ? (above ? (ambiguous ? "intra ambiguous constraint " : "intra ")
                                      : (ambiguous ? "intra ambiguous constraint" : "intra"))
                             : (ambiguous ? "sequential ambiguous constraint" : "sequential");
    const char* text = above ? k.textAbove.c_str() : k.textBelow.c_str();
    r.annotation = Formatted(" %s %c [%.2f %.2f] -- %s", text, intra ? 'I' : 'S', k.shortest, k.longest, kind);
    PutOutOfUse(r, OutOfUse::TakenOut);
    if (DEBUG > 0) {
        if (above) std::printf("%s%s I %.2f[%.2f]%s\n", atomFields(r).c_str(), text, u, k.longest, intra ? "" : " ");
        else
            std::printf("%s%s \n", atomFields(r).c_str(), text);
    }
    return true;
}

// ----------------------------------------------------------- duplicates ---

std::string groupKey(const AtomDesc& d) {
    // The key holds chain, segment, residue number and trimmed atom name; the residue name plays
    // no part.
    return Formatted("%s|%s|%d|%s", d.chain.c_str(), d.segName.c_str(), d.resNum, Trimmed(d.atomName.c_str()).c_str());
}

// One side: its group count and its groups, each once, in order.
std::string sideKey(const std::vector<AtomDesc>& side, int declared) {
    // The keys are sorted and de-duplicated, so a side does not depend on the order of its groups
    // or on repeats. The declared count leads the key, so sides that declare different counts
    // never match.
    const int n = GroupsHeld(side, declared);
    std::vector<std::string> keys;
    for (int g = 0; g < n; ++g) keys.push_back(groupKey(side[g]));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::string joined = std::to_string(declared);
    for (const std::string& k : keys) joined += '\t' + k;
    return joined;
}

// What two restraints that join the same atoms share, whichever side comes
// first: the first groups of an unambiguous restraint, every group of both
// sides of an ambiguous one. Empty for a restraint without groups.
std::string atomsKey(const NoeRecord& r) {
    if (!hasFirstGroups(r)) return std::string();
    std::string one, two;
    if (IsAmbiguous(r)) {
        // The "A" and the count that follows keep ambiguous keys apart from unambiguous ones,
        // whose keys start with a chain and a '|'.
        one = "A" + sideKey(r.atom1, r.ngroups1);
        two = "A" + sideKey(r.atom2, r.ngroups2);
    } else {
        one = groupKey(r.atom1[0]);
        two = groupKey(r.atom2[0]);
    }
    // Putting the smaller side first makes A–B and B–A give the same key.
    if (two < one) std::swap(one, two);
    return one + '\n' + two;
}

// The later restraint's bounds taken into the earlier one: the smaller of
// each, with the margins made again from the bounds that result. A target
// one of them does not give (held as kNoTarget) takes no part: the other's
// stays.
void mergeBounds(NoeRecord& into, const NoeRecord& from) {
    // Both bounds take the smaller value. Merging [1.8, 5.0] with [2.0, 4.0] gives [1.8, 4.0].
    into.upper = std::min(into.upper, from.upper);
    into.lower = std::min(into.lower, from.lower);
    if (!HasTarget(into)) into.target = from.target;
    else if (HasTarget(from))
        into.target = std::min(into.target, from.target);
    into.auxDistance = std::min(into.auxDistance, from.auxDistance);
    // The margins are computed again from the merged bounds and target, so they agree with the new
    // range.
    into.upperMinusTarget = into.upper - TargetOrMiddle(into);
    into.targetMinusLower = TargetOrMiddle(into) - into.lower;
}

void markDuplicate(NoeRecord& later, const NoeRecord& earlier) {
    // The caller merges before it marks, so this exact comparison is made against the earlier
    // restraint's merged bounds. Earlier [1.8, 5.0] and later [2.0, 4.0] merge to [1.8, 4.0], and
    // 2.0 is not 1.8, so the note reads "Same atoms-diff bounds".
    const bool sameBounds = later.upper == earlier.upper && later.lower == earlier.lower;
    const bool ambiguous = IsAmbiguous(earlier);
    if (sameBounds)
        later.annotation = Formatted(ambiguous ? " Duplicated (%4d) Ambiguous NOE" : " Duplicated (%4d)",
                                     earlier.number);
    else
        later.annotation = Formatted(ambiguous ? " Same atoms-diff bounds (%4d) Ambiguous NOE "
                                               : " Same atoms-diff bounds (%4d)",
                                     earlier.number);
    PutOutOfUse(later, OutOfUse::TakenOut);
    later.duplicate = 1;
    if (DEBUG > 0) std::printf("%s%s \n", atomFields(later).c_str(), later.annotation.c_str());
}

// -------------------------------------------------------------- classes ---

struct ClassWord {
    // The class a word selects.
    RestraintClass cls;
    const char* word;
    // How many leading letters of the word must match, compared case-insensitively.
    size_t letters;
    // Whether the word may be used to keep a class or to remove one.
    bool keep, remove;
};

// Tried in this order: InterChain before intra, which shares its first two letters.
const ClassWord kClassWords[] = {
    {RestraintClass::InterChain, "InterChain", 6, true, false},
    {RestraintClass::Intra, "intra", 2, true, true},
    {RestraintClass::ILV, "ILV", 2, true, true},
    {RestraintClass::Sequential, "sequential", 2, true, true},
    {RestraintClass::MediumRange, "MediumRange", 2, true, true},
    {RestraintClass::LongRange, "LongRange", 2, true, true},
    {RestraintClass::SideChain, "SideChain", 2, true, true},
    {RestraintClass::Backbone, "Backbone", 2, true, true},
    {RestraintClass::Ambiguous, "Ambiguous", 2, true, true},
};

bool inClass(const NoeRecord& r, RestraintClass cls) {
    // InterChain and None never match here; inter-chain restraints are found by interChain
    // instead.
    switch (cls) {
        case RestraintClass::Intra: return IsIntra(r);
        case RestraintClass::ILV: return IsILV(r);
        case RestraintClass::Sequential: return IsSequential(r);
        case RestraintClass::MediumRange: return IsMediumRange(r);
        case RestraintClass::LongRange: return IsLongRange(r);
        case RestraintClass::SideChain: return IsSideChain(r);
        case RestraintClass::Backbone: return IsBackbone(r);
        case RestraintClass::Ambiguous: return IsAmbiguous(r);
        case RestraintClass::InterChain:
        case RestraintClass::None: return false;
    }
    return false;
}

// The note a kept or removed restraint carries, and the name its debug line gives the class.
struct ClassNote {
    const char* label;
    const char* name;
};

ClassNote noteOf(RestraintClass cls) {
    switch (cls) {
        case RestraintClass::InterChain: return {" InterChain", "InterChain"};
        case RestraintClass::Intra: return {" Intra      ", "intra"};
        case RestraintClass::ILV: return {" ILV  ", "ILV"};
        case RestraintClass::Sequential: return {" Sequential ", "sequential"};
        case RestraintClass::MediumRange: return {" MediumRange", "medium range"};
        case RestraintClass::LongRange: return {" LongRange  ", "long range"};
        case RestraintClass::SideChain: return {" SideChain  ", "side chain"};
        case RestraintClass::Backbone: return {" Backbone   ", "backbone"};
        case RestraintClass::Ambiguous: return {" Ambiguous  ", "Ambiguous"};
        case RestraintClass::None: break;
    }
    return {"", ""};
}

// Classes whose removal debug line prints the atom pair; the others print only the class name.
bool pairLine(RestraintClass cls) {
    return cls != RestraintClass::Backbone && cls != RestraintClass::SideChain && cls != RestraintClass::Ambiguous;
}

// A kept restraint is in use with the keep note; one left out for naming
// residues the models lack comes back with the note once they hold them.
void keepInUse(NoeRecord& r, const std::string& note) {
    // When DropOutOfUse returns true the note becomes the annotation; otherwise it is stored in
    // savedAnnotation.
    if (DropOutOfUse(r, OutOfUse::TakenOut)) r.annotation = note;
    else
        r.savedAnnotation = note;
}

}  // namespace

// ------------------------------------------------------ known distances ---

void ShowKnownDistances(int first) {
    // LinePrinted returning false means the reader quit the pager, which ends the listing.
    Pager pager(stdout, ScreenPageLength(4, 40), "\n  --  Type <return> or  'q' or 'e' <return> to quit -- ");
    int line = 0;
    for (size_t s = static_cast<size_t>(std::max(first, 1)); s < DistKnown.size() && DistKnown[s].present; ++s) {
        const KnownDistanceRecord& k = DistKnown[s];
        // A record that is neither intra nor sequential shows a blank type.
        const char* type = k.intra ? "Intra" : k.sequential ? "Sequential" : "";
        std::printf("  %4d  %-5.5s %-5.5s %-3.3s %5.2f %5.2f  %-10.10s  %-13.13s %-13.13s\n", ++line, k.atom1.c_str(),
                    k.atom2.c_str(), k.resName.c_str(), k.shortest, k.longest, type, k.textAbove.c_str(),
                    k.textBelow.c_str());
        if (!pager.LinePrinted()) return;
    }
}

int GetLen(const char* name) {
    // "HB*" gives 2, and "HN" gives its full length of 2.
    const size_t len = std::strcspn(name, "*#");
    return static_cast<int>(len);
}

// The record's first atom is matched to the restraint's first group and its second atom to the
// second group; MatchAtNam2 swaps the two.
bool MatchAtNam1(const KnownDistanceRecord& k, const NoeRecord& r) {
    return hasFirstGroups(r) && patternMatches(k.atom1.c_str(), dyanaName(r.atom1[0])) &&
           patternMatches(k.atom2.c_str(), dyanaName(r.atom2[0]));
}

bool MatchAtNam2(const KnownDistanceRecord& k, const NoeRecord& r) {
    return hasFirstGroups(r) && patternMatches(k.atom1.c_str(), dyanaName(r.atom2[0])) &&
           patternMatches(k.atom2.c_str(), dyanaName(r.atom1[0]));
}

bool MatchRes1(const KnownDistanceRecord& k, const NoeRecord& r) {
    return hasFirstGroups(r) && residueApplies(k, r.atom1[0]);
}

bool MatchRes2(const KnownDistanceRecord& k, const NoeRecord& r) {
    return hasFirstGroups(r) && residueApplies(k, r.atom2[0]);
}

int EliminateNoRestriction(std::vector<NoeRecord>& list) {
    int count = 0;
    forEachRestraint(list, [&count](NoeRecord& r) {
        // Only restraints within one chain are checked.
        if (!SameChain(r)) return;
        // active is tested before each check, so a restraint is judged again only while it is
        // still active.
        if (r.active && IsIntra(r))
            if (const KnownDistanceRecord* k = firstApplying(r, true)) count += markMeaningless(r, *k, true);
        if (r.active && IsSequential(r))
            if (const KnownDistanceRecord* k = firstApplying(r, false)) count += markMeaningless(r, *k, false);
    });
    if (DEBUG > 1) std::printf(" > EliminateNoRestriction() :  %4d meaningless restraints \n", count);
    return count;
}

// ----------------------------------------------------------- duplicates ---

bool SameNoes(const NoeRecord& earlier, const NoeRecord& later) {
    return !IsAmbiguous(earlier) && !IsAmbiguous(later) && atomsKey(earlier) == atomsKey(later) &&
           !atomsKey(earlier).empty();
}

bool SameAmbiNoes(const NoeRecord& earlier, const NoeRecord& later) {
    return IsAmbiguous(earlier) && IsAmbiguous(later) && atomsKey(earlier) == atomsKey(later) &&
           !atomsKey(earlier).empty();
}

int EliminateDuplicatedNoes(std::vector<NoeRecord>& list) {
    int count = 0;
    // The first active restraint joining each set of atoms; it absorbs every later one.
    std::unordered_map<std::string, size_t> firstJoining;
    // Only active restraints with a key take part, so a record that is out of use never absorbs a
    // later one.
    for (size_t i = 1; i < list.size() && list[i].present; ++i) {
        NoeRecord& r = list[i];
        if (!r.active) continue;
        std::string key = atomsKey(r);
        if (key.empty()) continue;
        auto found = firstJoining.emplace(std::move(key), i);
        // When emplace inserts, this is the first restraint on these atoms. Otherwise the map
        // already gives the earlier restraint's index.
        if (found.second) continue;
        NoeRecord& earlier = list[found.first->second];
        // Merging comes before marking, which the message in markDuplicate depends on. A third
        // restraint on the same atoms is merged into the first one as well.
        mergeBounds(earlier, r);
        markDuplicate(r, earlier);
        ++count;
    }
    if (DEBUG > 1) std::printf(" > EliminateDuplicatedNoes():  %4d duplicated  restraints \n", count);
    return count;
}

// -------------------------------------------------------------- classes ---

RestraintClass ClassOfWord(const std::string& word, bool forKeep) {
    for (const ClassWord& c : kClassWords) {
        if (!(forKeep ? c.keep : c.remove)) continue;
        // "inter" has only five letters, fewer than InterChain's six, so it falls through to intra
        // on "in". When removing, InterChain is skipped, so "InterChain" itself selects Intra.
        if (word.size() >= c.letters && StartsWithNoCase(word, std::string(c.word, c.letters))) return c.cls;
    }
    return RestraintClass::None;
}

const char* ClassWords(bool forKeep) {
    return forKeep ? "InterChain, intra, ILV, sequential, MediumRange, LongRange, SideChain, Backbone, Ambiguous"
                   : "intra, ILV, sequential, MediumRange, LongRange, SideChain, Backbone, Ambiguous";
}

void KeepNoeSelected(std::vector<NoeRecord>& list, const std::string& word) {
    if (DEBUG > 0) std::printf(" KeepNoeSelected(): Keeping, %s\n", word.c_str());
    // An unknown word gives None, and then only inter-chain restraints stay in use.
    const RestraintClass cls = ClassOfWord(word, true);
    forEachRestraint(list, [cls](NoeRecord& r) {
        // Inter-chain is tested first, so such a restraint carries the InterChain note even when
        // it is also in the chosen class.
        const RestraintClass kept = interChain(r)     ? RestraintClass::InterChain
                                    : inClass(r, cls) ? cls
                                                      : RestraintClass::None;
        if (kept == RestraintClass::None) {
            // The restraint is taken out, and its annotation is left as it was.
            PutOutOfUse(r, OutOfUse::TakenOut);
            return;
        }
        keepInUse(r, std::string(noteOf(kept).label) + " -- keep by user");
        if (DEBUG > 0) std::printf(" KeepNoeSelected(): Keeping %s\n", noteOf(kept).name);
    });
}

int EliminateNoeSelected(std::vector<NoeRecord>& list, const std::string& word) {
    if (DEBUG > 0) std::printf(" EliminateNoeSelected(): Starting to eliminate %s\n", word.c_str());
    // An unknown word gives None, which matches nothing, so nothing is removed and 0 is returned.
    const RestraintClass cls = ClassOfWord(word, false);
    int count = 0;
    forEachRestraint(list, [cls, &count](NoeRecord& r) {
        if (interChain(r) || !inClass(r, cls)) return;
        PutOutOfUse(r, OutOfUse::TakenOut);
        r.annotation = std::string(noteOf(cls).label) + " -- removed by user";
        ++count;
        // Debug lines are printed only when DEBUG is above 1.
        if (DEBUG <= 1) return;
        if (!pairLine(cls)) {
            std::printf(" EliminateNoeSelected(): removing %s\n", noteOf(cls).name);
            return;
        }
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        std::printf(" EliminateNoeSelected(): removing %s NOE %5d -> %3s%2s %3d %-4s - %3s %2s %3d %-4s\n",
                    noteOf(cls).name, r.number, a.resName.c_str(), a.chain.c_str(), a.resNum, a.atomName.c_str(),
                    b.resName.c_str(), b.chain.c_str(), b.resNum, b.atomName.c_str());
    });
    return count;
}

}  // namespace quillon
