#include "star/nef_rows.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "model/atom_index.h"
#include "model/chain_codes.h"
#include "model/libnames.h"
#include "model/library.h"
#include "model/nomenclature.h"
#include "model/residues.h"
#include "model/naming_rules.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/nef_blocks.h"
#include "restraints/nef_shift_rows.h"
#include "restraints/restraint_builder.h"
#include "restraints/shift_chains.h"
#include "star/row_fields.h"

namespace quillon {

using namespace rows;

namespace {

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

Column Classify(const std::string& tag) {
    const std::string item = LowerItem(tag);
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
        {"chain_code_", ColumnKind::Chain},       {"sequence_code_", ColumnKind::Sequence},
        {"residue_name_", ColumnKind::Residue},   {"atom_name_", ColumnKind::Atom},
        {"assembly_atom_id_", ColumnKind::Chain}, {"seq_id_", ColumnKind::Sequence},
        {"comp_id_", ColumnKind::Residue},        {"atom_id_", ColumnKind::Atom},
    };
    for (const auto& p : kPerAtom)
        if (int k = AtomOfItem(item, p.first)) return {p.second, k};
    return {};
}

// ------------------------------------------------------- atoms of a row ---

}  // namespace

namespace {

// NefChainOf, inline where every atom of every row asks it.
inline char chainOfNefCode(std::string_view code) {
    if (code.empty()) return ' ';
    // The common code of one character.
    if (code.size() == 1) return code[0] == '#' || code[0] == '@' ? code[0] : ChainOfCode(code);
    if (Contains(code, "AXI") || code.find_first_of("#@") != std::string_view::npos) return code[0];
    return ChainOfCode(code);
}

}  // namespace

char NefChainOf(std::string_view code) { return chainOfNefCode(code); }

namespace {

// Reads the atom and value columns of one row, its values in order. Atom
// names are taken as the file writes them.
void ReadRow(const TagBlock& row, std::array<RowAtom, 5>& atoms, RowValues& v, int* restraintId = nullptr) {
    const std::vector<Column>& columns = ColumnsOfList(row, Classify);
    size_t at = 0;
    for (const Column& c : columns) {
        const std::string_view value = row.nextValue(at);
        if (c.kind == ColumnKind::Other || !Usable(value)) continue;
        RowAtom& a = atoms[c.atom];
        switch (c.kind) {
            case ColumnKind::RestraintId:
                if (restraintId) IntegerOfUsable(value, *restraintId);
                break;
            case ColumnKind::Chain: a.setChain(chainOfNefCode(value)); break;
            case ColumnKind::Sequence:
                a.hasResidue = IntegerOfUsable(value, a.resNum);
                // Most codes are numbers alone: an insertion code ends in a letter.
                a.insertion = std::isdigit(static_cast<unsigned char>(value.back()))
                                  ? ' '
                                  : InsertionCodeIn(InsertionCodeOf(value));
                break;
            case ColumnKind::Residue: a.resName = value; break;
            case ColumnKind::Atom: a.atomName = value; break;
            case ColumnKind::Weight: v.take(ValueKind::Weight, value); break;
            case ColumnKind::Target: v.take(ValueKind::Target, value); break;
            case ColumnKind::Uncertainty: v.take(ValueKind::Uncertainty, value); break;
            case ColumnKind::Lower: v.take(ValueKind::Lower, value); break;
            case ColumnKind::Upper: v.take(ValueKind::Upper, value); break;
            case ColumnKind::Other: break;
        }
    }
}

// --------------------------------------------------------- NEF atom names ---

// The names are views made where the literals stand: a comparison is a
// length test and a memcmp, with no strlen per atom.
bool OneOf(std::string_view s, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (s == n) return true;
    return false;
}

// Whether the two members of the pair named by `stem` (the name before its
// x or y) are numbered 1 and 2 rather than 2 and 3.
bool PairFromOne(std::string_view resName, std::string_view stem, bool methyls) {
    if (methyls && OneOf(stem, {"HD", "HG"})) return true;  // LEU HD1/HD2, VAL HG1/HG2
    if (OneOf(stem, {"CD", "CG", "CE", "OD", "OE", "NH", "HD2", "HE2", "HH1", "HH2", "H2", "H5"})) return true;
    return OneOf(resName, {"PHE", "TYR"}) && OneOf(stem, {"HD", "HE"});  // aromatic ring protons
}

}  // namespace

int NefAtomLibrary() {
    return LoadAtomLibrary("   > NEF parser: .. opening the atom-name library", "   > NEF parser: .. reading it",
                           "   > NEF parser: .. closing it");
}

