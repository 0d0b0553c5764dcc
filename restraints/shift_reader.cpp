#include "restraints/shift_reader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <strings.h>
#include <utility>

#include "model/chain_codes.h"
#include "model/atom_index.h"
#include "core/failure.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"
#include "core/text_lines.h"
#include "core/words.h"
#include "restraints/nef_blocks.h"
#include "restraints/nef_shift_rows.h"
#include "restraints/restraint_builder.h"
#include "restraints/shift_ambiguity.h"
#include "restraints/shift_assign.h"
#include "restraints/shift_chains.h"
#include "restraints/star_names.h"

namespace quillon {

namespace {

// What a column does to the shift record of its row.
enum Effect {
    NONE,
    ID,
    ASSEMBLY_ATOM,
    ENTITY_ASSEMBLY,
    ENTITY,
    COMP_INDEX,
    SEQ,
    COMP,
    ATOM,
    AUTH_ATOM,
    ATOM_TYPE,
    ISOTOPE,
    VAL,
    VAL_ERR,
    FIG_OF_MERIT,
    AMBIGUITY,
    OCCUPANCY,
    AUTH_ASYM,
    AUTH_COMP,
    AUTH_SEQ,
    DETAILS,
    NAME_ONLY,
    SPARKY_GROUP,   // the residue of a Sparky list: one-letter code and number, K12
    SPARKY_NUCLEUS  // the nucleus of a Sparky list: 15N, 13C, 1H
};

struct TagRow {
    const char* tag;    // NMR-STAR 3
    const char* tag21;  // NMR-STAR 2.1, also accepted; "" when none
    Effect effect;
};

const TagRow kTagTable[] = {
    {"_Atom_chem_shift.ID", "_Atom_shift_assign_ID", ID},
    {"_Atom_chem_shift.Assembly_atom_ID", "", ASSEMBLY_ATOM},
    {"_Atom_chem_shift.Entity_assembly_ID", "", ENTITY_ASSEMBLY},
    {"_Atom_chem_shift.Entity_ID", "", ENTITY},
    {"_Atom_chem_shift.Comp_index_ID", "", COMP_INDEX},
    {"_Atom_chem_shift.Seq_ID", "_Residue_seq_code", SEQ},
    {"_Atom_chem_shift.Comp_ID", "_Residue_label", COMP},
    {"_Atom_chem_shift.Atom_ID", "_Atom_name", ATOM},
    {"_Atom_chem_shift.Auth_atom_ID", "", AUTH_ATOM},
    {"_Atom_chem_shift.Atom_type", "_Atom_type", ATOM_TYPE},
    {"_Atom_chem_shift.Atom_isotope_number", "_Chem_shift_istope_number", ISOTOPE},
    {"_Atom_chem_shift.Val", "_Chem_shift_value", VAL},
    {"_Atom_chem_shift.Val_err", "_Chem_shift_value_error", VAL_ERR},
    {"_Atom_chem_shift.Assign_fig_of_merit", "", FIG_OF_MERIT},
    {"_Atom_chem_shift.Ambiguity_code", "_Chem_shift_ambiguity_code", AMBIGUITY},
    {"_Atom_chem_shift.Occupancy", "", OCCUPANCY},
    {"_Atom_chem_shift.Auth_asym_ID", "", AUTH_ASYM},
    {"_Atom_chem_shift.Auth_comp_ID", "_Residue_author_label", AUTH_COMP},
    {"_Atom_chem_shift.Auth_seq_ID", "_Residue_author_seq_code", AUTH_SEQ},
    {"_Atom_chem_shift.Details", "", DETAILS},
    {"_Atom_chem_shift.Entry_ID", "", NAME_ONLY},
    {"_Atom_chem_shift.Assigned_chem_shift_list_ID", "", NAME_ONLY},
};

// The fixed columns of the lists without tags, after the shift number.
const std::vector<const char*> kFormColumns[] = {
    /* XEASY  */ {"Val", "Val_err", "Atom_ID", "Seq_ID"},
    /* CYANA  */ {"Val", "Val_err", "Atom_ID", "Seq_ID", "Entity_ID", "Comp_index_ID", "Assigned_chem_shift_list_ID"},
    /* plain  */ {"Comp_ID", "Seq_ID", "Atom_ID", "Val", "Val_err", "Ambiguity_code"},
    /* ASDP   */
    {"Seq_ID", "Comp_ID", "Atom_ID", "Atom_type", "Val", "Val_err", "Ambiguity_code", "Entity_ID", "Comp_index_ID",
     "Assigned_chem_shift_list_ID"},
};

// The chain letter of an entity number: 1 A ... 26 Z, then 27 to 35 the
// digits 1 to 9.
const char kChainLetters[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789";
constexpr int kLastEntity = static_cast<int>(sizeof kChainLetters) - 2;

enum RowResult { kFilled, kNoValue, kRefused };

constexpr int kRowErrorsShown = 10;

bool IsAbsent(std::string_view v) { return v.empty() || v[0] == '.' || v[0] == '?'; }

// The value of the leading digits (with a sign), as the lists give them.
bool LeadingInteger(std::string_view v, int& n) {
    size_t i = 0;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) ++i;
    if (i >= v.size() || !std::isdigit(static_cast<unsigned char>(v[i]))) return false;
    // Numbers beyond an int are held at its limits.
    const long long value = std::strtoll(std::string(v).c_str(), nullptr, 10);
    n = static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
    return true;
}

bool Decimal(std::string_view v, float& x) {
    const std::string text(v);
    char* end = nullptr;
    x = std::strtof(text.c_str(), &end);
    return end != text.c_str();
}

int IsotopeOfType(char type) {
    switch (std::toupper(static_cast<unsigned char>(type))) {
        case 'C': return 13;
        case 'N': return 15;
        case 'P': return 31;
        default: return 1;
    }
}

Effect EffectOf(const std::string& tag) {
    for (const TagRow& row : kTagTable)
        if (strcasecmp(tag.c_str(), row.tag) == 0 || (row.tag21[0] && strcasecmp(tag.c_str(), row.tag21) == 0))
            return row.effect;
    return NONE;
}

const TagRow* RowOf(Effect e) {
    for (const TagRow& row : kTagTable)
        if (row.effect == e) return &row;
    return nullptr;
}

const char* FormMessage(ShiftListForm form) {
    switch (form) {
        case ShiftListForm::Star21: return " \nQuillon>  Chemical shifts (NMR-STAR v2.1) being read ";
        case ShiftListForm::Star31: return " \nQuillon>  Chemical shifts (NMR-STAR v3.1) being read ";
        case ShiftListForm::Star32: return " \nQuillon>  Chemical shifts (NMR-STAR v3.2) being read ";
        case ShiftListForm::Sparky: return " \nQuillon>  Chemical shifts (Sparky rl) being read, cols: %d ";
        case ShiftListForm::Xeasy: return " \nQuillon>  Chemical shifts (XEASY list) being read, cols: %d ";
        case ShiftListForm::Cyana: return " \nQuillon>  Chemical shifts (CYANA list) being read, cols: %d ";
        case ShiftListForm::Plain: return " \nQuillon>  Chemical shifts (list) being read, cols: %d ";
        case ShiftListForm::Asdp: return " \nQuillon>  Chemical shifts (list from ASDP) being read, cols: %d ";
    }
    return "";
}

bool IsLineList(ShiftListForm form) {
    return form != ShiftListForm::Star21 && form != ShiftListForm::Star31 && form != ShiftListForm::Star32;
}

// The name of a residue of those held (model 1's, else the sequence's), for
// lists without names.
std::string HeldResidueName(int order) {
    const ModelRecord* held = ResiduesHeld();
    if (order <= 0 || !held || static_cast<size_t>(order) >= held->DIH.size()) return "";
    return Trimmed(held->DIH[order].resName);
}

}  // namespace

std::vector<std::string> ExtractFields(const std::string& line) {
    std::vector<std::string> fields = LineWords(line);
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i][0] == '#') {
            fields.resize(i);
            break;
        }
    return fields;
}

