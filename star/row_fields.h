// What the NEF and NMR-STAR row interpreters share: values read from loop
// rows, the atoms and bounds a restraint row names, and how they become the
// fields of atom descriptions and records. The two formats differ only in
// which columns hold what.
#pragma once
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "restraints/restraint_builder.h"

namespace quillon {

// One held loop row of a chemical-shift or RDC frame, kept until the frame
// ends; the tags are the loop's, shared by all its rows.
struct RowDesc {
    int list = 0;                                             // number of the frame's list (lista)
    int medium = 0;                                           // alignment medium of an RDC frame
    int line = 0;                                             // line of the row in the file
    std::string framecode, framename, origin, potentialType;  // the frame's code, list name, values
    std::shared_ptr<const RdcListTensor> tensor;              // of an RDC frame that gives one
    std::shared_ptr<const std::vector<std::string>> tags;
    std::vector<std::string> values;
};

namespace rows {

// Angles and bounds a dihedral row leaves unset.
constexpr float kUnsetBound = 9999.1f;

// STAR's null values: empty, "." (not applicable) and "?" (unknown).
inline bool IsNull(std::string_view v) { return v.empty() || (v.size() == 1 && (v[0] == '.' || v[0] == '?')); }
// A value to interpret: not null, not an unassigned NEF "@" reference.
// Inline, and searched by hand: it is asked of every value of every row,
// which are a few characters long.
inline bool Usable(std::string_view v) {
    if (v.size() <= 1) return !IsNull(v) && v[0] != '@';
    for (const char c : v)
        if (c == '@') return false;
    return true;
}
// The number a usable value begins with; false when it begins with none.
bool NumberOf(std::string_view v, float& out);
bool IntegerOf(std::string_view v, int& out);
// The same of a value found Usable already: the row walks test every value
// once, and search it for '@' only then.
bool NumberOfUsable(std::string_view v, float& out);
bool IntegerOfUsable(std::string_view v, int& out);

// The item of a tag (the name after its category) in lower case.
std::string LowerItem(const std::string& tag);
// Whether an item (in lower case) holds free text, a remark: details,
// Details, Entity_details and the like.
bool IsFreeTextItem(const std::string& item);
// Whether an item (in lower case) names a residue: residue_name and
// residue_name_2 of NEF, Comp_ID, Auth_comp_ID_1, Mon_ID and
// PDB_residue_name_1 of NMR-STAR, _Residue_label of NMR-STAR 2.1.
bool IsResidueNameItem(const std::string& item);
// The atom 1..4 an item names after `prefix` ("atom_name_2" after
// "atom_name_" is 2), 0 when it is no such item.
int AtomOfItem(const std::string& item, const char* prefix);

// The columns of the tag list of the block read last, each tag made a
// column by `classify`. The rows of a loop share one list: each tag is
// classified once per loop instead of once per value. The columns are kept
// for the list and the function that made them: another function over the
// same list makes its own. The list is held, so that no other list can take
// its address while it is compared.
template <typename Column>
const std::vector<Column>& ColumnsOfList(const TagBlock& row, Column (*classify)(const std::string& tag)) {
    static std::shared_ptr<const TagNames> list;
    static Column (*madeBy)(const std::string& tag) = nullptr;
    static std::vector<Column> columns;
    if (list && list == row.tagNames() && madeBy == classify && columns.size() == static_cast<size_t>(row.ntags))
        return columns;
    list = row.tagNames();
    madeBy = classify;
    columns.clear();
    for (int i = 0; i < row.ntags; ++i) columns.push_back(classify(row.tag(i)));
    return columns;
}

// What the columns of held loops are to their rows (`Columns`, made of a
// loop's tags by `learn`), learnt once a loop: made again only when a row
// of another loop comes.
template <typename Columns>
class HeldLoopColumns {
public:
    const Columns& of(const RowDesc& row, Columns (*learn)(const std::vector<std::string>& tags)) {
        if (row.tags != tags_) {
            tags_ = row.tags;
            columns_ = learn(*row.tags);
        }
        return columns_;
    }

private:
    std::shared_ptr<const std::vector<std::string>> tags_;
    Columns columns_;
};

// What a value column of a restraint row holds.
enum class ValueKind { Weight, Target, Uncertainty, Lower, Upper, Count };

// One restrained atom as a row names it: its residue whole, its chain left
// empty until a chain column gives one (a blank is a chain given blank). The
// names are views of the block the row was read from: they hold while the
// block is held unchanged.
struct RowAtom : ResidueKey {
    bool hasResidue = false;  // in the byte the key leaves after its parts
    std::string_view resName, atomName;

