#include "restraints/nef_shift_rows.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/fileio.h"
#include "model/residues.h"
#include "model/state.h"
#include "restraints/nef_blocks.h"
#include "core/text.h"
#include "restraints/nef_duplicates.h"
#include "restraints/shift_ambiguity.h"
#include "restraints/star_names.h"

namespace quillon {

namespace {

const char* const kShiftTags[] = {
    "_nef_chemical_shift.chain_code", "_nef_chemical_shift.sequence_code", "_nef_chemical_shift.residue_name",
    "_nef_chemical_shift.atom_name",  "_nef_chemical_shift.value",         "_nef_chemical_shift.value_uncertainty",
};
constexpr int kAtomNameTag = 3;

bool AsRead(const CSRecord& s) { return !s.nef.empty() && s.nef[0].asRead; }

// nefNameSettled of a shift whose list named its NEF group (by author).
constexpr uint8_t kNamedByList = 2;

bool IsOneOf(const std::string& text, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (text == n) return true;
    return false;
}

// Residue tests of the naming rules find the code anywhere in the name.
bool In(const std::string& res, std::initializer_list<const char*> codes) {
    for (const char* c : codes)
        if (Contains(res, c)) return true;
    return false;
}

struct Naming {
    std::string name;
    bool settled = false;
    bool byList = false;  // the list named the group (kNamedByList)

