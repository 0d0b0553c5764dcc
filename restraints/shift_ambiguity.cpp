/*
 * Finds equivalent atom pairs among the chemical shifts and sets their ambiguity codes.
 * CheckAmbiguities groups the present shifts by residue, and PairCandidates narrows each residue's
 * atoms to name pairs that could match. ShiftPairOf then decides the kind of pair from kPairGroups
 * and the prochiral table, and NewCode chooses the code; only geminal, NH2 and ring pairs are
 * changed. Counter tallies feed PrintReport, and each changed shift first goes to KeepHeldShift.
 */
#include "restraints/shift_ambiguity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/prochiral.h"
#include "model/read_undo.h"
#include "model/state.h"
#include "core/text.h"

namespace quillon {

namespace {

// A row matches when the residue is among residues, both names share base, and both marks are in
// members.
struct PairGroup {
    const char* residues;  // three-letter codes, blank-separated
    const char* base;      // the name without its member mark
    ShiftPair kind;
    const char* members;  // the marks the two members carry
};

// Methylene pairs come from the prochiral table (core/prochiral); ILE HG12
// and HG13 are the one methylene pair with a longer name.
const PairGroup kPairGroups[] = {
    {"ILE", "HG1", ShiftPair::Geminal, "23xy"},   {"ASN", "HD2", ShiftPair::Amide, "12xy"},
    {"GLN", "HE2", ShiftPair::Amide, "12xy"},     {"ARG", "HH1", ShiftPair::Amide, "12xy"},
    {"ARG", "HH2", ShiftPair::Amide, "12xy"},     {"ALA", "HB", ShiftPair::Methyl, "123"},
    {"ILE", "HG2", ShiftPair::Methyl, "123"},     {"ILE", "HD1", ShiftPair::Methyl, "123"},
    {"LEU", "HD1", ShiftPair::Methyl, "123"},     {"LEU", "HD2", ShiftPair::Methyl, "123"},
    {"MET", "HE", ShiftPair::Methyl, "123"},      {"THR", "HG2", ShiftPair::Methyl, "123"},
    {"VAL", "HG1", ShiftPair::Methyl, "123"},     {"VAL", "HG2", ShiftPair::Methyl, "123"},
    {"LYS", "HZ", ShiftPair::Methyl, "123"},      {"LEU", "CD", ShiftPair::MethylPair, "12xy"},
    {"LEU", "HD", ShiftPair::MethylPair, "12xy"}, {"VAL", "CG", ShiftPair::MethylPair, "12xy"},
    {"VAL", "HG", ShiftPair::MethylPair, "12xy"}, {"PHE TYR", "CD", ShiftPair::Ring, "12"},
    {"PHE TYR", "CE", ShiftPair::Ring, "12"},     {"PHE TYR", "HD", ShiftPair::Ring, "12"},
    {"PHE TYR", "HE", ShiftPair::Ring, "12"},
};

// The '\0' test is needed because strchr also finds the terminator, so an empty mark would
// otherwise count as a member.
bool IsMember(char mark, const char* members) { return mark != '\0' && std::strchr(members, mark) != nullptr; }

}  // namespace

ShiftPair ShiftPairOf(const std::string& resName, const std::string& name1, const std::string& name2) {
    std::string a = name1, b = name2;
    // Names are taken as groups only when both end in '%'. With one '%', the '%' becomes a mark,
    // which no members list holds, so such names never pair.
    const bool groups = !a.empty() && !b.empty() && a.back() == '%' && b.back() == '%';
    if (groups) {
        a.pop_back();
        b.pop_back();
    }
    // A name shorter than two characters has no mark, and equal marks mean the same atom.
    if (a.size() < 2 || a.size() != b.size() || a.back() == b.back()) return ShiftPair::None;
    const std::string base = a.substr(0, a.size() - 1);
    if (base != b.substr(0, b.size() - 1)) return ShiftPair::None;
    const char ma = a.back(), mb = b.back();
    const std::string res = Trimmed(resName).substr(0, 3);
    if (res.empty()) return ShiftPair::None;
    // For example, LEU HB2/HB3 give base HB and marks 2 and 3, and they are Geminal when the
    // prochiral table lists HB for LEU. Groups never reach this test.
    if (!groups && base.size() == 2 && base[0] == 'H' && HasProchiralMethylene(res.c_str(), base.c_str()) &&
        IsMember(ma, "23xy") && IsMember(mb, "23xy"))
        return ShiftPair::Geminal;
    for (const PairGroup& g : kPairGroups) {
        if (base != g.base || !Contains(g.residues, res)) continue;
        // Groups match only MethylPair rows: LEU HD1%/HD2% become HD1/HD2, with base HD and marks
        // 1 and 2.
        if (groups && g.kind != ShiftPair::MethylPair) continue;
        if (IsMember(ma, g.members) && IsMember(mb, g.members)) return g.kind;
    }
    return ShiftPair::None;
}

namespace {

// Two values differ also when either is no number.
bool ValuesDiffer(float a, float b) { return std::isnan(a) || std::isnan(b) || a != b; }

// These index count and the report lines of PrintReport in the same order; CA..CE are the general
// methylene tallies.
enum Counter { CA, CB, CG, CD, CE, CG1x, CHHx, CD2x, CE2x, NCOUNTERS };

void SetCode(CSRecord& s, int code) {
    s.ambiguityCode = static_cast<int16_t>(code);
    s.ambiguityText = Formatted("%d", code);
}

void ReportChange(const CSRecord& s, int before, int after) {
    if (DEBUG > 0 || VERBOSE)
        std::printf("\n   CheckAmbiguities(): Updated ambi for %s %4s%4s %5s %8.3f from %d to %d", s.chain.c_str(),
                    s.resName.c_str(), s.numberText().c_str(), s.atomName.c_str(), s.value, before, after);
}

// The code a pair takes by the shape of a's name, and the counter it
// raises (-1 for none); 0 when nothing changes.
int NewCode(const CSRecord& a, const CSRecord& b, int c, int& counter) {
    const std::string name = a.atomName.str();
    const std::string res = a.resName.str();
    const bool differ = ValuesDiffer(a.value, b.value);
    counter = -1;
    // Four-character names are told apart by their second and third characters: HG12 gives G1,
    // HH11 and HH21 give H1 and H2. D2 and E2 set code 2 unless the code is 1; the others set it
    // unless it is already 2.
    if (name.size() == 4 && name[0] == 'H') {
        const std::string head = name.substr(1, 2);
        if (head == "G1" && differ && c != 2) return counter = CG1x, 2;
        if ((head == "H1" || head == "H2") && differ && c != 2) return counter = CHHx, 2;
        if (head == "D2" && differ && c != 1) return counter = CD2x, 2;
        if (head == "E2" && differ && c != 1) return counter = CE2x, 2;
        return 0;
    }
    if (name.size() != 3 || name[0] != 'H') return 0;
    // Residue names are matched as substrings.
    const bool ring = Contains(res, "PHE") || Contains(res, "TYR");
    switch (name[1]) {
        case 'A': return differ && c != 2 ? (counter = CA, 2) : 0;
        case 'B': return differ && c != 2 ? (counter = CB, 2) : 0;
        case 'G': return differ && c != 2 ? (counter = CG, 2) : 0;
        case 'D':
            // Ring pairs take code 3 whether or not their shifts differ, and raise no counter, so
            // PrintReport never counts them.
            if (ring) return 3;
            return differ && c != 2 ? (counter = CD, 2) : 0;
        case 'E':
            if (ring) return 3;
            return differ && c != 2 && !Contains(res, "TRP") && !Contains(res, "GLN") ? (counter = CE, 2) : 0;
        default: return 0;
    }
}

void PrintReport(const int (&count)[NCOUNTERS], bool empty) {
    static const char* const kLines[NCOUNTERS] = {
        "\n        %5d HA2/3 shifts were updated the ambiguity to 2",
        "\n        %5d HB2/3 shifts were updated the ambiguity to 2",
        "\n        %5d HG2/3 shifts were updated the ambiguity to 2",
        "\n        %5d HD2/3 shifts were updated the ambiguity to 2",
        "\n        %5d HE2/3 shifts were updated the ambiguity to 2",
        "\n        %5d HG12/3 if ILE shifts were updated the ambiguity to 2",
        "\n        %5d HH12/3 and/or HH22/3  of THR shifts were updated the ambiguity to 2",
        "\n        %5d HD21/2 of ASN shifts were updated the ambiguity to 2",
        "\n        %5d HE21/2 of GLN shifts were updated the ambiguity to 2",
    };
    // An empty list prints both Good lines, since all counts are then zero.
    if (empty || count[CA] + count[CB] + count[CG] + count[CD] + count[CE] == 0)
        std::printf("\n        Good!, no provided ambiguities have been changed for general methylenes");
    if (count[CG1x] + count[CHHx] + count[CD2x] + count[CE2x] == 0)
        std::printf("\n        Good!, no provided ambiguities have been changed for ILE,THR,ASN,GLN");
    for (int k = 0; k < NCOUNTERS; ++k)
        if (count[k] > 0) std::printf(kLines[k], count[k]);
}

}  // namespace

std::vector<std::vector<size_t>> PairCandidates(const std::vector<std::string>& names) {
    // Per key (the part the names share), the atoms of each name in order.
    std::map<std::string, std::map<std::string, std::vector<size_t>>> byKey;
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string& name = names[k];
        // Each name is keyed by all but its last character, prefixed '=', so HB2 and HB3 share
        // =HB. A group ending in '%' is also keyed without its last two characters, prefixed '%',
        // so HD1% and HD2% share %HD.
        if (name.size() >= 2) byKey["=" + name.substr(0, name.size() - 1)][name].push_back(k);
        if (name.size() >= 3 && name.back() == '%') byKey["%" + name.substr(0, name.size() - 2)][name].push_back(k);
    }
    std::vector<std::vector<size_t>> later(names.size());
    for (const auto& key : byKey)
        for (const auto& own : key.second)
            for (size_t x : own.second)
                for (const auto& other : key.second) {
                    if (other.first == own.first) continue;
                    // Indices of one name ascend, so upper_bound gives the next atom of the other
                    // name. For names HB2, HB3, HB2: atom 0 gets 1, atom 1 gets 2, and atom 2 gets
                    // nothing.
                    const auto next = std::upper_bound(other.second.begin(), other.second.end(), x);
                    if (next != other.second.end()) later[x].push_back(*next);
                }
    for (std::vector<size_t>& list : later) {
        // The lists are filled key by key, so they are sorted back into list order here.
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return later;
}

void CheckAmbiguities() {
    std::printf("\n   .... CheckAmbiguities() entered");
    int count[NCOUNTERS] = {};
    // The shifts of each residue, in list order, so that a pair is looked for
    // only among the atoms of one residue.
    std::map<std::pair<ResidueKey, std::string>, std::vector<size_t>> residues;
    size_t n = 0;
    // The scan stops at the first record that is not present; n then counts the shifts taken and
    // tells PrintReport whether there were none.
    for (; n < CS.size() && CS[n].present; ++n) residues[{CS[n], CS[n].resName.str()}].push_back(n);
    for (const auto& entry : residues) {
        const std::vector<size_t>& shifts = entry.second;
        std::vector<std::string> names;
        for (size_t k : shifts) names.push_back(CS[k].atomName.str());
        const std::vector<std::vector<size_t>> candidates = PairCandidates(names);
        for (size_t i = 0; i < shifts.size(); ++i) {
            CSRecord& a = CS[shifts[i]];
            // c keeps a's code from before this loop, so a code set on a by an earlier pair here
            // does not change later decisions.
            const int c = a.ambiguityCode;
            for (size_t j : candidates[i]) {
                CSRecord& b = CS[shifts[j]];
                const ShiftPair kind = ShiftPairOf(a.resName.str(), a.atomName.str(), b.atomName.str());
                // Methyl and MethylPair pairs are recognised, but their codes are left alone.
                if (kind != ShiftPair::Geminal && kind != ShiftPair::Amide && kind != ShiftPair::Ring) continue;
                int counter = -1;
                const int code = NewCode(a, b, c, counter);
                if (code == 0) continue;
                const int before = b.ambiguityCode;
                // Shifts held before a read in progress are given back as
                // they were if it is refused.
                KeepHeldShift(static_cast<int>(shifts[i]));
                KeepHeldShift(static_cast<int>(shifts[j]));
                SetCode(a, code);
                SetCode(b, code);
                if (counter < 0) continue;
                ++count[counter];
                // Only general methylene changes are printed one by one, and only in debug or
                // verbose runs.
                if (counter <= CE) {
                    ReportChange(a, c, code);
                    ReportChange(b, before, code);
                }
            }
        }
    }
    PrintReport(count, n == 0);
    std::printf("\n   .... CheckAmbiguities() exiting ");
}

}  // namespace quillon
