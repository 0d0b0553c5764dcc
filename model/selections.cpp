/*
 * Turns residue-range text into the shared range tables and reads marked atoms back out as range
 * text. Typed lists ("A4-30,9", "*", "B*") go through scanRanges, and written lists ("A:4..A:30")
 * through SelectRRnew. Both yield ParsedRange items, which installResidueRanges copies into the
 * 1-based RNG with ResRanges and into every model's bbRanges. IsResidueRangeText checks either
 * form before it is used, and RangesInForce snapshots those globals so they can be put back. The
 * same file matches atoms against comma lists of names, classes and number ranges, clears and
 * records the selection state, and names models or model ranges from typed words.
 */
#include "model/selections.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <strings.h>
#include <vector>

#include "core/capacities.h"
#include "core/failure.h"
#include "core/number_words.h"
#include "core/prompts.h"
#include "core/session.h"
#include "model/residues.h"
#include "model/models_held.h"
#include "model/state.h"
#include "core/text.h"
#include "core/words.h"

namespace quillon {

namespace {

// A range as typed or written: its chain ("*" any) and its ends, each a
// number and an insertion code (a blank for none; kEveryInsertion: every
// residue of that number).
struct ParsedRange {
    std::string chain;
    int first = 0, last = 0;
    char firstInsertion = ' ', lastInsertion = ' ';
};

bool startsWithLetter(const std::string& s) { return !s.empty() && std::isalpha(static_cast<unsigned char>(s[0])); }

std::string upperLetter(char c) {
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
}

// A residue number and its insertion code as an end of a range names them
// (9, 9A); a text that names none gives its leading number, no code.
void readResidue(const std::string& text, int& number, char& insertion) {
    if (ResidueNumberIn(text, number, insertion)) return;
    // atoi stops at the first non-digit, so "12x" gives 12, and text with no leading number gives
    // 0; scanRanges drops a final item whose ends are both 0.
    number = std::atoi(text.c_str());
    insertion = ' ';
}

// A segment is an optional chain letter followed by a residue: a number
// and an insertion code or not (A9, 9A, A9A).
void readSegment(const std::string& seg, std::string& chain, int& number, char& insertion) {
    const bool lettered = startsWithLetter(seg);
    // A lower-case letter is raised, so "a9" is chain A, residue 9; with no letter the chain is
    // "*", any chain.
    chain = lettered ? upperLetter(seg[0]) : "*";
    readResidue(seg.substr(lettered ? 1 : 0), number, insertion);
}

// "*" or a chain letter followed by "*": a whole chain.
bool isWholeChain(const std::string& seg) {
    return seg == "*" || (seg.size() == 2 && startsWithLetter(seg) && seg[1] == '*');
}

// A whole chain ("*" any chain): from its lowest residue number to its
// highest in the models held, FirstResidue..LastResidue when none holds it.
ParsedRange wholeChain(const std::string& seg) {
    ParsedRange r;
    r.chain = seg[0] == '*' ? "*" : upperLetter(seg[0]);
    // When the chain is held, ResidueSpan fills both ends; for "*" the first character of the
    // chain string is passed.
    if (!ResidueSpan(r.chain[0], r.first, r.last)) {
        r.first = FirstResidue;
        r.last = LastResidue;
    }
    // The last end takes every insertion code of its number, so inserted residues after the
    // highest number are covered too.
    r.lastInsertion = kEveryInsertion;
    return r;
}

// Scans a list of items "n" or "from-to", each number possibly led by a
// chain letter. With wholeChains, "*" and "A*" items cover a whole chain.
std::vector<ParsedRange> scanRanges(const char* text, bool wholeChains) {
    std::vector<ParsedRange> out;
    std::string seg;
    bool inRange = false;

    // closeItem ends the item gathered so far, either as the last end of an open range or as an
    // item of its own. For a single "9", both ends are set to 9 with the same insertion code.
    auto closeItem = [&]() {
        seg = Trimmed(seg);
        if (inRange) {
            std::string chain;
            // A chain letter after the dash replaces the first end's chain, so "4-A9" and "B4-A9"
            // both become chain A, 4..9.
            readSegment(seg, chain, out.back().last, out.back().lastInsertion);
            if (startsWithLetter(seg)) out.back().chain = chain;
            inRange = false;
        } else if (wholeChains && isWholeChain(seg)) {
            out.push_back(wholeChain(seg));
        } else {
            ParsedRange r;
            readSegment(seg, r.chain, r.first, r.firstInsertion);
            r.last = r.first;
            r.lastInsertion = r.firstInsertion;
            out.push_back(r);
        }
        seg.clear();
    };

    for (const char* p = text; *p; ++p) {
        // A dash pushes the range with its first end at once; the text up to the next comma or
        // dash becomes its last end. A second dash first closes the open range with the text
        // between the dashes.
        if (*p == '-') {
            if (inRange) closeItem();
            ParsedRange r;
            readSegment(Trimmed(seg), r.chain, r.first, r.firstInsertion);
            out.push_back(r);
            inRange = true;
            seg.clear();
        } else if (*p == ',') {
            closeItem();
        } else {
            seg += *p;
        }
    }
    closeItem();
    // A trailing comma or empty text leaves a final 0..0 item, which is dropped here; only the
    // last item is checked.
    if (!out.empty() && out.back().first == 0 && out.back().last == 0) out.pop_back();
    return out;
}

// Numbers ranges from 1 and flags on stderr any range with an end of 0.
void printRanges(const std::vector<ParsedRange>& ranges, const char* rangeFormat, const char* oops) {
    for (size_t k = 0; k < ranges.size(); ++k) {
        const ParsedRange& r = ranges[k];
        std::printf(rangeFormat, static_cast<int>(k + 1), r.chain.c_str(), r.first, r.last);
        if (r.first == 0 || r.last == 0) std::fprintf(stderr, "%s", oops);
    }
}

// Returns true and prints when count exceeds MAXRANGES; every caller then returns -1 before any
// table is touched.
bool refuseTooManyRanges(const char* who, size_t count) {
    if (count <= static_cast<size_t>(MAXRANGES)) return false;
    std::printf(" ** %s(): ResRanges %2d greater than MAXRANGES %2d\n", who, MAXRANGES + 1, MAXRANGES);
    std::printf(" ** %s(): increase MAXRANGES and recompile \n", who);
    return true;
}

// Makes the ranges current and gives every model the same backbone ranges.
int installResidueRanges(const std::vector<ParsedRange>& ranges) {
    // Every RNG slot up to MAXRANGES is reset, so ranges from an earlier, longer list do not
    // linger past ResRanges. The caller must already have limited the count to MAXRANGES, since
    // ranges[k-1] is read for every k up to ResRanges.
    ResRanges = static_cast<int>(ranges.size());
    for (int k = 1; k <= MAXRANGES; ++k) {
        ResidueRange& r = RNG[k];
        InitRanges(r);
        if (k > ResRanges) continue;
        r.first = ranges[k - 1].first;
        r.last = ranges[k - 1].last;
        r.firstInsertion = ranges[k - 1].firstInsertion;
        r.lastInsertion = ranges[k - 1].lastInsertion;
        r.chain = ranges[k - 1].chain;
    }
    // Each model gets its own rows built from the same RNG, so every model is filtered by
    // identical ranges.
    for (ModelRecord& m : MODELS) {
        m.bbRanges = RangeRowsOf(RNG, ResRanges);
        m.nbbRanges = ResRanges;
    }
    return ResRanges;
}

// The mark of an atom that a kind word names; the last named of
// wel, dao, cor, exp, sel decides.
bool markNamedBy(const PDBRecord& a, const char* what) {
    bool mark = false;
    // A word naming none of the five, such as "all", leaves the mark false; GetResidueRangesOf
    // deals with "all" and "*" before this is asked.
    if (Contains(what, "wel")) mark = a.inExpanded;
    if (Contains(what, "dao")) mark = a.inDaop;
    if (Contains(what, "cor")) mark = a.inDomain;
    if (Contains(what, "exp")) mark = a.inCoreSelection;
    if (Contains(what, "sel")) mark = a.selected;
    return mark;
}

// Occupancies beyond an int (of an mmCIF file) name no domain.
int domainOf(const PDBRecord& a) { return a.occRead > -1e6f && a.occRead < 1e6f ? static_cast<int>(a.occRead) : 0; }

// Builds "A:4..A:6,A:9" one residue at a time; a chain change closes the run
// and starts a new item.
class RangeTextBuilder {
public:
    // Clears the target at once; the string must outlive the builder, which only keeps a reference
    // to it.
    explicit RangeTextBuilder(std::string& out) : out_(out) { out_.clear(); }