int FindResOrdenShift(const CSRecord& shift) {
    if (shift.resNum == -1111 || (!IsThereAModel() && !HaveSequence)) return 0;
    // A sequence read without coordinates is held in the working slot.
    const int slot = IsThereAModel() ? 1 : 0;
    for (int r : ResiduesNumbered(slot, shift.resNum))
        if (MODELS[slot].DIH[r].sameNumberAs(shift)) return r;
    return 0;
}

// The residue a Sparky group names by a one-letter code and a number: of
// the residues the sequence held numbers so, the first whose code is the
// letter (a nucleotide's code is in lower case: G1 of an RNA is its G 1,
// U4 its U 4); else the amino acid of the code; empty for none.
std::string SparkyResidueName(char letter, int number) {
    if (number != -1111 && (IsThereAModel() || HaveSequence)) {
        // A sequence read without coordinates is held in the working slot.
        const int slot = IsThereAModel() ? 1 : 0;
        for (int r : ResiduesNumbered(slot, number)) {
            const std::string name = Trimmed(MODELS[slot].DIH[r].resName);
            const char* code = ResidueTableCode(name);
            const char own = code ? code[0] : '\0';
            if (own == letter || (std::islower(static_cast<unsigned char>(own)) && std::toupper(own) == letter))
                return name;
        }
    }
    const char code[2] = {letter, '\0'};
    const std::string three = OneToThree(code);
    return three == "UNK" ? std::string() : three;
}

