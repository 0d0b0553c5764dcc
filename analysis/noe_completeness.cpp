#include "analysis/noe_completeness.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/text.h"

namespace quillon {

namespace {

// The IUPAC name of the first group of a side.
const char* iupac(const std::vector<AtomDesc>& side) { return side[0].nameColumns[NOM_IUPAC].c_str(); }

bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The residues of two sides agree: number, chain rule aside, and name.
bool sameResidue(const AtomDesc& r, const AtomDesc& e) { return r.sameNumberAs(e) && r.resName == e.resName; }

int listCount(const std::vector<NoeRecord>& list) {
    int n = 0;
    while (static_cast<size_t>(n + 1) < list.size() && list[n + 1].present) ++n;
    return n;
}

void acknowledgeMatched(NoeRecord& r, NoeRecord& e, const char* kind, bool listing, int matches) {
    r.annotation = Formatted(" matched (%4d) %-14s ", e.number, kind);
    e.annotation = Formatted(" matched (%4d) %-14s ", r.number, kind);
    if (!listing) return;
    const AtomDesc &r1 = r.atom1[0], &r2 = r.atom2[0], &e1 = e.atom1[0], &e2 = e.atom2[0];
    std::printf("%6d --  NOE:  %3s%4d %-4s  %3s%4d %-4s ", matches, r1.resName.c_str(), r1.resNum, r1.atomName.c_str(),
                r2.resName.c_str(), r2.resNum, r2.atomName.c_str());
    std::printf("      Expected:  %3s%4d %-4s  %3s%4d %-4s \n", e1.resName.c_str(), e1.resNum, e1.atomName.c_str(),
                e2.resName.c_str(), e2.resNum, e2.atomName.c_str());
}

// The residues of the two records correspond side 1 to side 1 (direct) or
// side 1 to side 2 (crosswise). The atom rules compare names only in an
// orientation whose residues correspond, so that an NOE from HN of one
// residue to HA of the next is never taken for one from HA to HN.
bool direct(const NoeRecord& r, const NoeRecord& e) {
    return sameResidue(r.atom1[0], e.atom1[0]) && sameResidue(r.atom2[0], e.atom2[0]);
}
bool crosswise(const NoeRecord& r, const NoeRecord& e) {
    return sameResidue(r.atom1[0], e.atom2[0]) && sameResidue(r.atom2[0], e.atom1[0]);
}

bool pseudoPseudo(const NoeRecord& r, const NoeRecord& e) {
    const char *r1 = iupac(r.atom1), *r2 = iupac(r.atom2), *e1 = iupac(e.atom1), *e2 = iupac(e.atom2);
    return (direct(r, e) && MatchPseudo(r1, e1) && MatchPseudo(r2, e2)) ||
           (crosswise(r, e) && MatchPseudo(r1, e2) && MatchPseudo(r2, e1));
}

// The rule that matches a restraint to an expected NOE of its residues, null
// when none does.
const char* matchKind(const NoeRecord& r, const NoeRecord& e) {
    if (MatchAtoms(r, e)) return "atom-atom";
    if (MatchAtomPseudo(r, e)) return "atom-pseudo";
    if (pseudoPseudo(r, e)) return "pseudo-pseudo";
    return nullptr;
}

// The key of the residue numbers a record joins, in either order.
long long residuePairKey(const NoeRecord& r) {
    const long long a = r.atom1[0].resNum, b = r.atom2[0].resNum;
    return (std::min(a, b) << 32) ^ (std::max(a, b) & 0xffffffffLL);
}

}  // namespace

bool MatchPseudo(const char* x, const char* y) {
    struct Cover {
        std::initializer_list<const char*> covered;
        std::initializer_list<const char*> by;
    };
    static const Cover kTable[] = {
        {{"HA2", "HA3"}, {"HA*"}},        {{"HB2", "HB3"}, {"HB*"}},    {{"HG*"}, {"HG2", "HG3"}},
        {{"HD*"}, {"HD1", "HD2", "HD3"}}, {{"HD21", "HD22"}, {"HD2*"}}, {{"HE*"}, {"HE1", "HE2", "HE3"}},
        {{"HE21", "HE22"}, {"HE2*"}},     {{"HD1*", "HD2*"}, {"HD*"}},  {{"HG1*", "HG2*"}, {"HG*"}},
    };
    for (const Cover& c : kTable)
        if (std::any_of(c.covered.begin(), c.covered.end(), [&](const char* n) { return same(n, x); }) &&
            std::any_of(c.by.begin(), c.by.end(), [&](const char* n) { return same(n, y); }))
            return true;
    return false;
}

bool MatchChain(const NoeRecord& r, const NoeRecord& e) {
    const char r1 = r.atom1[0].chain[0], r2 = r.atom2[0].chain[0], e1 = e.atom1[0].chain[0], e2 = e.atom2[0].chain[0];
    return (r1 == e1 && r2 == e2) || (r1 == e2 && r2 == e1) || ((e2 == ' ' || r1 == ' ') && (r2 == ' ' || e1 == ' '));
}

bool MatchRes(const NoeRecord& r, const NoeRecord& e) { return MatchChain(r, e) && (direct(r, e) || crosswise(r, e)); }

bool MatchAtoms(const NoeRecord& r, const NoeRecord& e) {
    const char *r1 = iupac(r.atom1), *r2 = iupac(r.atom2), *e1 = iupac(e.atom1), *e2 = iupac(e.atom2);
    return (direct(r, e) && same(r1, e1) && same(r2, e2)) || (crosswise(r, e) && same(r1, e2) && same(r2, e1));
}

bool MatchAtomPseudo(const NoeRecord& r, const NoeRecord& e) {
    const char *r1 = iupac(r.atom1), *r2 = iupac(r.atom2), *e1 = iupac(e.atom1), *e2 = iupac(e.atom2);
    return (direct(r, e) && ((same(r1, e1) && MatchPseudo(e2, r2)) || (same(r2, e2) && MatchPseudo(e1, r1)))) ||
           (crosswise(r, e) && ((same(r1, e2) && MatchPseudo(e1, r2)) || (same(r2, e1) && MatchPseudo(e2, r1))));
}

int MatchExpected(std::vector<NoeRecord>& restraints, std::vector<NoeRecord>& expected, bool listing) {
    const int nr = listCount(restraints), ne = listCount(expected);
    if (nr < 2 || ne < 2) {
        std::printf("\n  ** missing NOE or expected NOE, please provide  \n");
        return -1;
    }
    for (int i = 1; i <= nr; ++i) restraints[i].matched = 0;
    for (int i = 1; i <= ne; ++i) expected[i].matched = 0;
    // Restraints by the residues they join, in list order: only those can
    // match an expected NOE of the same residues.
    std::unordered_map<long long, std::vector<int>> byResidues;
    for (int i = 1; i <= nr; ++i) byResidues[residuePairKey(restraints[i])].push_back(i);
    int matches = 0;
    for (int k = 1; k <= ne; ++k) {
        NoeRecord& e = expected[k];
        if (!e.active) continue;
        auto bucket = byResidues.find(residuePairKey(e));
        if (bucket == byResidues.end()) continue;
        for (int i : bucket->second) {
            NoeRecord& r = restraints[i];
            if (!r.active || r.matched || !MatchRes(r, e)) continue;
            if (const char* kind = matchKind(r, e)) {
                r.matched = e.matched = 1;
                acknowledgeMatched(r, e, kind, listing, ++matches);
            }
        }
    }
    std::fflush(stdout);
    return matches;
}

void TakeMatches(std::vector<NoeRecord>& restraints, const std::vector<NoeRecord>& matchedCopy) {
    const size_t n = std::min(restraints.size(), matchedCopy.size());
    for (size_t i = 1; i < n && restraints[i].present; ++i) {
        restraints[i].matched = matchedCopy[i].matched;
        if (matchedCopy[i].matched) restraints[i].annotation = matchedCopy[i].annotation;
    }
}

Completeness CountCompleteness(const std::vector<NoeRecord>& restraints, const std::vector<NoeRecord>& expected) {
    Completeness c;
    for (int k = 1; k <= listCount(expected); ++k) {
        if (!expected[k].active) continue;
        ++c.expected;
        if (expected[k].matched) ++c.expectedMatched;
    }
    for (int i = 1; i <= listCount(restraints); ++i) {
        if (!restraints[i].active) continue;
        if (restraints[i].matched) ++c.matched;
        else
            ++c.notMatched;
    }
    return c;
}

void WriteCompleteness(std::FILE* out, const Completeness& c) {
    std::fprintf(out, "    Expected NOEs:  %6d\n", c.expected);
    std::fprintf(out, "    Matched NOEs:   %6d\n", c.matched);
    std::fprintf(out, "    NOE not matched: %5d \n", c.notMatched);
    // Several restraints may match one expected NOE: the share counts each
    // expected NOE once, so its two figures are named beside it.
    if (c.expected > 0)
        std::fprintf(out, "\n    NOE completeness: %.1f%% (%d of %d expected NOEs matched) \n\n", c.percent(),
                     c.expectedMatched, c.expected);
    else
        std::fprintf(out, "\n    NOE completeness: n/a \n\n");
}

}  // namespace quillon
