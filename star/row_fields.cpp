/*
 * The shared helpers of the NEF and NMR-STAR row interpreters: loop values become numbers, tag
 * items are classified, and a row's atoms and values fill atom descriptions and the fields of
 * distance, dihedral, shift and RDC records. InterpretDistances and InterpretDihedrals run a
 * per-alternative callback over the global NOE and ACO lists from a given slot to the first absent
 * record. Held rows of shift and RDC frames become blocks and records appended after those held.
 * The functions read and write global state (NOE, ACO, CS, MODELS, lista, Nmedia, seqstar), so
 * HeldRow must be called while lista and Nmedia are those of the frame being read.
 */
#include "star/row_fields.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <charconv>
#include <cstring>

#include "model/atom_index.h"
#include "core/columns.h"
#include "model/fetch_ahead.h"
#include "model/libnames.h"
#include "model/residues.h"
#include "model/library.h"
#include "model/nomenclature.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/text.h"
#include "star/nef_rows.h"

namespace quillon {
namespace rows {

bool NumberOfUsable(std::string_view v, float& out) {
    double d = 0;
    // What a float cannot hold (inf, nan, 1e300) is no number here.
    if (!StrtodPrefix(v, d) || !(std::fabs(d) <= FLT_MAX)) return false;
    // Reached only for finite values within float range, so the narrowing cast is defined.
    out = static_cast<float>(d);
    return true;
}

bool IntegerOfUsable(std::string_view v, int& out) {
    long n = 0;
    // Where long is wider than int, "3000000000" parses but is refused here instead of wrapping in
    // the cast.
    if (!StrtolPrefix(v, n) || n > INT_MAX || n < INT_MIN) return false;
    out = static_cast<int>(n);
    return true;
}

// Null, "." and "?" and any value holding '@' return false without parsing, leaving `out` as it
// was.
bool NumberOf(std::string_view v, float& out) { return Usable(v) && NumberOfUsable(v, out); }

bool IntegerOf(std::string_view v, int& out) { return Usable(v) && IntegerOfUsable(v, out); }

std::string LowerItem(const std::string& tag) {
    const size_t dot = tag.find('.');
    // A tag without a dot is taken whole, leading underscore kept: "_Residue_label" gives
    // "_residue_label", while "_Gen_dist_constraint.Atom_ID_1" gives "atom_id_1".
    std::string item = dot == std::string::npos ? tag : tag.substr(dot + 1);
    for (char& c : item) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return item;
}

bool IsFreeTextItem(const std::string& item) {
    const std::string suffix = "details";
    // A suffix match: "entity_details" and "details" qualify, "details_1" does not.
    return item.size() >= suffix.size() && item.compare(item.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsResidueNameItem(const std::string& item) {
    std::string_view name = item;
    // Strips one trailing "_<digit>": "auth_comp_id_1" becomes "auth_comp_id", but "comp_id_12" is
    // kept whole because its second-to-last character is '1', not '_'.
    if (name.size() > 2 && name[name.size() - 2] == '_' && std::isdigit(static_cast<unsigned char>(name.back())))
        name.remove_suffix(2);
    auto endsWith = [&name](std::string_view end) {
        return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    // The first three are suffix tests, so "pdb_residue_name" and "_residue_label" match; "mon_id"
    // must be the whole name.
    return endsWith("residue_name") || endsWith("comp_id") || endsWith("residue_label") || name == "mon_id";
}

int AtomOfItem(const std::string& item, const char* prefix) {
    const size_t n = std::strlen(prefix);
    // The item must be exactly the prefix plus one character: "atom_name_12" and "atom_name_" give
    // 0, as do the digits 0 and 5 to 9.
    if (item.size() != n + 1 || item.compare(0, n, prefix) != 0) return 0;
    const char d = item[n];
    return d >= '1' && d <= '4' ? d - '0' : 0;
}

void Describe(AtomDesc& d, const RowAtom& a, std::string_view name) {
    d.present = true;
    d.resNum = d.resNumRead = a.resNum;
    d.insertion = a.insertion;
    // A row without a residue gets order 0, which also keeps the sequence lookup below from
    // running.
    d.resOrder = a.hasResidue ? SequenceOrderOf(a.resNum, a.chainLetter(), a.insertion) : 0;
    char chain = a.chainLetter();
    if (!a.hasChain() && d.resOrder > 0) chain = MODELS[0].DIH[d.resOrder].chain[0];
    // No chain letter at all is written as a blank, both here and as the key's first character.
    const char chainText[2] = {chain ? chain : ' ', '\0'};
    d.chain = chainText;
    d.resName.assign(a.resName.data(), a.resName.size());
    d.atomName.assign(name.data(), name.size());
    // The second name starts as a copy of the first.
    d.atomName2 = d.atomName;
    // Built by hand, as "%c%d%s%s" would write it (each text to a NUL, the
    // whole cut at the key's capacity), in the key itself: formatting is a
    // tenth of the time of reading a large restraint list. The chain and
    // the number always fit: they are written without a bound.
    d.key.clear();
    char* key = d.key.data();
    constexpr size_t kRoom = decltype(d.key)::capacity();
    static_assert(kRoom >= 13, "a chain, any int and an insertion code fit the key");
    // For chain 'A', residue 12, a blank insertion, ALA and HA the key reads "A12ALAHA"; a blank
    // insertion code is left out.
    key[0] = chain ? chain : ' ';
    size_t n = static_cast<size_t>(std::to_chars(key + 1, key + kRoom, a.resNum).ptr - key);
    if (a.insertion != ' ') key[n++] = a.insertion;
    auto put = [&](std::string_view text) {
        // Each text is cut to the room left and stops at a NUL, so the key never passes its
        // capacity.
        const size_t room = std::min(text.size(), kRoom - n);
        for (size_t i = 0; i < room && text[i] != '\0'; ++i) key[n++] = text[i];
    };
    put(a.resName);
    put(a.atomName);
}

void NoteDistanceValues(std::string& notes, const RowValues& v, const std::array<std::string_view, 5>& labels,
                        size_t width) {
    const std::array<std::pair<bool, ValueKind>, 5> given = {{{v.hasWeight, ValueKind::Weight},
                                                              {v.hasUncertainty, ValueKind::Uncertainty},
                                                              {v.hasTarget, ValueKind::Target},
                                                              {v.hasUpper, ValueKind::Upper},
                                                              {v.hasLower, ValueKind::Lower}}};
    // Each value text is cut to `width`; with width 3 and weight text "0.500" the note holds "0.5"
    // after its label.
    auto text = [&](size_t i) { return v.text[static_cast<size_t>(given[i].second)].substr(0, width); };
    size_t length = 0;
    // The total length is known before writing, so the buffer is chosen once and filled in a
    // single pass.
    for (size_t i = 0; i < given.size(); ++i)
        if (given[i].first) length += labels[i].size() + text(i).size();
    // Written on the stack and given to the notes in one assignment: a large
    // list makes a note a row, and a string sized first is filled twice.
    char onStack[256];
    std::string large;
    // Notes longer than 256 characters go to `large`, sized to exactly the length.
    char* const start = length <= sizeof onStack ? onStack : (large.resize(length), large.data());
    char* out = start;
    auto put = [&](std::string_view piece) {
        if (piece.empty()) return;
        std::memcpy(out, piece.data(), piece.size());
        out += piece.size();
    };
    for (size_t i = 0; i < given.size(); ++i) {
        if (!given[i].first) continue;
        put(labels[i]);
        put(text(i));
    }
    // The notes are replaced whole; a row that gives no values leaves them empty.
    notes = std::string(start, length);
}

void TakeDistanceValues(NoeRecord& r, const RowValues& v) {
    r.weight = v.hasWeight ? v.weight : 1.0f;
    r.uncertainty = v.hasUncertainty ? v.uncertainty : 0.0f;
    // What the row does not give is held as absent, never made from the
    // other values: no lower bound is 0, no upper bound kNoUpperBound.
    r.lower = v.hasLower ? v.lower : 0.0f;
    r.upper = v.hasUpper ? v.upper : kNoUpperBound;
    r.target = v.hasTarget ? v.target : kNoTarget;
    // Derived after lower, upper and target are set, since both differences read them through
    // TargetOrMiddle.
    r.upperMinusTarget = r.upper - TargetOrMiddle(r);
    r.targetMinusLower = TargetOrMiddle(r) - r.lower;
}

namespace {

// Shifts by one turn only: 190 gives -170, -200 gives 160, and exactly 180 or -180 stays as it is.
float Wrapped(float angle) {
    if (angle > 180.0f) return angle - 360.0f;
    if (angle < -180.0f) return angle + 360.0f;
    return angle;
}

}  // namespace

DihedralValues DihedralOfRow(const RowValues& v) {
    DihedralValues d;
    // A weight of 0 is read as 1, as is an absent one.
    d.weight = v.hasWeight && v.weight != 0.0f ? v.weight : 1.0f;
    d.target = v.hasTarget ? v.target : kUnsetBound;
    d.lower = v.hasLower ? v.lower : kUnsetBound;
    d.upper = v.hasUpper ? v.upper : kUnsetBound;
    if (v.hasLower && v.hasUpper) {
        // Limits alone give no target and no uncertainty: the writers that
        // need a centre make it from the limits, and NEF and NMR-STAR write
        // what the row gave.
        const DihedralValues limits = DihedralFromLimits(v.lower, v.upper);
        d.lower = limits.lower;
        d.upper = limits.upper;
        // Unlike the branch below, an uncertainty the row does not give stays unset here, not 0.
        d.uncertainty = v.hasUncertainty ? v.uncertainty : kUnsetBound;
    } else {
        d.uncertainty = v.hasUncertainty ? v.uncertainty : 0.0f;
        if (v.hasTarget) {
            // Target 175 with uncertainty 10 gives lower 165 and upper 185 wrapped to -175; a
            // limit the row gives is kept. Without a target a single given limit stays alone, the
            // other unset.
            if (!v.hasLower) d.lower = Wrapped(v.target - d.uncertainty);
            if (!v.hasUpper) d.upper = Wrapped(v.target + d.uncertainty);
        }
    }
    return d;
}

void TakeDihedralValues(AcoRecord& r, int k, const DihedralValues& d, const std::array<RowAtom, 5>& atoms) {
    // Alternatives are numbered from 1, so k 0 fills alt(1).
    AcoAlternative& alt = r.alt(k + 1);
    alt.weight = d.weight;
    alt.target = d.target;
    alt.uncertainty = d.uncertainty;
    alt.lower = d.lower;
    alt.upper = d.upper;
    // The alternative's residue is that of atoms[2].
    alt.resNum = atoms[2].resNum;
    alt.resName.assign(atoms[2].resName.data(), atoms[2].resName.size());
    // Only the first alternative sets the record's own values and its copies of the atoms.
    if (k > 0) return;
    r.weight = d.weight;
    r.target = d.target;
    r.uncertainty = d.uncertainty;
    r.lower = d.lower;
    r.upper = d.upper;
    // Reads the first description of each of the four groups; InterpretDihedrals calls this only
    // when every group holds at least one.
    for (int g = 1; g <= 4; ++g) {
        const AtomDesc& a = r.group(g)[0];
        r.chains[g - 1] = a.chain;
        r.resNums[g - 1] = r.resNumsRead[g - 1] = a.resNum;
        r.resOrders[g - 1] = a.resOrder;
        r.atomNames[g - 1] = a.atomName;
    }
    r.resOrder = r.group(2)[0].resOrder;
}

void InterpretDistances(int first, std::vector<NefDesc> NoeRecord::*rows, void (*alternative)(NoeRecord&, int)) {
    // Slot 0 holds no record, so a first below 1 starts at 1; the walk stops at the first absent
    // record or the list's end.
    for (size_t i = static_cast<size_t>(std::max(first, 1)); i < NOE.size() && NOE[i].present; ++i) {
        FetchRowsAhead(NOE, i, rows);
        NoeRecord& r = NOE[i];
        // The alternatives are bounded by every list that the callback indexes, so a record with
        // fewer rows or atoms than nalt interprets only those it has.
        const int n = std::min({r.nalt, static_cast<int>((r.*rows).size()), static_cast<int>(r.atom1.size()),
                                static_cast<int>(r.atom2.size())});
        for (int k = 0; k < n; ++k) alternative(r, k);
        // Residue order is set only when a model is held.
        if (IsThereAModel()) SetNoeOrden(r);
    }
    if (DEBUG != 0) std::printf(" .. getting out of parserNOE(): ");
}

void InterpretDihedrals(int first, std::vector<NefDesc> AcoRecord::*rows, void (*alternative)(AcoRecord&, int)) {
    for (size_t i = static_cast<size_t>(std::max(first, 1)); i < ACO.size() && ACO[i].present; ++i) {
        AcoRecord& r = ACO[i];
        int n = std::min({r.nalt, static_cast<int>((r.*rows).size()), static_cast<int>(r.nef.size())});
        for (int g = 1; g <= 4; ++g) n = std::min(n, static_cast<int>(r.group(g).size()));
        for (int k = 0; k < n; ++k) alternative(r, k);
        // The naming mode is set before the rows are named, for every record, even one with no
        // alternative interpreted.
        r.naming = AcoRecord::Naming::ByRows;
        NameDihedralRows(r, n);
    }
}

void FillBlock(NefDesc& block, const RowDesc& row) {
    InitNEF(block);
    const std::vector<std::string>& tags = *row.tags;
    // A row shorter than its tag list keeps only the tags that have a value, and the reverse.
    const size_t n = std::min(tags.size(), row.values.size());
    block.assignTags(tags, n);
    block.assignValues(row.values, n);
    block.ntags = static_cast<int>(n);
    block.lineNumber = row.line;
    block.listId = row.list;
    block.asRead = 1;
}

TagBlock RowBlock(const RowDesc& row) {
    TagBlock b;
    b.assignTags(*row.tags);
    b.assignValues(row.values);
    b.ntags = static_cast<int>(std::min(row.tags->size(), row.values.size()));
    return b;
}

CSRecord& AppendRowShift(const RowDesc& row, std::shared_ptr<const CsColumnTags> slots,
                         std::vector<NefDesc> CSRecord::*rows) {
    CSRecord& s = AppendShiftRecord();
    s.listName = row.framename;
    s.category = row.framecode;
    s.listNumber = row.list;
    s.columnTags = std::move(slots);
    // None until a column gives it: a loop may have no error column.
    s.error = kNoShiftError;
    // The row goes to block 0 of the chosen form, made first when the record holds no block.
    FillBlock(StarBlock(s.*rows, 0), row);
    return s;
}

int HighestShiftNumberHeld() {
    int highest = 0;
    // Counts up to the first absent record; records after it are not seen.
    for (size_t i = 0; i < CS.size() && CS[i].present; ++i) highest = std::max(highest, CS[i].shiftNumber);
    return highest;
}

int IsotopeOfElement(char element) {
    // Case is ignored: 'h' and 'H' both give 1.
    switch (std::toupper(static_cast<unsigned char>(element))) {
        case 'H': return 1;
        case 'C': return 13;
        case 'N': return 15;
        case 'P': return 31;
        default: return 0;
    }
}

// Only the exact name "HN" is changed.
std::string AmideProton(const std::string& name) { return name == "HN" ? "H" : name; }

RdcRecord* AppendRowRdc(const RowDesc& row, const std::array<RowAtom, 5>& atoms, const std::string& name1,
                        const std::string& name2, const RowValues& v, int id) {
    // A row is dropped only when both names are equal and the residue keys of atoms 1 and 2 agree
    // by sameNumberAs.
    if (name1 == name2 && ResidueKeyOf(atoms[1]).sameNumberAs(ResidueKeyOf(atoms[2]))) {
        std::printf("  ** Warning RDC, _IGNORING_ same atom  constraint,");
        std::printf(" for '%s' '%.*s' %3d   '%s' '%.*s' %3d %.2f %.2f around line %5d \n", name1.c_str(),
                    static_cast<int>(atoms[1].resName.size()), atoms[1].resName.data(), atoms[1].resNum, name2.c_str(),
                    static_cast<int>(atoms[2].resName.size()), atoms[2].resName.data(), atoms[2].resNum, v.target,
                    v.uncertainty, row.line);
        return nullptr;
    }
    std::vector<AtomDesc> side1(1), side2(1);
    InitDesc(side1[0]);
    InitDesc(side2[0]);
    Describe(side1[0], atoms[1], name1);
    Describe(side2[0], atoms[2], name2);
    // An absent target or uncertainty is passed as 0.
    RdcRecord& r = AppendRdcRestraint(std::move(side1), std::move(side2), id, row.medium, v.hasTarget ? v.target : 0.0f,
                                      v.hasUncertainty ? v.uncertainty : 0.0f);
    // A weight of 0 or none is taken as 1.
    r.weight = v.hasWeight && v.weight != 0.0f ? v.weight : 1.0f;
    r.listNumber = row.list;
    r.listName = row.framename;
    r.category = row.framecode;
    r.origin = row.origin;
    r.potentialType = row.potentialType;
    r.tensor = row.tensor;
    if (DEBUG == -1)
        std::printf(" Parse RDC (): %5d Cons is -> %3d %3s  %5s %3d %3s  %5s %7.3f %7.3f %5.2f %d\n", r.number,
                    r.atom1[0].resNum, r.atom1[0].resName.c_str(), r.atom1[0].atomName.c_str(), r.atom2[0].resNum,
                    r.atom2[0].resName.c_str(), r.atom2[0].atomName.c_str(), r.value, r.error, r.weight, r.medium);
    ResolveInModel1(r);
    SetRdcOrden(r);
    return &r;
}

RowDesc HeldRow(int line, const std::string& framecode, const std::string& framename,
                std::shared_ptr<const std::vector<std::string>> tags, const std::vector<std::string_view>& values) {
    RowDesc r;
    // lista and Nmedia are read at the call, so a row keeps the list and medium current when it
    // was held.
    r.list = lista;
    r.medium = Nmedia;
    r.line = line;
    r.framecode = framecode;
    r.framename = framename;
    r.tags = std::move(tags);
    // The views are copied into strings, so the row holds its values once the read buffer changes.
    r.values.assign(values.begin(), values.end());
    return r;
}

void NextMedium() {
    ++Nmedia;
    // Nmedia stays at most MAXMEDIA - 1: past it each further frame is given the last medium
    // again, with a warning.
    if (Nmedia <= MAXMEDIA - 1) return;
    std::printf(" ** warning ** Nmedia %2d greater than allocated %2d ", Nmedia, MAXMEDIA - 1);
    std::printf(" Making Nmedia equal to %2d ", MAXMEDIA - 1);
    Nmedia = MAXMEDIA - 1;
}

void StartDihedralRow(AcoRecord& r, int id) {
    r.weight = 1.0f;
    r.lower = r.upper = kUnsetBound;
    // Only the first alternative is started; others are filled when their rows are interpreted.
    AcoAlternative& a = r.alt(1);
    a.number = id;
    a.weight = 1.0f;
    a.lower = a.upper = kUnsetBound;
    a.angleName = "UNK";
}

void ReportRestraints(const char* parser, const char* kind, int count, int ambiguous) {
    // The count of ambiguous restraints is printed only when there is one or more.
    if (ambiguous > 0)
        std::printf("    > %s parser: %5d %s read (%d ambiguous %s descriptons) \n", parser, count, kind, ambiguous,
                    kind);
    else
        std::printf("    > %s parser: %5d %s read \n", parser, count, kind);
}

// Slot 0 holds no sequence row, so a sequence is held only when slot 1 exists and has tags.
bool StarSequenceHeld() { return seqstar.size() > 1 && seqstar[1].row.ntags > 0; }

NefDesc& StarBlock(std::vector<NefDesc>& star, size_t k) {
    // Blocks are added one at a time up to k, each initialised; the reference returned holds until
    // the vector grows again.
    while (star.size() <= k) {
        star.emplace_back();
        InitStar(star.back());
    }
    return star[k];
}

}  // namespace rows
}  // namespace quillon