    // Called once per atom. For indices 4,4,5,6,9 on chain A: 4 writes "A:4", the second 4 is
    // skipped, 5 adds "..", 6 writes nothing, and 9 closes with "A:6" before appending ",A:9".
    void add(int index, const std::string& chain, const std::string& residue) {
        if (index == lastIndex_) return;
        if (lastIndex_ < 0) {
            appendResidue(chain, residue);
        } else if (index == lastIndex_ + 1 && chain == lastChain_) {
            if (!runOpen_) out_ += "..";
            runOpen_ = true;
        } else {
            closeRun();
            out_ += ",";
            appendResidue(chain, residue);
        }
        lastIndex_ = index;
        lastChain_ = chain;
        lastResidue_ = residue;
    }

    void finish() { closeRun(); }

private:
    void appendResidue(const std::string& chain, const std::string& residue) {
        out_ += chain;
        out_ += ":";
        out_ += residue;
    }
    // The end of a run is written only when the run closes, because until then the next residue
    // may extend it.
    void closeRun() {
        if (runOpen_) appendResidue(lastChain_, lastResidue_);
        runOpen_ = false;
    }

    std::string& out_;
    int lastIndex_ = -1;
    std::string lastChain_, lastResidue_;
    bool runOpen_ = false;
};

// The atom's name with blanks standing for the columns it does not fill.
char nameColumn(const AtomName& name, size_t i) { return i < name.size() ? name[i] : ' '; }

// Compares column by column up to the first '*', ignoring case, with '?' and '%' matching any
// column. The pattern " C* " checks only " C", so it matches " CA "; " C " checks three columns
// and fails on "A".
bool nameMatchesPattern(const AtomName& name, const std::string& pattern) {
    size_t length = pattern.find('*');
    if (length == std::string::npos) length = pattern.size();
    for (size_t i = 0; i < length; ++i) {
        char p = pattern[i];
        if (p == '?' || p == '%') continue;
        if (std::toupper(static_cast<unsigned char>(p)) !=
            std::toupper(static_cast<unsigned char>(nameColumn(name, i))))
            return false;
    }
    return true;
}

// Tried in order: the whole atom class, the first two letters of the atom type, "*" for every
// atom, and then the name pattern.
bool entryMatches(const PDBRecord& a, const std::string& pattern) {
    if (strcasecmp(pattern.c_str(), a.atomClass.c_str()) == 0) return true;
    if (pattern.size() >= 2 && a.atomType.size() >= 2 && strncasecmp(pattern.c_str(), a.atomType.c_str(), 2) == 0)
        return true;
    const std::string bare = Trimmed(pattern);
    if (bare == "*" || pattern.rfind(" *", 0) == 0) return true;
    return nameMatchesPattern(a.atomName, pattern);
}

}  // namespace

// Typed model ranges, with whole-chain items not expanded. Returns the count, or -1 and leaves
// MODELRANGES as it was when there are more than TOPMODELS+1 ranges.
int SelectModelRanges(const char* text) {
    if (DEBUG > 0) std::printf("\n > SelectModelRanges(): --> Processing selection: '%s'\n", text);
    std::vector<ParsedRange> ranges = scanRanges(text, false);
    const int capacity = TOPMODELS + 1;
    if (ranges.size() > static_cast<size_t>(capacity)) {
        std::printf(" ** SelectModelRanges(): ranges %2d greater than model slots %2d\n",
                    static_cast<int>(ranges.size()), capacity);
        return -1;
    }
    if (DEBUG != 0)
        printRanges(ranges, " > SelectModelRanges(): Range # %3d, chain %2s from %3d to %3d\n",
                    " SelectModelRanges(): *Oops* something wrong in slection \n");
    MODELRANGES.count = static_cast<int>(ranges.size());
    // The range table is 1-based; slot 0 is only a default entry.
    MODELRANGES.range.assign(ranges.size() + 1, ModelRange());
    for (size_t k = 0; k < ranges.size(); ++k) {
        ModelRange& r = MODELRANGES.range[k + 1];
        r.chain = ranges[k].chain;
        r.first = ranges[k].first;
        r.last = ranges[k].last;
    }
    return MODELRANGES.count;
}

// Typed residue ranges; "*" and "A*" expand to whole chains. Returns the number installed, or -1
// with the tables unchanged when there are more than MAXRANGES.
int SelectResidueRanges(const char* text) {
    if (DEBUG != 0) std::printf("\n > SelectResidueRanges(): --> Processing selection: '%s'\n", text);
    std::vector<ParsedRange> ranges = scanRanges(text, true);
    if (refuseTooManyRanges("SelectResidueRanges", ranges.size())) return -1;
    if (DEBUG != 0)
        printRanges(ranges, " > SelectResidueRanges(): Range # %3d, Chain %s, from %3d to %3d\n",
                    " SelectResidueRanges(): *Oops* something wrong in slection \n");
    return installResidueRanges(ranges);
}

namespace {

bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Digits that make a residue number the models can hold, and an insertion
// code after them or not, one capital letter (9, 9A; 9x is a slip); a line
// names a number beyond them, which the parsers would wrap round into
// another one.
bool isResidueNumber(const std::string& text) {
    // The insertion code is cut off before the digit test: "12A" leaves "12".
    const std::string digits = text.substr(0, text.size() - InsertionCodeOf(text).size());
    int number = 0;
    char insertion = ' ';
    if (!allDigits(digits)) return false;
    if (TypedResidueIn(text, number, insertion)) return true;
    // Digits that are well-formed but out of range get a printed reason; other rejections stay
    // silent.
    if (!WholeNumberIn(digits, kResidueNumbers))
        std::printf("  > %s\n", NumberRefusal(digits, kResidueNumbers, true).c_str());
    return false;
}

// A residue number (and insertion code), led by a chain letter or not.
bool isRangeEnd(const std::string& end) {
    // Skips a single leading chain letter; a bare "A" fails because nothing follows it.
    const size_t digits = startsWithLetter(end) ? 1 : 0;
    return end.size() > digits && isResidueNumber(end.substr(digits));
}

bool isRangeItem(const std::string& item) {
    if (isWholeChain(item)) return true;
    const size_t dash = item.find('-');
    if (dash == std::string::npos) return isRangeEnd(item);
    return isRangeEnd(Trimmed(item.substr(0, dash))) && isRangeEnd(Trimmed(item.substr(dash + 1)));
}

// An end of the form the program writes: "A:4", ":4" (no chain) or "4";
// `chain` receives what stands before the colon.
bool isWrittenEnd(const std::string& end, std::string& chain) {
    const size_t colon = end.find(':');
    chain = colon == std::string::npos ? "" : end.substr(0, colon);
    // The colon may stand only at position 0 or 1, so a chain name has at most one character:
    // "AB:4" fails.
    return colon == std::string::npos ? isResidueNumber(end) : colon <= 1 && isResidueNumber(end.substr(colon + 1));
}

// "A:4..A:30" or "A:9": a run ends in the chain it begins in.
bool isWrittenItem(const std::string& item) {
    const size_t dots = item.find("..");
    std::string from, to;
    if (dots == std::string::npos) return isWrittenEnd(item, from);
    // The end after ".." may omit its chain or repeat the first one: "A:4..9" passes, and
    // "A:4..B:9" fails.
    return isWrittenEnd(Trimmed(item.substr(0, dots)), from) && isWrittenEnd(Trimmed(item.substr(dots + 2)), to) &&
           (to.empty() || to == from);
}

bool isWrittenForm(const std::string& text) { return Contains(text, ":") || Contains(text, ".."); }

}  // namespace

// The form is chosen once for the whole text, from any ':' or "..", and every comma item must fit
// it. An empty item fails, so "4,,9" or a trailing comma is refused.
bool IsResidueRangeText(const std::string& text) {
    const bool written = isWrittenForm(text);
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // When no comma is left, comma - start is huge, so substr takes the rest of the text.
        const std::string item = Trimmed(text.substr(start, comma - start));
        if (!(written ? isWrittenItem(item) : isRangeItem(item))) return false;
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

int SelectRangeText(const char* text) { return isWrittenForm(text) ? SelectRRnew(text) : SelectResidueRanges(text); }

// Snapshots both range tables, the range count and each model's backbone ranges, in the order
// EveryModelSlot gives them.
RangesInForce::RangesInForce() : models_(MODELRANGES), residues_(RNG), count_(ResRanges) {
    for (int m : EveryModelSlot()) {
        const ModelRecord& model = MODELS[m];
        perModel_.push_back({model.bbRanges, model.nbbRanges});
    }
}

// Puts the snapshot back, writing the k-th saved pair to model slot k+1; saved pairs past the
// models now held are skipped.
void RangesInForce::restore() const {
    MODELRANGES = models_;
    RNG = residues_;
    ResRanges = count_;
    for (size_t k = 0; k < perModel_.size() && k + 1 < MODELS.size(); ++k) {
        ModelRecord& model = MODELS[k + 1];
        model.bbRanges = perModel_[k].ranges;
        model.nbbRanges = perModel_[k].count;
    }
}

// Each range becomes "chain[first..last]," with a trailing comma: chain A, 4 to 30 gives
// "A[4..30],".
std::string ResidueRangesText(bool withChain) {
    std::string text;
    for (int r = 1; r <= ResRanges; ++r)
        text += Formatted("%s[%s..%s],", withChain ? RNG[r].chain.c_str() : "",
                          ResidueNumberText(RNG[r].first, RNG[r].firstInsertion).c_str(),
                          ResidueNumberText(RNG[r].last, RNG[r].lastInsertion).c_str());
    return text;
}

// Reads the written form. Empty items are skipped, so empty text installs zero ranges.
int SelectRRnew(const char* text) {
    std::vector<ParsedRange> ranges;
    auto readEnd = [](const std::string& item, std::string& chain, int& number, char& insertion) {
        size_t colon = item.find(':');
        // "4" gets chain "*", "A:4" gets chain A, and ":4" gets a blank chain.
        chain = colon == std::string::npos ? "*" : colon > 0 ? item.substr(0, 1) : std::string(" ");
        readResidue(colon == std::string::npos ? item : item.substr(colon + 1), number, insertion);
    };
    std::string all = text;
    size_t start = 0;
    // The <= lets the item after the last comma be read; start then passes the end and the loop
    // stops.
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        std::string item = Trimmed(all.substr(start, comma - start));
        start = comma + 1;
        if (item.empty()) continue;
        ParsedRange r;
        size_t dots = item.find("..");
        std::string unusedChain;
        readEnd(Trimmed(item.substr(0, dots)), r.chain, r.first, r.firstInsertion);
        r.last = r.first;
        r.lastInsertion = r.firstInsertion;
        // The chain after ".." is read but discarded; the range keeps its first end's chain.
        if (dots != std::string::npos) readEnd(Trimmed(item.substr(dots + 2)), unusedChain, r.last, r.lastInsertion);
        ranges.push_back(r);
    }
    if (refuseTooManyRanges("SelectRRnew", ranges.size())) return -1;
    return installResidueRanges(ranges);
}

// Installs ranges already held as ResidueRange, under the same MAXRANGES limit, naming `who` in
// the refusal.
int SelectRangeList(const std::vector<ResidueRange>& list, const char* who) {
    if (refuseTooManyRanges(who, list.size())) return -1;
    std::vector<ParsedRange> ranges;
    for (const ResidueRange& r : list)
        ranges.push_back({r.chain.str(), r.first, r.last, r.firstInsertion, r.lastInsertion});
    return installResidueRanges(ranges);
}

// Class words (heavy, sidechain, hydrogen, backbone, matched on three letters) are returned
// unchanged. A name starting with N, C, O, H or S gets a leading blank, so "CA" becomes " CA" and
// lines up with the atom-name columns that nameMatchesPattern compares.
std::string AddWhiteSpace(const char* name) {
    if (DEBUG == -1) std::printf(" > Atom: %s \n", name);
    for (const char* word : {"hea", "sid", "hyd", "bac"})
        if (strncasecmp(name, word, 3) == 0) return name;
    switch (std::toupper(static_cast<unsigned char>(name[0]))) {
        case 'N':
        case 'C':
        case 'O':
        case 'H':
        case 'S': return std::string(" ") + name;
        default: return name;
    }
}

// Returns 1 when the atom fits any comma entry of `list`, else 0; an atom or model out of bounds
// gives 0.
int SelectAtom(int model, int atom, const char* list) {
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return 0;
    const ModelRecord& m = MODELS[model];
    if (atom < 1 || atom > m.natoms || static_cast<size_t>(atom) >= m.PDB.size()) return 0;
    const PDBRecord& a = m.PDB[atom];

    const std::string text = std::strcmp(list, "bb") == 0 ? "backbone" : list;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        const bool last = comma == std::string::npos;
        std::string entry = text.substr(start, last ? std::string::npos : comma - start);
        size_t dash = entry.find('-');
        if (dash != std::string::npos) {
            // An atom-number range ends the list: all after the dash is its end.
            int from = std::atoi(entry.c_str());
            int to = std::atoi(text.c_str() + start + dash + 1);
            return atom >= from && atom <= to ? 1 : 0;
        }
        // Entries that start with a blank or a digit are taken as typed.
        std::string pattern = (!entry.empty() &&
                               (entry[0] == ' ' || std::isdigit(static_cast<unsigned char>(entry[0]))))
                                  ? entry
                                  : AddWhiteSpace(entry.c_str());
        // The trailing blank closes the name, so "C" becomes " C " and no longer matches " CA ". A
        // final entry beginning "back" keeps no blank, so "backbone" can equal the class exactly.
        if (!last || entry.compare(0, 4, "back") != 0) pattern += ' ';
        if (entryMatches(a, pattern)) return 1;
        if (last) return 0;
        start = comma + 1;
    }
}

