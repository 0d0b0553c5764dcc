#include "star/nef_rows.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unordered_map>

#include "core/atom_index.h"
#include "core/libnames.h"
#include "core/library.h"
#include "core/nomenclature.h"
#include "core/resolve.h"
#include "core/state.h"
#include "core/text.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

// Values this many or more out of range are unset angles and bounds.
constexpr float kUnsetBound = 9999.1f;

// ---------------------------------------------------------------- values ---

bool IsNull(const std::string& v) { return v.empty() || v == "." || v == "?"; }

// A value to interpret: not null, not an unassigned "@" reference.
bool Usable(const std::string& v) { return !IsNull(v) && v.find('@') == std::string::npos; }

// The number a value begins with; false when it begins with none.
bool NumberOf(const std::string& v, float& out) {
    if (!Usable(v)) return false;
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    if (end == v.c_str()) return false;
    out = static_cast<float>(d);
    return true;
}

bool IntegerOf(const std::string& v, int& out) {
    if (!Usable(v)) return false;
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (end == v.c_str()) return false;
    out = static_cast<int>(n);
    return true;
}

// --------------------------------------------------------------- columns ---

// What a column of a NEF (or NMR-STAR) restraint or shift loop holds; the
// atom columns also name their atom (1 to 4).
enum class ColumnKind {
    Other,
    RestraintId,
    Chain,
    Sequence,
    Residue,
    Atom,
    Weight,
    Target,
    Uncertainty,
    Lower,
    Upper,
};

struct Column {
    ColumnKind kind = ColumnKind::Other;
    int atom = 0;
};

std::string ItemName(const std::string& tag) {
    const size_t dot = tag.find('.');
    std::string item = dot == std::string::npos ? tag : tag.substr(dot + 1);
    for (char& c : item) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return item;
}

// "atom_name_2" -> 2 when the item is the prefix and one digit 1..4.
int AtomNumberOf(const std::string& item, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (item.size() != n + 1 || item.compare(0, n, prefix) != 0) return 0;
    const char d = item[n];
    return d >= '1' && d <= '4' ? d - '0' : 0;
}

Column Classify(const std::string& tag) {
    const std::string item = ItemName(tag);
    static const std::pair<const char*, ColumnKind> kWhole[] = {
        {"restraint_id", ColumnKind::RestraintId},
        {"weight", ColumnKind::Weight},
        {"target_value", ColumnKind::Target},
        {"target_value_uncertainty", ColumnKind::Uncertainty},
        {"lower_limit", ColumnKind::Lower},
        {"upper_limit", ColumnKind::Upper},
        // The NMR-STAR names of an RDC loop.
        {"val", ColumnKind::Target},
        {"val_err", ColumnKind::Uncertainty},
    };
    for (const auto& w : kWhole)
        if (item == w.first) return {w.second, 0};
    static const std::pair<const char*, ColumnKind> kPerAtom[] = {
        {"chain_code_", ColumnKind::Chain},      {"sequence_code_", ColumnKind::Sequence},
        {"residue_name_", ColumnKind::Residue},  {"atom_name_", ColumnKind::Atom},
        {"assembly_atom_id_", ColumnKind::Chain}, {"seq_id_", ColumnKind::Sequence},
        {"comp_id_", ColumnKind::Residue},       {"atom_id_", ColumnKind::Atom},
    };
    for (const auto& p : kPerAtom)
        if (int k = AtomNumberOf(item, p.first)) return {p.second, k};
    return {};
}

// Columns are classified once per distinct tag: a file has few of them.
const Column& ColumnOf(const std::string& tag) {
    static std::unordered_map<std::string, Column> known;
    auto found = known.find(tag);
    if (found != known.end()) return found->second;
    return known.emplace(tag, Classify(tag)).first->second;
}

// ------------------------------------------------------- atoms of a row ---

// One restrained atom as a row names it.
struct RowAtom {
    bool hasChain = false, hasResidue = false;
    char chain = ' ';
    int resNum = 0;
    std::string resName, atomName;
};

// The bounds and values of one row; absent until a column gives them.
struct RowValues {
    bool hasWeight = false, hasTarget = false, hasUncertainty = false, hasLower = false, hasUpper = false;
    float weight = 1.0f, target = 0, uncertainty = 0, lower = 0, upper = 0;
    // The text of each value column read, by its kind.
    std::array<const std::string*, static_cast<size_t>(ColumnKind::Upper) + 1> text{};
};