ShiftListRead::ShiftListRead(ShiftListForm form, int columns, std::string file)
    : form_(form), file_(std::move(file)), first_(cshiftcount) {
    std::printf(FormMessage(form), columns);
    std::vector<std::string> tags{"_Atom_chem_shift.ID"};
    switch (form) {
        case ShiftListForm::Xeasy:
        case ShiftListForm::Cyana:
        case ShiftListForm::Plain:
        case ShiftListForm::Asdp: {
            const int k = form == ShiftListForm::Xeasy   ? 0
                          : form == ShiftListForm::Cyana ? 1
                          : form == ShiftListForm::Plain ? 2
                                                         : 3;
            for (const char* t : kFormColumns[k]) tags.push_back(std::string("_Atom_chem_shift.") + t);
            SetTags(tags);
            break;
        }
        case ShiftListForm::Sparky:
            // Group, atom, nucleus, shift, deviation; the number of assignments is not used.
            SetTags({"Group", "_Atom_chem_shift.Atom_ID", "Nuc", "_Atom_chem_shift.Val", "_Atom_chem_shift.Val_err"});
            effects_[0] = SPARKY_GROUP;
            effects_[2] = SPARKY_NUCLEUS;
            break;
        default: break;
    }
}

void ShiftListRead::SetTags(const std::vector<std::string>& tags) {
    auto names = std::make_shared<CsColumnTags>();
    effects_.clear();
    for (const std::string& tag : tags) {
        const Effect e = EffectOf(tag);
        effects_.push_back(e);
        const TagRow* row = RowOf(e);
        if (!row || names->block[0].size() >= 50) continue;
        // A column read under its 2.1 tag is named by its version 3 tag too.
        names->block[0].push_back(row->tag);
        names->block[1].push_back(row->tag21);
    }
    tags_ = names;
}

