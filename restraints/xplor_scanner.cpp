#include "restraints/xplor_scanner.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>
#include <strings.h>
#include <tuple>

#include "model/chain_codes.h"
#include "model/library.h"
#include "model/residues.h"
#include "model/naming_rules.h"
#include "model/state.h"
#include "core/text.h"

namespace quillon {

// ---------------------------------------------------------------- tokens ---

void TokenizeXplor(const std::string& text, int line, std::vector<XplorToken>& out) {
    size_t i = 0, n = text.size();
    while (i < n) {
        char c = text[i];
        if (static_cast<unsigned char>(c) <= ' ') {
            ++i;
            continue;
        }
        XplorToken t;
        t.line = line;
        if (c == '(' || c == ')') {
            t.kind = c == '(' ? XplorToken::Open : XplorToken::Close;
            t.text = c;
            ++i;
        } else if (c == '"') {
            // A quote that is not closed runs to the end of the line.
            t.quoted = true;
            for (++i; i < n && text[i] != '"'; ++i)
                if (static_cast<unsigned char>(text[i]) > ' ') t.text += text[i];
            if (i < n) ++i;
        } else {
            while (i<n&& static_cast<unsigned char>(text[i])> ' ' && text[i] != '(' && text[i] != ')' && text[i] != '"')
                t.text += text[i++];
        }
        out.push_back(std::move(t));
    }
}

namespace {

// XPLOR matches its keywords on their first four letters.
bool isKeyword(const XplorToken& t, const char* keyword) {
    if (t.kind != XplorToken::Word || t.quoted || t.text.empty()) return false;
    size_t need = std::min<size_t>(4, std::strlen(keyword));
    return t.text.size() >= need && t.text.size() <= std::strlen(keyword) + 2 &&
           strncasecmp(t.text.c_str(), keyword, need) == 0;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Residue numbers are held well inside an int, so that the distance between
// two of them (or one next to one) is a number too.
constexpr long kLargestResidueNumber = 999999999;

// A whole residue number ("12", "-3"); false for anything else, and for a
// number out of range (4294967467 is not residue 171).
bool parseResidueNumber(const std::string& s, int& value) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < -kLargestResidueNumber || v > kLargestResidueNumber) return false;
    value = static_cast<int>(v);
    return true;
}

// XPLOR's resid is a text of up to four characters: a residue number, or
// one followed by an insertion code ("24B"), read as ResidueNumberIn reads a
// NEF sequence code.
bool residueText(const std::string& s, int& value, char& insertion) {
    insertion = ' ';
    if (parseResidueNumber(s, value)) return true;
    int number = 0;
    char code = ' ';
    if (!ResidueNumberIn(s, number, code) || code == ' ' || std::abs(number) > kLargestResidueNumber) return false;
    value = number;
    insertion = code;
    return true;
}

// ------------------------------------------------------------ expression ---

enum class Field { Segid, Resid, Name, Resname };

struct Literal {
    Field field = Field::Name;
    std::string value;        // upper case
    char chain = 'A';         // the chain a segid names
    int lo = 0, hi = 0;       // residue range (lo == hi for one residue)
    ResidueKey residue;       // one residue, in any chain: XPLOR's resid is a text (24B)
    bool oneResidue = false;  // resid names one residue, not a range
    bool anyResidue = false;  // resid given as a wildcard
    bool negated = false;
};

using Conjunction = std::vector<Literal>;
using Disjunction = std::vector<Conjunction>;

// Beyond this many terms, or this deep a nesting, a selection is refused
// rather than expanded.
constexpr size_t kMaxTerms = 2000;
constexpr int kMaxDepth = 100;

class SelectionParser {
public:
    SelectionParser(const std::vector<XplorToken>& t, std::string& why) : toks_(t), why_(why) {}

    // The selection as a disjunction of conjunctions of literals.
    bool parse(Disjunction& out) {
        if (!parseOr(false, out)) return false;
        if (pos_ != toks_.size()) return fail("unexpected '" + Excerpt(toks_[pos_].text) + "'");
        return true;
    }

private:
    const std::vector<XplorToken>& toks_;
    std::string& why_;
    size_t pos_ = 0;
    int depth_ = 0;

    bool fail(const std::string& reason) {
        if (why_.empty()) why_ = reason;
        return false;
    }
    bool atEnd() const { return pos_ >= toks_.size(); }
    bool peekWord(const char* w) const {
        return !atEnd() && toks_[pos_].kind == XplorToken::Word && !toks_[pos_].quoted &&
               strcasecmp(toks_[pos_].text.c_str(), w) == 0;
    }

