// Chemical-shift lists into the shift list CS: the atom-shift loops of
// NMR-STAR 2.1 and 3.x files, XEASY and CYANA .prot lists, ASDP lists, Sparky
// resonance lists and plain column lists. Every form is read in the NMR-STAR 3
// view: each column of a row carries an NMR-STAR tag (the file's own, or the
// fixed tags of its form), and one table of tags fills the records. After a
// list is read its ambiguity codes are completed, its NEF rows built, and the
// NEF rows of the distance restraints held are made again with the shifts.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "restraints/shift_chains.h"

namespace quillon {

enum class ShiftListForm { Star21, Star31, Star32, Sparky, Xeasy, Cyana, Plain, Asdp };

// The blank- and tab-separated fields of a line of a list, up to a "#" that
// begins a field (a comment).
std::vector<std::string> ExtractFields(const std::string& line);

// The residue order index of the first residue of model 1 (of the sequence
// read when no model is held) of the shift's residue number and insertion
// code, in any chain; 0 when there is none.
int FindResOrdenShift(const CSRecord& shift);

// The residue numbers of a shift from the numbers a row gives (-1111: not
// given): the author's, else the sequence number, else the residue index.
// The number as read keeps the sequence number beside an author's; the
// author's insertion code (24B) goes with the author's number, the other
// numberings carry none. False when the row gives none.
bool TakeShiftResidueNumbers(CSRecord& s, int auth, int seq, int compIndex, char authInsertion = ' ');

// One read of a shift list: the rows of its first atom-shift loop, then the
// steps after the list.
class ShiftListRead {
public:
    // Prints the form's message; `columns` is the field count of the first
    // data line of the lists without tags of their own; `file` the file the
    // list is read from, which names it.
    ShiftListRead(ShiftListForm form, int columns, std::string file);

    // The tags of the loop's columns (the fixed tags of the form otherwise).
    void SetTags(const std::vector<std::string>& tags);

    // One data row; "." and "?" are values a list does not give.
    void AddRow(const std::vector<std::string_view>& fields);

    // Completes the list: its shifts placed on the chains of the sequence
    // and shared among chains alike, numbering offset, ambiguity codes, NEF
    // rows; `loopsPassedOver` more atom-shift loops of
    // the file were not read. Returns cshiftcount.
    int Finish(int loopsPassedOver);
    // The shifts this read gave, before those of atoms held already
    // replaced the earlier ones; valid after Finish.
    int ShiftsRead() const { return read_; }

private:
    int FillRecord(CSRecord& s, const std::vector<std::string_view>& fields, ShiftRowNames& names);
    void Complete(CSRecord& s) const;
    void RenameOldGlycines();
    void ReportOffset() const;

    ShiftListForm form_;
    // Whether the message of one more row in error is printed: the first
    // few are, the rest only counted.
    bool saysRowError() const;
    // A list most of whose rows are in error is no shift list (a file of
    // another kind read as one): its shifts are dropped. True when it was.
    bool refusedAsNoList();
    // A list that gave no shift (`read` is the count it gave) fails the
    // read, saying why; true when it did.
    bool gaveNothing(int read) const;

    std::string file_;
    int first_;           // the slot of the first shift of this read
    int read_ = 0;        // the shifts it gave
    int unassigned_ = 0;  // rows without a shift value
    int rows_ = 0, errors_ = 0;
    int sparkyRow_ = 0;
    std::vector<int> effects_;  // the effect of each column
    std::shared_ptr<const CsColumnTags> tags_;
    // How each shift kept names its residue, by author and by entity.
    std::vector<ShiftRowNames> names_;
};

// Reads a list without tags of its own (Sparky, XEASY, CYANA, plain, ASDP)
// from its text; `hint` "xeasy" or "asdp" names the form, else the columns
// of the first data line tell it; the list is named after `file`. Returns
// the shifts read (0 when the list is refused or gives none).
int ReadShiftLines(const std::string& text, const std::string& hint, const std::string& file);

// What follows a shift list read and kept (not part of the read, as it
// changes what was held before it): the ambiguity codes checked, the NEF
// rows of every shift and of the distance restraints made again with the
// stereo assignments the shifts give.
void TakeUpShiftsRead();

}  // namespace quillon