// Reads the atom and value columns of one row. Atom names are taken as the
// file writes them; the chain is the first character of its code.
void ReadRow(const TagBlock& row, std::array<RowAtom, 5>& atoms, RowValues& v, int* restraintId = nullptr) {
    for (int i = 0; i < row.ntags; ++i) {
        const std::string& value = row.value(i);
        if (!Usable(value)) continue;
        const Column& c = ColumnOf(row.tag(i));
        RowAtom& a = atoms[c.atom];
        v.text[static_cast<size_t>(c.kind)] = &value;
        switch (c.kind) {
            case ColumnKind::RestraintId:
                if (restraintId) IntegerOf(value, *restraintId);
                break;
            case ColumnKind::Chain:
                a.chain = value[0];
                a.hasChain = true;
                break;
            case ColumnKind::Sequence: a.hasResidue = IntegerOf(value, a.resNum); break;
            case ColumnKind::Residue: a.resName = value; break;
            case ColumnKind::Atom: a.atomName = value; break;
            case ColumnKind::Weight: v.hasWeight = NumberOf(value, v.weight); break;
            case ColumnKind::Target: v.hasTarget = NumberOf(value, v.target); break;
            case ColumnKind::Uncertainty: v.hasUncertainty = NumberOf(value, v.uncertainty); break;
            case ColumnKind::Lower: v.hasLower = NumberOf(value, v.lower); break;
            case ColumnKind::Upper: v.hasUpper = NumberOf(value, v.upper); break;
            case ColumnKind::Other: break;
        }
    }
}

// Fills an atom description from a row's atom: a restraint without a chain
// takes the chain of its residue in the sequence.
void Describe(AtomDesc& d, const RowAtom& a, const std::string& name) {
    d.present = true;
    d.resNum = d.resNumRead = a.resNum;
    d.resOrder = a.hasResidue ? SequenceOrderOf(a.resNum, a.hasChain ? a.chain : ' ') : 0;
    char chain = a.chain;
    if (!a.hasChain && d.resOrder > 0) chain = MODELS[0].DIH[d.resOrder].chain[0];
    const char chainText[2] = {chain ? chain : ' ', '\0'};
    d.chain = chainText;
    d.resName = a.resName;
    d.atomName = name;
    d.atomName2 = name;
    d.key = Formatted("%c%d%s%s", chain ? chain : ' ', a.resNum, a.resName.c_str(), a.atomName.c_str()).substr(0, 24);
}

// --------------------------------------------------------- NEF atom names ---

bool IsPairMark(const std::string& name, size_t i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    if (c != 'x' && c != 'y') return false;
    return i >= 2 && (i + 1 == name.size() || name[i + 1] == '%');
}

bool OneOf(const std::string& s, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (s == n) return true;
    return false;
}

// Whether the two members of the pair named by `stem` (the name before its
// x or y) are numbered 1 and 2 rather than 2 and 3.
bool PairFromOne(const std::string& resName, const std::string& stem, bool methyls) {
    if (methyls && OneOf(stem, {"HD", "HG"})) return true;                  // LEU HD1/HD2, VAL HG1/HG2
    if (OneOf(stem, {"CD", "CG", "CE", "OD", "OE", "NH", "HD2", "HE2", "HH1", "HH2", "H2", "H5"})) return true;
    return OneOf(resName, {"PHE", "TYR"}) && OneOf(stem, {"HD", "HE"});   // aromatic ring protons
}

}  // namespace

int NefAtomLibrary() {
    return LoadAtomLibrary("   > NEF parser: .. opening the atom-name library", "   > NEF parser: .. reading it",
                           "   > NEF parser: .. closing it");
}

std::string LowerPairMarks(const std::string& nefName) {
    std::string name = nefName;
    for (size_t i = 0; i < name.size(); ++i)
        if (IsPairMark(name, i)) name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

std::string ProgramNameOfNef(const std::string& resName, const std::string& nefName) {
    const std::string name = LowerPairMarks(nefName);
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '%') {
            out += '*';
        } else if (IsPairMark(name, i)) {
            const bool fromOne = PairFromOne(Trimmed(resName), name.substr(0, i), i + 1 < name.size());
            out += c == 'x' ? (fromOne ? '1' : '2') : (fromOne ? '2' : '3');
        } else {
            out += c;
        }
    }
    return out;
}

