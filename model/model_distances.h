// The distance of a distance restraint in each model (NoeRecord::
// modelDistance), held as a row of one table that holds the rows of every
// restraint of the session: a list of tens of thousands of restraints
// measured in 20 models then takes one block, made at once before the list
// is measured, rather than an allocation of its own per restraint. A
// restraint never measured holds no row; a copy of a restraint holds a row
// of its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillon {

class ModelDistances {
public:
    ModelDistances() = default;
    ModelDistances(const ModelDistances& other);
    ModelDistances(ModelDistances&& other) noexcept : row_(other.row_) { other.row_ = kNoRow; }
    ModelDistances& operator=(const ModelDistances& other);
    ModelDistances& operator=(ModelDistances&& other) noexcept;
    ~ModelDistances() { reset(); }

    // The distance in model m (1..), 0 where none was set.
    float operator[](int m) const { return holds(m) ? values_[slotOf(m)] : 0.0f; }
    // Sets the distance in model m (1..; a model number below 1 holds none).
    void set(int m, float distance) {
        if (holds(m)) values_[slotOf(m)] = distance;
        else
            setInNewRoom(m, distance);
    }
    // Room for the models up to `last` at once, before they are set one by one.
    void makeRoom(int last);
    // Every distance reads 0 again; the row goes back to the table.
    void reset() {
        if (held()) giveBack();
    }
    bool held() const { return row_ != kNoRow; }

    // Makes room in the table, at once, for `rows` rows more of models
    // 1..models: a list about to be measured takes one block instead of
    // growing the table step by step (each step a copy of all it holds).
    static void ReserveRows(size_t rows, int models);
    // Rows of the table held by restraints, and rows made (held or given
    // back, to be taken again before the table grows).
    static size_t RowsHeld();
    static size_t RowsMade();

private:
    static constexpr uint32_t kNoRow = UINT32_MAX;
    // Rows of `width` distances, models 1..width at columns 0..width - 1.
    struct Table {
        std::vector<float> values;
        size_t width = 0;
        uint32_t rows = 0;
        std::vector<uint32_t> givenBack;
    };
    // Never destroyed: restraints of lists destroyed at exit still give
    // their rows back to it.
    static Table& table() {
        static Table* const shared = new Table();
        return *shared;
    }
    // The table's values and width, read by every distance read or set
    // (constant-initialised, so that no read waits on a guard); made again
    // by each change of the table.
    static inline float* values_ = nullptr;
    static inline size_t width_ = 0;
    static void tableChanged() {
        values_ = table().values.data();
        width_ = table().width;
    }
    bool holds(int m) const { return held() && m >= 1 && static_cast<size_t>(m) <= width_; }
    size_t slotOf(int m) const { return row_ * width_ + static_cast<size_t>(m) - 1; }
    void setInNewRoom(int m, float distance);
    void giveBack();
    static uint32_t takeRow();
    static void widen(size_t models);

    uint32_t row_ = kNoRow;
};

}  // namespace quillon
