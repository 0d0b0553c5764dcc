#include "star/nmrstar_rows.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "model/chain_codes.h"
#include "model/libnames.h"
#include "model/residues.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/nef_blocks.h"
#include "restraints/nef_shift_rows.h"
#include "restraints/restraint_builder.h"
#include "restraints/shift_ambiguity.h"
#include "restraints/shift_chains.h"
#include "restraints/shift_reader.h"
#include "restraints/star_names.h"
#include "star/nef_rows.h"

namespace quillon {

using namespace rows;

namespace {

// ------------------------------------------------------------- columns ---

enum class StarKind { Other, Id, Chain, EntityChain, Sequence, Residue, Atom, Value };

// Which source of an atom field a column is: the author columns are
// preferred (0), then the PDB_* and NEF-named ones (1), then the entity
// columns (2).
struct StarColumn {
    StarKind kind = StarKind::Other;
    int atom = 0;  // 1..4 for the atom columns
    int rank = 0;
    bool convert = false;  // an atom name to convert from NEF and CYANA names
    ValueKind value = ValueKind::Count;
};

StarColumn ClassifyStar(const std::string& tag) {
    const std::string item = LowerItem(tag);
    if (item == "id") return {StarKind::Id, 0, 0, false, ValueKind::Count};
    static const std::pair<const char*, ValueKind> kValues[] = {
        {"weight", ValueKind::Weight},
        {"target_val", ValueKind::Target},
        {"target_value", ValueKind::Target},
        {"distance_val", ValueKind::Target},
        {"angle_target_val", ValueKind::Target},
        {"rdc_val", ValueKind::Target},
        {"val", ValueKind::Target},
        {"target_val_uncertainty", ValueKind::Uncertainty},
        {"target_value_uncertainty", ValueKind::Uncertainty},
        {"angle_target_val_err", ValueKind::Uncertainty},
        {"rdc_val_err", ValueKind::Uncertainty},
        {"val_err", ValueKind::Uncertainty},
        {"distance_lower_bound_val", ValueKind::Lower},
        {"angle_lower_bound_val", ValueKind::Lower},
        {"rdc_lower_bound", ValueKind::Lower},
        {"lower_limit", ValueKind::Lower},
        {"val_min", ValueKind::Lower},
        {"distance_upper_bound_val", ValueKind::Upper},
        {"angle_upper_bound_val", ValueKind::Upper},
        {"rdc_upper_bound", ValueKind::Upper},
        {"upper_limit", ValueKind::Upper},
        {"val_max", ValueKind::Upper},
    };
    for (const auto& v : kValues)
        if (item == v.first) return {StarKind::Value, 0, 0, false, v.second};
    struct PerAtom {
        const char* prefix;
        StarKind kind;
        int rank;
        bool convert;
    };
    static const PerAtom kPerAtom[] = {
        {"auth_asym_id_", StarKind::Chain, 0, false},
        {"pdb_strand_id_", StarKind::Chain, 1, false},
        {"chain_code_", StarKind::Chain, 1, false},
        {"entity_assembly_id_", StarKind::EntityChain, 2, false},
        {"auth_seq_id_", StarKind::Sequence, 0, false},
        {"pdb_residue_no_", StarKind::Sequence, 1, false},
        {"sequence_code_", StarKind::Sequence, 1, false},
        {"comp_index_id_", StarKind::Sequence, 2, false},
        {"seq_id_", StarKind::Sequence, 2, false},
        {"auth_comp_id_", StarKind::Residue, 0, false},
        {"pdb_residue_name_", StarKind::Residue, 1, false},
        {"residue_name_", StarKind::Residue, 1, false},
        {"comp_id_", StarKind::Residue, 2, false},
        {"auth_atom_id_", StarKind::Atom, 0, true},
        {"pdb_atom_name_", StarKind::Atom, 1, true},
        {"atom_name_", StarKind::Atom, 1, true},
        {"atom_id_", StarKind::Atom, 2, false},
    };
    for (const PerAtom& p : kPerAtom)
        if (int k = AtomOfItem(item, p.prefix)) return {p.kind, k, p.rank, p.convert, ValueKind::Count};
    return {};
}

// The atoms of a row as its best columns name them.
struct StarAtoms {
    std::array<RowAtom, 5> atoms;
    // Rank of the column each field came from (3: none yet), and whether
    // the atom name is to be converted.
    std::array<std::array<int, 4>, 5> rank;
    std::array<bool, 5> convert{};
    StarAtoms() {
        for (auto& r : rank) r.fill(3);
    }
};

// A chain given as a number (PDB_strand_ID "1", Entity_assembly_ID) is
// the letter of that number; a code is the chain it is held as.
char ChainLetter(std::string_view value, bool byNumber) {
    if (byNumber ||
        std::all_of(value.begin(), value.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return ChainOfEntity(value);
    return ChainOfCode(value);
}

// The atom field a column kind fills: chain, residue number, residue name,
// atom name.
size_t FieldOf(StarKind kind) {
    switch (kind) {
        case StarKind::Sequence: return 1;
        case StarKind::Residue: return 2;
        case StarKind::Atom: return 3;
        default: return 0;
    }
}

// Reads one row; `id` takes the ID column when given.
void ReadStarRow(const TagBlock& row, StarAtoms& a, RowValues& v, int* id = nullptr) {
    const std::vector<StarColumn>& columns = ColumnsOfList(row, ClassifyStar);
    size_t at = 0;
    for (const StarColumn& c : columns) {
        const std::string_view value = row.nextValue(at);
        if (!Usable(value)) continue;
        RowAtom& atom = a.atoms[c.atom];
        const size_t field = FieldOf(c.kind);
        if (c.atom > 0 && a.rank[c.atom][field] <= c.rank) continue;
        switch (c.kind) {
            case StarKind::Id:
                if (id) IntegerOfUsable(value, *id);
                break;
            case StarKind::Chain:
            case StarKind::EntityChain: {
                const char chain = ChainLetter(value, c.kind == StarKind::EntityChain);
                if (chain == ' ') continue;
                atom.setChain(chain);
                break;
            }
            case StarKind::Sequence:
                if (!IntegerOfUsable(value, atom.resNum)) continue;
                atom.hasResidue = true;
                atom.insertion = InsertionCodeIn(InsertionCodeOf(value));
                break;
            case StarKind::Residue: atom.resName = value.substr(0, 4); break;
            case StarKind::Atom:
                atom.atomName = value;
                a.convert[c.atom] = c.convert;
                break;
            case StarKind::Value: v.take(c.value, value); break;
            case StarKind::Other: break;
        }
        if (c.atom > 0) a.rank[c.atom][field] = c.rank;
    }
}

// An author or PDB atom name in the program's convention: NEF x/y pairs
// and "%" or "#" wildcards resolved; every other character kept (the
// primes of a nucleotide's sugar atoms tell C2' from the base's C2).
std::string ConvertedName(std::string_view resName, std::string_view name) {
    std::string plain(name);
    std::replace(plain.begin(), plain.end(), '#', '%');
    return ProgramNameOfNef(resName, plain);
}

std::string NameOfAtom(const StarAtoms& a, int k) {
    const RowAtom& atom = a.atoms[k];
    return a.convert[k] ? ConvertedName(atom.resName, atom.atomName) : std::string(atom.atomName);
}

// ----------------------------------------------------------- distances ---

// An NMR-STAR atom name names the atom it spells (HB2, HD2*, MD1), unless it
// carries a NEF pair mark (HBX, HDx%): never the shift list's guess.
StereoNaming StereoOfStarName(std::string_view name) {
    return NamesEitherOfPair(name) ? StereoNaming::Pair : StereoNaming::Stereospecific;
}

void StarDistanceAlternative(NoeRecord& r, int k) {
    const NefDesc& row = StarBlock(r.star, k);
    StarAtoms a;
    RowValues v;
    ReadStarRow(row, a, v);
    for (int side = 1; side <= 2; ++side) {
        AtomDesc& d = side == 1 ? r.atom1[k] : r.atom2[k];
        Describe(d, a.atoms[side], NameOfAtom(a, side));
        // CYANA pseudo-atoms and old names of author columns into IUPAC names.
        if (a.convert[side]) d.atomName = d.atomName2 = convertnoestar2iupac(d);
        d.stereo = StereoOfStarName(a.atoms[side].atomName);
        d.wildcards = WildcardsOfNef(a.atoms[side].atomName);
    }
    TakeDistanceValues(r, v);
    NoteDistanceValues(r.annotation, v, {" weight: ", " uncertainty: ", " target: ", " upper: ", " lower: "}, 5);
}

// ------------------------------------------------------------ torsions ---

// Marks the atoms of alternative k (0-based) that lie in the residue before
// or after the central ones (C- N CA C, N CA C N+).
void MarkNeighbours(AcoRecord& r, int k) {
    std::array<std::string, 4> names;
    std::array<ResidueKey, 4> res;
    for (int g = 0; g < 4; ++g) {
        names[g] = Trimmed(r.group(g + 1)[k].atomName);
        res[g] = ResidueKeyOf(r.group(g + 1)[k]);
    }
    if (!MarkNeighbourAtoms(names, res)) {
        std::printf("      NMR-STAR scanner: torsion %d: an atom name too long for its neighbour mark, line %d \n",
                    r.number, StarBlock(r.star, k).lineNumber);
        return;
    }
    for (int g = 0; g < 4; ++g) {
        AtomDesc& d = r.group(g + 1)[k];
        d.atomName = d.atomName2 = names[g];
        if (k == 0) r.atomNames[g] = names[g];
    }
}

void StarTorsionAlternative(AcoRecord& r, int k) {
    const NefDesc& row = StarBlock(r.star, k);
    r.nef[k].listId = StarBlock(r.star, k).listId = r.listNumber;
    StarAtoms a;
    RowValues v;
    AcoAlternative& alt = r.alt(k + 1);
    int id = alt.number;
    ReadStarRow(row, a, v, &id);
    alt.number = id;
    if (k == 0) r.number = id;
    for (int g = 1; g <= 4; ++g)
        Describe(r.group(g)[k], a.atoms[g], ConvertedName(a.atoms[g].resName, a.atoms[g].atomName));
    MarkNeighbours(r, k);
    TakeDihedralValues(r, k, DihedralOfRow(v), a.atoms);
}

}  // namespace

void parse_starNOE(int first, int /*ifmt*/) {
    InterpretDistances(first, &NoeRecord::star, StarDistanceAlternative);
    for (size_t i = static_cast<size_t>(std::max(first, 1)); i < NOE.size() && NOE[i].present; ++i)
        MergeRepeatedAlternatives(NOE[i]);
}

void parse_starACO(int first, int /*ifmt*/) {
    first = std::max(first, 1);
    InterpretDihedrals(first, &AcoRecord::star, StarTorsionAlternative);
    // The NEF rows are made from the names without their neighbour marks.
    BuildNEFacorecords(first);
    for (size_t i = static_cast<size_t>(first); i < ACO.size() && ACO[i].present; ++i)
        for (int k = 0; k < ACO[i].nalt && k < static_cast<int>(ACO[i].group(4).size()); ++k) MarkNeighbours(ACO[i], k);
}

// ------------------------------------------------------------------ RDC ---

void parse_starRDC(const std::vector<RowDesc>& rowsHeld, int ifmt) {
    const int before = sanicount;
    int place = 0;
    for (const RowDesc& row : rowsHeld) {
        StarAtoms a;
        RowValues v;
        const TagBlock block = RowBlock(row);  // the atoms' names are views of it
        int id = ++place;
        ReadStarRow(block, a, v, &id);
        const std::string name1 = AmideProton(ConvertedName(a.atoms[1].resName, a.atoms[1].atomName));
        const std::string name2 = AmideProton(ConvertedName(a.atoms[2].resName, a.atoms[2].atomName));
        RdcRecord* made = AppendRowRdc(row, a.atoms, name1, name2, v, id);
        if (!made) continue;
        RdcRecord& r = *made;
        FillBlock(StarBlock(r.star, 0), row);
        if (!RdcMatchSequence(r))
            std::printf("     *** warn *** RDC %4d %-3s %-4s .. %4d %-3s %-4s *not* matched in seq. \n",
                        r.atom1[0].resNum, r.atom1[0].resName.c_str(), r.atom1[0].atomName.c_str(), r.atom2[0].resNum,
                        r.atom2[0].resName.c_str(), r.atom2[0].atomName.c_str());
    }
    SaniTrue = sanicount > 0 ? 1 : 0;
    std::printf("    Format for RDC atom names orig: %d\n", ifmt);
    if (ifmt != NEF_NAMES_XPLOR) std::printf("    Format for RDC atom names changed from '%d' to '6'\n", ifmt);
    const int libCount = NefAtomLibrary();
    for (int i = before + 1; i <= sanicount; ++i) AssignRdcLibraryNames(RDC[i], libCount, NEF_NAMES_XPLOR, "NMR");
    if (sanicount > before) BuildNEFrdcrecords(before + 1);
    std::printf("  %5d RDCs read for alignment media %2d\n", sanicount - before,
                rowsHeld.empty() ? Nmedia : rowsHeld[0].medium);
}

// --------------------------------------------------------------- shifts ---

namespace {

enum class ShiftField {
    Id,
    Value,
    Error,
    EntityAssembly,
    ResName,
    AuthResName,
    SeqNum,
    CompIndex,
    AuthResNum,
    Chain,
    AuthChain,
    Atom,
    AuthAtom,
    AtomType,
    Ambiguity,
    Isotope,
};

// An atom-shift column: its field, and the names of its column in the
// NMR-STAR 3 and 2.1 forms that the shift writers print.
struct ShiftColumn {
    const char* tag;
    ShiftField field;
    const char* star3;
    const char* star21;
};

const ShiftColumn kShiftColumns[] = {
    {"_Atom_chem_shift.ID", ShiftField::Id, "_Atom_chem_shift.ID", "_Atom_shift_assign_ID"},
    {"_Atom_chem_shift.Val", ShiftField::Value, "_Atom_chem_shift.Val", "_Chem_shift_value"},
    {"_Atom_chem_shift.Val_err", ShiftField::Error, "_Atom_chem_shift.Val_err", "_Chem_shift_value_error"},
    {"_Atom_chem_shift.Entity_assembly_ID", ShiftField::EntityAssembly, "_Atom_chem_shift.Entity_assembly_ID", ""},
    {"_Atom_chem_shift.Comp_ID", ShiftField::ResName, "_Atom_chem_shift.Comp_ID", "_Residue_label"},
    {"_Atom_chem_shift.Auth_comp_ID", ShiftField::AuthResName, "_Atom_chem_shift.Auth_comp_ID",
     "_Residue_author_label"},
    {"_Atom_chem_shift.Seq_ID", ShiftField::SeqNum, "_Atom_chem_shift.Seq_ID", "_Residue_seq_code"},
    {"_Atom_chem_shift.Comp_index_ID", ShiftField::CompIndex, "_Atom_chem_shift.Seq_ID", "_Residue_seq_code"},
    {"_Atom_chem_shift.Auth_seq_ID", ShiftField::AuthResNum, "_Atom_chem_shift.Auth_seq_ID",
     "_Residue_author_seq_code"},
    {"_nef_chemical_shift.chain_code", ShiftField::Chain, "", ""},
    {"_Atom_chem_shift.Auth_asym_ID", ShiftField::AuthChain, "_Atom_chem_shift.Auth_asym_ID", ""},
    {"_Atom_chem_shift.Atom_ID", ShiftField::Atom, "_Atom_chem_shift.Atom_ID", "_Atom_name"},
    {"_Atom_chem_shift.Auth_atom_ID", ShiftField::AuthAtom, "_Atom_chem_shift.Auth_atom_ID", ""},
    {"_Atom_chem_shift.Atom_type", ShiftField::AtomType, "_Atom_chem_shift.Atom_type", "_Atom_type"},
    {"_Atom_chem_shift.Ambiguity_code", ShiftField::Ambiguity, "_Atom_chem_shift.Ambiguity_code",
     "_Chem_shift_ambiguity_code"},
    {"_Atom_chem_shift.Atom_isotope_number", ShiftField::Isotope, "_Atom_chem_shift.Atom_isotope_number",
     "_Chem_shift_istope_number"},
};

const ShiftColumn* ShiftColumnOf(const std::string& tag) {
    for (const ShiftColumn& c : kShiftColumns)
        if (tag == c.tag) return &c;
    return nullptr;
}

// What a loop's columns are to its shifts, learnt once for all its rows:
// the shift column of each (none: nullptr) and the column names of the
// loop's shifts in the two NMR-STAR forms.
struct ShiftLoopColumns {
    std::vector<const ShiftColumn*> columns;
    std::shared_ptr<const CsColumnTags> slots;
    int valueColumn = -1;  // the column of the shift's value
};

ShiftLoopColumns ColumnsOfShiftLoop(const std::vector<std::string>& tags) {
    ShiftLoopColumns loop;
    auto slots = std::make_shared<CsColumnTags>();
    for (const std::string& tag : tags) {
        const ShiftColumn* c = ShiftColumnOf(tag);
        if (c && c->field == ShiftField::Value && loop.valueColumn < 0)
            loop.valueColumn = static_cast<int>(loop.columns.size());
        loop.columns.push_back(c);
        slots->block[0].push_back(c ? c->star3 : "");
        slots->block[1].push_back(c ? c->star21 : "");
    }
    loop.slots = std::move(slots);
    return loop;
}

// What a row gives beside the record's own fields: its author chain and
// its residue numbers (-1111: not given).
struct ShiftRowNumbers {
    char authChain = ' ', assemblyChain = ' ';
    int auth = -1111, seq = -1111, compIndex = -1111;
    char authInsertion = ' ';  // of the author's number (24B)
    std::string authAtom;      // the author's name of the atom, where given
};

// A residue number column: "." and "?" leave it unset.
void TakeResidueNumber(const std::string& value, int& number) {
    int n = 0;
    if (IntegerOf(value, n)) number = n;
}

void ReadStarShiftColumn(CSRecord& s, ShiftField field, const std::string& value, ShiftRowNumbers& row) {
    int n = 0;
    float x = 0;
    switch (field) {
        case ShiftField::Id:
            if (IntegerOf(value, n)) s.shiftNumber = n;
            break;
        case ShiftField::Value:
            if (NumberOf(value, x)) s.value = x;
            break;
        case ShiftField::Error: s.error = NumberOf(value, x) ? x : kNoShiftError; break;
        case ShiftField::EntityAssembly:
            s.entityNumber = IntegerOf(value, n) ? n : -1111;
            s.entityAssembly = value.substr(0, 4);
            row.assemblyChain = ChainOfEntity(value);
            if (row.assemblyChain != ' ') s.chain = std::string(1, row.assemblyChain);
            break;
        case ShiftField::ResName: s.resName = value.substr(0, 3); break;
        case ShiftField::AuthResName: s.authResName = value.substr(0, 3); break;
        case ShiftField::SeqNum: TakeResidueNumber(value, row.seq); break;
        case ShiftField::CompIndex: TakeResidueNumber(value, row.compIndex); break;
        case ShiftField::AuthResNum: {
            // An author's code that is no residue number (with its insertion
            // code) names no residue of the sequence (28-1, 108?, SS@12): the
            // row keeps the code and no number.
            char insertion = ' ';
            if (ResidueNumberIn(value, n, insertion)) {
                row.auth = n;
                row.authInsertion = insertion;
            }
            break;
        }
        case ShiftField::Chain:
            if (!IsNull(value)) s.chain = std::string(1, ChainOfCode(value));
            break;
        case ShiftField::AuthChain:
            if (!IsNull(value)) row.authChain = ChainOfCode(value);
            break;
        case ShiftField::Atom:
            s.atomName = LowerPairMarks(std::string(value));
            s.authAtomName = s.atomName;
            break;
        case ShiftField::AuthAtom:
            if (!IsNull(value)) row.authAtom = LowerPairMarks(value);
            break;
        case ShiftField::AtomType:
            if (!IsNull(value)) s.atomType = std::string(1, value[0] == 'Q' ? 'H' : value[0]);
            break;
        case ShiftField::Ambiguity:
            if (IntegerOf(value, n)) s.ambiguityCode = static_cast<int16_t>(n);
            s.ambiguityText = value.substr(0, 2);
            break;
        case ShiftField::Isotope:
            if (IntegerOf(value, n)) s.isotope = n;
            break;
    }
}

// A row naming an atom the list gives no shift for ("." or "?" as its
// value: deposited lists name every atom of the residue) is no shift.
bool GivesNoShift(const ShiftLoopColumns& loop, const RowDesc& row) {
    float value = 0;
    const size_t at = static_cast<size_t>(loop.valueColumn);
    return loop.valueColumn >= 0 && at < row.values.size() && !NumberOf(row.values[at], value);
}

}  // namespace

int parse_starCSH(const std::vector<RowDesc>& rowsHeld, int /*ifmt*/, const std::string& file) {
    const int first = cshiftcount;
    int serial = HighestShiftNumberHeld();
    HeldLoopColumns<ShiftLoopColumns> columns;
    MakeRoomForRecords(CS, cshiftcount, rowsHeld.size());
    int withoutShift = 0;
    std::vector<ShiftRowNames> names;
    for (const RowDesc& row : rowsHeld) {
        const ShiftLoopColumns& loop = columns.of(row, ColumnsOfShiftLoop);
        if (GivesNoShift(loop, row)) {
            ++withoutShift;
            continue;
        }
        CSRecord& s = AppendRowShift(row, loop.slots, &CSRecord::star);
        ShiftRowNumbers numbers;
        const size_t n = std::min(loop.columns.size(), row.values.size());
        for (size_t i = 0; i < n; ++i) {
            const ShiftColumn* c = loop.columns[i];
            const std::string& value = row.values[i];
            // "?" and "|" mark values a list does not give.
            if (!c || value.find_first_of("?|") != std::string::npos) continue;
            ReadStarShiftColumn(s, c->field, value, numbers);
        }
        if (Trimmed(s.chain).empty() && numbers.authChain != ' ') s.chain = std::string(1, numbers.authChain);
        if (!numbers.authAtom.empty()) s.authAtomName = numbers.authAtom;
        names.push_back({numbers.authChain, numbers.assemblyChain, numbers.auth,
                         numbers.seq != -1111 ? numbers.seq : numbers.compIndex, numbers.authInsertion});
        TakeShiftResidueNumbers(s, numbers.auth, numbers.seq, numbers.compIndex, numbers.authInsertion);
        ++serial;
        if (s.shiftNumber == -1111) s.shiftNumber = serial;
        for (char* c = s.resName.data(); *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        if (s.atomType.empty() && !s.atomName.empty()) s.atomType = s.atomName.str().substr(0, 1);
        const int isotope = IsotopeOfElement(s.atomType[0]);
        if (isotope > 0) s.isotope = isotope;
    }
    SettleShiftNaming(first, names);
    PlaceShiftsInSequence(first);
    // Counted before shifts of atoms held already replace those.
    const int read = cshiftcount - first;
    const ShiftResidues residues = LeaveOutShiftsOfOtherResidues(first);
    PlaceShiftsOnChains(first);
    // Marked before they replace shifts held, so that a list read again
    // names its atoms as it did.
    KeepNefNamesOfTwin(first);
    ReplaceRepeatedShifts(first, file);
    CheckAmbiguities();
    BuildNEFshiftrecords(0);
    if (withoutShift > 0)
        std::printf("    %7d rows without a shift value (unassigned atoms) passed over \n", withoutShift);
    ReportShiftResidues(residues, "    ", "kept");
    std::printf("    %5d Chemical shifts read ", read);
    return read;
}

SharedShifts ShareStarShifts(int first, const std::string& file) {
    const int copiesFrom = cshiftcount;
    const SharedShifts shared = ShareShiftsAmongChains(first);
    if (shared.copies == 0) return shared;
    ReplaceRepeatedShifts(copiesFrom, file);
    CheckAmbiguities();
    BuildNEFshiftrecords(0);
    return shared;
}

}  // namespace quillon