int SequenceOrderOf(int resNum, char chain) {
    if (MODELS.empty()) return 0;
    const ModelRecord& m = MODELS[0];
    const bool anyChain = chain == ' ' || chain == '\0' || chain == '*';
    for (int r : ResiduesNumbered(0, resNum))
        if (anyChain || m.DIH[r].chain[0] == chain) return r;
    return 0;
}

// =============================================================== distances ===

namespace {

void DistanceAlternative(NoeRecord& r, int k) {
    NefDesc& row = r.nef[k];
    row.listId = r.listNumber;
    std::array<RowAtom, 5> atoms;
    RowValues v;
    ReadRow(row, atoms, v);
    AtomDesc& a1 = r.atom1[k];
    AtomDesc& a2 = r.atom2[k];
    Describe(a1, atoms[1], ProgramNameOfNef(atoms[1].resName, atoms[1].atomName));
    Describe(a2, atoms[2], ProgramNameOfNef(atoms[2].resName, atoms[2].atomName));
    a1.nefName = atoms[1].atomName;
    a2.nefName = atoms[2].atomName;

    // An absent bound is no bound 0: no lower limit reads 0, no upper limit
    // the target; an absent target is the mean of the bounds.
    r.weight = v.hasWeight ? v.weight : 1.0f;
    r.uncertainty = v.hasUncertainty ? v.uncertainty : 0.0f;
    r.lower = v.hasLower ? v.lower : 0.0f;
    r.upper = v.hasUpper ? v.upper : (v.hasTarget ? v.target : r.lower);
    r.target = v.hasTarget ? v.target : (r.lower + r.upper) / 2.0f;
    r.upperMinusTarget = r.upper - r.target;
    r.targetMinusLower = r.target - r.lower;

    r.annotation.clear();
    auto note = [&](bool has, const char* label, ColumnKind kind) {
        if (has) r.annotation += label + v.text[static_cast<size_t>(kind)]->substr(0, 4);
    };
    note(v.hasWeight, " wgt: ", ColumnKind::Weight);
    note(v.hasUncertainty, " uncrt: ", ColumnKind::Uncertainty);
    note(v.hasTarget, " tgt: ", ColumnKind::Target);
    note(v.hasUpper, " up: ", ColumnKind::Upper);
    note(v.hasLower, " lo: ", ColumnKind::Lower);
}

}  // namespace

void parseNOE(int first, int /*ifmt*/) {
    for (size_t i = static_cast<size_t>(std::max(first, 1)); i < NOE.size() && NOE[i].present; ++i) {
        NoeRecord& r = NOE[i];
        const int n = std::min({r.nalt, static_cast<int>(r.nef.size()), static_cast<int>(r.atom1.size()),
                                static_cast<int>(r.atom2.size())});
        for (int k = 0; k < n; ++k) DistanceAlternative(r, k);
        if (IsThereAModel()) SetNoeOrden(r);
    }
    if (DEBUG != 0) std::printf(" .. getting out of parserNOE(): ");
}

// =============================================================== dihedrals ===