// Fills the record from the columns: kFilled, or kNoValue for a row of an
// unassigned atom, or kRefused for a row that cannot be placed.
int ShiftListRead::FillRecord(CSRecord& s, const std::vector<std::string_view>& fields, ShiftRowNames& names) {
    bool haveValue = false;
    int seq = -1111, auth = -1111, compIndex = -1111;
    char authInsertion = ' ';
    // The chain: the author's, else the entity assembly's (the protomers of
    // a homo-oligomer share their entity), else the entity's.
    char authChain = 0, assemblyChain = 0, entityChain = 0;
    for (size_t i = 0; i < fields.size() && i < effects_.size(); ++i) {
        const std::string_view v = fields[i];
        const std::string text(v);
        int n = 0;
        float x = 0;
        switch (effects_[i]) {
            case ID:
                if (LeadingInteger(v, n)) s.shiftNumber = n;
                break;
            case ASSEMBLY_ATOM: s.assemblyAtom = text.substr(0, 4); break;
            case ENTITY_ASSEMBLY:
                s.entityAssembly = text.substr(0, 4);
                if (ChainOfEntity(v) != ' ') assemblyChain = ChainOfEntity(v);
                break;
            case ENTITY:
                s.entity = text.substr(0, 4);
                if (IsAbsent(v) || !LeadingInteger(v, n)) break;
                if (n < 0 || n > kLastEntity) {
                    if (saysRowError())
                        std::printf(
                            "\n  ** Entity %d of shift %d has no chain letter (at most %d entities): row skipped", n,
                            s.shiftNumber, kLastEntity);
                    return kRefused;
                }
                s.entityNumber = n;
                entityChain = kChainLetters[n];
                break;
            case COMP_INDEX:
                if (!IsAbsent(v) && LeadingInteger(v, n)) compIndex = n;
                break;
            case SEQ:
                if (!IsAbsent(v) && LeadingInteger(v, n)) seq = n;
                break;
            case COMP:
                if (!IsAbsent(v)) s.resName = text.substr(0, 3);
                break;
            case ATOM: s.atomName = text.substr(0, 5); break;
            case AUTH_ATOM: s.authAtomName = text.substr(0, 5); break;
            case ATOM_TYPE:
                if (!IsAbsent(v)) s.atomType = text.substr(0, 1);
                break;
            case ISOTOPE:
                if (LeadingInteger(v, n)) s.isotope = n;
                break;
            case VAL:
                if (!IsAbsent(v) && Decimal(v, x)) {
                    s.value = x;
                    haveValue = true;
                }
                break;
            case VAL_ERR:
                // A missing error is kept negative, and written "." again.
                s.error = !IsAbsent(v) && Decimal(v, x) ? x : kNoShiftError;
                break;
            case FIG_OF_MERIT: s.assignedText = text.substr(0, 7); break;
            case AMBIGUITY:
                s.ambiguityText = text.substr(0, 2);
                s.ambiguityCode = static_cast<int16_t>(LeadingInteger(v, n) ? n : 0);
                break;
            case OCCUPANCY: break;
            case AUTH_ASYM:
                if (!IsAbsent(v)) authChain = ChainOfCode(v);
                break;
            case AUTH_COMP: s.authResName = text.substr(0, 3); break;
            case AUTH_SEQ: {
                // The author's code with its insertion code (24B); a code of
                // another kind (28-1) gives its leading number alone.
                char code = ' ';
                if (!IsAbsent(v) && (ResidueNumberIn(v, n, code) || LeadingInteger(v, n))) {
                    auth = n;
                    authInsertion = code;
                }
                break;
            }
            case DETAILS: s.detailText = text.substr(0, 7); break;
            case SPARKY_GROUP: {
                if (LeadingInteger(v.substr(1), n)) seq = n;
                const std::string named = SparkyResidueName(text[0], seq);
                if (named.empty()) {
                    if (saysRowError())
                        std::printf("\n  ** Sparky group %s: no residue of that code, row skipped", text.c_str());
                    return kRefused;
                }
                s.resName = named;
                break;
            }
            case SPARKY_NUCLEUS: {
                // 15N: the element N, the isotope 15.
                size_t letter = 0;
                while (letter < text.size() && std::isdigit(static_cast<unsigned char>(text[letter]))) ++letter;
                if (letter < text.size()) s.atomType = text.substr(letter, 1);
                if (letter > 0) LeadingInteger(text, s.isotope);
                break;
            }
            case NAME_ONLY:
            case NONE: break;
        }
    }
    if (const char chain = authChain ? authChain : assemblyChain ? assemblyChain : entityChain)
        s.chain = std::string(1, chain);
    names = {authChain ? authChain : ' ',
             assemblyChain ? assemblyChain
             : entityChain ? entityChain
                           : ' ',
             auth, seq != -1111 ? seq : compIndex, authInsertion};
    // A list of XEASY or CYANA keeps 999 for an atom it did not assign.
    if (haveValue && IsLineList(form_) && s.value >= 999.0f) haveValue = false;
    if (!haveValue) return kNoValue;
    // The residue number: the author's, else the sequence number, else (in
    // uploads that give nothing else) the residue index.
    if (!TakeShiftResidueNumbers(s, auth, seq, compIndex, authInsertion) && saysRowError())
        std::printf("\n  **Error** in shifts, chemical shift with no residue number");
    s.resOrder = compIndex != -1111 && form_ != ShiftListForm::Sparky ? compIndex : s.resNum;
    return kFilled;
}

bool TakeShiftResidueNumbers(CSRecord& s, int auth, int seq, int compIndex, char authInsertion) {
    s.insertion = auth != -1111 ? InsertionLetter(authInsertion) : ' ';
    if (auth != -1111) {
        s.resNum = s.authResNum = auth;
        s.resNumRead = seq != -1111 ? seq : auth;
    } else if (seq != -1111) {
        s.resNum = s.resNumRead = s.authResNum = seq;
    } else if (compIndex != -1111) {
        s.resNum = s.resNumRead = s.authResNum = compIndex;
    } else {
        return false;
    }
    return true;
}