// Spells each entry out through WordNamed and leaves unknown entries as they stand; "bb" alone
// becomes "backbone".
std::string AtomListAsNamed(const std::string& list) {
    if (list == "bb") return "backbone";
    std::string named;
    for (size_t start = 0;;) {
        const size_t comma = list.find(',', start);
        const std::string entry = list.substr(start, comma == std::string::npos ? comma : comma - start);
        const char* word = WordNamed(entry, {"backbone", "sidechain", "heavy", "hydrogen"});
        named += word ? word : entry;
        if (comma == std::string::npos) return named;
        named += ',';
        start = comma + 1;
    }
}

// An empty result means no fault was found. Only atom-number ranges are checked: both ends in
// 1..MAXATOMS, not backwards ("20-10"), and last in the list ("10-20,CA" is refused).
std::string AtomListFault(const std::string& list) {
    constexpr NumberRange kAtomNumbers{"atom number", 1, MAXATOMS};
    for (size_t start = 0;;) {
        const size_t comma = list.find(',', start);
        const std::string entry = list.substr(start, comma == std::string::npos ? comma : comma - start);
        const size_t dash = entry.find('-');
        if (dash != std::string::npos) {
            const std::optional<int> from = WholeNumberIn(entry.substr(0, dash), kAtomNumbers);
            const std::optional<int> to = WholeNumberIn(entry.substr(dash + 1), kAtomNumbers);
            if (!from || !to) return "`" + entry + "' is no atom-number range (as 10-20)";
            if (*from > *to)
                return Formatted("`%s' runs backwards (atom %d comes after atom %d)", entry.c_str(), *from, *to);
            if (comma != std::string::npos)
                return "`" + list.substr(comma + 1) + "' follows the atom-number range `" + entry +
                       "', which ends the list";
            return "";
        }
        if (comma == std::string::npos) return "";
        start = comma + 1;
    }
}