namespace {

float Wrapped(float angle) {
    if (angle > 180.0f) return angle - 360.0f;
    if (angle < -180.0f) return angle + 360.0f;
    return angle;
}

// The values of one dihedral row: what the row leaves out follows from
// what it gives (a target and half-width from the limits, across 180
// where the interval crosses it; limits from a target and uncertainty).
DihedralValues DihedralOfRow(const RowValues& v) {
    DihedralValues d;
    d.weight = v.hasWeight && v.weight != 0.0f ? v.weight : 1.0f;
    d.target = v.hasTarget ? v.target : kUnsetBound;
    d.uncertainty = v.hasUncertainty ? v.uncertainty : 0.0f;
    d.lower = v.hasLower ? v.lower : kUnsetBound;
    d.upper = v.hasUpper ? v.upper : kUnsetBound;
    if (v.hasLower && v.hasUpper) {
        const DihedralValues limits = DihedralFromLimits(v.lower, v.upper);
        d.lower = limits.lower;
        d.upper = limits.upper;
        if (!v.hasTarget) d.target = limits.target;
        if (!v.hasUncertainty) d.uncertainty = limits.uncertainty;
    } else if (v.hasTarget) {
        if (!v.hasLower) d.lower = Wrapped(v.target - d.uncertainty);
        if (!v.hasUpper) d.upper = Wrapped(v.target + d.uncertainty);
    }
    return d;
}

void DihedralAlternative(AcoRecord& r, int k) {
    NefDesc& row = r.nef[k];
    row.listId = r.listNumber;
    std::array<RowAtom, 5> atoms;
    RowValues v;
    AcoAlternative& alt = r.alt(k + 1);
    int id = alt.number;
    ReadRow(row, atoms, v, &id);
    alt.number = id;
    if (k == 0) r.number = id;

    std::array<std::string, 4> names;
    std::array<int, 4> res;
    for (int g = 0; g < 4; ++g) {
        names[g] = ProgramNameOfNef(atoms[g + 1].resName, atoms[g + 1].atomName);
        res[g] = atoms[g + 1].resNum;
    }
    if (!MarkNeighbourAtoms(names, res))
        std::printf("      NEF scanner: dihedral %d: an atom name too long for its neighbour mark, line %d \n", id,
                    row.lineNumber);
    for (int g = 1; g <= 4; ++g) Describe(r.group(g)[k], atoms[g], names[g - 1]);

    const DihedralValues d = DihedralOfRow(v);
    alt.weight = d.weight;
    alt.target = d.target;
    alt.uncertainty = d.uncertainty;
    alt.lower = d.lower;
    alt.upper = d.upper;
    alt.resNum = atoms[2].resNum;
    alt.resName = atoms[2].resName;
    if (k > 0) return;
    r.weight = d.weight;
    r.target = d.target;
    r.uncertainty = d.uncertainty;
    r.lower = d.lower;
    r.upper = d.upper;
    for (int g = 1; g <= 4; ++g) {
        const AtomDesc& a = r.group(g)[0];
        r.chains[g - 1] = a.chain;
        r.resNums[g - 1] = r.resNumsRead[g - 1] = a.resNum;
        r.resOrders[g - 1] = a.resOrder;
        r.atomNames[g - 1] = a.atomName;
    }
    r.resOrder = r.group(2)[0].resOrder;
}

// The library's name of the angle of alternative k (1-based).
void NameAngle(AcoRecord& r, int k) {
    AcoAlternative& alt = r.alt(k);
    const int dih = NamesToDih(alt.resName.c_str(), r.group(1)[k - 1].atomName.c_str(),
                               r.group(2)[k - 1].atomName.c_str(), r.group(3)[k - 1].atomName.c_str(),
                               r.group(4)[k - 1].atomName.c_str());
    if (dih > 0 && static_cast<size_t>(dih) < DihLib.size()) alt.angleName = DihLib[dih].angleName.c_str();
}

}  // namespace

void parseACO(int first, int /*ifmt*/) {
    for (size_t i = static_cast<size_t>(std::max(first, 1)); i < ACO.size() && ACO[i].present; ++i) {
        AcoRecord& r = ACO[i];
        int n = std::min(r.nalt, static_cast<int>(r.nef.size()));
        for (int g = 1; g <= 4; ++g) n = std::min(n, static_cast<int>(r.group(g).size()));
        for (int k = 0; k < n; ++k) DihedralAlternative(r, k);
        if (IsThereAModel()) {
            SetAcoOrden(r);
            if (r.resOrder > 0 && static_cast<size_t>(r.resOrder) < SeqRes.size() && !SeqRes[r.resOrder].empty())
                for (int k = 1; k <= n; ++k) r.alt(k).resName = SeqRes[r.resOrder].c_str();
        }
        for (int k = 1; k <= n; ++k) NameAngle(r, k);
        r.resName = r.alt(1).resName;
        r.angleName = r.alt(1).angleName;
    }
}

// ==================================================================== RDC ===

namespace {

void FillBlock(NefDesc& block, const RowDesc& row) {
    InitNEF(block);
    const std::vector<std::string>& tags = *row.tags;
    const size_t n = std::min(tags.size(), row.values.size());
    block.assignTags(tags);
    block.tags.resize(n);
    block.values.assign(row.values.begin(), row.values.begin() + static_cast<long>(n));
    block.ntags = static_cast<int>(n);
    block.lineNumber = row.line;
    block.listId = row.list;
    block.asRead = 1;
}

// A TagBlock view of a held row, to read its columns as a record's.
TagBlock RowBlock(const RowDesc& row) {
    TagBlock b;
    b.assignTags(*row.tags);
    b.values = row.values;
    b.ntags = static_cast<int>(std::min(b.tags.size(), b.values.size()));
    return b;
}

std::string AmideProton(const std::string& name) { return name == "HN" ? "H" : name; }

}  // namespace