namespace {

// The digit of the pair member a NEF pair mark (name[i], x or y) stands
// for. A stem that holds an earlier pair mark holds the '%' after it too
// and names no pair PairFromOne knows, so stems are compared as the file
// writes them, marks not lowered.
char PairMemberOfNef(std::string_view resName, std::string_view nefName, size_t i) {
    const char c = nefName[i];
    const bool fromOne = PairFromOne(TrimmedView(resName), nefName.substr(0, i), i + 1 < nefName.size());
    return c == 'x' || c == 'X' ? (fromOne ? '1' : '2') : (fromOne ? '2' : '3');
}

// Character i of the program's name of a NEF atom name: the NEF name's own
// but for '%' and the pair marks. Small, as it is asked for every character
// of every atom of a restraint list.
char ProgramCharOfNef(std::string_view resName, std::string_view nefName, size_t i) {
    const char c = nefName[i];
    if (c == '%') return '*';
    return IsPairMark(nefName, i) ? PairMemberOfNef(resName, nefName, i) : c;
}

// The primed name of a nucleotide's sugar proton that a NEF pair name
// (H5x, H2y) stands for; empty for any other name or residue. The name is
// tested first: few names are such pairs.
std::string_view SugarProtonOfRow(std::string_view resName, std::string_view nefName) {
    const std::string_view sugar = SugarProtonOfNef(nefName);
    return !sugar.empty() && IsNucleicName(resName) ? sugar : std::string_view();
}

// The program's name of a NEF atom name as an atom description holds it:
// its first characters, as many as the field keeps, in `out`.
std::string_view ProgramAtomNameOfNef(std::string_view resName, std::string_view nefName,
                                      std::array<char, AtomName::capacity()>& out) {
    const std::string_view sugar = SugarProtonOfRow(resName, nefName);
    const std::string_view from = sugar.empty() ? nefName : sugar;
    const size_t n = std::min(from.size(), out.size());
    for (size_t i = 0; i < n; ++i) out[i] = sugar.empty() ? ProgramCharOfNef(resName, nefName, i) : sugar[i];
    return std::string_view(out.data(), n);
}

}  // namespace

std::string ProgramNameOfNef(std::string_view resName, std::string_view nefName) {
    const std::string_view sugar = SugarProtonOfRow(resName, nefName);
    if (!sugar.empty()) return std::string(sugar);
    std::string out(nefName);
    for (size_t i = 0; i < nefName.size(); ++i) out[i] = ProgramCharOfNef(resName, nefName, i);
    return out;
}

std::vector<std::string> IupacNamesOfNef(std::string_view resName, std::string_view nefName) {
    const std::string name = ProgramNameOfNef(resName, nefName);
    const size_t wildcard = name.find('*');
    if (wildcard == std::string::npos || wildcard + 1 != name.size()) return {name};
    const std::string_view stem = std::string_view(name).substr(0, wildcard);
    std::vector<std::string> atoms;
    for (const std::string& atom : IupacAtomsOfResidue(TrimmedView(resName)))
        if (DigitsAfter(atom, stem)) atoms.push_back(atom);
    if (atoms.empty()) atoms.push_back(name);
    return atoms;
}

int SequenceOrderOf(int resNum, char chain, char insertion) {
    if (MODELS.empty()) return 0;
    const ModelRecord& m = MODELS[0];
    const bool anyChain = chain == ' ' || chain == '\0' || chain == '*';
    for (int r : ResiduesNumbered(0, resNum))
        if ((anyChain || m.DIH[r].chain[0] == chain) && m.DIH[r].insertion == insertion) return r;
    return 0;
}

void PlaceShiftsInSequence(int first) {
    for (int i = first; i < cshiftcount; ++i) {
        CSRecord& s = CS[i];
        const int order = s.resNum != -1111 ? SequenceOrderOf(s.resNum, s.chain[0], s.insertion) : 0;
        if (order > 0) s.resOrder = order;
    }
}

// =============================================================== distances ===

namespace {

// The row's group names as every form's rows name groups (H5'% of a
// nucleotide is H5'*, LEU HD1* is HD1%), in the row itself and in the
// atoms' NEF names: a NEF file and its NMR-STAR twin give the same rows.
void SettleGroupNames(NefDesc& row, const std::array<RowAtom, 5>& atoms, AtomDesc& a1, AtomDesc& a2) {
    std::array<std::string, 3> names;
    std::array<bool, 3> renamed{};
    for (int k = 1; k <= 2; ++k) {
        AtomDesc& d = k == 1 ? a1 : a2;
        const std::string_view given = atoms[k].atomName;
        // Most names hold no wildcard and stand as they are.
        if (!HoldsNefWildcard(given)) {
            d.nefName.assign(given.data(), given.size());
            continue;
        }
        names[k] = NefWildcardName(atoms[k].resName, given);
        d.nefName = names[k];
        renamed[k] = names[k] != given;
    }
    if (!renamed[1] && !renamed[2]) return;
    // The atoms' names are views of the row: set after they are read.
    const std::vector<Column>& columns = ColumnsOfList(row, Classify);
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].kind == ColumnKind::Atom && (columns[i].atom == 1 || columns[i].atom == 2) &&
            renamed[columns[i].atom])
            row.setValue(static_cast<int>(i), names[columns[i].atom]);
}