    void Set(const std::string& to) {
        name = to;
        settled = true;
    }
};

// The x/y names of an unassigned pair; not settled, so that the pairing
// still joins two of them with one shift into a group.
void UnassignedName(const std::string& res, Naming& n) {
    const std::string w = n.name;
    auto rename = [&](std::initializer_list<std::pair<const char*, const char*>> rules, bool containing) {
        for (const auto& r : rules)
            if (containing ? Contains(w, r.first) : w == r.first) n.name = r.second;
    };
    if (Contains(res, "GLY")) rename({{"HA2", "HAx"}, {"HA3", "HAy"}}, false);
    if (!In(res, {"ILE", "THR", "VAL"}) && ShiftPairOf(res, "HB2", "HB3") == ShiftPair::Geminal)
        rename({{"HB2", "HBx"}, {"HB3", "HBy"}}, false);
    if (In(res, {"ARG", "GLN", "GLU", "LYS", "MET", "PRO"})) rename({{"HG2", "HGx"}, {"HG3", "HGy"}}, false);
    if (In(res, {"ARG", "LYS", "PRO"})) rename({{"HD2", "HDx"}, {"HD3", "HDy"}}, false);
    if (Contains(res, "LYS")) rename({{"HE2", "HEx"}, {"HE3", "HEy"}}, false);
    if (Contains(res, "ARG")) {
        if (w == "HH") return n.Set("HH%");
        rename({{"HH11", "HH1x"}, {"HH12", "HH1y"}, {"HH21", "HH2x"}, {"HH22", "HH2y"}}, true);
    }
    if (Contains(res, "ASN")) rename({{"HD21", "HD2x"}, {"HD22", "HD2y"}}, false);
    if (Contains(res, "GLN")) rename({{"HE21", "HE2x"}, {"HE22", "HE2y"}}, false);
    if (Contains(res, "ILE")) {
        rename({{"HG12", "HG1x"}, {"HG13", "HG1y"}}, false);
        if (w == "HG2") return n.Set("HG2%");
        if (w == "HD1") return n.Set("HD1%");
    }
    if (Contains(res, "LEU")) {
        rename({{"CD1", "CDx"}, {"CD2", "CDy"}}, false);
        rename({{"HD1", "HDx%"}, {"HD2", "HDy%"}}, true);
    }
    if (Contains(res, "VAL")) {
        rename({{"CG1", "CGx"}, {"CG2", "CGy"}}, false);
        rename({{"HG1", "HGx%"}, {"HG2", "HGy%"}}, true);
    }
}

// The rings of PHE and TYR are symmetric: one name for both sides.
bool RingName(const std::string& res, Naming& n) {
    if (!In(res, {"PHE", "TYR"})) return false;
    for (const char* g : {"CD", "CE", "HD", "HE"})
        if (Contains(n.name, g)) {
            n.Set(std::string(g) + "%");
            return true;
        }
    return false;
}

// Names of the assigned atoms of a group (ambiguity code 1).
void AssignedName(const std::string& res, Naming& n) {
    const std::string w = n.name;
    auto settle = [&](const char* to) { n.Set(to); };
    if (Contains(res, "GLY") && w == "HA") return settle("HA%");
    if (Contains(res, "ILE") && Contains(w, "HD1")) return settle("HD1%");
    if (In(res, {"ILE", "THR", "VAL"}) && Contains(w, "HG2")) return settle("HG2%");
    if (Contains(res, "VAL") && Contains(w, "HG1")) return settle("HG1%");
    if (!In(res, {"ILE", "THR", "VAL"})) {
        if (w == "HB") return settle("HB%");
        if (!In(res, {"CYS", "LEU", "SER"}) && w == "HG") return settle("HG%");
    }
    if (In(res, {"ARG", "LYS", "PRO"}) && w == "HD") return settle("HD%");
    if (Contains(res, "LYS")) {
        if (w == "HE") return settle("HE%");
        if (Contains(w, "HZ")) return settle("HZ%");
    }
    if (In(res, {"ILE", "LEU"})) {
        if (Contains(w, "HD1")) return settle("HD1%");
        if (Contains(w, "HD2")) return settle("HD2%");
    }
    if (In(res, {"MET", "PHE", "TYR"}) && w == "HE") return settle("HE%");
    if (Contains(res, "GLN") && (w == "HE" || w == "HE2")) return settle("HE2%");
    if (Contains(res, "ARG")) {
        if (w == "HH") return settle("HH%");
        // The protons of one NH2 group, still to be paired.
        if (Contains(w, "HH1")) n.name = "HH1%";
        if (Contains(w, "HH2")) n.name = "HH2%";
        if (n.name != w) return;
    }
    if (Contains(res, "ILE") && w == "HG1") return settle("HG1%");
    RingName(res, n);
}

void ParseAmbiguity(const CSRecord& s, Naming& n) {
    if (n.settled) return;
    const std::string res = s.resName.str();
    switch (s.ambiguityCode) {
        case 1: AssignedName(res, n); break;
        case 3: RingName(res, n); break;
        case 0:
        case 2: UnassignedName(res, n); break;
        default: break;
    }
}

void TwoCharacterName(const std::string& res, Naming& n) {
    const std::string w = n.name;
    if (w == "HN") return n.Set("H");
    if (Contains(res, "GLY") && w == "HA") return n.Set("HA%");
    if (In(res, {"ILE", "THR", "VAL"})) return n.Set(w);
    if (w == "HB") return n.Set("HB%");
    if (In(res, {"CYS", "LEU", "SER"})) return n.Set(w);
    if (w == "HG") return n.Set("HG%");
    if (w == "HD") return n.Set("HD%");
    if (w == "HE" && Contains(res, "MET")) return n.Set("HE%");
    if (w == "HE" && Contains(res, "ARG")) return n.Set(w);
    if (w == "HA" || std::string("CSNO").find(w[0]) != std::string::npos) n.Set(w);
}

void ThreeCharacterName(const CSRecord& s, const std::string& res, Naming& n) {
    const std::string w = n.name;
    const bool assigned = s.ambiguityCode == 1;
    if (Contains(res, "HIS")) {
        if (w[0] == 'N' || w[0] == 'C' || !Contains(w, "HB")) n.Set(w);
    } else if (Contains(res, "PRO")) {
        if (w[0] == 'C') return n.Set(w);
        // Stereospecifically assigned proline protons keep their numbers.
        if (!assigned && (w[1] == 'B' || w[1] == 'G')) {
            if (w[2] == '2') n.name = w.substr(0, 2) + "x";
            if (w[2] == '3') n.name = w.substr(0, 2) + "y";
        }
    } else if (Contains(res, "THR")) {
        if (w == "HG1") n.Set(w);
    } else if (!assigned && ShiftPairOf(res, "HB2", "HB3") == ShiftPair::Geminal) {
        if (w == "HB2") n.name = "HBx";
        if (w == "HB3") n.name = "HBy";
    }
}

void ResidueSpecificName(const std::string& res, Naming& n) {
    const std::string w = n.name;
    if (Contains(res, "ARG") && w == "HH") return n.Set("HH%");
    if (Contains(res, "ASN") && (StartsWith(w, "ND2") || StartsWith(w, "OD1"))) return n.Set(w);
    if (Contains(res, "GLN") && StartsWith(w, "NE2")) return n.Set(w);
    if (Contains(res, "THR") && StartsWith(w, "CG2")) return n.Set(w);
    if (Contains(res, "THR") && StartsWith(w, "HG2")) return n.Set("HG2%");
}

// Whether a NEF group name (ending in %) names the atom: HG1% names HG11,
// HG% names HG11 and HG23, HB% names HB2.
bool GroupNames(const std::string& group, const std::string& atom) {
    if (group.size() < 2 || group.back() != '%' || atom == group) return false;
    const std::string stem = group.substr(0, group.size() - 1);
    if (atom.size() <= stem.size() || atom.compare(0, stem.size(), stem) != 0) return false;
    for (size_t i = stem.size(); i < atom.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(atom[i])) && !(atom[i] == '%' && i + 1 == atom.size()))
            return false;
    return true;
}

// The NEF name of a shift before the pairs are looked at; that of a NEF
// list's twin as the list named it.
Naming FirstName(const CSRecord& s) {
    const std::string res = s.resName.str();
    Naming n;
    if (s.nefNameSettled == kNamedByList) {
        n.Set(LowerPairMarks(Trimmed(s.authAtomName)));
        n.byList = true;
        return n;
    }
    n.name = NefNameOfShiftAtom(res, Trimmed(s.atomName));
    if (IsNucleic(res.c_str())) {
        const std::string_view sugar = SugarProtonOfNef(n.name);
        if (!sugar.empty()) n.name = std::string(sugar);
    }
    // Groups of methyl protons stay open only for the x/y names of LEU and VAL.
    if (n.name.find('%') != std::string::npos &&
        !(In(res, {"LEU", "VAL"}) && IsOneOf(n.name, {"HD1%", "HD2%", "HG1%", "HG2%"})))
        n.settled = true;
    if (n.settled) return n;
    if (n.name.size() == 1) n.settled = true;
    if (n.name.size() == 2) TwoCharacterName(res, n);
    if (n.name.size() == 3 && !n.settled) ThreeCharacterName(s, res, n);
    if (!n.settled) ResidueSpecificName(res, n);
    ParseAmbiguity(s, n);
    return n;
}

std::string NumberText(float value) { return Formatted("%.3f", value); }

// The author's text of a shift's NMR-STAR row under a tag; empty for none
// or a null value.
std::string authorText(const CSRecord& s, const char* tag) {
    const std::string v = s.star.empty() ? std::string() : Trimmed(s.star[0].valueOf(tag));
    return v == "." || v == "?" ? std::string() : v;
}

// A shift's NEF chain code: its chain, or for a residue off the sequence
// the author's chain code its NMR-STAR row gives (NEF's @2).
std::string ChainCodeOfShift(const CSRecord& s) {
    const std::string chain = authorText(s, "_Atom_chem_shift.Auth_asym_ID");
    return s.resNum == -1111 && !chain.empty() ? chain : s.chain.str();
}

}  // namespace

