/*
 * Keeps atom text rows in fixed-width slots of one char buffer with a length per row, and lets
 * tables share one buffer copy-on-write. Each change first calls own(), which swaps shared rows
 * for a private copy. A row longer than the slots widens them all. A row taken from this buffer is
 * copied before the buffer grows, because growing can move it.
 */
#include "model/atom_lines.h"

#include <cstring>
#include <functional>
#include <string>

#include "core/prefault.h"

namespace quillon {

void AtomLines::own() {
    if (!shared_) return;
    // The pointer is moved out before the copy, so the assignment leaves shared_ empty. A held
    // table never points at another, so one copy takes all the rows.
    const std::shared_ptr<const AtomLines> rows = std::move(shared_);
    *this = *rows;
}

bool AtomLines::sameRowsApartFrom(const AtomLines& other, size_t from, size_t to) const {
    if (size() != other.size()) return false;
    for (size_t i = 0; i < size(); ++i) {
        const std::string_view a = (*this)[i], b = other[i];
        // Row sizes must match. A row shorter than `from` is compared whole, and columns past `to`
        // are compared only where the row runs past it.
        if (a.size() != b.size() || a.substr(0, from) != b.substr(0, from) ||
            (a.size() > to && a.substr(to) != b.substr(to)))
            return false;
    }
    return true;
}

void AtomLines::shareRowsOf(AtomLines& other) {
    if (&other == this) return;
    if (!other.shared_) {
        // The rows of `other` move into a fresh table without being copied, and `other` is left
        // pointing at that table, as this one will.
        auto rows = std::make_shared<AtomLines>(other.width_);
        rows->text_.swap(other.text_);
        rows->lengths_.swap(other.lengths_);
        other = AtomLines(other.width_);
        other.shared_ = std::move(rows);
    }
    *this = AtomLines(width_);
    shared_ = other.shared_;
}

void AtomLines::reserveToFill(size_t rows) {
    own();
    text_.reserve(rows * width_);
    lengths_.reserve(rows);
    PrefaultForWriting(text_.data(), text_.capacity());
    PrefaultForWriting(lengths_.data(), lengths_.capacity() * sizeof(uint16_t));
}

void AtomLines::resize(size_t rows) {
    own();
    text_.resize(rows * width_);
    lengths_.resize(rows, 0);
}

void AtomLines::widen(size_t width) {
    // Each row is copied at its own length; the rest of each wider slot is zero.
    std::vector<char> wider(lengths_.size() * width);
    for (size_t i = 0; i < lengths_.size(); ++i) std::memcpy(&wider[i * width], slot(i), lengths_[i]);
    text_.swap(wider);
    width_ = width;
}

// A row taken from this table is copied first: growing the buffer would move it.
bool AtomLines::holds(std::string_view text) const {
    return !text_.empty() && std::less_equal<const char*>()(text_.data(), text.data()) &&
           std::less<const char*>()(text.data(), text_.data() + text_.size());
}

void AtomLines::set(size_t i, std::string_view row) {
    if (shared_ || holds(row)) {
        const std::string copy(row);
        own();
        return set(i, copy);
    }
    row = row.substr(0, kMaxColumns);
    if (row.size() > width_) widen(row.size());
    if (i == size()) {
        // The next row, as a reader stores them: written once, not blanked first.
        text_.insert(text_.end(), row.begin(), row.end());
        // Zero padding ends the slot, so row i+1 still starts at (i+1) * width_.
        text_.resize(text_.size() + width_ - row.size());
        lengths_.push_back(static_cast<uint16_t>(row.size()));
        return;
    }
    if (i > size()) resize(i + 1);
    std::memcpy(slot(i), row.data(), row.size());
    lengths_[i] = static_cast<uint16_t>(row.size());
}

void AtomLines::writeColumns(size_t i, size_t from, std::string_view columns) {
    // Columns that already hold the text change nothing: shared rows stay shared.
    const std::string_view held = (*this)[i];
    if (from < held.size() && held.substr(from, columns.size()) == columns) return;
    if (shared_ || holds(columns)) {
        const std::string copy(columns);
        own();
        return writeColumns(i, from, copy);
    }
    if (from >= kMaxColumns) return;
    columns = columns.substr(0, kMaxColumns - from);
    const size_t end = from + columns.size();
    if (end > width_) widen(end);
    if (i >= size()) resize(i + 1);
    char* row = slot(i);
    // A row shorter than `end` is blank-filled. For a 10-column row, writing 4 columns at 30 sets
    // columns 10-29 to spaces and the length to 34.
    if (lengths_[i] < end) {
        std::memset(row + lengths_[i], ' ', end - lengths_[i]);
        lengths_[i] = static_cast<uint16_t>(end);
    }
    std::memcpy(row + from, columns.data(), columns.size());
}

}  // namespace quillon