void DistanceAlternative(NoeRecord& r, int k) {
    NefDesc& row = r.nef[k];
    row.listId = r.listNumber;
    std::array<RowAtom, 5> atoms;
    RowValues v;
    ReadRow(row, atoms, v);
    AtomDesc& a1 = r.atom1[k];
    AtomDesc& a2 = r.atom2[k];
    std::array<char, AtomName::capacity()> name;
    Describe(a1, atoms[1], ProgramAtomNameOfNef(atoms[1].resName, atoms[1].atomName, name));
    Describe(a2, atoms[2], ProgramAtomNameOfNef(atoms[2].resName, atoms[2].atomName, name));
    a1.wildcards = WildcardsOfNef(atoms[1].atomName);
    a2.wildcards = WildcardsOfNef(atoms[2].atomName);
    TakeDistanceValues(r, v);
    NoteDistanceValues(r.annotation, v, {" wgt: ", " uncrt: ", " tgt: ", " up: ", " lo: "}, 4);
    SettleGroupNames(row, atoms, a1, a2);
}

}  // namespace

WildcardRule WildcardsOfNef(std::string_view nefName) {
    return nefName.find('*') != std::string_view::npos && nefName.find('%') == std::string_view::npos
               ? WildcardRule::Xplor
               : WildcardRule::Library;
}

void parseNOE(int first, int /*ifmt*/) { InterpretDistances(first, &NoeRecord::nef, DistanceAlternative); }

// =============================================================== dihedrals ===

namespace {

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
    std::array<ResidueKey, 4> res;
    for (int g = 0; g < 4; ++g) {
        names[g] = ProgramNameOfNef(atoms[g + 1].resName, atoms[g + 1].atomName);
        res[g] = ResidueKeyOf(atoms[g + 1]);
    }
    if (!MarkNeighbourAtoms(names, res))
        std::printf("      NEF scanner: dihedral %d: an atom name too long for its neighbour mark, line %d \n", id,
                    row.lineNumber);
    for (int g = 1; g <= 4; ++g) Describe(r.group(g)[k], atoms[g], names[g - 1]);

    TakeDihedralValues(r, k, DihedralOfRow(v), atoms);
}

}  // namespace

void parseACO(int first, int /*ifmt*/) { InterpretDihedrals(first, &AcoRecord::nef, DihedralAlternative); }

// ==================================================================== RDC ===

void parseRDC(const std::vector<RowDesc>& rows, int ifmt) {
    const int before = sanicount;
    int medium = Nmedia;
    int place = 0;
    for (const RowDesc& row : rows) {
        std::array<RowAtom, 5> atoms;
        RowValues v;
        const TagBlock block = RowBlock(row);  // the atoms' names are views of it
        int id = ++place;
        ReadRow(block, atoms, v, &id);
        medium = row.medium;
        const std::string name1 = AmideProton(ProgramNameOfNef(atoms[1].resName, atoms[1].atomName));
        const std::string name2 = AmideProton(ProgramNameOfNef(atoms[2].resName, atoms[2].atomName));
        RdcRecord* made = AppendRowRdc(row, atoms, name1, name2, v, id);
        if (!made) continue;
        RdcRecord& r = *made;
        FillBlock(r.nef[0], row);
        if (!RdcMatchSequence(r))
            std::printf("    *warn* RDC  %3d %-3s %-4s -- %3d %-3s %-4s  *not* matched in seq. \n", r.atom1[0].resNum,
                        r.atom1[0].resName.c_str(), r.atom1[0].atomName.c_str(), r.atom2[0].resNum,
                        r.atom2[0].resName.c_str(), r.atom2[0].atomName.c_str());
    }
    SaniTrue = sanicount > 0 ? 1 : 0;
    const int libCount = NefAtomLibrary();
    for (int i = before + 1; i <= sanicount; ++i) AssignRdcLibraryNames(RDC[i], libCount, ifmt, "NMR");
    std::printf("    %7d RDCs read for alignment media %2d \n", sanicount - before, medium);
}

// ================================================================= shifts ===

