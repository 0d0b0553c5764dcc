#include "restraints/disman_reader.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/capacities.h"
#include "core/libnames.h"
#include "core/state.h"
#include "core/text.h"
#include "restraints/classify.h"
#include "restraints/cyana_lines.h"
#include "restraints/cyana_numbering.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

// '#' in the first six columns or '*' in the first makes a comment line.
bool isComment(const std::string& raw) {
    return (!raw.empty() && raw[0] == '*') || raw.substr(0, 6).find('#') != std::string::npos;
}

// A methylene proton numbered 1/2 takes its IUPAC name 2/3 at the read, so
// that the restraint names the proton it means whatever reads it later.
void takeIupacNumbering(AtomDesc& g) {
    const std::string read = Trimmed(g.atomName.c_str());
    const std::string held = DismanNameAsHeld(g.resName.c_str(), read);
    if (held == read) return;
    g.atomName = held;
    g.atomName2 = held;
    if (!Trimmed(g.key.c_str()).empty()) SetFamilyKey(g);
}

// Reads the lines of an upper- or lower-limit file through the DIANA layout
// and hands each that the family's rule takes to `take`, the lines of other
// files of a file of several passed over; in a lower-limit file a '#' ends
// the line. False, the file refused and the restraints as `before` holds
// them, when the list is full.
template <typename Take>
bool readLimitLines(std::FILE* in, LimitNames names, bool lowerLimits, RestraintsBeforeRead& before, Take take) {
    const char* const tag = "  > CNSTR_rdr:";
    FileSections sections(lowerLimits ? FamilyFile::LowerLimits : FamilyFile::UpperLimits, tag);
    LimitLineRule rule(names == LimitNames::AsRead);
    CarriedLine carried;
    std::string raw;
    int lineNo = 0;
    while (ReadWholeLine(in, raw)) {
        ++lineNo;
        if (!sections.reads(raw, lineNo) || isComment(raw)) continue;
        std::string prepared = detab(WithoutTrailingBlanks(raw), 512);
        if (prepared.find_first_not_of(' ') == std::string::npos) continue;
        if (!RestraintFits(noecount)) {
            before.Refuse(tag, lineNo);
            return false;
        }
        carried.take(prepared);
        std::string text = carried.text();
        if (lowerLimits) text = text.substr(0, text.find('#'));
        LimitLine l;
        if (!rule.take(Fields(text), lineNo, l)) continue;
        if (names == LimitNames::Disman) {
            takeIupacNumbering(l.a);
            takeIupacNumbering(l.b);
        }
        take(l, lineNo, carried.text());
    }
    sections.end(lineNo);
    rule.tell(tag);
    return true;
}

const char* originOfFile() { return ContainsNoCase(NamFile, "hbond") ? "hbond" : "noe"; }

void sameAtomDetail(const LimitLine& l, float lower, float upper, int line) {
    std::printf(" for '%s' '%s' %3d   '%s' '%s' %3d %.2f %.2f, around line %5d \n", l.a.atomName.c_str(),
                l.a.resName.c_str(), l.a.resNum, l.b.atomName.c_str(), l.b.resName.c_str(), l.b.resNum, lower, upper,
                line);
}

// ----------------------------------------------------------- lower limits ---

// The pairs of atoms the held restraints join, for the lower-limit merge:
// the first restraint (in list order) that joins a pair, in either order.
class PairIndex {
public:
    void add(int index) {
        const NoeRecord& r = NOE[index];
        for (const auto& p : RestraintPairs(r)) {
            const std::string k = key(r.atom1[p.first], r.atom2[p.second]);
            first_.emplace(k, index);
            first_.emplace(key(r.atom2[p.second], r.atom1[p.first]), index);
        }
    }
    int find(const AtomDesc& a, const AtomDesc& b) const {
        auto it = first_.find(key(a, b));
        return it == first_.end() ? 0 : it->second;
    }

private:
    std::unordered_map<std::string, int> first_;

    // Chain, residue number and atom name of each side: chains numbered
    // alike hold restraints between the same numbers and names, each merged
    // with the line of its own chain (numbered on at the CYANA offset, or
    // past it by the dimer numbering). A group without a chain letter (a
    // monomer) is in chain A.
    static std::string key(const AtomDesc& a, const AtomDesc& b) {
        auto side = [](const AtomDesc& d) {
            std::string name = Trimmed(d.atomName.c_str());
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const char chain = GroupChainLetter(d);
            return std::string(1, chain == ' ' ? 'A' : chain) + std::to_string(d.resNum) + ":" + name;
        };
        return side(a) + "|" + side(b);
    }
};

