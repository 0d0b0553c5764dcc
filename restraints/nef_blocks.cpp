#include "restraints/nef_blocks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <unordered_map>

#include "restraints/cyana_lines.h"
#include "core/fileio.h"
#include "model/libnames.h"
#include "model/nomenclature.h"
#include "core/prochiral.h"
#include "model/residues.h"
#include "model/naming_rules.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/nef_duplicates.h"
#include "restraints/restraint_builder.h"
#include "restraints/shift_index.h"
#include "restraints/star_names.h"

namespace quillon {

namespace {

// ------------------------------------------------------------ text helpers ---

bool IsOneOf(const std::string& text, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (text == n) return true;
    return false;
}

std::string Lowered(std::string text) {
    do_lower_case(text);
    return text;
}

// Weights are written with one decimal unless that would change them.
std::string WeightText(float weight) {
    if (weight <= 0) weight = 1.0f;
    if (std::fabs(std::round(weight * 10.0f) / 10.0f - weight) < 1e-4f) return Formatted("%.1f", weight);
    return Formatted("%.3f", weight);
}

// One row block per alternative, whatever the reader allocated.
void EnsureBlocks(std::vector<NefDesc>& blocks, int count) {
    if (count < 1) count = 1;
    if (blocks.size() < static_cast<size_t>(count)) blocks.resize(count);
}

// -------------------------------------------------------- shift lookups ---

// "No chemical shift data" is said once per pass over a list.
bool noShiftDataReported = false;

ShiftIndex shiftIndex;

const ResetHook forgetShiftLookups(ResetScope::FullReset, [] {
    noShiftDataReported = false;
    shiftIndex.forget();
});

std::string WithoutAmideN(std::string name) { return name == "HN" ? "H" : name; }

size_t WildcardAt(const std::string& name) { return name.find_first_of("*#%"); }

// Exact names; a wildcard name covers the names that begin with its stem.
bool ShiftNameMatches(const std::string& atomName, const std::string& shiftName) {
    size_t pa = WildcardAt(atomName), ps = WildcardAt(shiftName);
    if (pa == std::string::npos && ps == std::string::npos) return atomName == shiftName;
    size_t stem = std::min(pa, ps);
    return atomName.compare(0, stem, shiftName, 0, stem) == 0;
}

// ------------------------------------------------------ NEF atom names ---

struct NameRule {
    std::initializer_list<const char*> names;
    const char* nef;
};

// Applies the rules whose names equal `name`, in order; the last one wins.
void ApplyExact(const std::string& name, std::initializer_list<NameRule> rules, std::string& work) {
    for (const NameRule& r : rules)
        if (IsOneOf(name, r.names)) work = r.nef;
}

}  // namespace

namespace {

// The first "#" or "*" of a name becomes "%" and ends it; "*" alone, a
// whole residue, stays NEF's "*" (its "%" stands for digits).
std::string WildcardAsNef(std::string name) {
    if (name == "*") return name;
    size_t w = name.find_first_of("#*");
    if (w != std::string::npos) {
        name.resize(w);
        name += '%';
    }
    return name;
}

}  // namespace

// The name before the residue rules: HN is H, cut at a blank or at an N
// after H, the first "#" or "*" becomes "%" and ends the name.
std::string BaseNefName(const std::string& name) {
    std::string work = name.substr(0, 5);
    if (work == "HN") work = "H";
    for (size_t i = 0; i < work.size(); ++i) {
        if (work[i] == ' ' || (i > 0 && work[i] == 'N' && work[i - 1] == 'H')) {
            work.resize(i);
            break;
        }
    }
    return WildcardAsNef(work);
}

std::string OwnResidueNefName(const std::string& resName, const std::string& name) {
    const std::string res = Trimmed(resName);
    if (IsNucleic(res.c_str()) || IsLibraryResidue(res.c_str())) return "";
    return WildcardAsNef(name.substr(0, 5));
}

// QB -> HB%, QQD -> HD%, QG2 -> HG2%.
void PseudoAtomName(std::string& work) {
    if (work.size() == 2 && work[0] == 'Q') {
        work = std::string("H") + work[1] + "%";
    } else if (work.size() == 3 && work[0] == 'Q' && work[1] == 'Q') {
        work = std::string("H") + work[2] + "%";
    } else if (work.size() == 3 && work[0] == 'Q') {
        work = std::string("H") + work[1] + work[2] + "%";
    }
}

namespace {

// Geminal protons of a real methylene pair: x/y when not assigned, the old
// name 1 as 3 when assigned.
void GeminalName(const std::string& res, const std::string& name, bool unassigned, std::string& work) {
    static const char* const kGroups[] = {"HA", "HB", "HG", "HD", "HE"};
    for (const char* g : kGroups) {
        if (name.size() != 3 || name.compare(0, 2, g) != 0) continue;
        if (!HasProchiralMethylene(res.c_str(), g)) return;
        char last = name[2];
        if (unassigned) {
            if (last == '1' || last == '3') work = std::string(g) + "y";
            if (last == '2') work = std::string(g) + "x";
        } else if (last == '1') {
            work = std::string(g) + "3";
        }
        return;
    }
}

// The sugar's geminal protons, those of C5' and in DNA those of C2': x/y
// when not assigned, as the geminal protons of an amino acid. RNA's C2'
// holds one proton, H2', which keeps its name.
void NucleicName(const std::string& res, const std::string& name, bool unassigned, std::string& work) {
    if (!unassigned || (name.compare(0, 2, "H2") == 0 && !IsDeoxyNucleotide(res))) return;
    const std::string_view pair = NefPairOfSugarProton(name);
    if (!pair.empty()) work = std::string(pair);
}

// NEF's "%" stands for one or more digits, so a group is written by what
// its residue's atoms are, the terminal atoms any residue may hold among
// them: "%" where two or more are the stem followed by digits (HB%, HD2%,
// H7%, the N-terminal H%), the atom's own name where the stem begins one
// atom's name alone (ILE HB, ARG HE), "*" for atoms that differ otherwise
// (H2'* for H2' and H2''). The x/y groups of LEU and VAL and the groups of
// residues the library lacks stay as they are.
std::string NefGroupName(const std::string& res, const std::string& work) {
    if (work.empty() || work.back() != '%') return work;
    const std::string_view stem = std::string_view(work).substr(0, work.size() - 1);
    if (stem.empty() || stem.back() == 'x' || stem.back() == 'y') return work;
    const std::vector<std::string>& own = IupacAtomsOfResidue(res);
    if (own.empty()) return work;
    int numbered = 0, begun = 0;
    const std::string* first = nullptr;
    for (const std::vector<std::string>* atoms : {&own, &IupacAtomsOfResidue("ANY")}) {
        for (const std::string& atom : *atoms) {
            if (atom.compare(0, stem.size(), stem) != 0) continue;
            if (++begun == 1) first = &atom;
            numbered += DigitsAfter(atom, stem);
            if (numbered >= 2) return work;  // a "%" group, whatever else the stem begins
        }
    }
    if (begun == 0) return work;
    if (begun == 1) return *first;
    return std::string(stem) + "*";
}

}  // namespace

namespace {

// Whether every atom of the residue, and of those any residue may hold,
// whose name the stem begins is the stem followed by digits.
bool EveryAtomOfStemNumbered(const std::string& res, const std::string& stem) {
    for (const std::vector<std::string>* atoms : {&IupacAtomsOfResidue(res), &IupacAtomsOfResidue("ANY")})
        for (const std::string& atom : *atoms)
            if (atom.compare(0, stem.size(), stem) == 0 && !DigitsAfter(atom, stem)) return false;
    return true;
}

}  // namespace

std::string NefWildcardName(std::string_view resName, std::string_view name) {
    // Most names hold no wildcard: told by a look at each character, as
    // every atom of every restraint row asks.
    if (!HoldsNefWildcard(name)) return std::string(name);
    const std::string res = Trimmed(resName);
    const std::string nef = NefGroupName(res, WildcardAsNef(std::string(name)));
    // A name that ends at its one '*' takes any characters after its stem:
    // it is a "%" group only where every atom the stem begins is the stem
    // and digits (a guanine's H2* holds H2' beside H21 and H22).
    const size_t star = name.find('*');
    if (star == std::string_view::npos || star + 1 != name.size() ||
        name.find_first_of("#%") != std::string_view::npos || nef.empty() || nef.back() != '%' ||
        IupacAtomsOfResidue(res).empty())
        return nef;
    const std::string stem(name.substr(0, star));
    return EveryAtomOfStemNumbered(res, stem) ? nef : stem + "*";
}

bool NamesEitherOfPair(std::string_view name) {
    for (size_t i = 0; i < name.size(); ++i)
        if (IsPairMark(name, i)) return true;
    return false;
}

std::string LowerPairMarks(const std::string& nefName) {
    std::string name = nefName;
    for (size_t i = 0; i < name.size(); ++i)
        if (IsPairMark(name, i)) name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

namespace {

std::set<std::string> xplorSelectionsSaid;
const ResetHook forgetXplorSelectionsSaid(ResetScope::FullReset, [] { xplorSelectionsSaid.clear(); });

// The NEF name of a group whose wildcards select as XPLOR's do (a name of
// an XPLOR or CNS file) and that names no group of the library: the atoms
// the name selects in its residue under the NEF name of the same atoms, the
// atom's own name for one, the stem's "%" for those that are a stem and
// digits (a guanine's H2+), its "*" for those that begin with a stem (a
// guanine's H2* or H2%: H2', H21 and H22 are NEF's H2*). Empty where NEF
// has no name for them, said once per residue and name (an alanine's H%, its
// H and HA).
std::string NefNameOfXplorSelection(const std::string& res, const std::string& name) {
    const std::vector<std::string> selected = XplorSelectedAtoms(res, name);
    if (selected.size() == 1) return selected.front();
    if (selected.size() > 1) {
        std::string stem = selected.front();
        for (const std::string& atom : selected)
            stem.resize(std::mismatch(stem.begin(), stem.end(), atom.begin(), atom.end()).first - stem.begin());
        size_t begun = 0, numbered = 0;
        for (const std::string& atom : IupacAtomsOfResidue(res)) {
            begun += atom.compare(0, stem.size(), stem) == 0;
            numbered += DigitsAfter(atom, stem);
        }
        const bool allNumbered = std::all_of(selected.begin(), selected.end(),
                                             [&](const std::string& atom) { return DigitsAfter(atom, stem); });
        if (!stem.empty() && allNumbered && numbered == selected.size()) return stem + "%";
        if (!stem.empty() && begun == selected.size()) return NefWildcardName(res, stem + "*");
    }
    if (xplorSelectionsSaid.insert(res + ' ' + name).second)
        std::printf("  > NEF: *WARN* NEF has no name for the atoms XPLOR's %s of %s selects\n", name.c_str(),
                    res.c_str());
    return std::string();
}

}  // namespace

namespace {

// Methyls of LEU (group "D") and VAL (group "G"): x/y unless assigned.
void MethylPairName(const std::string& name, char g, bool unassigned, std::string& work) {
    const std::string C1 = std::string("C") + g + "1", C2 = std::string("C") + g + "2";
    const std::string M1 = std::string("M") + g + "1", M2 = std::string("M") + g + "2";
    const std::string H1 = std::string("H") + g + "1", H2 = std::string("H") + g + "2";
    const std::string H = std::string("H") + g;
    if (unassigned) {
        if (name == C1) work = std::string("C") + g + "x";
        if (name == C2) work = std::string("C") + g + "y";
        if (name == M1 || Contains(name, H1.c_str())) work = H + "x%";
        if (name == M2 || Contains(name, H2.c_str())) work = H + "y%";
    } else {
        if (name == M1 || Contains(name, H1.c_str())) work = H1 + "%";
        if (name == M2 || Contains(name, H2.c_str())) work = H2 + "%";
    }
}

// The per-residue rows; residues are matched by containment (CYSS is CYS).
void ResidueRowName(const std::string& res, const std::string& name, bool unassigned, std::string& work) {
    if (Contains(res, "ALA")) ApplyExact(name, {{{"MB", "QB", "HB"}, "HB%"}}, work);
    if (Contains(res, "ARG"))
        ApplyExact(name,
                   {{{"QB", "HB"}, "HB%"},
                    {{"QG", "HG"}, "HG%"},
                    {{"QD", "HD"}, "HD%"},
                    {{"QH1"}, "HH1%"},
                    {{"QH2"}, "HH2%"},
                    {{"QH", "HH"}, "HH%"}},
                   work);
    if (Contains(res, "ASN")) {
        ApplyExact(name, {{{"QB", "HB"}, "HB%"}, {{"QD", "HD"}, "HD%"}, {{"HD2"}, "HD2%"}}, work);
        if (unassigned) ApplyExact(name, {{{"HD21"}, "HD2x"}, {{"HD22"}, "HD2y"}}, work);
    }
    if (ContainsAny(res, {"ASP", "CYS", "HIS", "SER", "TRP"})) ApplyExact(name, {{{"QB", "HB"}, "HB%"}}, work);
    if (Contains(res, "GLU")) ApplyExact(name, {{{"QB", "HB"}, "HB%"}, {{"QG", "HG"}, "HG%"}}, work);
    if (Contains(res, "GLN")) {
        ApplyExact(name, {{{"QB", "HB"}, "HB%"}, {{"QG", "HG"}, "HG%"}, {{"QE", "HE", "HE2"}, "HE2%"}}, work);
        if (unassigned) ApplyExact(name, {{{"HE21"}, "HE2x"}, {{"HE22"}, "HE2y"}}, work);
    }
    if (Contains(res, "GLY")) ApplyExact(name, {{{"QA", "HA"}, "HA%"}}, work);
    if (Contains(res, "ILE")) {
        ApplyExact(
            name,
            {{{"MG"}, "HG2%"}, {{"MD"}, "HD1%"}, {{"QG"}, "HG1%"}, {{"HG"}, "HG%"}, {{"HD"}, "HD%"}, {{"HG1"}, "HG1%"}},
            work);
        if (Contains(name, "HD1")) work = "HD1%";
        if (Contains(name, "HG2")) work = "HG2%";
        if (unassigned) ApplyExact(name, {{{"HG12"}, "HG1x"}, {{"HG13"}, "HG1y"}, {{"HG11"}, "HG1y"}}, work);
    }
    if (Contains(res, "LEU")) {
        MethylPairName(name, 'D', unassigned, work);
        ApplyExact(name, {{{"QB", "HB"}, "HB%"}, {{"QD", "HD"}, "HD%"}}, work);
    }
    if (Contains(res, "LYS"))
        ApplyExact(name,
                   {{{"QB", "HB"}, "HB%"},
                    {{"QG", "HG"}, "HG%"},
                    {{"QD", "HD"}, "HD%"},
                    {{"QE", "HE"}, "HE%"},
                    {{"QZ", "HZ"}, "HZ%"}},
                   work);
    if (Contains(res, "MET"))
        ApplyExact(name, {{{"ME"}, "HE%"}, {{"QB", "HB"}, "HB%"}, {{"QG", "HG"}, "HG%"}, {{"QE", "HE"}, "HE%"}}, work);
    if (ContainsAny(res, {"PHE", "TYR"}))
        ApplyExact(name, {{{"QB", "HB"}, "HB%"}, {{"QD", "HD"}, "HD%"}, {{"QE", "HE"}, "HE%"}}, work);
    if (Contains(res, "PRO"))
        ApplyExact(name, {{{"QB", "HB"}, "HB%"}, {{"QG", "HG"}, "HG%"}, {{"QD", "HD"}, "HD%"}}, work);
    if (Contains(res, "THR")) ApplyExact(name, {{{"MG", "HG2"}, "HG2%"}, {{"HG"}, "HG%"}}, work);
    if (Contains(res, "VAL")) {
        MethylPairName(name, 'G', unassigned, work);
        ApplyExact(name, {{{"QG", "HG"}, "HG%"}}, work);
    }
}

// ---------------------------------------------------------- row writing ---

// The sequence code a row names atom n of alternative k of a restraint
// by: its residue number and insertion code (24B), or, for a restraint read
// from NMR-STAR rows (`star`, of `category`) without a code, the author's
// code of the row that names that residue with an insertion code, so that
// the residues of one number stay apart. The row of the alternative is
// asked first.
std::string SequenceCodeOfAtom(const std::vector<NefDesc>& star, const char* category, int n, size_t k,
                               const AtomDesc& a) {
    if (a.insertion != ' ' || star.empty()) return a.numberText();
    const std::string tag = Formatted("%s.Auth_seq_ID_%d", category, n);
    auto codeOf = [&](const NefDesc& row) { return row.valueOf(tag); };
    if (k < star.size()) {
        const std::string code = codeOf(star[k]);
        int number = 0;
        if (std::sscanf(code.c_str(), "%d", &number) == 1 && number == a.resNum)
            return SequenceCodeText(a.resNum, code);
    }
    for (const NefDesc& row : star) {
        const std::string code = SequenceCodeText(a.resNum, codeOf(row));
        if (!InsertionCodeOf(code).empty()) return code;
    }
    return std::to_string(a.resNum);
}

void AddAtomColumns(NefDesc& row, const char* prefix, int n, const std::string& chain, const std::string& sequenceCode,
                    const char* resName, const std::string& atomName) {
    row.add(Formatted("%s.chain_code_%d", prefix, n), chain);
    row.add(Formatted("%s.sequence_code_%d", prefix, n), sequenceCode);
    row.add(Formatted("%s.residue_name_%d", prefix, n), resName);
    row.add(Formatted("%s.atom_name_%d", prefix, n), atomName);
}

void DebugNoeAtoms(const NoeRecord& r, const AtomDesc& a1, const std::string& nef1, const AtomDesc& a2,
                   const std::string& nef2) {
    if (DEBUG == -3)
        std::printf("\n %5d  -->   %3s %3d %-4s %d to %4s   --   %3s %3d %-4s %d to %4s", r.number, a1.resName.c_str(),
                    a1.resNum, a1.atomName.c_str(), a1.ambiguityCode, nef1.c_str(), a2.resName.c_str(), a2.resNum,
                    a2.atomName.c_str(), a2.ambiguityCode, nef2.c_str());
    if (DEBUG > 3 || DEBUG == -5) {
        std::printf("\n           NOE %4d atom1 %s %3s %3d [%4s] to: [%4s]  --   atom2 %s %3s %3d [%4s] to: [%4s]",
                    r.number, a1.chain.c_str(), a1.resName.c_str(), a1.resNum, a1.atomName.c_str(), nef1.c_str(),
                    a2.chain.c_str(), a2.resName.c_str(), a2.resNum, a2.atomName.c_str(), nef2.c_str());
        std::fflush(stdout);
    }
}

// The columns of a distance restraint row, in their order: made once and
// shared by every row, where naming them column by column formatted and
// looked up each name of every row.
const TagBlock& DistanceRowColumns() {
    static const TagBlock columns = [] {
        std::vector<std::string> names = {"index", "restraint_id", "restraint_combination_id"};
        for (int n = 1; n <= 2; ++n)
            for (const char* column : {"chain_code_", "sequence_code_", "residue_name_", "atom_name_"})
                names.push_back(column + std::to_string(n));
        for (const char* column : {"weight", "target_value", "target_value_uncertainty", "lower_limit", "upper_limit"})
            names.push_back(column);
        for (std::string& name : names) name.insert(0, "_nef_distance_restraint.");
        TagBlock block;
        block.assignTags(names);
        block.ntags = static_cast<int>(names.size());
        return block;
    }();
    return columns;
}

void FillNoeRow(NefDesc& row, int index, const NoeRecord& r, size_t k, const AtomDesc& a1, const std::string& nef1,
                const AtomDesc& a2, const std::string& nef2) {
    const char* star = "_Gen_dist_constraint";
    const std::string indexText = Formatted("%d", index), number = Formatted("%d", r.number);
    const std::string c1 = NefChainCode(a1.chain), c2 = NefChainCode(a2.chain);
    const std::string code1 = SequenceCodeOfAtom(r.star, star, 1, k, a1),
                      code2 = SequenceCodeOfAtom(r.star, star, 2, k, a2);
    // A value the restraint does not hold is left out: no target, a lower
    // bound of 0 or less, no upper bound.
    const std::string target = HasTarget(r) ? Formatted("%.3f", r.target) : ".";
    const std::string lower = r.lower > 0 ? Formatted("%.3f", r.lower) : ".";
    const std::string upper = HasUpperBound(r) ? Formatted("%.3f", r.upper) : ".";
    std::vector<std::string_view> values = {
        indexText, number, ".", c1,    code1, a1.resName.c_str(), nef1, c2, code2, a2.resName.c_str(), nef2,
        "1.0",     target, ".", lower, upper};
    for (std::string_view& value : values) value = value.substr(0, MAXTAGLEN - 1);
    const TagBlock& columns = DistanceRowColumns();
    row.shareTags(columns);
    row.ntags = columns.ntags;
    row.assignValues(values);
    row.kept = 1;
    row.duplicate = 1;
    row.asRead = 0;
    row.key = NoeRowKey(a1, nef1, a2, nef2);
    row.bounds = NoeRowBounds(r);
}

// A record read from a file takes that file's name once; refills keep it.
template <typename Text>
bool NameNewList(Text& listName, std::string& lastFileName) {
    if (!listName.empty() || NamFile.empty()) return false;
    listName = Lowered(NamFile);
    lastFileName = NamFile;
    return true;
}

// The frame code follows the list name unless the list brought its own.
template <typename Text>
void FrameCodeFromListName(const Text& listName, Text& category, const char* defaultCategory) {
    if (listName.empty()) return;
    if (category.empty() || category == defaultCategory) category = listName;
}

bool SameChain(const DihedralRecord& a, const DihedralRecord& b) {
    return a.chainNumber == b.chainNumber && NefChainCode(a.chain) == NefChainCode(b.chain);
}

// Residues of one chain are consecutive residues with equal chain.
std::string SequenceLinking(const ModelRecord& m, int r, int n) {
    bool first = r == 1 || !SameChain(m.DIH[r - 1], m.DIH[r]);
    bool last = r == n || !SameChain(m.DIH[r], m.DIH[r + 1]);
    if (first && last) return "single";
    if (first) return "start";
    if (last) return "end";
    return "middle";
}

}  // namespace

// ============================================================== public ===

const AtomDesc& AlternativeGroup(const std::vector<AtomDesc>& side, int groups, int k) {
    int last = std::max(0, std::min<int>(groups, static_cast<int>(side.size())) - 1);
    return side[std::max(0, std::min(k, last))];
}

AtomDesc& AlternativeGroup(std::vector<AtomDesc>& side, int groups, int k) {
    if (side.empty()) side.resize(1);
    return const_cast<AtomDesc&>(AlternativeGroup(static_cast<const std::vector<AtomDesc>&>(side), groups, k));
}

std::string AngleRowValue(float value) {
    if (IsUnsetAngle(value)) return ".";
    return Formatted("%.3f", value);
}

float DihedralWeight(const AcoRecord& r, const AcoAlternative& alt) {
    if (alt.weight > 0) return alt.weight;
    if (r.weight > 0 && r.weight < 999.0f) return r.weight;
    return 1.0f;
}

void TrimNeighbourMark(AtomName& name) {
    for (int i = 1; i <= 4 && name[i] != '\0'; ++i) {
        if (name[i] == '+' || name[i] == '-') {
            std::string kept = name.str().substr(0, i);
            name = kept;
            return;
        }
    }
}

std::string NoeRowKey(const AtomDesc& a1, const std::string& nef1, const AtomDesc& a2, const std::string& nef2) {
    return Formatted("%s %4s %5s %4s   %s %4s %5s %4s", NefChainCode(a1.chain).c_str(), a1.resName.c_str(),
                     a1.numberText().c_str(), nef1.c_str(), NefChainCode(a2.chain).c_str(), a2.resName.c_str(),
                     a2.numberText().c_str(), nef2.c_str());
}

std::string NoeRowBounds(const NoeRecord& r) { return Formatted("%5.2f %5.2f", r.lower, r.upper); }

std::string NefChainCode(const char* chain) {
    if (!chain || chain[0] == '\0' || chain[0] == ' ') return "A";
    return std::string(1, chain[0]);
}

int16_t FindAmbiguity(AtomDesc& atom, int side, const std::string& iupacName) {
    atom.ambiguityCode = 0;
    if (!ShiftListLoaded()) {
        if (!noShiftDataReported) std::printf("\n  **FindAmbiguity(): No chemical shift data, returning\n");
        noShiftDataReported = true;
        return 0;
    }
    bool ownIndex = !shiftIndex.built();
    if (ownIndex) shiftIndex.build();

    const std::string held = iupacName.empty() ? Trimmed(atom.atomName2.empty() ? atom.atomName : atom.atomName2)
                                               : iupacName;
    std::string name = WithoutAmideN(held.substr(0, 5));
    std::string chain = NefChainCode(atom.chain);
    if (const std::vector<int>* shifts = shiftIndex.shiftsOf(atom)) {
        for (int i : *shifts) {
            const CSRecord& cs = CS[i];
            if (Trimmed(cs.resName) != Trimmed(atom.resName)) continue;
            if (!ShiftNameMatches(name, WithoutAmideN(Trimmed(cs.atomName)))) continue;
            atom.ambiguityCode = cs.ambiguityCode;
            break;
        }
    }
    if (ownIndex) shiftIndex.forget();
    if (DEBUG == -4)
        std::printf(side == 1 ? "\n    BuildNEFnoerecords::FindAmbiguity(): atom%d  %s %3d %3s %-4s  %d"
                              : "     atom%d  %s %3d %3s %-4s  %d",
                    side, chain.c_str(), atom.resNum, atom.resName.c_str(), name.c_str(), atom.ambiguityCode);
    return atom.ambiguityCode;
}

std::string convertnoe2nef(AtomDesc& atom, int side) {
    const std::string res = Trimmed(atom.resName);
    // The NEF name rules are those of the residues the library knows; a
    // name of any other residue is one its atoms hold, and stays.
    const std::string own = OwnResidueNefName(res, Trimmed(atom.atomName));
    if (!own.empty()) return own;
    // The name a NEF row starts from: the group's IUPAC name, whatever
    // convention the restraint was read in (a ROSETTA 2HB is HB3, a CYANA
    // H2" is H2''), else the name as held.
    const std::string iupac = IupacNameOfGroup(atom, CodeCons).substr(0, 5);
    const std::string name = iupac.empty() ? Trimmed(atom.atomName).substr(0, 5) : iupac;
    if (iupac.empty() && atom.wildcards == WildcardRule::Xplor && HoldsXplorWildcard(name)) {
        const std::string selected = NefNameOfXplorSelection(res, name);
        if (!selected.empty()) return selected;
    }
    std::string work = BaseNefName(name);

    const int16_t code = FindAmbiguity(atom, side, iupac);
    // A name that tells the pair member by itself keeps telling it, whatever
    // the shift list says.
    const bool unassigned = atom.stereo == StereoNaming::ByShifts ? code == 0 || code == 2
                                                                  : atom.stereo == StereoNaming::Pair;

    if (IsNucleic(res.c_str())) NucleicName(res, name, unassigned, work);
    PseudoAtomName(work);
    GeminalName(res, name, unassigned, work);
    ResidueRowName(res, name, unassigned, work);
    return NefWildcardName(res, work).substr(0, 5);
}

void BuildNEFnoerecords(std::vector<NoeRecord>& list, int first, ReadRows asRead) {
    noShiftDataReported = false;
    if (ShiftListLoaded()) shiftIndex.build();
    int index = 0;
    for (size_t i = first; i < list.size() && list[i].present; ++i) {
        NoeRecord& r = list[i];
        if (asRead == ReadRows::Kept && !r.nef.empty() && r.nef[0].asRead) continue;
        EnsureBlocks(r.nef, r.nalt);
        for (int k = 0; k < r.nalt; ++k) {
            AtomDesc& a1 = AlternativeGroup(r.atom1, r.ngroups1, k);
            AtomDesc& a2 = AlternativeGroup(r.atom2, r.ngroups2, k);
            std::string nef1 = convertnoe2nef(a1, 1);
            std::string nef2 = convertnoe2nef(a2, 2);
            DebugNoeAtoms(r, a1, nef1, a2, nef2);
            FillNoeRow(r.nef[k], ++index, r, static_cast<size_t>(k), a1, nef1, a2, nef2);
            a1.nefName = nef1;
            a2.nefName = nef2;
        }
        if (NameNewList(r.listName, NoF_rst) || r.origin.empty() || r.origin == ".")
            r.origin = Contains(Lowered(r.listName), "hbond") ? "hbond" : "noe";
        FrameCodeFromListName(r.listName, r.category, "nef_distance_restraint_list");
    }
    shiftIndex.forget();
    RemoveNEFnoeduplicates(list);
}

namespace {

// The text fields of the row.
const std::string& textOf(const DihedralRow& v, DihedralField field) {
    switch (field) {
        case DihedralField::Angle: return v.angle;
        case DihedralField::Weight: return v.weight;
        case DihedralField::Target: return v.target;
        case DihedralField::Uncertainty: return v.uncertainty;
        case DihedralField::Lower: return v.lower;
        case DihedralField::Upper:
        default: return v.upper;
    }
}

void fillDihedralRow(NefDesc& row, const DihedralForm& form, const DihedralRow& v) {
    for (const DihedralColumn& c : form.columns) {
        switch (c.field) {
            case DihedralField::Index: row.add(c.tag, Formatted("%d", v.index)); break;
            case DihedralField::Id: row.add(c.tag, Formatted("%d", v.id)); break;
            case DihedralField::Combination: row.add(c.tag, "."); break;
            case DihedralField::Atoms:
                for (int g = 1; g <= 4; ++g) {
                    const AtomDesc& a = *v.atoms[g - 1];
                    row.add(Formatted(form.atomTags[0], g), NefChainCode(a.chain));
                    row.add(Formatted(form.atomTags[1], g), v.sequenceCodes[g - 1]);
                    row.add(Formatted(form.atomTags[2], g), a.resName.str());
                    row.add(Formatted(form.atomTags[3], g), Trimmed(a.atomName));
                }
                break;
            default: row.add(c.tag, textOf(v, c.field));
        }
    }
}

}  // namespace

void BuildDihedralRows(int first, std::vector<NefDesc> AcoRecord::*rows, bool perFrame, const DihedralForm& form) {
    int index = 0;
    std::string previousFrame = "none";
    for (size_t i = first; i < ACO.size() && ACO[i].present; ++i) {
        AcoRecord& r = ACO[i];
        if (perFrame && r.category != previousFrame) index = 0;
        previousFrame = r.category;
        std::vector<NefDesc>& blocks = r.*rows;
        EnsureBlocks(blocks, r.nalt);
        for (int k = 0; k < r.nalt; ++k) {
            const AcoAlternative& alt = r.alt(k + 1);
            DihedralRow v;
            v.index = ++index;
            v.id = alt.number > 0 ? alt.number : r.number;
            for (int g = 1; g <= 4; ++g) {
                AtomDesc& a = AlternativeGroup(r.group(g), r.ngroups[g - 1], k);
                TrimNeighbourMark(a.atomName);
                v.atoms[g - 1] = &a;
                v.sequenceCodes[g - 1] = SequenceCodeOfAtom(r.star, "_Torsion_angle_constraint", g,
                                                            static_cast<size_t>(k), a);
            }
            v.angle = Trimmed(alt.angleName);
            if (v.angle.empty()) v.angle = ".";
            v.weight = Formatted("%.2f", DihedralWeight(r, alt));
            v.target = AngleRowValue(alt.target);
            v.uncertainty = AngleRowValue(alt.uncertainty);
            v.lower = AngleRowValue(alt.lower);
            v.upper = AngleRowValue(alt.upper);
            NefDesc& row = blocks[k];
            row.clearTags();
            row.asRead = 0;
            fillDihedralRow(row, form, v);
        }
    }
}

namespace {

const DihedralForm kNefDihedralRows{{{"_nef_dihedral_restraint.index", DihedralField::Index},
                                     {"_nef_dihedral_restraint.restraint_id", DihedralField::Id},
                                     {"_nef_dihedral_restraint.restraint_combination_id", DihedralField::Combination},
                                     {"", DihedralField::Atoms},
                                     {"_nef_dihedral_restraint.weight", DihedralField::Weight},
                                     {"_nef_dihedral_restraint.target_value", DihedralField::Target},
                                     {"_nef_dihedral_restraint.target_value_uncertainty", DihedralField::Uncertainty},
                                     {"_nef_dihedral_restraint.lower_limit", DihedralField::Lower},
                                     {"_nef_dihedral_restraint.upper_limit", DihedralField::Upper},
                                     {"_nef_dihedral_restraint.name", DihedralField::Angle}},
                                    {"_nef_dihedral_restraint.chain_code_%d",
                                     "_nef_dihedral_restraint.sequence_code_%d",
                                     "_nef_dihedral_restraint.residue_name_%d",
                                     "_nef_dihedral_restraint.atom_name_%d"}};

}  // namespace

void BuildNEFacorecords(int first) {
    for (size_t i = first; i < ACO.size() && ACO[i].present; ++i) {
        AcoRecord& r = ACO[i];
        NameNewList(r.listName, NoF_aco);
        FrameCodeFromListName(r.listName, r.category, "nef_dihedral_restraint_list");
    }
    BuildDihedralRows(first, &AcoRecord::nef, true, kNefDihedralRows);
}

namespace {

// The texts of an RDC row's value columns, indexed by RdcValueColumnIndex.
using RdcValueTexts = std::array<std::string, kRdcValueColumnCount>;

// The value columns of the row a coupling was read with, each as that row
// gives it: its NEF row (as read, or as built before, which kept them),
// else its NMR-STAR row. A weight, value or uncertainty the row has no
// column for is absent ("."); the other columns are "" where it has none,
// and all are "" for a coupling read without a row.
RdcValueTexts GivenRdcValues(const RdcRecord& r) {
    RdcValueTexts given;
    const TagBlock* source = !r.nef.empty() && r.nef[0].ntags > 0     ? &r.nef[0]
                             : !r.star.empty() && r.star[0].ntags > 0 ? &r.star[0]
                                                                      : nullptr;
    if (!source) return given;
    for (int c = 0; c < kRdcValueColumnCount; ++c) {
        given[c] = RdcValueOf(*source, RdcValueColumns()[c]);
        if (c < kRdcLowerLinear && given[c].empty()) given[c] = ".";
    }
    return given;
}

bool IsNullValue(const std::string& text) { return text == "." || text == "?"; }

std::string NumberText(float value) { return Formatted("%.*f", DecimalsKept(value, 3), value); }

// The text of a value the record holds: the one given while it still reads
// as the record's value, or is absent and the record holds what an absent
// value reads as (`absent`); else the record's value with every decimal it
// holds.
std::string HeldValueText(const std::string& given, float held, float absent) {
    float x = 0;
    if ((IsNullValue(given) && held == absent) || (RealField(given, x) && x == held)) return given;
    return NumberText(held);
}

// The row's limits, scale and distance dependence as given. Only a rescaled
// coupling (scale rdc) holds a value other than the one given: its limits
// are rescaled with it, the lower and upper ones swapped by a negative
// factor.
void TakeGivenLimits(const RdcRecord& r, const RdcValueTexts& given, RdcValueTexts& values) {
    for (int c = kRdcLowerLinear; c < kRdcValueColumnCount; ++c) values[c] = given[c];
    float target = 0;
    if (!RealField(given[kRdcTarget], target) || target == r.value || target == 0) return;
    const double factor = static_cast<double>(r.value) / target;
    for (int c : {kRdcLowerLinear, kRdcLower, kRdcUpper, kRdcUpperLinear}) {
        float limit = 0;
        if (RealField(given[c], limit)) values[c] = NumberText(static_cast<float>(limit * factor));
    }
    if (factor < 0) {
        std::swap(values[kRdcLower], values[kRdcUpper]);
        std::swap(values[kRdcLowerLinear], values[kRdcUpperLinear]);
    }
}

// The value columns of a coupling's row: its weight, value and uncertainty
// as the record holds them, as given where they read alike, and the rest
// as given. A reader takes an absent weight as 1, an absent value and
// uncertainty as 0.
RdcValueTexts RdcValuesOfRecord(const RdcRecord& r, const RdcValueTexts& given) {
    RdcValueTexts values;
    float weight = 0;
    values[kRdcWeight] = (IsNullValue(given[kRdcWeight]) && r.weight == 1.0f) ||
                                 (RealField(given[kRdcWeight], weight) && weight == r.weight)
                             ? given[kRdcWeight]
                             : WeightText(r.weight);
    values[kRdcTarget] = HeldValueText(given[kRdcTarget], r.value, 0.0f);
    values[kRdcUncertainty] = HeldValueText(given[kRdcUncertainty], r.error, 0.0f);
    TakeGivenLimits(r, given, values);
    return values;
}

// Rows whose row read gave none of the limits, scale and distance
// dependence have no columns for them.
bool HasRdcLimitColumns(const RdcValueTexts& values) {
    for (int c = kRdcLowerLinear; c < kRdcValueColumnCount; ++c)
        if (!values[c].empty()) return true;
    return false;
}

}  // namespace

void BuildNEFrdcrecords(int first) {
    const char* p = "_nef_rdc_restraint";
    int index = 0;
    for (size_t i = first; i < RDC.size() && RDC[i].present; ++i) {
        RdcRecord& r = RDC[i];
        if (r.listName.empty()) r.listName = Lowered(NamFile) + Formatted("_%d", r.medium);
        FrameCodeFromListName(r.listName, r.category, "nef_rdc_restraint_list");
        const RdcRecord* before = i > static_cast<size_t>(first) ? &RDC[i - 1] : nullptr;
        bool newRun = !before || before->medium != r.medium || before->category != r.category;
        index = newRun ? 1 : index + 1;

        EnsureBlocks(r.nef, 1);
        const RdcValueTexts values = RdcValuesOfRecord(r, GivenRdcValues(r));
        NefDesc& row = r.nef[0];
        const AtomDesc& a1 = AlternativeGroup(r.atom1, r.ngroups1, 0);
        const AtomDesc& a2 = AlternativeGroup(r.atom2, r.ngroups2, 0);
        row.clearTags();
        row.asRead = 0;
        row.add("_nef_rdc_restraint.index", Formatted("%d", index));
        row.add("_nef_rdc_restraint.restraint_id", Formatted("%d", r.number));
        row.add("_nef_rdc_restraint.restraint_combination_id", ".");
        AddAtomColumns(row, p, 1, NefChainCode(a1.chain), SequenceCodeOfAtom(r.star, "_RDC_constraint", 1, 0, a1),
                       a1.resName, WithoutAmideN(Trimmed(a1.atomName)));
        AddAtomColumns(row, p, 2, NefChainCode(a2.chain), SequenceCodeOfAtom(r.star, "_RDC_constraint", 2, 0, a2),
                       a2.resName, WithoutAmideN(Trimmed(a2.atomName)));
        const int columns = HasRdcLimitColumns(values) ? kRdcValueColumnCount : kRdcLowerLinear;
        for (int c = 0; c < columns; ++c)
            row.add(Formatted("%s.%s", p, RdcValueColumns()[c].nef), values[c].empty() ? "." : values[c]);
    }
}

void BuildNEFseqrecords() {
    // One source for names and count: model 1, or the sequence in slot 0.
    int source = (total_models >= 1 && MODELS.size() > 1 && MODELS[1].nres > 0) ? 1 : 0;
    const ModelRecord* m = source < static_cast<int>(MODELS.size()) ? &MODELS[source] : nullptr;
    int n = m ? std::min<int>(m->nres, static_cast<int>(m->DIH.size()) - 1) : 0;
    n = std::max(0, std::min(n, MAXRES - 1));

    std::vector<SeqNefRecord>(n + 1).swap(seqnef);
    seqnef[0].row.ntags = 7;
    // Residues of one number told apart by their insertion codes keep them.
    const std::vector<std::string> codes = m ? SequenceCodesOf(*m) : std::vector<std::string>();
    for (int r = 1; r <= n; ++r) {
        const DihedralRecord& d = m->DIH[r];
        SeqNefRecord& s = seqnef[r];
        s.chain = NefChainCode(d.chain);
        s.index = s.seqIndex = r;
        s.resName = Trimmed(d.resName);
        s.row.clearTags();
        s.row.add("_nef_sequence.index", Formatted("%d", r));
        s.row.add("_nef_sequence.chain_code", s.chain.str());
        s.row.add("_nef_sequence.sequence_code",
                  static_cast<size_t>(r) < codes.size() ? codes[r] : Formatted("%d", d.resNum));
        s.row.add("_nef_sequence.residue_name", s.resName.str());
        s.row.add("_nef_sequence.linking", SequenceLinking(*m, r, n));
        s.row.add("_nef_sequence.residue_variant", ".");
        s.row.add("_nef_sequence.cis_peptide", ".");
    }
    NEFseqrecords = 1;
}

}  // namespace quillon