std::string SequenceCodeOfShift(const CSRecord& s) {
    // A residue off the sequence (NEF's @2, SS@12) is named by the author's code alone.
    if (s.resNum == -1111) {
        const std::string code = authorText(s, "_Atom_chem_shift.Auth_seq_ID");
        if (!code.empty()) return code;
    }
    return s.numberText();
}

std::string ResidueCodesOfShift(const CSRecord& s) {
    const NefDesc* row = AsRead(s) ? &s.nef[0] : nullptr;
    const std::string chain = Trimmed(row ? row->valueOf("_nef_chemical_shift.chain_code") : ChainCodeOfShift(s));
    const std::string code = row ? Trimmed(row->valueOf("_nef_chemical_shift.sequence_code")) : SequenceCodeOfShift(s);
    if (code.empty() || (s.resNum == -1111 && code == std::to_string(s.resNum))) return "";
    return (chain.empty() ? std::string("A") : chain) + ' ' + code;
}

void NameShiftList(CSRecord& s) {
    if (s.listName.empty()) {
        const size_t slash = s.sourceFile.find_last_of('/');
        s.listName = slash == std::string::npos ? s.sourceFile : s.sourceFile.substr(slash + 1);
        do_lower_case(s.listName);
    }
    if (s.category.empty() || s.category == "nef_chemical_shift_list") s.category = s.listName;
}