namespace {

// The NEF shift columns the reader takes, in the order ReadShiftColumn
// numbers them.
const char* const kShiftColumns[] = {
    "_Atom_chem_shift.ID",
    "_Atom_shift_assign_ID",
    "_nef_chemical_shift.restraint_id",
    "_nef_chemical_shift.value",
    "_nef_chemical_shift.value_uncertainty",
    "_nef_chemical_shift.chain_code",
    "_nef_chemical_shift.residue_name",
    "_nef_chemical_shift.sequence_code",
    "_nef_chemical_shift.atom_name",
    "_Atom_chem_shift.Ambiguity_code",
    "_Chem_shift_ambiguity_code",
    "_Atom_chem_shift.Atom_isotope_number",
    "_Chem_shift_istope_number",
    "_nef_chemical_shift.element",
    "_nef_chemical_shift.isotope_number",
};

int ShiftColumnOf(const std::string& tag) {
    for (size_t c = 0; c < std::size(kShiftColumns); ++c)
        if (tag == kShiftColumns[c]) return static_cast<int>(c);
    return -1;
}

// The NMR-STAR 3 columns a NEF shift is written under, those of a deposited
// list that a NEF row gives (its chain as the entity assembly, the ambiguity
// code its name means, the element and isotope of its atom).
std::shared_ptr<const CsColumnTags> NefShiftSlots() {
    static const std::shared_ptr<const CsColumnTags> slots = [] {
        auto tags = std::make_shared<CsColumnTags>();
        for (const char* item :
             {"ID", "Entity_assembly_ID", "Entity_ID", "Comp_index_ID", "Seq_ID", "Comp_ID", "Atom_ID", "Auth_atom_ID",
              "Atom_type", "Atom_isotope_number", "Val", "Val_err", "Ambiguity_code", "Assigned_chem_shift_list_ID"})
            tags->block[0].push_back(std::string("_Atom_chem_shift.") + item);
        tags->nefNames = true;
        return tags;
    }();
    return slots;
}

// The shift column of each column of a loop (-1: none), learnt once for
// all its rows.
std::vector<int> ColumnsOfShiftLoop(const std::vector<std::string>& tags) {
    std::vector<int> columns;
    for (const std::string& tag : tags) columns.push_back(ShiftColumnOf(tag));
    return columns;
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
        case 4: s.error = NumberOf(value, x) ? x : kNoShiftError; break;
        case 5:
            if (!IsNull(value)) s.chain = std::string(1, NefChainOf(value));
            break;
        case 6: s.resName = value; break;
        case 7: {
            // A code that is no residue number (with its insertion code:
            // 24, 24B) names no residue of the sequence: CcpNmr's 28-1 (27's
            // carbons seen from 28's spin system) or 108? keep their code,
            // which the row holds, and no number.
            char insertion = ' ';
            if (ResidueNumberIn(value, n, insertion)) {
                s.resNum = s.resNumRead = n;
                s.insertion = insertion;
            }
            break;
        }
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

// NEF tells an assignment by the name itself: a shift named HD21 or HB2 is
// stereospecifically assigned, one named HD2x or HBy is one of a pair not
// told apart. Rows without an ambiguity column take the NMR-STAR code the
// name means (1 assigned, 2 a pair not told apart), so that restraints named
// from these shifts and the shifts' own names, when built again, keep the
// assignment the file gives.
void AmbiguityOfNefName(CSRecord& s) {
    if (s.ambiguityCode != 0) return;
    const std::string name = s.atomName.str();
    bool pair = false;
    for (size_t i = 0; i < name.size(); ++i) pair = pair || IsPairMark(name, i);
    s.ambiguityCode = pair ? 2 : 1;
    s.ambiguityText = std::to_string(s.ambiguityCode);
}

}  // namespace

void parseCSH(const std::vector<RowDesc>& rows, int /*ifmt*/, const std::string& file) {
    const int first = cshiftcount;
    int serial = HighestShiftNumberHeld() + 1, entity = 1;
    HeldLoopColumns<std::vector<int>> columns;
    MakeRoomForRecords(CS, cshiftcount, rows.size());
    char previousChain = '\0';
    for (const RowDesc& row : rows) {
        const std::vector<int>& loop = columns.of(row, ColumnsOfShiftLoop);
        CSRecord& s = AppendRowShift(row, NefShiftSlots(), &CSRecord::nef);
        const size_t n = std::min(loop.size(), row.values.size());
        for (size_t i = 0; i < n; ++i) {
            const int column = loop[i];
            const std::string& value = row.values[i];
            // "?" and "|" mark values a list does not give.
            if (column < 0 || value.find_first_of("@?|") != std::string::npos) continue;
            ReadShiftColumn(s, column, value);
        }
        AmbiguityOfNefName(s);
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
    // Counted before shifts of atoms held already replace those.
    const int read = cshiftcount - first;
    PlaceShiftsInSequence(first);
    const ShiftResidues residues = LeaveOutShiftsOfOtherResidues(first);
    ReplaceRepeatedShifts(first, file);
    std::printf("    %7d Chemical shifts read \n", read);
    ReportShiftResidues(residues, "    ", "kept");
    SayHeldInAll("      ", read, cshiftcount, "chemical shifts");
}

}  // namespace quillon
