#include "restraints/xplor_reader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

#include "core/fileio.h"
#include "model/chain_codes.h"
#include "model/naming_rules.h"
#include "model/library.h"
#include "model/nomenclature.h"
#include "model/residues.h"
#include "model/state_fingerprint.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/lines_passed_over.h"
#include "restraints/restraint_builder.h"
#include "restraints/xplor_scanner.h"

namespace quillon {

namespace {

// ----------------------------------------------------------------- lines ---

// Texts that mark a file of another kind (peak lists, STAR files): reading stops there.
bool marksOtherFile(const std::string& line) {
    static const char* const marks[] = {"Entry H atom name", "# Number of dimensions 3", "       w1         w2",
                                        "#INAME 1 c", "save_"};
    for (const char* m : marks)
        if (line.find(m) != std::string::npos) return true;
    return false;
}

std::string firstWord(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_first_of(" \t", b);
    return s.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

// Turns the file into tokens: comments ('!' to the line end, braces, which
// may span lines and nest, and lines that begin with '#', '*', "--" or
// REMARK) are dropped. A line ends at LF, CR LF or a lone CR.
class XplorLexer {
public:
    explicit XplorLexer(std::FILE* in) : in_(in) {}

    // Appends the tokens of the next line that holds any; false at the end
    // of the file or of the restraints in it.
    bool nextLine(std::vector<XplorToken>& tokens) {
        std::string raw;
        while (!ended_ && ReadWholeLine(in_, raw)) {
            ++lineNo_;
            if (VERBOSE) std::printf("\n line %5d %s", lineNo_, raw.c_str());
            if (marksOtherFile(raw)) break;
            if (braceDepth_ == 0 && skipsWholeLine(raw)) continue;
            std::string word = firstWord(raw);
            if (braceDepth_ == 0 && StartsWithNoCase(word, "Final")) break;
            const size_t before = tokens.size();
            TokenizeXplor(withoutComments(raw), lineNo_, tokens);
            if (tokens.size() > before) return true;
        }
        ended_ = true;
        return false;
    }

private:
    std::FILE* in_;
    bool ended_ = false;
    int lineNo_ = 0;
    int braceDepth_ = 0;

    static bool skipsWholeLine(const std::string& raw) {
        if (!raw.empty() && raw[0] == '*') return true;
        size_t b = raw.find_first_not_of(" \t");
        if (b == std::string::npos) return true;
        if (raw[b] == '#') return true;
        if (raw.compare(b, 2, "--") == 0) return true;
        return StartsWithNoCase(std::string_view(raw).substr(b), "REMARK");
    }

    std::string withoutComments(const std::string& raw) {
        std::string out;
        bool quoted = false;
        for (char c : raw) {
            if (braceDepth_ > 0) {
                if (c == '{') ++braceDepth_;
                if (c == '}') --braceDepth_;
                out += ' ';
                continue;
            }
            if (c == '"') quoted = !quoted;
            if (!quoted && c == '!') break;
            if (!quoted && c == '{') {
                ++braceDepth_;
                out += ' ';
                continue;
            }
            out += c;
        }
        return out;
    }
};

// ------------------------------------------------------------ statements ---

struct Selection {
    std::vector<XplorToken> toks;
    int line = 0;
};

// One "assign" statement: its selections (part 0, then one part per "or"
// alternative) and the numbers that follow them; `repeatedAssign` is the
// line of an "assign" written again before its second selection.
struct Statement {
    int line = 0;
    std::vector<std::vector<Selection>> parts;
    std::vector<double> numbers;
    int repeatedAssign = 0;
};

bool isAssign(const XplorToken& t) {
    return t.kind == XplorToken::Word && !t.quoted && StartsWithNoCase(t.text, "assi");
}

// Some deposited files write the word again before each selection
// ("assign (resid 2 ...)<TAB>assign (resid 3 ...)<TAB>5.0 4.0 3.5"): an
// "assign" that follows, on the line it ends, a selection written right
// after an "assign" continues that statement. A statement that ends after
// one selection on a line of its own still ends there, and so does one
// followed by a whole statement ("assign (A) assign (B) (C) 5 1 1").
bool repeatsAssign(const std::vector<XplorToken>& toks, size_t k) {
    if (!isAssign(toks[k]) || k < 3 || toks[k - 1].kind != XplorToken::Close || toks[k - 1].line != toks[k].line)
        return false;
    int depth = 0;
    for (size_t j = k + 1; j < toks.size(); ++j) {
        if (toks[j].kind == XplorToken::Open) ++depth;
        else if (toks[j].kind == XplorToken::Close)
            --depth;
        if (depth == 0) {
            if (j + 1 < toks.size() && toks[j + 1].kind == XplorToken::Open) return false;
            break;
        }
    }
    depth = 0;
    for (size_t j = k - 1; j > 0; --j) {
        const XplorToken& t = toks[j];
        if (t.kind == XplorToken::Close) ++depth;
        else if (t.kind == XplorToken::Open)
            --depth;
        else if (depth == 0)
            return false;  // a word between the selections: numbers, "or", another word
        if (depth == 0 && t.kind == XplorToken::Open) return isAssign(toks[j - 1]);
        if (isAssign(t)) return false;
    }
    return false;
}

bool isNumber(const XplorToken& t, double* value = nullptr) {
    if (t.kind != XplorToken::Word || t.quoted || t.text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(t.text.c_str(), &end);
    if (*end != '\0' || end == t.text.c_str()) return false;
    if (value) *value = v;
    return true;
}

bool isOr(const XplorToken& t) {
    return t.kind == XplorToken::Word && !t.quoted && strcasecmp(t.text.c_str(), "or") == 0;
}

// Reads one selection starting at the "(" at i. False when its ")" is
// missing: an "assign" inside it or the end of the file shows that, and
// i is left there.
bool takeSelection(const std::vector<XplorToken>& toks, size_t& i, Selection& sel) {
    sel.line = toks[i].line;
    int depth = 0;
    for (size_t j = i; j < toks.size(); ++j) {
        const XplorToken& t = toks[j];
        if (isAssign(t)) {
            i = j;
            return false;
        }
        if (t.kind == XplorToken::Open) ++depth;
        if (t.kind == XplorToken::Close) --depth;
        sel.toks.push_back(t);
        if (depth == 0) {
            i = j + 1;
            return true;
        }
    }
    i = toks.size();
    return false;
}

// A statement runs from its "assign" to the next "assign", to a word that is
// neither a number, nor "or", nor a keyword with a number after it (ARIA's
// "weight 1.0"), or to a selection that follows the numbers with no "or".
size_t takeStatement(const std::vector<XplorToken>& toks, size_t i, Statement& st) {
    st.line = toks[i].line;
    st.parts.assign(1, {});
    ++i;
    bool numbersSinceOr = false;
    while (i < toks.size()) {
        const XplorToken& t = toks[i];
        if (t.kind == XplorToken::Open) {
            if (numbersSinceOr) {
                std::printf("  **WARNING** selection after the numbers around line %d, passed over\n", t.line);
                break;
            }
            Selection sel;
            size_t start = i;
            if (!takeSelection(toks, i, sel)) {
                std::printf("  **ERROR** around line %d, missing )\n", toks[start].line);
                break;
            }
            st.parts.back().push_back(std::move(sel));
            continue;
        }
        if (t.kind == XplorToken::Close) {  // a stray ")"
            ++i;
            continue;
        }
        double v = 0;
        if (repeatsAssign(toks, i)) {
            if (st.repeatedAssign == 0) st.repeatedAssign = t.line;
            ++i;
            continue;
        }
        if (isAssign(t)) break;
        if (isNumber(t, &v)) {
            st.numbers.push_back(v);
            numbersSinceOr = true;
            ++i;
        } else if (isOr(t)) {
            st.parts.emplace_back();
            numbersSinceOr = false;
            ++i;
        } else if (i + 1 < toks.size() && isNumber(toks[i + 1])) {
            i += 2;
        } else {
            break;
        }
    }
    return i;
}

// --------------------------------------------------------------- records ---

// A group as the selection names it, its wildcards XPLOR's; its key tells
// repeated groups apart.
AtomDesc groupOf(const XplorGroup& g) {
    AtomDesc d = RestraintGroup(g, g.segName.c_str(), g.name.c_str());
    d.wildcards = WildcardRule::Xplor;
    d.key = g.segName.str() + g.numberText() + g.name.str();
    return d;
}

std::vector<AtomDesc> groupsOf(const std::vector<XplorGroup>& groups) {
    std::vector<AtomDesc> out;
    out.reserve(groups.size());
    for (const XplorGroup& g : groups) out.push_back(groupOf(g));
    return out;
}

void sameAtomWarning(const XplorGroup& a, const XplorGroup& b, float lower, float upper, int line, bool whole) {
    std::printf(whole ? "  ** Warning, _IGNORING_ same atom constraint [%-4s %3s %3s %4s]  [%-4s %3s %3s %4s]  "
                        "%.2f %.2f, around line %5d \n"
                      : "  ** Warning, _IGNORING_ same atom alternative [%-4s %3s %3s %4s]  [%-4s %3s %3s %4s]  "
                        "%.2f %.2f, around line %5d \n",
                a.name.c_str(), SequenceResidueName(a).c_str(), a.numberText().c_str(), a.segName.c_str(),
                b.name.c_str(), SequenceResidueName(b).c_str(), b.numberText().c_str(), b.segName.c_str(), lower, upper,
                line);
}

// The text of a statement's assign and selections, as a message shows it:
// "assign (resid 5 and name O) (resid 9 and name HN) (resid 9 and name N)".
std::string statementText(const Statement& st) {
    std::string text = "assign";
    for (const Selection& sel : st.parts[0]) {
        text += ' ';
        for (size_t k = 0; k < sel.toks.size(); ++k) {
            const XplorToken& t = sel.toks[k];
            const bool joined = k == 0 || t.kind == XplorToken::Close || sel.toks[k - 1].kind == XplorToken::Open;
            if (!joined) text += ' ';
            text += t.text;
        }
    }
    return text;
}

// Three selections make an angle of XPLOR or a hydrogen bond of XPLOR-NIH
// (acceptor, proton, donor): no restraint this program holds.
const char* const kThreeSelections = "assign (three selections: an angle, or an XPLOR-NIH hydrogen bond)";

class XplorReader {
public:
    int run(std::FILE* in);

private:
    SelectionUniverse universe_;
    int newNoe_ = 0, newAco_ = 0, newRdc_ = 0, newJcoup_ = 0;
    int ambiguousDescriptions_ = 0;
    int passedOver_ = 0;
    int repeatedAssigns_ = 0, firstRepeatedAssign_ = 0;
    int withoutNumbers_ = 0, firstWithoutNumbers_ = 0;
    LinesPassedOver notTaken_;
    RestraintsBeforeRead before_;
    int capacityLine_ = 0;  // of the statement a full list refused

    bool listFull(size_t selections, const Statement& st);
    void processTokens(const std::vector<XplorToken>& toks);
    void process(const Statement& st);
    void storeDistance(const Statement& st);
    void storeDihedral(const Statement& st);
    bool nameTheAtomSelected(AtomDesc& d, int line);
    void storeRdc(const Statement& st);
    bool scan(const Selection& sel, std::vector<XplorGroup>& groups, int stmtLine);
    void passOver(const char* what, int line);
    void finish(int noeBefore, int acoBefore, int rdcBefore);
};

void XplorReader::passOver(const char* what, int line) {
    std::printf("  **WARNING** %s around line %d, restraint passed over\n", what, line);
    ++passedOver_;
}

bool XplorReader::scan(const Selection& sel, std::vector<XplorGroup>& groups, int stmtLine) {
    std::string why;
    if (ScanSelectionXplor(sel.toks, universe_, groups, why)) return true;
    passOver(why.c_str(), sel.line ? sel.line : stmtLine);
    return false;
}

// Whether the list a statement of that many selections adds to is full.
bool XplorReader::listFull(size_t selections, const Statement& st) {
    const bool full = (selections == 2 && !RestraintFits(noecount)) ||
                      (selections == 4 && st.numbers.size() >= 3 && !RestraintFits(acocount)) ||
                      (selections == 6 && !RestraintFits(sanicount));
    if (full) capacityLine_ = st.line;
    return full;
}

void XplorReader::process(const Statement& st) {
    if (st.repeatedAssign > 0 && repeatedAssigns_++ == 0) firstRepeatedAssign_ = st.repeatedAssign;
    size_t nsel = st.parts[0].size();
    if (listFull(nsel, st)) return;
    std::string why;
    if (nsel > 0 && !NumbersUsable(st.numbers, why)) {
        passOver(why.c_str(), st.line);
        return;
    }
    switch (nsel) {
        case 0: return;
        case 1:
            std::fprintf(stderr, "  >ReadConsXplor(): **WARNING** only one atom description");
            std::fprintf(stderr, " near line %6d  **WARNING** \n", st.line);
            return;
        case 2:
            // Bounds of 0 would make a restraint every model violates by
            // its whole distance.
            if (st.numbers.empty()) {
                if (withoutNumbers_++ == 0) firstWithoutNumbers_ = st.line;
                return;
            }
            storeDistance(st);
            return;
        case 3: notTaken_.Add(kThreeSelections, st.line, statementText(st)); return;
        case 4:
            if (st.numbers.size() == 2) {
                ++newJcoup_;
            } else if (st.numbers.size() == 3 || st.numbers.size() == 4) {
                storeDihedral(st);
            } else {
                passOver("dihedral without its three or four numbers", st.line);
            }
            return;
        case 5: ++shiftcount; return;
        case 6: storeRdc(st); return;
        default: passOver("more than six selections", st.line);
    }
}

// ------------------------------------------------------------- distance ---

void XplorReader::storeDistance(const Statement& st) {
    for (size_t p = 1; p < st.parts.size(); ++p)
        if (st.parts[p].size() != 2) {
            passOver("'or' alternative without two selections", st.line);
            return;
        }
    std::vector<std::vector<XplorGroup>> side1(st.parts.size()), side2(st.parts.size());
    for (size_t p = 0; p < st.parts.size(); ++p) {
        if (!scan(st.parts[p][0], side1[p], st.line) || !scan(st.parts[p][1], side2[p], st.line)) return;
        for (auto* side : {&side1[p], &side2[p]})
            for (XplorGroup& g : *side)
                if (g.name == "H") g.name = "HN";
    }
    float target = st.numbers.size() > 0 ? static_cast<float>(st.numbers[0]) : 0.0f;
    float minus = st.numbers.size() > 1 ? static_cast<float>(st.numbers[1]) : 0.0f;
    float plus = st.numbers.size() > 2 ? static_cast<float>(st.numbers[2]) : 0.0f;
    const DistanceBounds bounds = DistanceBounds::FromMargins(target, minus, plus);
    std::string why;
    if (!CheckDistanceBounds(bounds, st.line, why)) {
        passOver(why.c_str(), st.line);
        return;
    }
    float lower = bounds.lower, upper = bounds.upper;

    // One statement whose selection on one side names several atoms keeps
    // the every-with-every form; anything else is stored as explicit pairs.
    std::vector<XplorGroup> g1, g2;
    int combination = 0;
    if (st.parts.size() == 1 && (side1[0].size() == 1 || side2[0].size() == 1) &&
        side1[0].size() * side2[0].size() > 1) {
        const XplorGroup& single = side1[0].size() == 1 ? side1[0][0] : side2[0][0];
        std::vector<XplorGroup>& many = side1[0].size() == 1 ? side2[0] : side1[0];
        std::vector<XplorGroup> kept;
        for (const XplorGroup& g : many)
            if (!g.sameAtom(single)) kept.push_back(g);
            else if (many.size() > 1)
                sameAtomWarning(single, g, lower, upper, st.line, false);
        if (kept.empty()) {
            sameAtomWarning(side1[0][0], side2[0][0], lower, upper, st.line, true);
            return;
        }
        g1 = side1[0].size() == 1 ? std::vector<XplorGroup>{single} : kept;
        g2 = side1[0].size() == 1 ? kept : std::vector<XplorGroup>{single};
        combination = g1.size() * g2.size() > 1 ? 1 : 0;
    } else {
        for (size_t p = 0; p < st.parts.size(); ++p)
            for (const XplorGroup& a : side1[p])
                for (const XplorGroup& b : side2[p]) {
                    if (a.sameAtom(b)) {
                        if (st.parts.size() > 1 || side1[p].size() * side2[p].size() > 1)
                            sameAtomWarning(a, b, lower, upper, st.line, false);
                        continue;
                    }
                    g1.push_back(a);
                    g2.push_back(b);
                }
        if (g1.empty()) {
            sameAtomWarning(side1[0][0], side2[0][0], lower, upper, st.line, true);
            return;
        }
    }
    NoeRecord& r = AppendDistanceRestraint(groupsOf(g1), groupsOf(g2), combination == 1 ? EVERY_WITH_EVERY : PAIRWISE,
                                           bounds);
    char note[96];
    std::snprintf(note, sizeof note, " tgt: %5.2f  lo: %5.2f  up: %5.2f", target, lower, upper);
    r.annotation = note;

    // Syntactic ambiguity, as the file wrote it: each "or" alternative, and
    // each assign whose own selections name several atoms.
    ambiguousDescriptions_ += static_cast<int>(st.parts.size()) - 1;
    if (side1[0].size() * side2[0].size() > 1) ++ambiguousDescriptions_;

    OrderGroups(r, NAMES_FROM_SEQUENCE);
    CheckNewXpl(r);
    ResolveInModel1(r);
    ++newNoe_;
}

// ------------------------------------------------------------- dihedral ---

// An angle and its half-width in the program's range: bounds within
// -180..180, target wrapped once.
DihedralValues dihedralBounds(float weight, float angle, float range) {
    DihedralValues v;
    v.weight = weight;
    v.target = angle < 0 ? angle + 360.0f : angle;
    v.uncertainty = range == 0.0f ? 0.001f : range;
    v.lower = v.target - v.uncertainty;
    v.upper = v.target + v.uncertainty;
    if (v.lower > 180.0f) v.lower -= 360.0f;
    else if (v.lower < -180.0f)
        v.lower += 360.0f;
    if (v.upper > 180.0f) v.upper -= 360.0f;
    else if (v.upper < -180.0f)
        v.upper += 360.0f;
    if (v.target > 180.0f) v.target -= 360.0f;
    return v;
}

// A dihedral's atom named with XPLOR's wildcards (O4* and C1* of a
// nucleotide in an older file) is the one atom its name selects in its
// residue, held under that atom's name: in model 1, or without models in
// the library's residue of the sequence held.
bool XplorReader::nameTheAtomSelected(AtomDesc& d, int line) {
    const std::string_view name = TrimmedView(d.atomName.c_str());
    if (!HoldsXplorWildcard(name)) return true;
    const std::vector<std::string> atoms = IsThereAModel() ? ModelAtomsSelected(1, d)
                                                           : XplorSelectedAtoms(SequenceResidueName(d), name);
    if (atoms.size() != 1) {
        passOver(atoms.empty() ? "dihedral atom selection naming no atom"
                               : "dihedral atom selection naming more than one atom",
                 line);
        return false;
    }
    d.atomName = atoms[0].c_str();
    return true;
}

void XplorReader::storeDihedral(const Statement& st) {
    std::array<XplorGroup, 4> atoms;
    for (int k = 0; k < 4; ++k) {
        std::vector<XplorGroup> groups;
        if (!scan(st.parts[0][k], groups, st.line)) return;
        if (groups.size() != 1) {
            passOver("dihedral atom selection naming more than one atom", st.line);
            return;
        }
        atoms[k] = groups[0];
    }
    // An atom without a segment lies in the chain of the first residue so
    // numbered (chain A when no residue is).
    std::array<AtomDesc, 4> groups;
    for (int k = 0; k < 4; ++k) {
        groups[k] = RestraintGroup(atoms[k], atoms[k].segName.c_str(), atoms[k].name.c_str());
        groups[k].wildcards = WildcardRule::Xplor;
        if (atoms[k].chainLetter() == ' ') PlaceOnNumber(groups[k], ChainPlacement::FirstNumbered, 'A');
        if (!nameTheAtomSelected(groups[k], st.line)) return;
    }
    const DihedralValues values = dihedralBounds(static_cast<float>(st.numbers[0]), static_cast<float>(st.numbers[1]),
                                                 static_cast<float>(st.numbers[2]));
    if (!AppendNamedDihedral(groups, values)) {
        passOver("dihedral atom name too long for its neighbour mark", st.line);
        return;
    }
    ++newAco_;
}

// ------------------------------------------------------------------ RDC ---

// The origin residue of the tensor that opened the current medium, the RDC
// records held before it and after the last one read here: a medium lasts
// while statements name the same origin residue, also over several files,
// as long as no other reader has added RDCs in between.
int mediumOrigin = 0;
int recordsBeforeMedium = 0;
int recordsAfterLastRead = -1;
const ResetHook forgetMedium(ResetScope::FullReset, [] {
    mediumOrigin = recordsBeforeMedium = 0;
    recordsAfterLastRead = -1;
});
const ModuleState mediumOriginOfReads("mediumOrigin", mediumOrigin);
const ModuleState recordsBeforeMediumOfReads("recordsBeforeMedium", recordsBeforeMedium);
const ModuleState recordsAfterLastReadOfReads("recordsAfterLastRead", recordsAfterLastRead);

void XplorReader::storeRdc(const Statement& st) {
    if (st.parts.size() > 1)
        std::printf("  **WARNING** 'or' after an RDC restraint around line %d, passed over\n", st.line);
    std::vector<XplorGroup> s1, s2;
    if (!scan(st.parts[0][4], s1, st.line) || !scan(st.parts[0][5], s2, st.line)) return;

    int origin = ScanResno(st.parts[0][0].toks);
    if (origin != mediumOrigin || Nmedia == 0 || sanicount != recordsAfterLastRead) {
        ++Nmedia;
        recordsBeforeMedium = sanicount;
        mediumOrigin = origin;
        if (Nmedia > MAXMEDIA - 1) {
            std::printf(" \n More media %2d than allocated %2d  ", Nmedia, MAXMEDIA);
            std::printf(" \n Nmedia will be made equal to %2d ", MAXMEDIA - 1);
            Nmedia = MAXMEDIA - 1;
        }
    }
    const float value = st.numbers.size() > 0 ? static_cast<float>(st.numbers[0]) : 0.0f;
    const float error = st.numbers.size() > 1 ? static_cast<float>(st.numbers[1]) : 0.0f;
    RdcRecord& r = AppendRdcRestraint(groupsOf(s1), groupsOf(s2), sanicount + 1 - recordsBeforeMedium, Nmedia, value,
                                      error);
    r.rdcCode = (std::string(s1[0].name.c_str()).substr(0, 2) + std::string(s2[0].name.c_str()).substr(0, 2));
    OrderGroups(r, NAMES_FROM_SEQUENCE);
    ResolveInModel1(r);
    ++newRdc_;
    recordsAfterLastRead = sanicount;
}

// ------------------------------------------------------------- the file ---

void XplorReader::finish(int noeBefore, int acoBefore, int rdcBefore) {
    SayChainCodesHeld("  >ReadConsXplor():");
    // Each kind the file gave: what it gave, then what the list holds. The
    // rows of the records held before are theirs, left alone.
    CloseRdcRead(rdcBefore + 1, newRdc_ > 0);
    if (newRdc_ > 0) {
        std::printf("   %5d SANI-RDC constraints read \n", newRdc_);
        SayHeldInAll("   ", newRdc_, sanicount, "SANI-RDC constraints");
    }
    jcoupcount += newJcoup_;
    JcoupTrue = jcoupcount > 0 ? 1 : 0;
    if (newJcoup_ > 0) {
        std::printf("   %5d J coupling constraints read \n", newJcoup_);
        SayHeldInAll("   ", newJcoup_, jcoupcount, "J coupling constraints");
    }
    CloseDihedralRead(acoBefore + 1, newAco_ > 0);
    if (newAco_ > 0) {
        std::printf("   %5d ACO (dihedral) constraints read \n", newAco_);
        SayHeldInAll("   ", newAco_, acocount, "ACO (dihedral) constraints");
    }
    CloseDistanceRead(noeBefore + 1, newNoe_ > 0);
    if (newNoe_ > 0) {
        std::printf("   %5d NOE-distance constraints (%d Ambiguous descriptions) read \n", newNoe_,
                    ambiguousDescriptions_);
        SayHeldInAll("   ", newNoe_, noecount, "NOE-distance constraints");
    }
    if (shiftcount > 0) {
        ShiftTrue = 1;
        std::printf("   %5d CHEMICAL SHIFT constraints detected -- not worked out \n", shiftcount);
    }
    if (repeatedAssigns_ > 0)
        std::printf("   %5d statements write assign again before a selection (the first at line %d): each read as "
                    "one statement\n",
                    repeatedAssigns_, firstRepeatedAssign_);
    if (withoutNumbers_ > 0)
        std::printf("   %5d distance statements without numbers (the first at line %d) left out\n", withoutNumbers_,
                    firstWithoutNumbers_);
    notTaken_.Tell("  >ReadConsXplor():", "statements", "it takes two, four and six selections");
    if (passedOver_ > 0) std::printf("   %5d statements passed over (see the warnings above)\n", passedOver_);
}

// The file is read statement by statement: only the tokens of the lines
// since the last "assign" are held, however long the file. Every statement
// ends at the next "assign", so tokens before one are complete.
int XplorReader::run(std::FILE* in) {
    const int noeBefore = noecount, acoBefore = acocount, rdcBefore = sanicount;
    const ChainCodesOfRead codes;
    XplorLexer lexer(in);
    std::vector<XplorToken> toks;
    bool more = true;
    while (more && capacityLine_ == 0) {
        const size_t held = toks.size();
        more = lexer.nextLine(toks);
        size_t end = toks.size();
        if (more) {
            // Up to the last "assign" of the new line that begins a
            // statement, if it has one.
            end = 0;
            for (size_t k = toks.size(); k > held && k > 0; --k)
                if (isAssign(toks[k - 1]) && !repeatsAssign(toks, k - 1)) {
                    end = k - 1;
                    break;
                }
            if (end == 0) continue;
        }
        std::vector<XplorToken> rest(toks.begin() + static_cast<std::ptrdiff_t>(end), toks.end());
        toks.resize(end);
        processTokens(toks);
        toks.swap(rest);
    }
    if (capacityLine_ > 0) {
        before_.Refuse("  >ReadConsXplor():", capacityLine_);
        return 0;
    }
    finish(noeBefore, acoBefore, rdcBefore);
    std::fflush(stdout);
    return noecount + acocount + sanicount + jcoupcount;
}

void XplorReader::processTokens(const std::vector<XplorToken>& toks) {
    size_t i = 0;
    while (i < toks.size()) {
        const XplorToken& t = toks[i];
        if (capacityLine_ > 0) return;
        if (isAssign(t)) {
            Statement st;
            i = takeStatement(toks, i, st);
            process(st);
        } else if (t.kind == XplorToken::Open) {
            Selection skipped;  // a selection outside any restraint
            takeSelection(toks, i, skipped);
        } else {
            if (isOr(t)) std::printf("  **WARNING** 'or' without a restraint around line %d, passed over\n", t.line);
            ++i;
        }
    }
}

}  // namespace

int read_constraints_xplor(std::FILE* in) {
    XplorReader reader;
    return reader.run(in);
}

}  // namespace quillon