    // "not" turns "or" into "and" and back (De Morgan), so each level is
    // parsed already knowing whether it is negated.
    bool parseOr(bool neg, Disjunction& out) {
        Disjunction acc;
        if (!parseAnd(neg, acc)) return false;
        while (peekWord("or")) {
            ++pos_;
            Disjunction rhs;
            if (!parseAnd(neg, rhs)) return false;
            if (!combine(!neg, acc, rhs)) return false;
        }
        out.swap(acc);
        return true;
    }

    bool parseAnd(bool neg, Disjunction& out) {
        Disjunction acc;
        if (!parseNot(neg, acc)) return false;
        while (peekWord("and")) {
            ++pos_;
            Disjunction rhs;
            if (!parseNot(neg, rhs)) return false;
            if (!combine(neg, acc, rhs)) return false;
        }
        out.swap(acc);
        return true;
    }

    // union: concatenation; otherwise intersection: every pair of terms.
    bool combine(bool isUnion, Disjunction& acc, Disjunction& rhs) {
        if (isUnion) {
            acc.insert(acc.end(), rhs.begin(), rhs.end());
        } else {
            Disjunction prod;
            for (const Conjunction& a : acc)
                for (const Conjunction& b : rhs) {
                    Conjunction c = a;
                    c.insert(c.end(), b.begin(), b.end());
                    prod.push_back(std::move(c));
                    if (prod.size() > kMaxTerms) return fail("selection too complex");
                }
            acc.swap(prod);
        }
        if (acc.size() > kMaxTerms) return fail("selection too complex");
        return true;
    }

    bool parseNot(bool neg, Disjunction& out) {
        while (peekWord("not")) {
            ++pos_;
            neg = !neg;
        }
        return parsePrimary(neg, out);
    }

    bool value(std::string& v) {
        if (atEnd() || toks_[pos_].kind != XplorToken::Word) return fail("keyword without a value");
        v = upper(toks_[pos_++].text);
        return true;
    }

    bool literal(Field f, bool neg, Disjunction& out) {
        Literal lit;
        lit.field = f;
        lit.negated = neg;
        if (!value(lit.value)) return false;
        if (f == Field::Resid && !residue(lit)) return false;
        if (f == Field::Name && lit.value.size() > AtomName::capacity())
            return fail("atom name '" + Excerpt(lit.value) + "' longer than five characters");
        if (f == Field::Segid && lit.value.size() > 4)
            return fail("segment name '" + Excerpt(lit.value) + "' too long");
        // A wildcard names no code: its first letter is compared.
        if (f == Field::Segid && !lit.value.empty())
            lit.chain = HoldsXplorWildcard(lit.value) ? lit.value[0] : ChainOfCodeAnyCase(lit.value);
        out.assign(1, Conjunction{lit});
        return true;
    }

    // resid N, resid N:M, or a wildcard.
    bool residue(Literal& lit) {
        const std::string& v = lit.value;
        if (v == "*" || v == "#") {
            lit.anyResidue = true;
            return true;
        }
        size_t colon = v.find(':');
        if (colon == std::string::npos) {
            char insertion = ' ';
            if (residueText(v, lit.lo, insertion)) {
                lit.residue = MakeResidueKey(lit.lo, ' ', insertion);
                lit.hi = lit.lo;
                lit.oneResidue = true;
                return true;
            }
        } else if (parseResidueNumber(v.substr(0, colon), lit.lo) && parseResidueNumber(v.substr(colon + 1), lit.hi)) {
            if (lit.lo > lit.hi) std::swap(lit.lo, lit.hi);
            return true;
        }
        const bool digitsOnly = v.find_first_not_of("+-0123456789:") == std::string::npos;
        return fail("residue number '" + Excerpt(v) + (digitsOnly ? "' out of range" : "' not understood"));
    }

    bool parsePrimary(bool neg, Disjunction& out) {
        if (atEnd()) return fail("selection ends too early");
        const XplorToken& t = toks_[pos_];
        if (t.kind == XplorToken::Open) {
            ++pos_;
            if (++depth_ > kMaxDepth) return fail("selection nested too deeply");
            if (!parseOr(neg, out)) return false;
            --depth_;
            if (atEnd() || toks_[pos_].kind != XplorToken::Close) return fail("missing )");
            ++pos_;
            return true;
        }
        if (t.kind == XplorToken::Close) return fail("unexpected )");
        ++pos_;
        if (isKeyword(t, "segid")) return literal(Field::Segid, neg, out);
        if (isKeyword(t, "resname")) return literal(Field::Resname, neg, out);
        if (isKeyword(t, "resid")) return literal(Field::Resid, neg, out);
        if (isKeyword(t, "name")) return literal(Field::Name, neg, out);
        if (isKeyword(t, "atom")) return atomTriple(neg, out);
        if (isKeyword(t, "all") || isKeyword(t, "known")) {
            // all atoms: one empty term; negated, no term at all.
            if (neg) out.clear();
            else
                out.assign(1, Conjunction{});
            return true;
        }
        return fail("selection word '" + Excerpt(t.text) + "' not understood");
    }