// Walks the slots EveryModelSlot(0) gives, clearing the model flags and the atom and residue
// marks, then the global flag and the recorded command.
void SeleReset() {
    for (int s : EveryModelSlot(0)) {
        ModelRecord& m = MODELS[s];
        m.selected = m.atomsSelected = m.selectedFlag3 = 0;
        for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) m.PDB[i].selected = 0;
        for (int r = 1; r <= m.nres && static_cast<size_t>(r) < m.DIH.size(); ++r) m.DIH[r].selected = 0;
    }
    SELECTED = 0;
    SelectionMadeBy.clear();
}

// Records the current command line, which SaySelectionMeasured quotes.
void SelectionMade() {
    SELECTED = 1;
    SelectionMadeBy = Cmnd;
}

// An atom counts only when both its model flag and its own mark are set, so a model whose flag is
// off reports 0 selected.
void SaySelectionMeasured(const char* tag, int model) {
    if (!SELECTED || model < 0 || static_cast<size_t>(model) >= MODELS.size()) return;
    const ModelRecord& m = MODELS[model];
    int selected = 0;
    for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i)
        selected += m.selected && m.PDB[i].selected;
    const std::string by = SelectionMadeBy.empty() ? "an earlier command" : "`" + SelectionMadeBy + "'";
    std::printf("  > %s: only the atoms selected by %s are measured, %d of %d in model %d (select reset clears "
                "it)\n",
                tag, by.c_str(), selected, m.natoms, model);
}

