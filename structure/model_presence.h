// In which models of the ensemble something was found, as the tables that
// merge per-model findings print it: one character per model position, '+'
// (or a letter saying how it was found) where it was found and a blank
// elsewhere, after position 0, which is always blank. The string has a place
// for every model, however many.
#pragma once
#include <string>

namespace quillon {

class ModelPresence {
public:
    explicit ModelPresence(int models) : marks_(static_cast<size_t>(models > 0 ? models : 0) + 1, ' ') {}
    // Marks model position m (1..models); other positions are ignored.
    void Mark(int m, char mark = '+') {
        if (m >= 1 && static_cast<size_t>(m) < marks_.size()) marks_[m] = mark;
    }
    bool Marked(int m) const { return m >= 1 && static_cast<size_t>(m) < marks_.size() && marks_[m] != ' '; }
    // Positions 0..models.
    const std::string& text() const { return marks_; }

private:
    std::string marks_;
};

}  // namespace quillon