namespace {

void FillFirstRow(CSRecord& s, const Naming& n) {
    NefDesc& row = s.nef[0];
    row = NefDesc();
    if (Trimmed(s.chain).empty()) s.chain = "A";
    s.chain = s.chain.str().substr(0, 1);
    s.nefAtomName = n.name.substr(0, 5);
    s.nefNameSettled = n.byList ? kNamedByList : n.settled ? 1 : 0;
    const std::string values[] = {ChainCodeOfShift(s), SequenceCodeOfShift(s),
                                  s.resName.str(),     s.nefAtomName.str(),
                                  NumberText(s.value), s.error < 0 ? std::string(".") : NumberText(s.error)};
    for (int t = 0; t < 6; ++t) row.add(kShiftTags[t], values[t]);
    NameShiftList(s);
}

void SetName(CSRecord& s, const std::string& name) {
    s.nefAtomName = name.substr(0, 5);
    if (s.nef[0].ntags > kAtomNameTag) s.nef[0].setValue(kAtomNameTag, s.nefAtomName.str());
}

// The residue by the codes its row names it by (24B beside 24, NEF's @2
// SS@12 and 28-1 off the sequence): rows of other residues never share a key.
std::string KeyText(const CSRecord& s) {
    return Formatted("%7s %2d %4s %5s %10.3f %7.3f", ResidueCodesOfShift(s).c_str(), s.copyNumber, s.resName.c_str(),
                     s.nefAtomName.c_str(), s.value, s.error);
}

// The name both members of a pair with one shift take: HB2/HB3 HB%,
// HD21/HD22 HD2%, and for the methyls of LEU and VAL HD% or CD%.
std::string GroupName(ShiftPair kind, const std::string& name) {
    if (kind == ShiftPair::MethylPair || kind == ShiftPair::Ring) return name.substr(0, 2) + "%";
    return name.substr(0, name.size() - 1) + "%";
}

// The x/y names of a methylene or NH2 pair with two shifts, from the mark
// of the first (the methyls of LEU and VAL are left to AdjustShifts).
void PairNames(ShiftPair kind, const std::string& a, std::string& nameA, std::string& nameB) {
    const size_t at = a.size() - 1;
    const char mark = a[at];
    const char* first = kind == ShiftPair::Geminal ? "2x" : "1x";
    const bool isFirst = std::string(first).find(mark) != std::string::npos;
    nameA = a;
    nameB = a;
    nameA[at] = isFirst ? 'x' : 'y';
    nameB[at] = isFirst ? 'y' : 'x';
}

// Chain code, residue, name and sequence code (24B, SS@12) of a residue.
using ResidueShifts = std::map<std::tuple<std::string, ResidueKey, std::string, std::string>, std::vector<size_t>>;

// The shifts of each residue in list order, for the pair walks.
ResidueShifts ShiftsByResidue() {
    ResidueShifts residues;
    for (size_t i = 0; i < CS.size() && CS[i].present; ++i)
        if (!AsRead(CS[i]))
            residues[{ChainCodeOfShift(CS[i]), CS[i].residueKey(), CS[i].resName.str(), SequenceCodeOfShift(CS[i])}]
                .push_back(i);
    return residues;
}

// A group name (CD%, HH1%) stands for atoms of one shift: the atoms a rule
// named so that the list gives two values (the two sides of a ring, the
// protons of an NH2 assigned) keep their own names, so that no NEF name is
// written with two values. Groups the list named are left as it named them.
void KeepOwnNamesOfTwoValues() {
    for (const auto& entry : ShiftsByResidue()) {
        std::map<std::string, std::vector<size_t>> byGroup;
        for (size_t k : entry.second) {
            const std::string name = CS[k].nefAtomName.str();
            if (!name.empty() && name.back() == '%' && CS[k].nefNameSettled != kNamedByList) byGroup[name].push_back(k);
        }
        for (const auto& group : byGroup) {
            const std::vector<size_t>& members = group.second;
            std::set<std::string> own;
            bool twoValues = false;
            for (size_t k : members) {
                own.insert(Trimmed(CS[k].atomName));
                twoValues = twoValues || CS[k].value != CS[members[0]].value;
            }
            // A list that gives one atom twice keeps the name the rules gave.
            if (!twoValues || own.size() != members.size() || own.count(group.first)) continue;
            for (size_t k : members) {
                SetName(CS[k], Trimmed(CS[k].atomName));
                CS[k].nefNameSettled = 1;
            }
        }
    }
}

// Only names that can pair are tried (a name changes only as its shift is
// settled, so the names at the start choose the candidates).
void PairWithinResidues() {
    for (const auto& entry : ShiftsByResidue()) {
        const std::vector<size_t>& shifts = entry.second;
        std::vector<std::string> names;
        for (size_t k : shifts) names.push_back(CS[k].nefAtomName.str());
        const std::vector<std::vector<size_t>> candidates = PairCandidates(names);
        for (size_t i = 0; i < shifts.size(); ++i) {
            CSRecord& a = CS[shifts[i]];
            for (size_t n = 0; n < candidates[i].size() && !a.nefNameSettled; ++n) {
                CSRecord& b = CS[shifts[candidates[i][n]]];
                if (b.nefNameSettled) continue;
                const std::string na = a.nefAtomName.str(), nb = b.nefAtomName.str();
                const ShiftPair kind = ShiftPairOf(a.resName.str(), na, nb);
                if (kind == ShiftPair::None) continue;
                if (DEBUG == -1)
                    std::printf("\n   BuildNEFshiftrecords(): Will check shifts for:  %-4s %4s %-5s %d %8.3f --  %-4s "
                                "%4s %-5s %d %8.3f",
                                na.c_str(), a.numberText().c_str(), a.resName.c_str(), a.ambiguityCode, a.value,
                                nb.c_str(), b.numberText().c_str(), b.resName.c_str(), b.ambiguityCode, b.value);
                if (a.value == b.value && !(kind == ShiftPair::MethylPair && b.nef[0].duplicate)) {
                    const std::string group = GroupName(kind, na);
                    SetName(a, group);
                    SetName(b, group);
                } else if (a.value != b.value && b.ambiguityCode != 1 &&
                           (kind == ShiftPair::Geminal || kind == ShiftPair::Amide)) {
                    std::string nameA, nameB;
                    PairNames(kind, na, nameA, nameB);
                    SetName(a, nameA);
                    SetName(b, nameB);
                } else {
                    continue;
                }
                a.nefNameSettled = b.nefNameSettled = 1;
            }
            if (DEBUG == -1 && !a.nefNameSettled)
                std::printf("\n   BuildNEFshiftrecords(): **WARN** this CS atom name was kept for NEF  %4d  [%3s %s "
                            "%3s %5s %10.3f %d]",
                            static_cast<int>(shifts[i]), a.numberText().c_str(), a.chain.c_str(), a.resName.c_str(),
                            a.nefAtomName.c_str(), a.value, a.ambiguityCode);
        }
    }
}

void RefreshKeys() {
    for (size_t i = 0; i < CS.size() && CS[i].present; ++i) {
        CSRecord& s = CS[i];
        if (AsRead(s)) continue;
        s.summary = KeyText(s);
        s.nef[0].key = s.summary;
        s.nef[0].kept = 1;
        s.nef[0].duplicate = 0;
    }
}

// Equivalent members with one shift become one group, the later one marked
// duplicate; two rows of one name and one shift are one row.
// Joins the shifts of one residue and one value, in list order: a second
// row of one name is a duplicate, a pair of equivalent atoms becomes their
// group.
void removeDuplicatesOfOneValue(const std::vector<size_t>& shifts) {
    for (size_t i = 0; i < shifts.size(); ++i) {
        CSRecord& a = CS[shifts[i]];
        // A methyl's three protons: the third pairs with the name the first
        // had before it joined the second.
        const std::string before = a.nefAtomName.str();
        for (size_t j = i + 1; j < shifts.size(); ++j) {
            CSRecord& b = CS[shifts[j]];
            if (b.nef[0].duplicate || a.nefAtomName.str().size() < 3) continue;
            const std::string na = a.nefAtomName.str(), nb = b.nefAtomName.str();
            // Groups the list named stay apart; a group joins a name it covers.
            if (na != nb && a.nefNameSettled == kNamedByList && b.nefNameSettled == kNamedByList) continue;
            const ShiftPair kind = na == nb ? ShiftPair::None : ShiftPairOf(a.resName.str(), before, nb);
            const bool covered = GroupNames(na, nb) || GroupNames(nb, na);
            if (na != nb && kind == ShiftPair::None && !covered) continue;
            const std::string group = na == nb                  ? na
                                      : kind == ShiftPair::None ? (GroupNames(na, nb) ? na : nb)
                                                                : GroupName(kind, before);
            if (DEBUG == -1)
                std::printf("\n   RemoveCSduplicates(): %3s %s %3s %-4s  Duplicate: %3s %s %3s %-4s  Renamed: %-4s, "
                            "shifts: %8.3f %8.3f",
                            a.resName.c_str(), a.chain.c_str(), a.numberText().c_str(), na.c_str(), b.resName.c_str(),
                            b.chain.c_str(), b.numberText().c_str(), nb.c_str(), group.c_str(), a.value, b.value);
            SetName(a, group);
            SetName(b, group);
            b.nef[0].duplicate = 1;
            b.nef[0].kept = 0;
        }
    }
}

// Only shifts of one value join, so each residue's shifts are walked value
// by value (a shift that is no number joins none).
void RemoveCSduplicates() {
    for (const auto& entry : ShiftsByResidue()) {
        std::map<float, std::vector<size_t>> byValue;
        for (size_t k : entry.second)
            if (!std::isnan(CS[k].value)) byValue[CS[k].value].push_back(k);
        for (const auto& same : byValue) removeDuplicatesOfOneValue(same.second);
    }
}

// The two methyls of every LEU or VAL with two shifts get x/y names, unless
// the shift list assigned them.
void AdjustShifts(const char* residue) {
    const bool leu = std::string(residue) == "LEU";
    const char* carbon1 = leu ? "CD1" : "CG1";
    const char* carbon2 = leu ? "CD2" : "CG2";
    const std::string g = leu ? "D" : "G";
    int updated = 0;
    for (const auto& entry : ShiftsByResidue()) {
        const std::vector<size_t>& shifts = entry.second;
        if (!Contains(std::get<2>(entry.first), residue)) continue;
        struct Member {
            CSRecord* record;
            const char* target;
        };
        std::vector<Member> members;
        const CSRecord* group1 = nullptr;
        const CSRecord* group2 = nullptr;
        for (size_t k : shifts) {
            CSRecord& s = CS[k];
            if (s.nef[0].duplicate || s.nefNameSettled == kNamedByList) continue;
            const std::string n = s.nefAtomName.str();
            if (n == carbon1) members.push_back({&s, leu ? "CDx" : "CGx"});
            if (n == carbon2) members.push_back({&s, leu ? "CDy" : "CGy"});
            if (n == "H" + g + "1%" || n == "H" + g + "x%") {
                members.push_back({&s, leu ? "HDx%" : "HGx%"});
                group1 = &s;
            }
            if (n == "H" + g + "2%" || n == "H" + g + "y%") {
                members.push_back({&s, leu ? "HDy%" : "HGy%"});
                group2 = &s;
            }
        }
        if (!group1 || !group2) continue;
        const CSRecord* last = group1 > group2 ? group1 : group2;
        if (last->ambiguityCode == 1 || group1->value == group2->value) continue;
        for (Member& m : members) {
            SetName(*m.record, m.target);
            m.record->summary = KeyText(*m.record);
            m.record->nef[0].key = m.record->summary;
            ++updated;
            if (VERBOSE)
                std::printf("\n   BuildNEFshiftrecords(): AdjustShifts() Updated: %-4s %s %-4s %-4s to %4s  %d %8.3f",
                            m.record->resName.c_str(), m.record->chain.c_str(), m.record->numberText().c_str(),
                            m.record->atomName.c_str(), m.target, m.record->ambiguityCode, m.record->value);
        }
    }
    if (updated > 0)
        std::printf("\n   BuildNEFshiftrecords(): AdjustShifts() a total of %4d %4s shifts have been updated to x/y "
                    "naming",
                    updated, residue);
}

}  // namespace

