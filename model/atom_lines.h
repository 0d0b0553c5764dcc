// The text lines of a model's atoms, row i for atom i, kept in slots of one
// buffer. An ensemble holds a line per atom: a heap string each would cost
// an allocation per atom and about twice the text in memory. The models of
// an ensemble mostly hold the same lines but for their coordinates, which
// are the atoms' and written into a line only as a file is written
// (CurrentAtomLine): such models share one buffer, whatever moves their
// atoms, and a model that changes its lines takes its own copy first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace quillon {

class AtomLines {
public:
    // The columns the PDB reader keeps of an atom line: the first 80
    // columns, then the residue number in 81-85.
    static constexpr size_t kPdbColumns = 85;
    // The longest row kept; the rest of a longer one is cut.
    static constexpr size_t kMaxColumns = UINT16_MAX;

    // Slots of `width` columns; a longer row widens every slot, so each row
    // is kept byte for byte with its own length.
    explicit AtomLines(size_t width) : width_(width) {}

    size_t size() const { return shared_ ? shared_->size() : lengths_.size(); }
    bool empty() const { return size() == 0; }
    // Room for `rows` rows about to be stored: its pages are made at once.
    void reserveToFill(size_t rows);
    // New rows are empty.
    void resize(size_t rows);
    // Row i as stored; empty for a row not held.
    std::string_view operator[](size_t i) const {
        if (shared_) return (*shared_)[i];
        return i < lengths_.size() ? std::string_view(&text_[i * width_], lengths_[i]) : std::string_view();
    }
    // Whether both hold the same rows, the columns [from, to) of each row
    // aside (0-based).
    bool sameRowsApartFrom(const AtomLines& other, size_t from, size_t to) const;
    // Holds the rows of `other` from now on in the buffer `other` holds
    // them in, shared by both until either changes a row.
    void shareRowsOf(AtomLines& other);
    // Stores row i, growing the table to hold it.
    void set(size_t i, std::string_view row);
    // Writes `columns` over row i from column `from` (0-based), blank-filling
    // the row up to it first; the table grows to hold the row.
    void writeColumns(size_t i, size_t from, std::string_view columns);

private:
    // Takes its own copy of shared rows before a change.
    void own();
    bool holds(std::string_view text) const;
    void widen(size_t width);
    char* slot(size_t i) { return &text_[i * width_]; }

    size_t width_;
    std::vector<char> text_;  // row i in text_[i * width_ ...]
    std::vector<uint16_t> lengths_;
    // The rows, when held in a buffer shared with other models (then
    // text_ and lengths_ are empty).
    std::shared_ptr<const AtomLines> shared_;
};

}  // namespace quillon