    bool hasChain() const { return chain[0] != '\0'; }
};
static_assert(sizeof(RowAtom) == sizeof(ResidueKey) + 2 * sizeof(std::string_view),
              "a row's atom holds its residue's key in no more room than its parts took");
inline const ResidueKey& ResidueKeyOf(const RowAtom& a) { return a; }

// The bounds and values of one row; absent until a column gives them.
struct RowValues {
    bool hasWeight = false, hasTarget = false, hasUncertainty = false, hasLower = false, hasUpper = false;
    float weight = 1.0f, target = 0, uncertainty = 0, lower = 0, upper = 0;
    // The text of each value column read, by its kind: views, as the names
    // of RowAtom.
    std::array<std::string_view, static_cast<size_t>(ValueKind::Count)> text;

    // Takes a usable value column; false when it is no number. Inline: the
    // kind is known where a row walk calls it, for four values of every row.
    bool take(ValueKind kind, std::string_view value) {
        float x = 0;
        if (!NumberOfUsable(value, x)) return false;
        text[static_cast<size_t>(kind)] = value;
        switch (kind) {
            case ValueKind::Weight: hasWeight = true, weight = x; break;
            case ValueKind::Target: hasTarget = true, target = x; break;
            case ValueKind::Uncertainty: hasUncertainty = true, uncertainty = x; break;
            case ValueKind::Lower: hasLower = true, lower = x; break;
            case ValueKind::Upper: hasUpper = true, upper = x; break;
            case ValueKind::Count: break;
        }
        return true;
    }
};

// The notes of a distance row: each value the row gives, after its label
// (those of weight, uncertainty, target, upper and lower limit, in this
// order), cut to `width` characters; made in place of `notes` in one piece.
void NoteDistanceValues(std::string& notes, const RowValues& v, const std::array<std::string_view, 5>& labels,
                        size_t width);

// Fills an atom description from a row's atom: a restraint without a chain
// takes the chain of its residue in the sequence.
void Describe(AtomDesc& d, const RowAtom& a, std::string_view name);

// Room for `rows` more records after record `count` of a 1-based list (and
// its end record), made at once before the rows of a loop are read: a list
// that grows a record at a time moves every record it holds each time it
// runs out of room.
template <typename T>
void MakeRoomForRecords(std::vector<T>& list, int count, size_t rows) {
    const size_t needed = static_cast<size_t>(std::max(count, 0)) + 3 + rows;  // records 0..count, end record
    if (list.capacity() < needed) list.reserve(needed);
}

// The distance bounds of a row: an absent bound is no bound 0: no lower
// limit reads 0, no upper limit the target; an absent target is the mean of
// the bounds. Weight and uncertainty go to the record as well.
void TakeDistanceValues(NoeRecord& r, const RowValues& v);

// The values of one dihedral row: limits are taken across 180 where the
// interval crosses it, and a row of limits leaves the target and the
// uncertainty it does not give unset; a row of a target without limits
// gives the limits of its target and uncertainty.
DihedralValues DihedralOfRow(const RowValues& v);

// Stores the values of alternative k (0-based) of a dihedral restraint, and
// for its first alternative those of the record and the record's copies of
// its atoms.
void TakeDihedralValues(AcoRecord& r, int k, const DihedralValues& d, const std::array<RowAtom, 5>& atoms);

// Interprets alternative k (0-based) of every distance record from
// NOE[first] to the end record, each holding its row in `rows`; then the
// residue order of the record's atoms in the model held.
void InterpretDistances(int first, std::vector<NefDesc> NoeRecord::*rows, void (*alternative)(NoeRecord&, int));
// The same for the dihedral records from ACO[first]; then the sequence's
// residue names and the library's angle names of each record.
void InterpretDihedrals(int first, std::vector<NefDesc> AcoRecord::*rows, void (*alternative)(AcoRecord&, int));

// A tag block holding a held row as read.
void FillBlock(NefDesc& block, const RowDesc& row);
// A record's NMR-STAR block k, made (initialised) when the record has none
// yet: records hold NMR-STAR blocks only once rows are read for them.
NefDesc& StarBlock(std::vector<NefDesc>& star, size_t k);
// A TagBlock view of a held row, to read its columns as a record's.
TagBlock RowBlock(const RowDesc& row);

// The chemical shift of a held row, appended after the shifts held: its
// list, the loop's column names `slots`, and the row as read in the block
// of its own form (`rows`: the NEF or the NMR-STAR blocks); the other form's
// block is made from the record when it is wanted.
CSRecord& AppendRowShift(const RowDesc& row, std::shared_ptr<const CsColumnTags> slots,
                         std::vector<NefDesc> CSRecord::*rows);
// The highest number of the shifts held (0 for none): the rows of a list
// that gives no numbers are numbered after it.
int HighestShiftNumberHeld();

// The isotope of the usual NMR nuclei of an element (0 for another).
int IsotopeOfElement(char element);

// The amide proton named as the program names it: HN is H.
std::string AmideProton(const std::string& name);

// The RDC record of a held row with the two atoms it names, appended after
// the RDCs held under the restraint id `id` (the file's, else the row's place
// in its list), or none (nullptr) when both atoms are one atom: that row is
// dropped with a warning.
RdcRecord* AppendRowRdc(const RowDesc& row, const std::array<RowAtom, 5>& atoms, const std::string& name1,
                        const std::string& name2, const RowValues& v, int id);

// ------------------------------------------------- frames read row by row ---

// The restraint ids of consecutive rows: a row that repeats the id of the
// row before is another alternative of its restraint; a row without an id
// is a restraint of its own.
class RowIds {
public:
    void restart() { previous_ = false; }
    bool continues(bool hasId, int id) {
        const bool same = hasId && previous_ && id == last_;
        last_ = id;
        previous_ = hasId;
        return same;
    }
    // The next row starts a restraint (the row read last was refused), or
    // continues the refused one (`keep`).
    void refuse(bool keep) { previous_ = keep; }

private:
    int last_ = -999;
    bool previous_ = false;
};

// A row of a shift or RDC frame held until the frame ends, in the list
// being read (lista) and, for RDCs, the medium (Nmedia).
RowDesc HeldRow(int line, const std::string& framecode, const std::string& framename,
                std::shared_ptr<const std::vector<std::string>> tags, const std::vector<std::string_view>& values);

// A new RDC frame is the next alignment medium, the last one at the most.
void NextMedium();

// The values of a dihedral restraint made from its first row before the
// rows are interpreted: weight 1, bounds unset, angle not named.
void StartDihedralRow(AcoRecord& r, int id);

// The count line of a restraint kind ("NOE", "ACO") a parser read, with the
// restraints among them that hold alternatives.
void ReportRestraints(const char* parser, const char* kind, int count, int ambiguous);

// Whether the sequence held was read from an NMR-STAR file (its rows are
// kept in seqstar).
bool StarSequenceHeld();

}  // namespace rows
}  // namespace quillon
