/*
 * Reads CONGEN restraint files line by line into the held distance or dihedral list, which
 * RestraintsBeforeRead replaces. Each reader skips short, comment and non-CONS lines and refuses
 * the read when the list is full. From the blank-separated words it takes the atoms (segment
 * letter, residue number, atom name) and the bounds, then appends the restraint. A line that
 * cannot be read is reported by its number and skipped, and both readers end by closing the read
 * from restraint 1, flushing stdout and returning the count held.
 */
#include "restraints/congen_reader.h"

#include <array>
#include <string>
#include <strings.h>
#include <vector>

#include "core/fileio.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/cyana_lines.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

// A "!" in the first 36 columns makes the line a comment; one further on
// starts the comment of a restraint line (the count the writer adds).
bool isComment(const std::string& line) { return line.substr(0, 36).find('!') != std::string::npos; }

// The words stop at the first "!", so the count the writer puts after it never becomes a word;
// with no "!" the find gives npos and the whole line is split.
std::vector<std::string> wordsOf(const std::string& line) {
    return Fields(std::string_view(line).substr(0, line.find('!')));
}

// One atom as CONGEN names it: segment (its first letter is the chain),
// residue number and name, from word `at` on.
bool atomAt(const std::vector<std::string>& w, size_t at, AtomDesc& group) {
    int resNum = 0;
    // Three words are needed from `at`, so at 2 the line needs at least five words. A name longer
    // than AtomName holds refuses the atom rather than being cut, and only the first letter of the
    // segment word is kept.
    if (at + 2 >= w.size() || !IntField(w[at + 1], resNum) || w[at + 2].size() > AtomName::capacity()) return false;
    group = RestraintGroup(w[at][0], "", resNum, w[at + 2].c_str());
    return true;
}

// The number after the word `key` (any case); false when there is none.
bool numberAfter(const std::vector<std::string>& w, const char* key, float& value) {
    // The key must equal a whole word, so "LOWER" does not match "LOWE". The first match decides,
    // and a key in the last word has no number after it and gives false.
    for (size_t i = 0; i + 1 < w.size(); ++i)
        if (strcasecmp(w[i].c_str(), key) == 0) return RealField(w[i + 1], value);
    return false;
}

void passOver(const char* what, int line) { std::printf("  > CNSTR_rdr: ** line %d: %s, passed over\n", line, what); }

const char* const kTag = "  > CNSTR_rdr:";

}  // namespace

int read_constraints_congen(std::FILE* in) {
    RestraintsBeforeRead before;
    before.ReplaceDistances();
    ReaderProgress progress(
        4, Formatted("  > CNSTR_rdr: Oh, I'm reading! (he) cons file `%s' ..", NamFile.c_str()).c_str());
    std::string raw;
    int lineNo = 0;
    while (ReadWholeLine(in, raw)) {
        ++lineNo;
        // A line of fewer than two characters is skipped before progress sees it.
        if (raw.size() < 2) continue;
        progress.line(raw);
        if (isComment(raw)) continue;
        const std::vector<std::string> w = wordsOf(raw);
        if (w.empty() || !StartsWithNoCase(w[0], "CONS")) continue;
        // Checked before each restraint; a full list ends the read at once and returns 0, not the
        // count read so far.
        if (!RestraintFits(noecount)) {
            before.Refuse(kTag, lineNo);
            return 0;
        }
        if (w.size() < 2 || !StartsWithNoCase(w[1], "ATOM")) {
            std::fprintf(stderr, "  > CGEN_RDR: ** Warning **  line with NO noe: %s\n", raw.c_str());
            continue;
        }
        AtomDesc a, b;
        float lower = 0, upper = 0;
        // In "CONS ATOM seg res atom : ATOM seg res atom", words 2 to 4 are the first atom and
        // words 7 to 9 the second. The bounds are found by key anywhere on the line.
        if (!atomAt(w, 2, a) || !atomAt(w, 7, b) || !numberAfter(w, "LOWE", lower) || !numberAfter(w, "UPPE", upper)) {
            passOver("no two atoms with LOWE and UPPE bounds", lineNo);
            continue;
        }
        std::string why;
        if (!AppendBoundedPair(a, b, lower, upper, NAMES_FROM_SEQUENCE, lineNo, why)) {
            passOver(why.c_str(), lineNo);
            continue;
        }
        progress.count(noecount);
    }
    CloseDistanceRead(1, noecount > 0);
    std::fflush(stdout);
    return noecount;
}

int read_aco_congen(std::FILE* in) {
    RestraintsBeforeRead before;
    before.ReplaceDihedrals();
    ReaderProgress progress(2, "  > CNSTR_rdr: I'm readinggg!! (he) .... ");
    std::string raw;
    int lineNo = 0;
    while (ReadWholeLine(in, raw)) {
        ++lineNo;
        if (raw.empty()) continue;
        progress.line(raw);
        const std::vector<std::string> w = wordsOf(raw);
        if (w.empty() || !StartsWithNoCase(w[0], "CONS") || isComment(raw)) continue;
        if (!RestraintFits(acocount)) {
            before.Refuse(kTag, lineNo);
            return 0;
        }
        // Four atoms after CONS DIHE, each but the last followed by ":".
        std::array<AtomDesc, 4> atoms;
        // Atom k starts at `at`; after its three words one ":" is skipped. For example, atom 1
        // takes words 2 to 4, and the ":" at word 5 moves the second atom to word 6. The loop
        // stops at the first atom that fails.
        size_t at = 2;
        bool read = true;
        for (int k = 0; k < 4 && read; ++k) {
            read = atomAt(w, at, atoms[k]);
            at += 3;
            if (at < w.size() && w[at] == ":") ++at;
        }
        float lower = 0, upper = 0;
        if (!read || !numberAfter(w, "MIN", lower) || !numberAfter(w, "MAX", upper)) {
            passOver("no four atoms with MIN and MAX bounds", lineNo);
            continue;
        }
        // Progress is counted with the number this line will take, before the append, so a line
        // refused by the append is counted too.
        progress.count(acocount + 1);
        if (!AppendNamedDihedral(atoms, DihedralFromLimits(lower, upper)))
            passOver("an atom name too long for its neighbour mark", lineNo);
    }
    CloseDihedralRead(1, acocount > 0);
    std::fflush(stdout);
    return acocount;
}

}  // namespace quillon
