#include "restraints/disman_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/capacities.h"
#include "model/naming_rules.h"
#include "model/state.h"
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
// and hands each that the family's rule takes to `take`; in a lower-limit
// file a '#' ends the line. False, the file refused and the restraints as `before` holds
// them, when the list is full.
template <typename Take>
bool readLimitLines(std::FILE* in, LimitNames names, bool lowerLimits, RestraintsBeforeRead& before, Take take) {
    const char* const tag = "  > CNSTR_rdr:";
    LimitLineRule rule(names == LimitNames::AsRead);
    CarriedLine carried;
    std::string raw;
    int lineNo = 0;
    while (ReadWholeLine(in, raw)) {
        ++lineNo;
        if (isComment(raw)) continue;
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

// A lower limit of the file: its line and the alternative lines (bound 0)
// after it, which name the other pairs of an ambiguous restraint.
struct LowerLimit {
    std::vector<LimitLine> lines;
    int lineNo = 0;
    std::string text, note;
};

// The comment of a line as a key: its words after the first '#', one blank
// apart, as the upper-limit readers keep a line's rest as its annotation.
std::string noteKey(std::string_view text) {
    std::string key;
    for (const std::string& w : Fields(text)) key += (key.empty() ? "" : " ") + w;
    key.erase(0, std::min(key.size(), key.find_first_not_of("# \t")));
    return key;
}

std::string commentOf(const std::string& text) {
    const size_t hash = text.find('#');
    return hash == std::string::npos ? std::string() : noteKey(std::string_view(text).substr(hash + 1));
}

// Chain, residue number and atom name of each side, in either order: chains
// numbered alike hold restraints between the same numbers and names, each
// merged with the line of its own chain (numbered on at the CYANA offset,
// or past it by the dimer numbering). A group without a chain letter (a
// monomer) is in chain A. The amide proton is H under either of its names:
// a restraint held takes the models' name of it where a residue the library
// does not know holds H, its lower limit still writes HN.
std::string pairKey(const AtomDesc& a, const AtomDesc& b) {
    auto side = [](const AtomDesc& d) {
        std::string name = Trimmed(d.atomName.c_str());
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name == "HN") name = "H";
        const char chain = GroupChainLetter(d);
        return std::string(1, chain == ' ' ? 'A' : chain) + std::to_string(d.resNum) + ":" + name;
    };
    std::string one = side(a), two = side(b);
    if (two < one) std::swap(one, two);
    return one + "|" + two;
}

// Every pair a restraint joins, in one order whatever order they come in.
std::string pairsKey(std::vector<std::string> pairs) {
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    std::string key;
    for (const std::string& p : pairs) key += p + "\n";
    return key;
}

// The restraints of one key in list order, and the first not looked at.
struct Queue {
    std::vector<int> indices;
    size_t next = 0;
};

// A lower limit placed by the order of its atoms' restraints alone: the
// restraints it was chosen among, and its line.
struct LowerLimitPlace {
    Queue* queue;
    int lineNo;
    std::string text;
};

// The restraints held, for the lower-limit merge: each takes the lower limit
// of one line, the first in list order not yet given one by the file. A
// line goes to a restraint of the pairs its lines name and the comment its
// writer gave the restraint (our files carry the restraint's annotation on
// both limits), else to one of those pairs, else to one that joins its
// first pair among others (a file of another program naming one pair of an
// ambiguous restraint): so restraints on the same atoms each take their own
// line, in the files' order.
class HeldRestraints {
public:
    void add(int index) {
        const NoeRecord& r = NOE[index];
        std::vector<std::string> pairs;
        for (const auto& p : RestraintPairs(r)) pairs.push_back(pairKey(r.atom1[p.first], r.atom2[p.second]));
        const std::string all = pairsKey(pairs);
        const std::string note = noteKey(r.annotation);
        if (!note.empty()) push(byPairsAndNote_[all + note], index);
        push(byPairs_[all], index);
        for (const std::string& p : pairs) push(byPair_[p], index);
        if (static_cast<size_t>(index) >= taken_.size()) taken_.resize(static_cast<size_t>(index) + 1, 0);
    }
    // The restraint that takes the lower limit, 0 when none; `named` tells
    // whether some restraint joins its first pair.
    int take(const LowerLimit& l, bool& named) {
        std::vector<std::string> pairs;
        for (const LimitLine& line : l.lines) pairs.push_back(pairKey(line.a, line.b));
        const std::string all = pairsKey(pairs);
        int i = 0;
        if (!l.note.empty()) i = next(byPairsAndNote_, all + l.note);
        Queue* byOrder = nullptr;
        if (i == 0) i = next(byPairs_, all, &byOrder);
        if (i == 0) i = next(byPair_, pairs[0], &byOrder);
        named = i > 0 || byPair_.count(pairs[0]) > 0;
        if (i > 0) taken_[static_cast<size_t>(i)] = 1;
        if (i > 0 && byOrder) byOrder_.push_back({byOrder, l.lineNo, l.text});
        return i;
    }

    // The lower limits that went by their order alone to one restraint of
    // atoms that more restraints join, one of which was left without a lower
    // limit: which of them takes it, no comment told. `first` is the first
    // of them, in the file's order.
    int placedByGuess(const LowerLimitPlace*& first) {
        int count = 0;
        first = nullptr;
        for (const LowerLimitPlace& p : byOrder_) {
            if (firstFree(*p.queue) == 0) continue;
            if (count++ == 0) first = &p;
        }
        return count;
    }

private:
    std::unordered_map<std::string, Queue> byPairsAndNote_, byPairs_, byPair_;
    std::vector<uint8_t> taken_;
    // Held by address: the elements of an unordered map stay where they are.
    std::vector<LowerLimitPlace> byOrder_;

    static void push(Queue& q, int index) {
        if (q.indices.empty() || q.indices.back() != index) q.indices.push_back(index);
    }
    // The first restraint of a queue not taken, 0 when none.
    int firstFree(Queue& q) const {
        while (q.next < q.indices.size() && taken_[static_cast<size_t>(q.indices[q.next])]) ++q.next;
        return q.next < q.indices.size() ? q.indices[q.next] : 0;
    }
    // A restraint once taken is never free again: each queue passes it once.
    int next(std::unordered_map<std::string, Queue>& queues, const std::string& key, Queue** found = nullptr) {
        auto it = queues.find(key);
        if (it == queues.end()) return 0;
        if (found) *found = &it->second;
        return firstFree(it->second);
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
    HeldRestraints held;
    for (int i = 1; i <= noecount; ++i) held.add(i);
    const int heldBefore = noecount;
    int firstChanged = noecount + 1;
    int lowerOnly = 0, firstLowerOnly = 0, beyond = 0, firstBeyond = 0;
    RestraintsBeforeRead before;
    bool refused = false;
    // A lower limit without a restraint to take it is kept as a restraint of
    // a lower bound alone, with its alternatives; the file is refused whole
    // when the list has no room for it.
    auto keepAlone = [&](const LowerLimit& l) {
        const LimitLine& first = l.lines[0];
        if (!RestraintFits(noecount)) {
            before.Refuse("  > CNSTR_rdr:", l.lineNo);
            refused = true;
            return false;
        }
        if (SameFamilyAtom(first.a, first.b)) {
            std::printf("  ** Warning, same atom constraint,");
            sameAtomDetail(first, first.bound, kNoUpperBound, l.lineNo);
            return false;
        }
        NoeRecord& r = AppendDistanceRestraint({first.a}, {first.b}, PAIRWISE,
                                               DistanceBounds::FromLimits(first.bound, kNoTarget, kNoUpperBound));
        r.annotation = first.rest;
        for (size_t k = 1; k < l.lines.size(); ++k) {
            if (SameFamilyAtom(l.lines[k].a, l.lines[k].b)) continue;
            NefDesc row;
            InitNEF(row);
            AddDistanceAlternative(r, row);
            r.atom1.back() = l.lines[k].a;
            r.atom2.back() = l.lines[k].b;
        }
        OrderGroups(r, NAMES_AS_READ);
        ResolveInModel1(r);
        if (!NoeMatchSequence(r))
            std::printf("    *warn* NOE  %3d %-3s %-4s -- %3d %-3s %-4s  *not* matched in seq. \n", first.a.resNum,
                        first.a.resName.c_str(), first.a.atomName.c_str(), first.b.resNum, first.b.resName.c_str(),
                        first.b.atomName.c_str());
        else
            std::printf("\n");
        ++lowerLimitsTaken;
        return true;
    };
    auto place = [&](const LowerLimit& l) {
        if (l.lines.empty() || refused) return;
        bool named = false;
        if (int i = held.take(l, named)) {
            ++lowerLimitsTaken;
            before.KeepDistance(i);
            mergeLower(NOE[i], l.lines[0].bound);
            firstChanged = std::min(firstChanged, i);
            return;
        }
        if (!named)
            std::printf("\n  > UPL not found, re-allocating space for new NOE, [%4d '%s']", l.lineNo, l.text.c_str());
        if (!keepAlone(l)) return;
        int& count = named ? beyond : lowerOnly;
        if (count++ == 0) (named ? firstBeyond : firstLowerOnly) = l.lineNo;
    };
    LowerLimit pending;
    const bool read = readLimitLines(in, names, true, before, [&](LimitLine& l, int lineNo, const std::string& text) {
        // DISMAN names are IUPAC ones already; the old glycine names of a
        // CYANA upper-limit file read before are turned as they were there.
        if (names == LimitNames::AsRead && GLY_HA12) {
            RenameOldGlycine(l.a, false);
            RenameOldGlycine(l.b, false);
        }
        // A line of bound 0 after a lower limit is one more pair of it.
        if (l.bound <= 0 && !pending.lines.empty()) {
            pending.lines.push_back(l);
            return;
        }
        place(pending);
        pending = LowerLimit{{l}, lineNo, text, commentOf(text)};
    });
    if (read) place(pending);
    if (!read || refused) {
        lowerLimitsTaken = 0;
        return 0;
    }
    if (lowerOnly > 0)
        std::printf("  > CNSTR_rdr: ** %d lower limit(s) meet no upper limit held, the first (line %d): kept as "
                    "restraints with a lower bound only\n",
                    lowerOnly, firstLowerOnly);
    if (beyond > 0)
        std::printf("  > CNSTR_rdr: ** %d lower limit(s) more than the restraints held on their atoms, the first "
                    "(line %d): kept as restraints with a lower bound only\n",
                    beyond, firstBeyond);
    const LowerLimitPlace* guessed = nullptr;
    if (const int guesses = held.placedByGuess(guessed))
        std::printf("  > CNSTR_rdr: ** %d lower limit(s) placed by guess: their atoms have more upper limits than "
                    "lower limits and no comment tells the restraints apart, each went to the first of them without "
                    "one; the first (line %d): `%s'\n",
                    guesses, guessed->lineNo, Trimmed(guessed->text).c_str());
    // The rows of every restraint from the first changed on are made again:
    // those held before are kept first, for the read's undo.
    for (int i = firstChanged; i <= heldBefore; ++i) before.KeepDistance(i);
    CloseDistanceRead(firstChanged, firstChanged <= noecount);
    std::fflush(stdout);
    return noecount;
}

}  // namespace quillon