// Reads model 1.
const std::string& GetResidueRanges(int domain, const char* what) { return GetResidueRangesOf(1, domain, what); }

// True when `what` holds any mark word, or "all" or "*".
bool NamesRangeMark(const char* what) {
    for (const char* word : {"wel", "dao", "cor", "exp", "sel", "all", "*"})
        if (Contains(what, word)) return true;
    return false;
}

// The text is built in BestSupRes, which is cleared first, so a missing or empty model yields "".
// The returned reference stays valid, but the next call overwrites it.
const std::string& GetResidueRangesOf(int model, int domain, const char* what) {
    RangeTextBuilder text(BestSupRes);
    // Without several domains, domain 0 means domain 1.
    if (domain == 0 && !Multidomain) domain = 1;
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size() || MODELS[model].natoms < 1) return BestSupRes;

    const ModelRecord& m = MODELS[model];
    const bool coreKind = Contains(what, "wel") || Contains(what, "exp") || Contains(what, "cor");
    const bool everyAtom = Contains(what, "all") || Contains(what, "*");
    // Seeded with the first atom's residue, so every qualifying atom of that residue counts.
    int remembered = m.PDB[1].resIndex;
    for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) {
        const PDBRecord& a = m.PDB[i];
        if (domain != 0 && coreKind && domainOf(a) != domain) continue;
        if (a.atomType != "heavy") continue;
        if (!everyAtom && !markNamedBy(a, what)) continue;
        // For core kinds, each later residue enters only through its second qualifying heavy atom.
        // A residue with a single marked heavy atom is therefore left out.
        if (coreKind) {
            // The first marked atom of each further residue only opens it.
            if (a.resIndex != remembered) {
                remembered = a.resIndex;
                continue;
            }
            if (domain != 0 && domainOf(a) != domain) continue;
        }
        text.add(a.resIndex, a.chain.str(), a.numberText());
    }
    text.finish();
    return BestSupRes;
}