    // atom <segid> <resid> <name>: the three keywords at once.
    bool atomTriple(bool neg, Disjunction& out) {
        Disjunction seg, res, nam;
        if (!literal(Field::Segid, neg, seg) || !literal(Field::Resid, neg, res) || !literal(Field::Name, neg, nam))
            return false;
        out = seg;
        return combine(neg, out, res) && combine(neg, out, nam);
    }
};

// ------------------------------------------------------------- universe ---

// The names of an atom a selection's name is matched against.
std::vector<std::string> namesOf(const RestraintNamesOfAtom& forms) {
    std::vector<std::string> names;
    forms.any([&](std::string_view n) {
        names.emplace_back(n);
        return false;
    });
    return names;
}

bool literalHolds(const Literal& lit, const SelectionUniverse::Atom& a) {
    bool hit = false;
    switch (lit.field) {
        case Field::Segid: {
            const char chain = a.chainLetter();
            hit = chain == lit.chain || std::toupper(static_cast<unsigned char>(chain)) == lit.chain;
            break;
        }
        case Field::Resid:
            hit = lit.anyResidue || (lit.oneResidue ? lit.residue.takes(a) : a.resNum >= lit.lo && a.resNum <= lit.hi);
            break;
        case Field::Name:
            for (const std::string& n : a.names)
                if (XplorWildcardMatch(lit.value, n)) hit = true;
            break;
        case Field::Resname: hit = XplorWildcardMatch(lit.value, a.resName); break;
    }
    return hit != lit.negated;
}

// The single positive value of a field in a term; "" when there is none.
// `clash` is set when the term asks for two different values.
std::string positiveValue(const Conjunction& c, Field f, bool& clash) {
    std::string v;
    bool seen = false;
    for (const Literal& l : c) {
        if (l.field != f || l.negated) continue;
        std::string lv = l.value;
        if (f == Field::Segid && lv.empty()) lv = "A";
        if (seen && lv != v) clash = true;
        v = lv;
        seen = true;
    }
    return v;
}

// The group of atom `name` of a residue, in the chain a segment names.
XplorGroup makeGroup(const std::string& seg, const ResidueKey& residue, const std::string& name) {
    XplorGroup g;
    static_cast<ResidueKey&>(g) = seg.empty() ? residue : residue.inChain(ChainOfCodeAnyCase(seg));
    g.segName = seg;
    g.name = name;
    return g;
}

// A term that names one residue by number and at most one segment and one
// atom name, with nothing negated, is a group as it stands.
bool simpleTerm(const Conjunction& c) {
    int residues = 0;
    for (const Literal& l : c) {
        if (l.negated) return false;
        if (l.field == Field::Resid) {
            if (l.anyResidue || l.lo != l.hi) return false;
            ++residues;
        }
        if (l.field == Field::Segid && HoldsXplorWildcard(l.value)) return false;
    }
    return residues >= 1;
}

bool termToGroups(const Conjunction& c, SelectionUniverse& universe, std::vector<XplorGroup>& groups,
                  std::string& why) {
    bool clash = false;
    std::string seg = positiveValue(c, Field::Segid, clash);
    std::string name = positiveValue(c, Field::Name, clash);
    if (simpleTerm(c)) {
        int seen = 0;
        ResidueKey residue;
        for (const Literal& l : c)
            if (l.field == Field::Resid) {
                if (seen++ && l.residue != residue) clash = true;
                residue = l.residue;
            }
        if (clash) return true;  // e.g. resid 5 and resid 6: no atom
        // A residue with no atom name named means all its atoms.
        groups.push_back(makeGroup(seg, residue, name.empty() ? "*" : name));
        return true;
    }
    if (clash) return true;
    const std::vector<SelectionUniverse::Atom>& atoms = universe.atoms();
    if (atoms.empty()) {
        why = "selection needs a model or a sequence to be read";
        return false;
    }
    // A term that names no atom at all (segid B, resid 3:5) names every atom
    // of each residue it takes: one group of the whole residue each.
    const bool wholeResidues = std::none_of(c.begin(), c.end(),
                                            [](const Literal& l) { return l.field == Field::Name; });
    std::set<std::pair<ResidueKey, std::string>> seen;
    for (const SelectionUniverse::Atom& a : atoms) {
        bool all = true;
        for (const Literal& l : c)
            if (!literalHolds(l, a)) {
                all = false;
                break;
            }
        if (!all) continue;
        // The name as the selection wrote it when it gave one (wildcards
        // included), else the atom's own name.
        std::string n = wholeResidues ? "*" : name.empty() ? a.names.front() : name;
        if (!seen.insert({a.residueKey(), n}).second) continue;
        groups.push_back(makeGroup(seg, a.residueKey().inChain(a.chainLetter()), n));
    }
    return true;
}

}  // namespace