void parseRDC(const std::vector<RowDesc>& rows, int ifmt) {
    const int before = sanicount;
    int medium = Nmedia;
    for (const RowDesc& row : rows) {
        std::array<RowAtom, 5> atoms;
        RowValues v;
        ReadRow(RowBlock(row), atoms, v);
        medium = row.medium;
        const std::string name1 = AmideProton(ProgramNameOfNef(atoms[1].resName, atoms[1].atomName));
        const std::string name2 = AmideProton(ProgramNameOfNef(atoms[2].resName, atoms[2].atomName));
        if (name1 == name2 && atoms[1].resNum == atoms[2].resNum) {
            std::printf("  ** Warning RDC, _IGNORING_ same atom  constraint,");
            std::printf(" for '%s' '%s' %3d   '%s' '%s' %3d %.2f %.2f around line %5d \n", name1.c_str(),
                        atoms[1].resName.c_str(), atoms[1].resNum, name2.c_str(), atoms[2].resName.c_str(),
                        atoms[2].resNum, v.target, v.uncertainty, row.line);
            continue;
        }
        std::vector<AtomDesc> side1(1), side2(1);
        InitDesc(side1[0]);
        InitDesc(side2[0]);
        Describe(side1[0], atoms[1], name1);
        Describe(side2[0], atoms[2], name2);
        RdcRecord& r = AppendRdcRestraint(std::move(side1), std::move(side2), sanicount + 1, row.medium,
                                          v.hasTarget ? v.target : 0.0f, v.hasUncertainty ? v.uncertainty : 0.0f);
        r.weight = v.hasWeight && v.weight != 0.0f ? v.weight : 1.0f;
        r.listNumber = row.list;
        r.listName = row.framename;
        r.category = row.framecode;
        r.origin = row.origin;
        r.potentialType = row.potentialType;
        FillBlock(r.nef[0], row);
        if (DEBUG == -1)
            std::printf(" Parse RDC (): %5d Cons is -> %3d %3s  %5s %3d %3s  %5s %7.3f %7.3f %5.2f %d\n", r.number,
                        r.atom1[0].resNum, r.atom1[0].resName.c_str(), r.atom1[0].atomName.c_str(), r.atom2[0].resNum,
                        r.atom2[0].resName.c_str(), r.atom2[0].atomName.c_str(), r.value, r.error, r.weight, r.medium);
        ResolveInModel1(r);
        SetRdcOrden(r);
        if (!RdcMatchSequence(r))
            std::printf("    *warn* RDC  %3d %-3s %-4s -- %3d %-3s %-4s  *not* matched in seq. \n", r.atom1[0].resNum,
                        r.atom1[0].resName.c_str(), r.atom1[0].atomName.c_str(), r.atom2[0].resNum,
                        r.atom2[0].resName.c_str(), r.atom2[0].atomName.c_str());
    }
    SaniTrue = sanicount > 0 ? 1 : 0;
    const int libCount = NefAtomLibrary();
    for (int i = before + 1; i <= sanicount; ++i) AssignRdcLibraryNames(RDC[i], libCount, ifmt, "NMR");
    std::printf("    %7d RDCs read for alignment media %2d \n", sanicount, medium);
}

// ================================================================= shifts ===