// The typed form that SelectResidueRanges reads back. Chain A, 4 to 30 plus chain "*", 9 to 9
// gives "A4-30,9"; a chain that is not a letter is omitted, and a one-residue range is written
// once.
std::string ResidueRangesText() {
    std::string text;
    for (int k = 1; k <= ResRanges && k <= MAXRANGES; ++k) {
        const ResidueRange& r = RNG[k];
        if (!text.empty()) text += ",";
        if (startsWithLetter(r.chain.str())) text += r.chain.str();
        const std::string first = ResidueNumberText(r.first, r.firstInsertion),
                          last = ResidueNumberText(r.last, r.lastInsertion);
        text += first;
        if (last != first) text += "-" + last;
    }
    return text;
}

// Accepts n from low up to high+1; otherwise prints and returns 0.
int ValidModelNumber(int n, int low, int high) {
    if (n >= low && n <= high + 1) return 1;
    std::printf("  > SELECT_mdl: ** Model should be between 1 - %d \n", high);
    return 0;
}

namespace {

// The slot after the models holds the average once one is built; before,
// its number names nothing to work on.
bool averageHeld() {
    const int slot = total_models + 1;
    return AverageModel == slot && static_cast<size_t>(slot) < MODELS.size() && MODELS[slot].natoms > 0;
}

}  // namespace