void ShiftListRead::Complete(CSRecord& s) const {
    if (s.authResName.empty() || s.authResName == ".") s.authResName = s.resName;
    if (s.entityNumber <= 0) s.entityNumber = 1;
    if (IsThereAModel()) s.resOrder = FindResOrdenShift(s);
    if (Trimmed(s.resName).empty() && HaveSequence) s.resName = HeldResidueName(FindResOrdenShift(s));
    for (char* c = s.resName.data(); *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (s.atomType.empty() && !s.atomName.empty()) {
        const char first = s.atomName[0];
        s.atomType = std::string(1, first == 'Q' || first == 'M' ? 'H' : first);
    }
    if (s.isotope == 0) s.isotope = IsotopeOfType(s.atomType[0]);
}

void ShiftListRead::AddRow(const std::vector<std::string_view>& fields) {
    CSRecord s;
    s.columnTags = tags_;
    // None until a column gives it: a list may have no error column, a line
    // fewer columns than its list.
    s.error = kNoShiftError;
    if (form_ == ShiftListForm::Sparky) s.shiftNumber = ++sparkyRow_;
    ++rows_;
    ShiftRowNames names;
    const int filled = FillRecord(s, fields, names);
    if (filled == kNoValue) ++unassigned_;
    if (filled == kRefused || (filled == kFilled && s.resNum == -1111)) ++errors_;
    if (filled != kFilled) return;
    Complete(s);
    CSRecord& kept = AppendShiftRecord();
    s.present = true;
    kept = std::move(s);
    kept.nef.assign(1, NefDesc());
    kept.star.assign(1, NefDesc());
    kept.nef[0].number = cshiftcount;
    names_.push_back(names);
}

// A list numbered otherwise than the model: none of its residue numbers is
// one of the model's. The offset is between the first residues of the two.
void ShiftListRead::ReportOffset() const {
    if (!IsThereAModel() || cshiftcount == first_ || MODELS[1].nres < 1) return;
    int lowest = 0;
    bool any = false;
    for (int i = first_; i < cshiftcount; ++i) {
        const CSRecord& s = CS[i];
        if (s.resNum == -1111) continue;
        if (FindResOrdenShift(s) > 0) return;
        if (!any || s.resNum < lowest) lowest = s.resNum;
        any = true;
    }
    if (!any) return;
    const long long wide = static_cast<long long>(MODELS[1].DIH[1].resNum) - lowest;
    if (wide == 0 || wide > INT_MAX || wide < INT_MIN) return;
    const int offset = static_cast<int>(wide);
    // renumber shifts takes the number the first shift held is to have.
    std::printf("\n  ** Offset of %d in sequence numbering between shifts and coords", offset);
    std::printf("\n  ** Try fixing it with command: renu shift %lld *",
                static_cast<long long>(FirstShiftRenumbered('*')->resNumRead) + offset);
}

bool ShiftListRead::saysRowError() const { return errors_ < kRowErrorsShown; }

bool ShiftListRead::refusedAsNoList() {
    if (errors_ > kRowErrorsShown)
        std::printf("\n    %7d rows in error, the first %d of them shown", errors_, kRowErrorsShown);
    if (2 * errors_ <= rows_) return false;
    std::printf("\n  ** %d of the %d rows are in error: no shift list, nothing read; the shifts held stay as they "
                "were \n",
                errors_, rows_);
    DropShiftsFrom(first_);
    RefuseReadInProgress();
    MarkCommandFailed();
    return true;
}

bool ShiftListRead::gaveNothing(int read) const {
    if (read > 0) return false;
    std::printf("  ** nothing read: %s \n",
                rows_ == 0 ? "the file holds no row of a shift list" : "no row of the list gives a shift value");
    MarkCommandFailed();
    return true;
}

// XEASY and CYANA lists of the old style name the alpha protons of glycine
// HA1 and HA2, which are IUPAC HA2 and HA3 (as in their upper-limit files):
// the list takes the IUPAC names, so that they meet the restraint atoms.
void ShiftListRead::RenameOldGlycines() {
    if (form_ != ShiftListForm::Xeasy && form_ != ShiftListForm::Cyana) return;
    auto glycine = [](const CSRecord& s) { return Trimmed(s.resName) == "GLY"; };
    bool old = false;
    for (int i = first_; i < cshiftcount && !old; ++i) old = glycine(CS[i]) && Trimmed(CS[i].atomName) == "HA1";
    if (!old) return;
    std::printf("\n    converting old style GLY HA1/2 to HA2/HA3 ");
    for (int i = first_; i < cshiftcount; ++i) {
        CSRecord& s = CS[i];
        const std::string name = Trimmed(s.atomName);
        if (!glycine(s) || (name != "HA1" && name != "HA2")) continue;
        s.atomName = std::string(name == "HA1" ? "HA2" : "HA3");
    }
}

int ShiftListRead::Finish(int loopsPassedOver) {
    if (refusedAsNoList()) return cshiftcount;
    const int read = read_ = cshiftcount - first_;
    RenameOldGlycines();
    SettleShiftNaming(first_, names_);
    const ShiftResidues residues = LeaveOutShiftsOfOtherResidues(first_);
    // Marked before they are copied to other chains and replace shifts
    // held, so that a list read again names its atoms as it did.
    KeepNefNamesOfTwin(first_);
    const SharedShifts shared = ShareShiftsAmongChains(first_);
    ReplaceRepeatedShifts(first_, file_);
    for (int i = first_; i < cshiftcount; ++i)
        if (CS[i].ambiguityCode == 0) {
            std::printf("\n          **** BMRB file read but NO ambiguity codes supplied in file **** ");
            break;
        }
    ReportOffset();
    std::printf("\n    %7d Chemical shifts read \n", read);
    ReportShiftResidues(residues, "    ", "kept");
    if (unassigned_ > 0)
        std::printf("    %7d rows without a shift value (unassigned atoms) passed over \n", unassigned_);
    if (loopsPassedOver > 0)
        std::printf("    %7d more atom-shift loops in the file passed over: only the first is read \n",
                    loopsPassedOver);
    if (gaveNothing(read)) return cshiftcount;
    ReportSharedShifts(shared);
    SayShiftsWithoutSequence(read, "    ");
    ShiftTrue = cshiftcount > 0 ? 1 : 0;
    return cshiftcount;
}

void TakeUpShiftsRead() {
    CheckAmbiguities();
    BuildNEFshiftrecords(0);
    if (noecount >= 1) {
        BuildNEFnoerecords(NOE, 1);
        AssignCStoNoes();
    }
}

namespace {

// The first line that holds data: not a comment, at least 10 characters.
bool FirstDataLine(const std::vector<std::string>& lines, size_t& at) {
    for (at = 0; at < lines.size(); ++at) {
        const std::string t = Trimmed(lines[at]);
        if (t.size() >= 10 && t[0] != '#') return true;
    }
    return false;
}

// Sparky's header: its first two words are "Group Atom".
bool IsSparkyHeader(const std::string& line) {
    const std::vector<std::string> words = LineWords(line);
    return words.size() >= 2 && words[0] == "Group" && words[1] == "Atom";
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (std::string_view line; NextTextLine(text, at, line);) lines.emplace_back(line);
    return lines;
}

}  // namespace

int ReadShiftLines(const std::string& text, const std::string& hint, const std::string& file) {
    const std::vector<std::string> lines = LinesOf(text);
    size_t data = 0;
    ShiftListForm form = ShiftListForm::Cyana;
    int columns = 0;
    bool sparky = false;
    for (size_t i = 0; i < lines.size() && !sparky; ++i)
        if (IsSparkyHeader(lines[i])) {
            sparky = true;
            data = i + 1;
        }
    if (sparky) {
        form = ShiftListForm::Sparky;
        size_t first = data;
        while (first < lines.size() && ExtractFields(lines[first]).empty()) ++first;
        columns = first < lines.size() ? static_cast<int>(ExtractFields(lines[first]).size()) : 0;
    } else {
        size_t at = 0;
        if (FirstDataLine(lines, at)) columns = static_cast<int>(ExtractFields(lines[at]).size());
        if (Contains(hint, "xea")) form = ShiftListForm::Xeasy;
        else if (Contains(hint, "asd"))
            form = ShiftListForm::Asdp;
        else if (columns <= 5)
            form = ShiftListForm::Cyana;
        else if (columns <= 7)
            form = ShiftListForm::Plain;
        else
            form = ShiftListForm::Asdp;
    }
    ShiftListRead read(form, columns, file);
    for (size_t i = data; i < lines.size(); ++i) {
        const std::string t = Trimmed(lines[i]);
        if (t.size() < 2 || t[0] == '#') continue;
        if (StartsWith(t, "stop_") || StartsWith(t, "data_")) break;
        const std::vector<std::string> fields = ExtractFields(t);
        if (fields.empty()) continue;
        read.AddRow(std::vector<std::string_view>(fields.begin(), fields.end()));
    }
    read.Finish(0);
    return read.ShiftsRead();
}

}  // namespace quillon
