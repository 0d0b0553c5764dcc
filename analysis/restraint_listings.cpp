/*
 * Writes screen or file listings of the distance, RDC and dihedral restraint lists, each record
 * followed by one column per measured model. SeeNoes and SeeRdc expand each record into atom-group
 * pairs with groupPairs and fetch each group through groupOf, which tolerates indexes past a
 * side's end. On the screen, GroupLeads starts each record's lines and remembers the previous
 * record's number across the whole walk. Every walk starts at slot 1, stops at the first record
 * not present, and stops early when the Pager returns false. SeeNoes (when measuring) and SeeAco
 * store what they measure in the records, so they take them by non-const reference.
 */
#include "analysis/restraint_listings.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/dihedral_violations.h"
#include "analysis/restraint_distance.h"
#include "core/failure.h"
#include "core/paging.h"
#include "model/models_held.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/classify.h"

namespace quillon {

namespace {

// The pager prompt for the RDC and dihedral listings; SeeNoes passes none and gets the Pager's
// own.
const char* const kAcoListingPrompt = "\n  --  Type <return> or  'q' or 'e' <return> to quit -- \n";

// Alternatives count from 1, so alt 2 reads group[1]; a side with fewer groups than alt gives 0,
// which the IATs column prints as it stands.
int firstAtom(const std::vector<AtomDesc>& group, int alt) {
    return group.size() >= static_cast<size_t>(alt) ? FirstResolvedAtom(group[alt - 1]) : 0;
}

// Any k outside the side, negative included, gets one shared default AtomDesc, so the printers
// need no bounds checks; being a function-local static, the returned reference stays valid.
const AtomDesc& groupOf(const std::vector<AtomDesc>& side, int k) {
    static const AtomDesc none;
    return k >= 0 && static_cast<size_t>(k) < side.size() ? side[k] : none;
}

// The atom-group pairs of a restraint: group k with group k (pairwise), or
// every group of side 1 with every group of side 2.
std::vector<std::pair<int, int>> groupPairs(bool pairwise, int nalt, int ngroups1, int ngroups2) {
    // At least one pair is always made, so every listed restraint prints a line: pairwise with
    // nalt 0 gives (0,0), and 2 by 3 groups give (0,0),(0,1),(0,2),(1,0),(1,1),(1,2).
    std::vector<std::pair<int, int>> pairs;
    if (pairwise) {
        for (int k = 0; k < std::max(1, nalt); ++k) pairs.emplace_back(k, k);
    } else {
        for (int a = 0; a < std::max(1, ngroups1); ++a)
            for (int b = 0; b < std::max(1, ngroups2); ++b) pairs.emplace_back(a, b);
    }
    return pairs;
}

// The leads of a restraint's group lines: its number on the first line,
// eight blanks on the others. A restraint with the number of the one listed
// just before continues that one's lines, so its first line has blanks too.
class GroupLeads {
public:
    explicit GroupLeads(std::FILE* out) : out_(out) {}
    // previous_ starts at -1, so the first restraint always shows its number unless it is numbered
    // -1; "%5d-> " is eight characters wide, matching the blanks.
    void first(int number) {
        std::fputs(number == previous_ ? "        " : Formatted("%5d-> ", number).c_str(), out_);
        previous_ = number;
    }
    // Ends the current line and indents the next group pair under the eight-character lead.
    void next() const { std::fputs("\n        ", out_); }

private:
    std::FILE* out_;
    int previous_ = -1;
};

// ------------------------------------------------- distance restraints ---

enum class NoeForm { Plain, Measured, Names, Shifts };

// The method words match by prefix with case ignored, so the default "cent" selects Measured and
// is later read by its first three letters; "format" and "shift" must match exactly.
NoeForm noeFormOf(const std::string& word) {
    if (StartsWithAnyNoCase(word, {"sum", "ave", "cen"})) return NoeForm::Measured;
    if (word == "format") return NoeForm::Names;
    if (word == "shift") return NoeForm::Shifts;
    return NoeForm::Plain;
}

// A shift above 998 is the mark of none found.
bool hasShift(const AtomDesc& d) { return d.shift <= 998.0f; }

// A restraint atom's residue as the listings name it: 24, 24B.
std::string residueOf(const AtomDesc& d) { return d.numberText(); }

// Residues are named by numberText, so an inserted residue shows as 24B; the restraint's bounds
// close the line.
std::string plainPair(const AtomDesc& a, const AtomDesc& b, const NoeRecord& r) {
    return Formatted("%3s%2s %3s %-4s - %3s %2s %3s %-4s [%5.2f %5.2f]", a.resName.c_str(), a.chain.c_str(),
                     residueOf(a).c_str(), a.atomName.c_str(), b.resName.c_str(), b.chain.c_str(), residueOf(b).c_str(),
                     b.atomName.c_str(), r.lower, r.upper);
}

// An atom with its names in the DIANA, CYANA, XPLOR, IUPAC and ECEPP conventions.
std::string namedSide(const AtomDesc& d, const char* residueFormat) {
    // nameColumns is indexed by the Nomenclature value, one column per naming convention.
    const auto name = [&](Nomenclature n) { return d.nameColumns[n].c_str(); };
    return Formatted(residueFormat, d.resName.c_str(), d.chain.c_str()) +
           Formatted(" %3d[%3d] %-4s{%-4s %-4s %-4s %-4s %-4s}", d.resNum, d.resOrder, d.atomName.c_str(),
                     name(NOM_DIANA), name(NOM_CYANA), name(NOM_XPLOR), name(NOM_IUPAC), name(NOM_ECEPP));
}

std::string namesPair(const AtomDesc& a, const AtomDesc& b, const NoeRecord& r) {
    // The second side's residue format has a blank between name and chain and the first has none,
    // the same layout plainPair uses.
    return namedSide(a, "%3s%2s") + " - " + namedSide(b, "%3s %2s") + Formatted(" %5.2f %5.2f", r.lower, r.upper);
}

// Each side shows its shift as %8.3f and its ambiguity code; a missing shift prints its marker
// value as it stands.
std::string shiftsPair(const AtomDesc& a, const AtomDesc& b) {
    return Formatted("%3s%2s %3s %-4s [%8.3f %d] - %3s %2s %3s %-4s [%8.3f %d]", a.resName.c_str(), a.chain.c_str(),
                     residueOf(a).c_str(), a.atomName.c_str(), a.shift, a.ambiguityCode, b.resName.c_str(),
                     b.chain.c_str(), residueOf(b).c_str(), b.atomName.c_str(), b.shift, b.ambiguityCode);
}

// The sides of a group pair without a shift, and the mark that says which.
int missingShifts(const AtomDesc& a, const AtomDesc& b) { return !hasShift(a) + !hasShift(b); }
// Called only for a restraint's first group pair, the same pair missingShifts is counted on.
const char* missingShiftMark(const AtomDesc& a, const AtomDesc& b) {
    if (!hasShift(a)) return hasShift(b) ? " ** no shift at1" : " ** no shift at1 and at2";
    return hasShift(b) ? "" : " ** no shift at2";
}

// ------------------------------------------------------------------ RDCs ---

std::string rdcPair(const AtomDesc& a, const AtomDesc& b, const RdcRecord& r) {
    // Residues print by resNum, then the coupling's value, error, weight, medium number and code.
    return Formatted("%3s%2s %3d %-4s - %3s %2s %3d %-4s [%7.3f %5.3f %5.3f] %d %-4s", a.resName.c_str(),
                     a.chain.c_str(), a.resNum, a.atomName.c_str(), b.resName.c_str(), b.chain.c_str(), b.resNum,
                     b.atomName.c_str(), r.value, r.error, r.weight, r.medium, r.rdcCode.c_str());
}

}  // namespace

void SeeNoes(std::vector<NoeRecord>& list, std::FILE* out, std::string& word, const std::string& mode) {
    // The caller's string is rewritten, so it holds "cent" afterwards; DistNoe then takes it as
    // the centre method.
    if (word.empty()) word = "cent";
    // Slot 0 never holds a restraint; a list without a present slot 1 counts as unread.
    if (list.size() < 2 || !list[1].present) {
        FailCommand(" \n  ** First read a constraint file \n");
        return;
    }
    const NoeForm form = noeFormOf(word);
    // "amb" is found anywhere in the mode with case ignored, while the distance columns below need
    // the mode to start with "amb".
    const bool ambiguousOnly = ContainsNoCase(mode, "amb");
    const bool missingOnly = form == NoeForm::Shifts && StartsWith(mode, "miss");
    // In ambiguous mode without a method word no distance is measured here; the columns print what
    // modelDistance already holds.
    const bool distanceColumns = form == NoeForm::Measured || StartsWith(mode, "amb");
    std::fprintf(out, " Debug is: %d \n", DEBUG);
    // An empty model list makes every per-model loop below do nothing.
    const std::vector<int> models = distanceColumns ? ModelsMeasured("SeeNoes", out) : std::vector<int>();
    Pager pager(out, ScreenPageLength(4, 40));
    GroupLeads leads(out);
    // Counts sides, not restraints: a first pair missing both shifts adds 2.
    int missingTotal = 0;
    for (size_t i = 1; i < list.size() && list[i].present; ++i) {
        NoeRecord& r = list[i];
        // Skipped restraints print nothing and take no paging step.
        if (!r.active || (ambiguousOnly && !IsAmbiguous(r))) continue;
        const AtomDesc &firstA = groupOf(r.atom1, 0), &firstB = groupOf(r.atom2, 0);
        if (form == NoeForm::Shifts) {
            // With "miss" only a restraint whose first group pair lacks a shift on either side is
            // listed.
            if (missingOnly && missingShifts(firstA, firstB) == 0) continue;
            missingTotal += missingShifts(firstA, firstB);
        }
        if (form == NoeForm::Measured) {
            // Room for every model is made before any model's distance is set.
            r.modelDistance.makeRoom(total_models);
            // DistNoe returns 99.99 for a model with no resolved atom pair and 88.88 for a bad
            // method word; both are printed like distances.
            for (int m : models) r.modelDistance.set(m, DistNoe(m, r, word));
        }
        // combination 0 means pairwise: group k of side 1 with group k of side 2, nalt pairs;
        // otherwise every combination.
        const auto pairs = groupPairs(r.combination == 0, r.nalt, r.ngroups1, r.ngroups2);
        leads.first(r.number);
        for (size_t k = 0; k < pairs.size(); ++k) {
            if (k > 0) leads.next();
            const AtomDesc &a = groupOf(r.atom1, pairs[k].first), &b = groupOf(r.atom2, pairs[k].second);
            switch (form) {
                case NoeForm::Names: std::fputs(namesPair(a, b, r).c_str(), out); break;
                case NoeForm::Shifts:
                    // The missing-shift mark goes only on the first pair's line.
                    std::fprintf(out, "%s%s", shiftsPair(a, b).c_str(), k == 0 ? missingShiftMark(a, b) : "");
                    break;
                default: std::fputs(plainPair(a, b, r).c_str(), out); break;
            }
        }
        // The distances follow the last group pair, so a multi-pair restraint has them on its last
        // line.
        for (int m : models) std::fprintf(out, " %5.2f", r.modelDistance[m]);
        std::fprintf(out, "\n");
        // The pager takes one step per restraint, whatever number of lines it printed.
        if (!pager.LinePrinted()) break;
    }
    // The total goes to standard output, so it reaches the screen even when the listing is written
    // to a file.
    if (missingTotal > 0) std::printf("\n   ** There are a total of %d missing shifts\n", missingTotal);
}

void SeeRdc(std::FILE* out, bool toFile, const std::string& mode) {
    // With no RDCs the function returns silently, before the read-a-file message.
    if (sanicount < 1) return;
    if (RDC.size() < 2 || !RDC[1].present) {
        FailCommand(" \n  ** First read a RDC file \n");
        return;
    }
    // Only these two prefixes bring model columns; any other mode lists the couplings alone.
    const bool values = StartsWith(mode, "va"), violations = StartsWith(mode, "vi");
    if (!toFile) std::fprintf(out, " Debug is: %d \n", DEBUG);
    // A file of values gets the rows alone.
    const std::vector<int> models = values || violations ? ModelsMeasured("SeeRdc", toFile ? stdout : out)
                                                         : std::vector<int>();
    Pager pager(out, ScreenPageLength(4, 40), kAcoListingPrompt);
    GroupLeads leads(out);
    // The count is capped at the last slot, so i never passes the vector's end whatever sanicount
    // says.
    const int count = std::min<int>(sanicount, static_cast<int>(RDC.size()) - 1);
    for (int i = 1; i <= count && RDC[i].present; ++i) {
        const RdcRecord& r = RDC[i];
        if (!r.active) continue;
        // nalt plays no part: every group of side 1 is paired with every group of side 2.
        const auto pairs = groupPairs(false, 1, r.ngroups1, r.ngroups2);
        if (!toFile) leads.first(r.number);
        for (size_t k = 0; k < pairs.size(); ++k) {
            const AtomDesc &a = groupOf(r.atom1, pairs[k].first), &b = groupOf(r.atom2, pairs[k].second);
            // A file line gets each pair's side-1 residue and the coupling's value, one after
            // another; continue skips the leads and rdcPair, so a coupling's pairs share one line.
            if (toFile) {
                std::fprintf(out, " %3s%2s %3d %7.3f", a.resName.c_str(), a.chain.c_str(), a.resNum, r.value);
                continue;
            }
            if (k > 0) leads.next();
            std::fputs(rdcPair(a, b, r).c_str(), out);
        }
        for (int m : models) {
            // The value or violation comes from the fit of the coupling's medium in model m; NaN
            // prints as n/a.
            const float v = values ? r.calc(r.medium, m) : r.viol(r.medium, m);
            if (std::isnan(v)) std::fprintf(out, " %9s", "n/a");  // no fit made it
            else
                std::fprintf(out, " %9.4f", v);
        }
        // File lines end with the coupling code; screen lines end bare.
        if (toFile) std::fprintf(out, "   %-s\n", r.rdcCode.c_str());
        else
            std::fprintf(out, "\n");
        if (!pager.LinePrinted()) break;
    }
}

void SeeAco(std::FILE* out) {
    // acocount and slot 1 must both say restraints were read.
    if (acocount < 1 || ACO.size() < 2 || !ACO[1].present) {
        FailCommand(" \n  ** First read a ACO file \n");
        return;
    }
    std::fprintf(out, " Debug is: %d \n", DEBUG);
    const std::vector<int> models = ModelsMeasured("SeeAco", out);
    Pager pager(out, ScreenPageLength(4, 40), kAcoListingPrompt);
    // The walk is capped at the last slot, as in SeeRdc.
    const int count = std::min<int>(acocount, static_cast<int>(ACO.size()) - 1);
    for (int i = 1; i <= count && ACO[i].present; ++i) {
        AcoRecord& r = ACO[i];
        // Alternatives run 1..nalt, and at least once when nalt is 0.
        for (int k = 1; k <= std::max(1, r.nalt); ++k) {
            const AcoAlternative& alt = r.alt(k);
            // The chain comes from the k-th group of side 1, or is empty when that side has fewer
            // groups.
            const char* chain = r.atom1.size() >= static_cast<size_t>(k) ? r.atom1[k - 1].chain.c_str() : "";
            std::fprintf(out, "%3d [%-3s %s%3s] %-4s [%6.1f %6.1f] -- IATs[%4d %4d %4d %4d]", alt.number,
                         alt.resName.c_str(), chain, AlternativeResidueText(r, k).c_str(), alt.angleName.c_str(),
                         alt.lower, alt.upper, firstAtom(r.atom1, k), firstAtom(r.atom2, k), firstAtom(r.atom3, k),
                         firstAtom(r.atom4, k));
            for (int m : models) {
                // Each model's angle is kept in the record as well as printed.
                const float a = AcoAngleInModel(r, k, m);
                r.modelValue.set(m, a);
                std::fprintf(out, " %6.1f", a);
            }
            std::fprintf(out, "\n");
        }
        // Paging is per record, after all its alternatives; a false answer ends the listing.
        if (!pager.LinePrinted()) return;
    }
}

}  // namespace quillon