void mergeLower(NoeRecord& r, float bound) {
    if (bound > 0) r.lower = bound;
    r.target = (r.upper + r.lower) / 2.0f;
    r.upperMinusTarget = r.upper - r.target;
    r.targetMinusLower = r.target - r.lower;
    r.origin = originOfFile();
    if (DEBUG == -10)
        std::printf(" Encontrado NOE %d, lo: %.2f, up: %.2f, framename: %s \n", r.number, r.lower, r.upper,
                    r.listName.c_str());
}

int lowerLimitsTaken = 0;
const ResetHook forgetLowerLimits(ResetScope::FullReset, [] { lowerLimitsTaken = 0; });

}  // namespace

int read_upl_disman(std::FILE* in, LimitNames names) {
    const int first = noecount + 1;
    RestraintsBeforeRead before;
    const bool read = readLimitLines(in, names, false, before, [](LimitLine& l, int lineNo, const std::string& text) {
        if (DEBUG == -1) std::printf(" read_cons_disdya(): %5d line is -> %s\n", lineNo, text.c_str());
        if (SameFamilyAtom(l.a, l.b)) {
            std::printf("  ** Warning, _IGNORING_ same atom constraint,");
            sameAtomDetail(l, 1.8f, l.bound, lineNo);
            return;
        }
        NoeRecord& r = AppendDistanceRestraint({l.a}, {l.b}, PAIRWISE,
                                               DistanceBounds::FromLimits(1.8f, (l.bound + 1.8f) / 2.0f, l.bound));
        r.origin = originOfFile();
        r.annotation = l.rest;
        OrderGroups(r, NAMES_AS_READ);
        ResolveInModel1(r);
    });
    if (!read) return 0;
    CloseDistanceRead(first, noecount >= first);
    std::fflush(stdout);
    return noecount;
}

int LowerLimitsTaken() { return lowerLimitsTaken; }

int read_lol_disman(std::FILE* in, LimitNames names) {
    lowerLimitsTaken = 0;
    if (noecount == 0) {
        std::printf("  > read_lol_disman():  *** No UPL, first read a UPL file *** \n");
        return 0;
    }
    PairIndex held;
    for (int i = 1; i <= noecount; ++i) held.add(i);
    int firstChanged = noecount + 1;
    int lowerOnly = 0, firstLowerOnly = 0;
    RestraintsBeforeRead before;
    const bool read = readLimitLines(in, names, true, before, [&](LimitLine& l, int lineNo, const std::string& text) {
        // DISMAN names are IUPAC ones already; the old glycine names of a
        // CYANA upper-limit file read before are turned as they were there.
        if (names == LimitNames::AsRead && GLY_HA12) {
            RenameOldGlycine(l.a, false);
            RenameOldGlycine(l.b, false);
        }
        if (int i = held.find(l.a, l.b)) {
            ++lowerLimitsTaken;
            before.KeepDistance(i);
            mergeLower(NOE[i], l.bound);
            firstChanged = std::min(firstChanged, i);
            return;
        }
        std::printf("\n  > UPL not found, re-allocating space for new NOE, [%4d '%s']", lineNo, text.c_str());
        if (SameFamilyAtom(l.a, l.b)) {
            std::printf("  ** Warning, same atom constraint,");
            sameAtomDetail(l, l.bound, kNoUpperBound, lineNo);
            return;
        }
        NoeRecord& r = AppendDistanceRestraint({l.a}, {l.b}, PAIRWISE,
                                               DistanceBounds::FromLimits(l.bound, l.bound, kNoUpperBound));
        r.annotation = l.rest;
        OrderGroups(r, NAMES_AS_READ);
        ResolveInModel1(r);
        if (!NoeMatchSequence(r))
            std::printf("    *warn* NOE  %3d %-3s %-4s -- %3d %-3s %-4s  *not* matched in seq. \n", l.a.resNum,
                        l.a.resName.c_str(), l.a.atomName.c_str(), l.b.resNum, l.b.resName.c_str(),
                        l.b.atomName.c_str());
        else
            std::printf("\n");
        held.add(noecount);
        ++lowerLimitsTaken;
        if (lowerOnly++ == 0) firstLowerOnly = lineNo;
    });
    if (!read) {
        lowerLimitsTaken = 0;
        return 0;
    }
    if (lowerOnly > 0)
        std::printf("  > CNSTR_rdr: ** %d lower limit(s) meet no upper limit held, the first (line %d): kept as "
                    "restraints with a lower bound only\n",
                    lowerOnly, firstLowerOnly);
    CloseDistanceRead(firstChanged, firstChanged <= noecount);
    std::fflush(stdout);
    return noecount;
}

}  // namespace quillon