void KeepNefNamesOfTwin(int first) {
    auto namedByNef = [](const CSRecord& s) {
        const std::string author = Trimmed(s.authAtomName);
        return author != Trimmed(s.atomName) && (author.find('%') != std::string::npos || NamesEitherOfPair(author));
    };
    bool twin = false;
    for (int i = std::max(first, 0); i < cshiftcount && !twin; ++i) twin = namedByNef(CS[i]);
    if (!twin) return;
    for (int i = std::max(first, 0); i < cshiftcount; ++i)
        if (!Trimmed(CS[i].authAtomName).empty()) CS[i].nefNameSettled = kNamedByList;
}

void BuildNEFshiftrecords(int first) {
    for (size_t i = first < 0 ? 0 : first; i < CS.size() && CS[i].present; ++i) {
        CSRecord& s = CS[i];
        if (AsRead(s)) continue;
        if (s.nef.empty()) s.nef.resize(1);
        FillFirstRow(s, FirstName(s));
    }
    KeepOwnNamesOfTwoValues();
    RemoveCSduplicates();
    PairWithinResidues();
    if (DEBUG == -1)
        for (size_t i = 0; i < CS.size() && CS[i].present; ++i)
            if (!CS[i].nefNameSettled)
                std::printf("\n  Not yet done: %5d [%3s %4s %4s]", static_cast<int>(i), CS[i].numberText().c_str(),
                            CS[i].resName.c_str(), CS[i].nefAtomName.c_str());
    RefreshKeys();
    RemoveNEFshiftduplicates();
    if (!NEFstyle) {
        AdjustShifts("VAL");
        AdjustShifts("LEU");
    }
    RemoveCSduplicates();
    std::printf("\n");
}

}  // namespace quillon
