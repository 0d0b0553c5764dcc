#include "star/shift_writer.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/chain_codes.h"
#include "model/naming_rules.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/program_forms.h"
#include "restraints/shift_chains.h"
#include "star/nef_rows.h"
#include "star/nmrstar_rows.h"
#include "star/row_fields.h"
#include "star/star_output.h"
#include "star/star_writer.h"

namespace quillon {

namespace {

const char* const kShiftCategory = "nef_chemical_shift_list";

const char* ShiftValueForm(const std::string&, std::string_view) { return "%-9s "; }

const LoopLayout kShiftLoop{"         %s\n", "         ", ShiftValueForm};

void WriteShiftsNef(std::FILE* out) {
    FrameNameBook book;
    LeftOut leftOut;
    size_t first = 0;
    while (first < CS.size() && CS[first].present) {
        const std::string text = ListFrameText(CS[first], kShiftCategory);
        size_t end = first;
        std::vector<const NefDesc*> rows;
        for (; end < CS.size() && CS[end].present && ListFrameView(CS[end], kShiftCategory) == text; ++end) {
            const CSRecord& s = CS[end];
            if (s.nef.empty() || s.nef[0].ntags == 0)
                leftOut.add("  > WRITER: *WARN* %d shifts without a NEF row left out\n", s);
            else if (s.nef[0].duplicate || !s.nef[0].kept)
                leftOut.add("  > WRITER: *WARN* %d shifts of a repeated NEF row left out\n", s);
            else
                rows.push_back(&s.nef[0]);
        }
        // A frame of no rows would be a loop without tags.
        if (rows.empty()) {
            first = end;
            continue;
        }
        const std::string name = book.Unique(StarFrameName(kShiftCategory, text));
        std::fprintf(out, "save_%s\n", name.c_str());
        std::fprintf(out, "    _%s.sf_category                %s \n", kShiftCategory, kShiftCategory);
        std::fprintf(out, "    _%s.sf_framecode               %s\n", kShiftCategory, name.c_str());
        std::fprintf(out, "\n    loop_\n");
        PrintLoopBody(out, rows, kShiftLoop);
        std::fprintf(out, "    stop_\n");
        std::fprintf(out, "save_\n\n");
        first = end;
    }
    leftOut.report();
    std::fflush(out);
}

// ------------------------------------------------------- plain forms ---

// The code the list gave or the program settled; where there is none, the
// "?" (unknown) or "." the list gave: never a code the list did not claim.
std::string AmbiguityOf(const CSRecord& s) {
    const std::string text = Trimmed(s.ambiguityText);
    if (!text.empty() && text != "." && text != "?") return text;
    if (s.ambiguityCode > 0) return Formatted("%d", s.ambiguityCode);
    return text.empty() ? "?" : text;
}

bool AmbiguityKnown(const CSRecord& s) {
    const std::string code = AmbiguityOf(s);
    return code != "?" && code != ".";
}

// The number each shift is written under: the one it was read with (the
// atom numbers of an XEASY list, which its peak lists point at), unless an
// earlier shift holds it; the others follow the highest number held, so
// that no two rows share one.
std::vector<int> ShiftIds() {
    int next = rows::HighestShiftNumberHeld();
    std::unordered_set<int> taken;
    std::vector<int> ids;
    for (size_t i = 0; i < CS.size() && CS[i].present; ++i) {
        const int own = CS[i].shiftNumber;
        ids.push_back(own != -1111 && taken.insert(own).second ? own : ++next);
    }
    return ids;
}

// One row of a list written: a shift under one of the atom names it stands
// for (a NEF group is a row per atom), and the row's number.
struct ShiftRow {
    const CSRecord* shift;
    std::string atom;
    int id;
};

// How the rows are numbered when a shift gave several: 1, 2 ... in order,
// or each shift's first row as ShiftIds numbers it and the others after
// the highest number (an XEASY list keeps the atom numbers it was read with).
enum class RowNumbers { InOrder, AfterHighest };

// How the reader of a form that names no chain places a row: by its
// residue number alone, in the first chain holding it, or by its number
// and residue name, in the first chain holding a residue of both (the
// plain list, whose rows name their residues: an RNA's 1 G beside its
// protein's 1 GLU).
enum class ChainlessRead { ByNumber, ByNumberAndName };

// What the forms other than NEF write: `names`, the convention the atom
// names of a NEF list are written in (their IUPAC names or a program's);
// `chainless`, for a form that names no chain, the warning the rows of a
// later chain it leaves out are counted under, those its reader (`read`)
// would place in an earlier chain.
struct RowForm {
    Nomenclature names = NOM_IUPAC;
    RowNumbers numbers = RowNumbers::InOrder;
    const char* chainless = nullptr;
    ChainlessRead read = ChainlessRead::ByNumber;
    // The name of a form that names a residue by its number alone, without
    // its insertion code; null for one that writes the code.
    const char* codeless = nullptr;
};

// The forms that name no chain.
const char* const kLeftOut21 = "  > WRITER: *WARN* %d shifts left out: NMR-STAR 2.1 names no chain, and an earlier "
                               "chain holds their residue numbers too\n";
const char* const kLeftOutXeasy = "  > WRITER: *WARN* %d shifts left out: an XEASY list names no chain, and an "
                                  "earlier chain holds their residue numbers too\n";
const char* const kLeftOutTable = "  > WRITER: *WARN* %d shifts left out: the table names no chain, and an earlier "
                                  "chain holds their residue numbers too\n";
const char* const kLeftOutList = "  > WRITER: *WARN* %d shifts left out: the list names no chain, and an earlier "
                                 "chain holds their residues (numbers and names) too\n";
// Those forms name a residue by its number alone: a residue off the
// sequence (NEF's @2, 28-1), which only its codes name, has none.
const char* const kLeftOutUnnumbered = "  > WRITER: *WARN* %d shifts left out: the form names a residue by its number, "
                                       "and theirs has none (named by codes off the sequence: NEF's @2 or 28-1)\n";

// The atom names a shift is written under: a NEF name is the atoms it
// stands for, any other name itself.
std::vector<std::string> NamesOf(const CSRecord& s, Nomenclature nom) {
    if (!s.columnTags || !s.columnTags->nefNames) return {s.atomName.str()};
    std::vector<std::string> names = IupacNamesOfNef(s.resName.c_str(), s.atomName.c_str());
    if (nom != NOM_IUPAC)
        for (std::string& name : names) name = NameOfIupacAtom(s.resName.c_str(), name, nom);
    return names;
}

// Whether a shift comes back on its own chain from a form that names none:
// `placed`, the chain a read of its row over the sequence held gives it;
// without one (or a residue the sequence lacks), the chain of the list
// that first holds its residue (by number, or by number and name as `read`
// places it).
bool ResidueKeepsChain(const CSRecord& s, char placed, ChainlessRead read,
                       std::unordered_map<std::string, char>& chainOfResidue) {
    const char chain = ChainLetter(s.chain[0]);
    if (placed != ' ') return placed == chain;
    std::string residue = std::to_string(s.resNum);
    if (read == ChainlessRead::ByNumberAndName) residue += ' ' + StandardResidueName(Trimmed(s.resName));
    const auto first = chainOfResidue.emplace(std::move(residue), chain);
    return first.second || first.first->second == chain;
}

// The residues with an insertion code that rows of a form naming residues
// by number alone write without it: said, with the first of them.
void sayCodesLeftOut(const std::vector<ShiftRow>& rows, const char* form) {
    std::set<ResidueKey> coded;
    std::string first;
    for (const ShiftRow& row : rows) {
        const CSRecord& s = *row.shift;
        if (InsertionLetter(s.insertion) == ' ' || !coded.insert(s).second || coded.size() > 1) continue;
        first = std::string(1, s.chainLetter() == ' ' ? 'A' : s.chainLetter()) + " " + s.numberText();
    }
    SayResiduesWrittenWithoutCode(static_cast<int>(coded.size()), first, form);
}

std::vector<ShiftRow> RowsOf(const RowForm& form) {
    const std::vector<int> ids = ShiftIds();
    std::vector<ShiftRow> rows;
    std::unordered_map<std::string, char> chainOfResidue;
    const std::vector<char> placed = form.chainless
                                         ? ChainsOfRowsWithoutChain(form.read == ChainlessRead::ByNumberAndName)
                                         : std::vector<char>();
    LeftOut leftOut;
    int next = ids.empty() ? 0 : *std::max_element(ids.begin(), ids.end());
    bool several = false;
    for (size_t i = 0; i < ids.size(); ++i) {
        const CSRecord& s = CS[i];
        if (form.chainless && s.resNum == -1111) {
            leftOut.add(kLeftOutUnnumbered, s);
            continue;
        }
        if (form.chainless && !ResidueKeepsChain(s, placed[i], form.read, chainOfResidue)) {
            leftOut.add(form.chainless, s);
            continue;
        }
        const std::vector<std::string> names = NamesOf(s, form.names);
        several = several || names.size() > 1;
        for (size_t k = 0; k < names.size(); ++k) rows.push_back({&s, names[k], k == 0 ? ids[i] : ++next});
    }
    if (several && form.numbers == RowNumbers::InOrder)
        for (size_t k = 0; k < rows.size(); ++k) rows[k].id = static_cast<int>(k) + 1;
    leftOut.report();
    if (form.codeless) sayCodesLeftOut(rows, form.codeless);
    return rows;
}

void WriteShiftTable(std::FILE* out) {
    std::fprintf(out, "NUM,RES,ATOMNAME,SHIFT");
    ReasonCounts notWritten;
    for (const ShiftRow& row :
         RowsOf({NOM_IUPAC, RowNumbers::InOrder, kLeftOutTable, ChainlessRead::ByNumber, "shift table"})) {
        const CSRecord& s = *row.shift;
        std::fprintf(out, "\n%d,%s,%s,%.4f", s.resNum, ThreeToOne(s.resName.c_str()), row.atom.c_str(), s.value);
        if (s.error >= 0)
            notWritten.add("  > WRITER: *WARN* %d uncertainties not written: the table has no column for them\n");
        if (AmbiguityKnown(s))
            notWritten.add("  > WRITER: *WARN* %d ambiguity codes not written: the table has no column for them\n");
    }
    std::fprintf(out, "\n");
    notWritten.report();
}

// A name the list lacks (an XEASY list names no residues) as "."; a blank
// would shift the later columns of the row read back.
const char* NameOrDot(const char* name) { return Trimmed(name).empty() ? "." : name; }

void WriteShiftList(std::FILE* out) {
    for (const ShiftRow& row :
         RowsOf({NOM_IUPAC, RowNumbers::InOrder, kLeftOutList, ChainlessRead::ByNumberAndName, "shift list"})) {
        const CSRecord& s = *row.shift;
        std::fprintf(out, "\n %5d %5d %-3s %-5s %s  %8.4f", row.id, s.resNum, NameOrDot(s.resName.c_str()),
                     row.atom.c_str(), NameOrDot(s.atomType.c_str()), s.value);
        if (s.error > 0) std::fprintf(out, " %6.3f  %s ", s.error, AmbiguityOf(s).c_str());
        else
            std::fprintf(out, "    ?    %s ", AmbiguityOf(s).c_str());
    }
    std::fprintf(out, "\n");
}

// XEASY .prot: atom number, shift, error, atom (as CYANA names it) and
// residue number; a missing error is 0, and the list has no ambiguity codes.
void WriteShiftsXeasy(std::FILE* out) {
    ReasonCounts changed;
    for (const ShiftRow& row :
         RowsOf({NOM_CYANA, RowNumbers::AfterHighest, kLeftOutXeasy, ChainlessRead::ByNumber, "XEASY"})) {
        const CSRecord& s = *row.shift;
        std::fprintf(out, "%4d %7.3f %5.3f %-5s %3d\n", row.id, s.value, s.error > 0 ? s.error : 0.0f, row.atom.c_str(),
                     s.resNum);
        if (s.error < 0)
            changed.add("  > WRITER: *WARN* %d shifts without an uncertainty written with 0.000: an XEASY list has no "
                        "mark for none\n");
        if (AmbiguityKnown(s))
            changed.add("  > WRITER: *WARN* %d ambiguity codes not written: an XEASY list has no column for them\n");
    }
    changed.report();
}

// ------------------------------------------------------- NMR-STAR forms ---

// The residues of the sequence: model 1's when models are held, else
// those of the sequence read.
std::vector<std::string> SequenceNames() {
    std::vector<std::string> names;
    if (IsThereAModel()) {
        const ModelRecord& m = MODELS[1];
        for (int r = 1; r <= m.nres && r < static_cast<int>(m.DIH.size()); ++r)
            names.push_back(m.DIH[r].resName.c_str());
    } else if (HaveSequence) {
        for (size_t r = 1; r < SeqRes.size() && !SeqRes[r].empty(); ++r) names.push_back(SeqRes[r].c_str());
    }
    return names;
}

// What a shift row prints under one column, by the column's NMR-STAR 3 name
// (after "_Atom_chem_shift."). Unset numbers are written "."; the shift
// identifiers left unset are numbered in the output only.
struct ShiftColumn {
    const char* name;
    const char* tag21;  // the NMR-STAR 2.1 name, "" when there is none
    std::string (*value)(const CSRecord& s, const ShiftRow& row);
};

std::string Number(int n) { return n == -1111 ? Formatted(" %5s ", ".") : Formatted(" %5d ", n); }
std::string Text(const char* form, const std::string& text) {
    return Formatted(form, StarValue(Trimmed(text)).c_str());
}

// The NEF row's text under a tag of the shift list's rows; empty for none.
std::string NefText(const CSRecord& s, const char* tag) {
    return s.nef.empty() ? std::string() : Trimmed(s.nef[0].valueOf(std::string("_nef_chemical_shift.") + tag));
}

// Whether the shift's residue lies off the sequence, named by NEF codes
// alone (@2, SS@12): it has no number, but a sequence code.
bool OffTheSequence(const CSRecord& s) { return s.authResNum == -1111 && !NefText(s, "sequence_code").empty(); }

// The author's code of a shift's residue: the author's number with the
// residue's insertion code (24B), so that the residues of one number stay
// apart, or the code its NEF row names a residue off the sequence by
// (SS@12).
std::string AuthorCode(const CSRecord& s) {
    if (OffTheSequence(s)) return Text(" %5s ", NefText(s, "sequence_code"));
    if (s.authResNum == -1111) return Number(s.authResNum);
    return Formatted(" %5s ", ResidueKey(s.authResNum, s.chainLetter(), s.insertion).numberText().c_str());
}

// A chain held as a code of several characters (aaa), which the entity
// assembly's number does not give back.
std::string_view LongerCodeOf(const CSRecord& s) {
    const std::string_view code = CodeOfChain(s.chain[0]);
    return code.size() > 1 ? code : std::string_view();
}

// The author's chain of a shift's residue off the sequence (NEF's @2),
// which no entity assembly names, or the code of several characters its
// chain was read as; "." for the others.
std::string AuthorChain(const CSRecord& s) {
    if (OffTheSequence(s)) return Text(" %s ", NefText(s, "chain_code"));
    const std::string_view code = LongerCodeOf(s);
    return code.empty() ? std::string(" . ") : Text(" %s ", std::string(code));
}

// The number a row names the chain the shift is held on by, as the readers
// take it back (1 A, 2 B ...): `own`, the one it was read with, when that
// names the chain, else the chain's (a heme's rows of entity 2 held on
// chain A with their protein).
std::string NumberNamingChain(const CSRecord& s, const std::string& own) {
    const char chain = ChainLetter(s.chain[0]);
    if (chain == ' ' || ChainOfEntity(own) == chain) return own;
    const std::string ofChain = EntityOfChain(chain);
    return ofChain.empty() ? own : ofChain;
}

std::string EntityAssemblyOf(const CSRecord& s) { return NumberNamingChain(s, Trimmed(s.entityAssembly)); }
std::string EntityOf(const CSRecord& s) {
    return NumberNamingChain(s, std::to_string(s.entityNumber > 0 ? s.entityNumber : 1));
}

const ShiftColumn kShiftColumns[] = {
    {"ID", "_Atom_shift_assign_ID", [](const CSRecord&, const ShiftRow& r) { return Formatted(" %5d ", r.id); }},
    {"Entity_assembly_ID", "", [](const CSRecord& s, const ShiftRow&) { return Text(" %s ", EntityAssemblyOf(s)); }},
    {"Entity_ID", "", [](const CSRecord& s, const ShiftRow&) { return Formatted(" %2s ", EntityOf(s).c_str()); }},
    {"Assembly_atom_ID", "", [](const CSRecord& s, const ShiftRow&) { return Text(" %s ", s.assemblyAtom.c_str()); }},
    {"Comp_index_ID", "", [](const CSRecord& s, const ShiftRow&) { return Number(s.resNum); }},
    {"Seq_ID", "_Residue_seq_code", [](const CSRecord& s, const ShiftRow&) { return Number(s.resNum); }},
    {"Auth_asym_ID", "", [](const CSRecord& s, const ShiftRow&) { return AuthorChain(s); }},
    {"Auth_seq_ID", "_Residue_author_seq_code", [](const CSRecord& s, const ShiftRow&) { return AuthorCode(s); }},
    {"Comp_ID", "_Residue_label", [](const CSRecord& s, const ShiftRow&) { return Text(" %-4s ", s.resName.c_str()); }},
    {"Auth_comp_ID", "", [](const CSRecord& s, const ShiftRow&) { return Text(" %-4s ", s.authResName.c_str()); }},
    {"Atom_ID", "_Atom_name", [](const CSRecord&, const ShiftRow& r) { return Text(" %-4s ", r.atom); }},
    {"Auth_atom_ID", "", [](const CSRecord& s, const ShiftRow&) { return Text(" %-4s ", s.authAtomName.c_str()); }},
    {"Atom_type", "_Atom_type", [](const CSRecord& s, const ShiftRow&) { return Text(" %2s ", s.atomType.c_str()); }},
    {"Atom_isotope_number", "_Chem_shift_istope_number",
     [](const CSRecord& s, const ShiftRow&) {
         return s.isotope > 0 ? Formatted(" %2d ", s.isotope) : std::string(" . ");
     }},
    // Values and errors keep every decimal they were read with.
    {"Val", "_Chem_shift_value",
     [](const CSRecord& s, const ShiftRow&) { return Formatted(" %8.*f ", DecimalsKept(s.value, 3), s.value); }},
    {"Val_err", "_Chem_shift_value_error",
     [](const CSRecord& s, const ShiftRow&) {
         return s.error < 0 ? std::string("     ?    ") : Formatted(" %6.*f ", DecimalsKept(s.error, 2), s.error);
     }},
    {"Ambiguity_code", "_Chem_shift_ambiguity_code",
     [](const CSRecord& s, const ShiftRow&) { return Text(" %s ", AmbiguityOf(s)); }},
    {"Assigned_chem_shift_list_ID", "", [](const CSRecord&, const ShiftRow&) { return std::string("  1 "); }},
};

const ShiftColumn* ColumnNamed(const std::string& tag) {
    const std::string prefix = "_Atom_chem_shift.";
    if (tag.compare(0, prefix.size(), prefix) != 0) return nullptr;
    for (const ShiftColumn& c : kShiftColumns)
        if (tag.compare(prefix.size(), std::string::npos, c.name) == 0) return &c;
    return nullptr;
}

// The columns of a loop written with the fixed columns.
const char* const kFixedColumns[] = {"ID",
                                     "Entity_ID",
                                     "Comp_index_ID",
                                     "Seq_ID",
                                     "Comp_ID",
                                     "Atom_ID",
                                     "Atom_type",
                                     "Val",
                                     "Val_err",
                                     "Ambiguity_code",
                                     "Assigned_chem_shift_list_ID"};
const char* const kFixed21Columns[] = {"ID",        "Auth_seq_ID", "Seq_ID",  "Comp_ID",       "Atom_ID",
                                       "Atom_type", "Val",         "Val_err", "Ambiguity_code"};

template <size_t N>
std::vector<const ShiftColumn*> ColumnsNamed(const char* const (&names)[N]) {
    std::vector<const ShiftColumn*> columns;
    for (const char* name : names) columns.push_back(ColumnNamed(std::string("_Atom_chem_shift.") + name));
    return columns;
}

// Whether a row is held on a chain other than A, which a reader gives the
// rows that name none.
bool ChainBeyondTheFirst() {
    for (size_t i = 0; i < CS.size() && CS[i].present; ++i) {
        const char chain = ChainLetter(CS[i].chain[0]);
        if (chain != ' ' && chain != 'A') return true;
    }
    return false;
}

// Rows held on several chains, or on one other than A, name their chain, as
// deposited lists do, by the entity assembly after the row's number;
// columns that name it are kept.
std::vector<const ShiftColumn*> NamingChains(std::vector<const ShiftColumn*> columns) {
    const ShiftColumn* chain = ColumnNamed("_Atom_chem_shift.Entity_assembly_ID");
    if (!ChainBeyondTheFirst() || std::find(columns.begin(), columns.end(), chain) != columns.end()) return columns;
    const ShiftColumn* id = ColumnNamed("_Atom_chem_shift.ID");
    auto at = std::find(columns.begin(), columns.end(), id);
    columns.insert(at == columns.end() ? columns.begin() : at + 1, chain);
    return columns;
}

// The columns, with the author's code after the residue number where a
// shift's residue carries an insertion code (24B) that no column of them
// writes: the rows of 24, 24B and 24C name three residues; and with the
// author's chain before it where a residue lies off the sequence (NEF's @2
// SS@12), which only the author's codes name, or a chain was read as a code
// of several characters (aaa). NMR-STAR 2.1 (`star21`) has the author's
// code (_Residue_author_seq_code) but no author's chain.
std::vector<const ShiftColumn*> NamingInsertionCodes(std::vector<const ShiftColumn*> columns, bool star21 = false) {
    const ShiftColumn* author = ColumnNamed("_Atom_chem_shift.Auth_seq_ID");
    const ShiftColumn* authorChain = ColumnNamed("_Atom_chem_shift.Auth_asym_ID");
    bool coded = false, authorChains = false;
    for (int i = 0; i < cshiftcount; ++i) {
        if (!CS[i].present) continue;
        coded = coded || (!OffTheSequence(CS[i]) && InsertionLetter(CS[i].insertion) != ' ');
        authorChains = authorChains || OffTheSequence(CS[i]) || !LongerCodeOf(CS[i]).empty();
    }
    const auto has = [&columns](const ShiftColumn* c) {
        return std::find(columns.begin(), columns.end(), c) != columns.end();
    };
    if ((coded || (authorChains && !star21)) && !has(author)) {
        const ShiftColumn* seq = ColumnNamed("_Atom_chem_shift.Seq_ID");
        auto at = std::find(columns.begin(), columns.end(), seq);
        columns.insert(at == columns.end() ? columns.end() : at + 1, author);
    }
    // Rows of residues off the sequence, and chains of longer codes, name
    // their chain by the author's code.
    if (authorChains && !star21 && !has(authorChain))
        columns.insert(std::find(columns.begin(), columns.end(), author), authorChain);
    return columns;
}

// The columns the first shift was read with, those that carry a value of
// the record (and, for NMR-STAR 2.1, have a 2.1 name); the fixed columns
// when they lack what a row needs (a list read without NMR-STAR tags).
std::vector<const ShiftColumn*> ColumnsAsRead(bool star21) {
    std::vector<const ShiftColumn*> columns;
    bool seq = false, comp = false, atom = false, val = false;
    if (!CS.empty() && CS[0].present && CS[0].columnTags) {
        for (const std::string& tag : CS[0].columnTags->block[0]) {
            const ShiftColumn* c = ColumnNamed(tag);
            if (!c || (star21 && !c->tag21[0])) continue;
            if (std::find(columns.begin(), columns.end(), c) != columns.end()) continue;
            columns.push_back(c);
            const std::string name = c->name;
            seq = seq || name == "Seq_ID" || name == "Auth_seq_ID" || name == "Comp_index_ID";
            comp = comp || name == "Comp_ID";
            atom = atom || name == "Atom_ID";
            val = val || name == "Val";
        }
    }
    if (!(seq && comp && atom && val)) return star21 ? ColumnsNamed(kFixed21Columns) : ColumnsNamed(kFixedColumns);
    // An NMR-STAR 2.1 shift loop is known by its _Atom_shift_assign_ID
    // column: a list read without one (NEF, an NMR-STAR 3 loop without
    // identifiers) still gets it.
    const ShiftColumn* id = ColumnNamed("_Atom_chem_shift.ID");
    if (star21 && std::find(columns.begin(), columns.end(), id) == columns.end()) columns.insert(columns.begin(), id);
    return columns;
}

// The loop of every shift under the columns, each row led by `lead`.
void WriteShiftLoop(std::FILE* out, const std::vector<const ShiftColumn*>& columns, bool star21, const char* tagForm,
                    const char* lead) {
    std::fprintf(out, "\n    loop_");
    for (const ShiftColumn* c : columns)
        std::fprintf(out, tagForm, star21 ? c->tag21 : (std::string("_Atom_chem_shift.") + c->name).c_str());
    std::fprintf(out, "\n\n");
    for (const ShiftRow& row : RowsOf({NOM_IUPAC, RowNumbers::InOrder, star21 ? kLeftOut21 : nullptr})) {
        std::fputs(lead, out);
        for (const ShiftColumn* c : columns) std::fputs(c->value(*row.shift, row).c_str(), out);
        std::fputc('\n', out);
    }
}

void WriteNmrStar3Frame(std::FILE* out, const std::vector<const ShiftColumn*>& columns) {
    std::fprintf(out, "save_assigned_chem_shift_list_1\n");
    std::fprintf(out, "   _Assigned_chem_shift_list.Sf_category                assigned_chemical_shifts\n");
    std::fprintf(out, "   _Assigned_chem_shift_list.Sf_framecode               assigned_chem_shift_list_1\n");
    std::fprintf(out, "   _Assigned_chem_shift_list.ID                         1\n");
    WriteShiftLoop(out, columns, false, "\n       %s", "    ");
    std::fprintf(out, "    stop_\n");
    std::fprintf(out, "save_\n\n");
}

// An NMR-STAR 3 file: the data block and entry frame, the entity frame,
// then the shift frame.
void WriteNmrStar3File(std::FILE* out, const std::vector<const ShiftColumn*>& columns) {
    write_star_header(out);
    write_seq_star(out);
    WriteNmrStar3Frame(out, columns);
}

void WritePolymer21(std::FILE* out) {
    const std::vector<std::string> names = SequenceNames();
    if (names.empty()) return;
    std::fprintf(out, "save_XXX\n");
    std::fprintf(out, "   _Saveframe_category           polymer\n");
    std::fprintf(out, "   _Mol_type                     polymer\n");
    std::fprintf(out, "   _Mol_polymer_class            protein\n");
    std::fprintf(out, "   _Name_common                  XXX\n");
    std::fprintf(out, "\n   loop_\n");
    std::fprintf(out, "        _Residue_seq_code\n");
    std::fprintf(out, "        _Residue_label\n\n");
    std::fprintf(out, "   ");
    for (size_t i = 0; i < names.size(); ++i) {
        std::fprintf(out, "%6d %s", static_cast<int>(i) + 1, names[i].c_str());
        if ((i + 1) % 10 == 0) std::fprintf(out, "\n   ");
    }
    std::fprintf(out, "\n");
    std::fprintf(out, "\n    stop_");
    std::fprintf(out, "\nsave_\n\n");
}

// An NMR-STAR 2.1 file: the polymer frame and the shift frame in one data
// block.
void WriteNmrStar21File(std::FILE* out) {
    std::fprintf(out, "data_Quillon_converted_file \n\n");
    WritePolymer21(out);
    std::fprintf(out, "save_assigned_chemical_shifts\n");
    std::fprintf(out, "   _Saveframe_category              assigned_chemical_shifts\n");
    std::fprintf(out, "   _Mol_system_component_name       XXX\n");
    WriteShiftLoop(out, NamingInsertionCodes(ColumnsAsRead(true), true), true, "\n        %s", "    ");
    std::fprintf(out, "    stop_\n");
    std::fprintf(out, "save_\n\n");
}

}  // namespace

namespace {

// The shifts a read held aside (a chain the list numbers unlike the
// sequence held, residues it names otherwise) are in no file written: said.
void sayShiftsHeldAside() {
    const size_t aside = ShiftsHeldAside().size();
    if (aside > 0)
        std::printf("  > WRITER: ** %zu shifts held aside at their read (numbered unlike the sequence held, or on "
                    "residues it names otherwise) not written\n",
                    aside);
}

}  // namespace

bool ShiftsHeldToWrite() {
    if (cshiftcount >= 1 && !CS.empty() && CS[0].present) return true;
    std::printf("  > WRITER_shifts: ** Warning: NO chemical shifts read: nothing written\n");
    sayShiftsHeldAside();
    return false;
}

namespace {

// Shifts on residues the sequence held lacks, or names otherwise, are
// written as read: the file then names residues its sequence does not
// hold, which is said.
void sayShiftsOffTheSequence() {
    const ShiftResidues found = ShiftsAgainstSequence(0);
    if (found.outside > 0)
        std::printf("  > WRITER: ** %d shifts on residues the sequence held lacks (%s) written\n", found.outside,
                    found.outsideResidues.c_str());
    if (found.otherName > 0)
        std::printf("  > WRITER: ** %d shifts on residues the sequence held names otherwise (%s) written\n",
                    found.otherName, found.otherNamed.c_str());
    sayShiftsHeldAside();
}

}  // namespace

void write_shifts(std::FILE* out, ShiftForm form) {
    sayShiftsOffTheSequence();
    switch (form) {
        case ShiftForm::Nef: WriteShiftsNef(out); break;
        case ShiftForm::Xeasy: WriteShiftsXeasy(out); break;
        case ShiftForm::Table: WriteShiftTable(out); break;
        case ShiftForm::List: WriteShiftList(out); break;
        case ShiftForm::NmrStarFixed:
            WriteNmrStar3File(out, NamingInsertionCodes(NamingChains(ColumnsNamed(kFixedColumns))));
            break;
        case ShiftForm::NmrStar:
            WriteNmrStar3File(out, NamingInsertionCodes(NamingChains(ColumnsAsRead(false))));
            break;
        case ShiftForm::NmrStar21: WriteNmrStar21File(out); break;
        case ShiftForm::NmrStarFrame:
            WriteNmrStar3Frame(out, NamingInsertionCodes(NamingChains(ColumnsAsRead(false))));
            break;
    }
    std::fflush(out);
}

}  // namespace quillon