const std::vector<SelectionUniverse::Atom>& SelectionUniverse::atoms() {
    if (built_) return atoms_;
    built_ = true;
    if (IsThereAModel() && MODELS.size() > 1 && MODELS[1].natoms > 0) {
        const ModelRecord& m = MODELS[1];
        for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) {
            const PDBRecord& p = m.PDB[i];
            Atom a;
            static_cast<ResidueKey&>(a) = ResidueKeyOf(p);
            a.resName = p.resName.str();
            a.names = namesOf(RestraintNamesOfAtom(p));
            if (!a.names.empty()) atoms_.push_back(std::move(a));
        }
        return atoms_;
    }
    if (MODELS.empty() || MODELS[0].nres <= 0) return atoms_;
    // Sequence only: every atom the library knows for each residue.
    std::map<std::string, std::vector<const LibRecord*>> byResidue;
    for (int k = 1; k <= MaxLib && static_cast<size_t>(k) < Lib.size(); ++k)
        if (Lib[k].keyword.startsWithNoCase("ATOM")) byResidue[Lib[k].resName.str().substr(0, 3)].push_back(&Lib[k]);
    const ModelRecord& seq = MODELS[0];
    for (int r = 1; r <= seq.nres && static_cast<size_t>(r) < seq.DIH.size(); ++r) {
        const DihedralRecord& res = seq.DIH[r];
        auto it = byResidue.find(res.resName.str().substr(0, 3));
        if (it == byResidue.end()) continue;
        for (const LibRecord* l : it->second) {
            Atom a;
            static_cast<ResidueKey&>(a) = ResidueKeyOf(res);
            a.resName = res.resName.str();
            a.names = namesOf(RestraintNamesOfAtom(l->xplor.c_str(), l->iupac.c_str()));
            if (!a.names.empty()) atoms_.push_back(std::move(a));
        }
    }
    return atoms_;
}

bool ScanSelectionXplor(const std::vector<XplorToken>& selection, SelectionUniverse& universe,
                        std::vector<XplorGroup>& groups, std::string& why) {
    groups.clear();
    why.clear();
    Disjunction terms;
    SelectionParser parser(selection, why);
    if (!parser.parse(terms)) return false;
    for (const Conjunction& c : terms)
        if (!termToGroups(c, universe, groups, why)) return false;
    // Two terms may name the same atom ("name HB1 or name HB1").
    std::vector<XplorGroup> unique;
    for (const XplorGroup& g : groups) {
        bool repeat = false;
        for (const XplorGroup& u : unique)
            if (u.sameAtom(g) && u.segName == g.segName) repeat = true;
        if (!repeat) unique.push_back(g);
    }
    groups.swap(unique);
    if (groups.empty()) {
        why = "selection names no atom";
        return false;
    }
    return true;
}

bool ScanSelectionXplor(const std::string& selection, SelectionUniverse& universe, std::vector<XplorGroup>& groups,
                        std::string& why) {
    std::vector<XplorToken> toks;
    TokenizeXplor(selection, 0, toks);
    return ScanSelectionXplor(toks, universe, groups, why);
}

int ScanResno(const std::vector<XplorToken>& selection) {
    for (size_t i = 0; i + 1 < selection.size(); ++i) {
        int v = 0;
        if (isKeyword(selection[i], "resid") && parseResidueNumber(selection[i + 1].text, v)) return v;
    }
    return -1;
}

// ----------------------------------------------------------- repetition ---

namespace {
std::string groupKey(const AtomDesc& d) { return d.segName.str() + d.chain.str() + d.numberText() + d.atomName.str(); }
}  // namespace

void CheckNewXpl(NoeRecord& r) {
    if (r.combination == 1) {
        for (std::vector<AtomDesc>* side : {&r.atom1, &r.atom2}) {
            int n = side == &r.atom1 ? r.ngroups1 : r.ngroups2;
            std::set<std::string> seen;
            for (int k = 0; k < n && static_cast<size_t>(k) < side->size(); ++k)
                (*side)[k].firstOccurrence = seen.insert(groupKey((*side)[k])).second ? 1 : 0;
        }
        return;
    }
    std::set<std::string> seen;
    for (int k = 0; k < r.nalt && static_cast<size_t>(k) < r.atom1.size() && static_cast<size_t>(k) < r.atom2.size();
         ++k) {
        uint8_t first = seen.insert(groupKey(r.atom1[k]) + "|" + groupKey(r.atom2[k])).second ? 1 : 0;
        r.atom1[k].firstOccurrence = r.atom2[k].firstOccurrence = first;
    }
}

}  // namespace quillon
