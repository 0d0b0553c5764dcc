#include "model/model_distances.h"

#include <algorithm>

#include "core/prefault.h"

namespace quillon {

namespace {

using Values = std::vector<float>;

Values::iterator rowStart(Values& values, uint32_t row, size_t width) {
    return values.begin() + static_cast<std::ptrdiff_t>(row * width);
}

}  // namespace

uint32_t ModelDistances::takeRow() {
    Table& t = table();
    if (!t.givenBack.empty()) {
        const uint32_t row = t.givenBack.back();
        t.givenBack.pop_back();
        std::fill_n(rowStart(t.values, row, t.width), t.width, 0.0f);
        return row;
    }
    t.values.resize(t.values.size() + t.width, 0.0f);
    tableChanged();
    return t.rows++;
}

void ModelDistances::giveBack() {
    Table& t = table();
    t.givenBack.push_back(row_);
    row_ = kNoRow;
    // A table whose every row came back is let go whole.
    if (t.givenBack.size() == t.rows) {
        t = Table();
        tableChanged();
    }
}

// Every row holds models 1..models at least: a wider row is made for all at
// once (a change of the models' count, rare), in a table with the room the
// narrower one had.
void ModelDistances::widen(size_t models) {
    Table& t = table();
    if (models <= t.width) return;
    Values wider;
    wider.reserve(std::max(t.width > 0 ? t.values.capacity() / t.width : 0, size_t{t.rows}) * models);
    wider.resize(t.rows * models, 0.0f);
    for (uint32_t r = 0; r < t.rows; ++r)
        std::copy_n(rowStart(t.values, r, t.width), t.width, rowStart(wider, r, models));
    t.values.swap(wider);
    t.width = models;
    tableChanged();
}

ModelDistances::ModelDistances(const ModelDistances& other) {
    if (!other.held()) return;
    row_ = takeRow();
    Table& t = table();
    std::copy_n(rowStart(t.values, other.row_, t.width), t.width, rowStart(t.values, row_, t.width));
}

ModelDistances& ModelDistances::operator=(const ModelDistances& other) {
    if (this == &other) return *this;
    if (!other.held()) {
        reset();
        return *this;
    }
    if (!held()) row_ = takeRow();
    Table& t = table();
    std::copy_n(rowStart(t.values, other.row_, t.width), t.width, rowStart(t.values, row_, t.width));
    return *this;
}

ModelDistances& ModelDistances::operator=(ModelDistances&& other) noexcept {
    if (this == &other) return *this;
    reset();
    row_ = other.row_;
    other.row_ = kNoRow;
    return *this;
}

void ModelDistances::setInNewRoom(int m, float distance) {
    if (m < 1) return;
    makeRoom(m);
    values_[slotOf(m)] = distance;
}

void ModelDistances::makeRoom(int last) {
    if (last < 1) return;
    widen(static_cast<size_t>(last));
    if (!held()) row_ = takeRow();
}

void ModelDistances::ReserveRows(size_t rows, int models) {
    widen(static_cast<size_t>(std::max(models, 1)));
    Table& t = table();
    const size_t wanted = rows > t.givenBack.size() ? rows - t.givenBack.size() : 0;
    t.values.reserve(t.values.size() + wanted * t.width);
    // The rows reserved are all written by the measure that reserves them
    // (room the table held beyond them is left as it was).
    PrefaultForWriting(t.values.data() + t.values.size(), wanted * t.width * sizeof(float));
    tableChanged();
}

size_t ModelDistances::RowsHeld() { return table().rows - table().givenBack.size(); }

size_t ModelDistances::RowsMade() { return table().rows; }

}  // namespace quillon