// "*", or a non-empty word that StartsWithNoCase matches against "all".
bool NamesEveryModel(const std::string& word) {
    return word == "*" || (!word.empty() && StartsWithNoCase("all", word));
}

// Fills first and last from "all", "3" or "2-5", each number within the held models. On failure it
// prints the reason and returns false.
bool ModelRangeNamedBy(const char* tag, const std::string& word, int& first, int& last) {
    if (NamesEveryModel(word)) {
        first = 1;
        last = total_models;
        return true;
    }
    const NumberRange held{"model number", 1, static_cast<double>(total_models)};
    // The dash search starts at position 1, so a leading minus stays part of the number: "-3" is
    // refused as out of range rather than split.
    const size_t dash = word.find('-', 1);
    const std::string from = word.substr(0, dash), to = dash == std::string::npos ? from : word.substr(dash + 1);
    for (const std::string& number : {from, to}) {
        if (WholeNumberIn(number, held)) continue;
        // An empty side, as in "2-", is reported with the whole word.
        std::printf("  > %s: %s\n", tag, NumberRefusal(number.empty() ? word : number, held, true).c_str());
        return false;
    }
    // Both parts passed the loop, so these optionals hold values.
    first = *WholeNumberIn(from, held);
    last = *WholeNumberIn(to, held);
    if (first <= last) return true;
    std::printf("  > %s: `%s' is no model range: model %d comes after model %d\n", tag, word.c_str(), first, last);
    return false;
}

// Returns a model number from 1 to total_models, or total_models+1 when averageToo is set and the
// average is held. Otherwise it prints why, marks the command failed and returns 0, which names no
// model.
int ModelNamedBy(const std::string& word, bool averageToo) {
    const bool average = averageToo && averageHeld();
    const int last = average ? total_models + 1 : total_models;
    if (const std::optional<int> n = WholeNumberIn(word, {"model number", 1, static_cast<double>(last)})) return *n;
    if (total_models < 1) std::printf("  > `%s' names no model: no model is held\n", word.c_str());
    else if (average)
        std::printf("  > `%s' names no model: models 1 to %d, and %d the average, are held\n", word.c_str(),
                    total_models, total_models + 1);
    else if (averageToo)
        std::printf("  > `%s' names no model: models 1 to %d are held, and %d the average once average builds it\n",
                    word.c_str(), total_models, total_models + 1);
    else
        std::printf("  > `%s' names no model: models 1 to %d are held\n", word.c_str(), total_models);
    MarkCommandFailed();
    return 0;
}

}  // namespace quillon