namespace {

// The NMR-STAR tag of the column slot a NEF shift column fills.
struct ShiftColumn {
    const char* tag;
    const char* starTag;
};

const ShiftColumn kShiftColumns[] = {
    {"_Atom_chem_shift.ID", "_Atom_chem_shift.ID"},
    {"_Atom_shift_assign_ID", "_Atom_chem_shift.ID"},
    {"_nef_chemical_shift.restraint_id", "_Atom_chem_shift.ID"},
    {"_nef_chemical_shift.value", "_Atom_chem_shift.Val"},
    {"_nef_chemical_shift.value_uncertainty", "_Atom_chem_shift.Val_err"},
    {"_nef_chemical_shift.chain_code", ""},
    {"_nef_chemical_shift.residue_name", "_Atom_chem_shift.Comp_ID"},
    {"_nef_chemical_shift.sequence_code", "_Atom_chem_shift.Seq_ID"},
    {"_nef_chemical_shift.atom_name", "_Atom_chem_shift.Atom_ID"},
    {"_Atom_chem_shift.Ambiguity_code", "_Atom_chem_shift.Ambiguity_code"},
    {"_Chem_shift_ambiguity_code", "_Atom_chem_shift.Ambiguity_code"},
    {"_Atom_chem_shift.Atom_isotope_number", "_Atom_chem_shift.Atom_isotope_number"},
    {"_Chem_shift_istope_number", "_Atom_chem_shift.Atom_isotope_number"},
    {"_nef_chemical_shift.element", "_Atom_chem_shift.Atom_type"},
    {"_nef_chemical_shift.isotope_number", "_Atom_chem_shift.Atom_isotope_number"},
};

int ShiftColumnOf(const std::string& tag) {
    for (size_t c = 0; c < std::size(kShiftColumns); ++c)
        if (tag == kShiftColumns[c].tag) return static_cast<int>(c);
    return -1;
}

// The column slots of a loop's shifts, by the NMR-STAR tags they stand for.
std::shared_ptr<const CsColumnTags> SlotsOf(const std::vector<std::string>& tags) {
    auto slots = std::make_shared<CsColumnTags>();
    for (const std::string& tag : tags) {
        const int c = ShiftColumnOf(tag);
        slots->block[0].push_back(c >= 0 ? kShiftColumns[c].starTag : "");
    }
    return slots;
}

// The isotope of the usual NMR nuclei of an element.
int IsotopeOfElement(char element) {
    switch (std::toupper(static_cast<unsigned char>(element))) {
        case 'H': return 1;
        case 'C': return 13;
        case 'N': return 15;
        case 'P': return 31;
        default: return 0;
    }
}

void ReadShiftColumn(CSRecord& s, int column, const std::string& value) {
    int n = 0;
    float x = 0;
    switch (column) {
        case 0:
        case 1:
        case 2:
            if (IntegerOf(value, n)) s.shiftNumber = n;
            break;
        case 3:
            if (NumberOf(value, x)) s.value = x;
            break;
        case 4: s.error = NumberOf(value, x) ? x : -0.001f; break;
        case 5:
            if (!IsNull(value)) s.chain = value.substr(0, 1);
            break;
        case 6: s.resName = value; break;
        case 7:
            if (IntegerOf(value, n)) s.resNum = s.resNumRead = n;
            break;
        case 8:
            s.atomName = LowerPairMarks(value);
            s.authAtomName = s.atomName;
            s.nefAtomName = s.atomName;
            s.nefNameSettled = 1;
            break;
        case 9:
        case 10:
            if (IntegerOf(value, n)) s.ambiguityCode = static_cast<int16_t>(n);
            s.ambiguityText = value.substr(0, 2);
            break;
        case 11:
        case 12:
        case 14:
            if (IntegerOf(value, n)) s.isotope = n;
            break;
        case 13:
            if (!IsNull(value)) s.atomType = value.substr(0, 1);
            break;
        default: break;
    }
}

}  // namespace

void parseCSH(const std::vector<RowDesc>& rows, int /*ifmt*/) {
    int serial = 1, entity = 1;
    std::shared_ptr<const std::vector<std::string>> slotsFor;
    std::shared_ptr<const CsColumnTags> slots;
    char previousChain = '\0';
    for (const RowDesc& row : rows) {
        if (row.tags != slotsFor) {
            slotsFor = row.tags;
            slots = SlotsOf(*row.tags);
        }
        CSRecord& s = AppendShiftRecord();
        s.listName = row.framename;
        s.category = row.framecode;
        s.listNumber = row.list;
        s.columnTags = slots;
        FillBlock(s.nef[0], row);
        const std::vector<std::string>& tags = *row.tags;
        for (size_t i = 0; i < tags.size() && i < row.values.size(); ++i) {
            const std::string& value = row.values[i];
            // "?" and "|" mark values a list does not give.
            if (value.find_first_of("@?|") != std::string::npos) continue;
            const int column = ShiftColumnOf(tags[i]);
            if (column >= 0) ReadShiftColumn(s, column, value);
        }
        if (s.authResNum == -1111) s.authResNum = s.resNum;
        if (s.shiftNumber == -1111) s.shiftNumber = serial;
        ++serial;
        if (previousChain != '\0' && s.chain[0] != previousChain) ++entity;
        previousChain = s.chain[0];
        s.entityNumber = entity;
        for (char* c = s.resName.data(); *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        if (s.atomType.empty() && !s.atomName.empty()) s.atomType = s.atomName.str().substr(0, 1);
        if (s.isotope == 0) s.isotope = IsotopeOfElement(s.atomType[0]);
    }
    std::printf("    %7d Chemical shifts read \n", cshiftcount);
}

}  // namespace quillon
