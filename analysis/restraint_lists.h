// The lists that distance restraints belong to, as the reports name them:
// the name each list was read under (the frame of a NEF or NMR-STAR file,
// or the restraint file) and tallies kept per list, so that a report over
// restraints of several lists (a list used and a list a program rejected)
// tells which list each count comes from.
#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/records.h"

namespace quillon {

// The name of the list of a distance restraint: its frame's name without
// the NEF category, else its list name; empty when it was given none.
std::string_view ListNameOf(const NoeRecord& r);

// A list name as the reports print it: "(no list name)" for an empty one.
std::string ListLabel(std::string_view name);

// Counts kept for each list met, in the order the lists are first met.
template <typename Counts>
class ListTallies {
public:
    // The counts of the list of `r`, started on the list's first restraint.
    Counts& of(const NoeRecord& r) {
        const std::string_view name = ListNameOf(r);
        // Restraints come in runs of one list: the list of the last one is
        // looked at first.
        if (last_ < lists_.size() && lists_[last_].first == name) return lists_[last_].second;
        for (last_ = 0; last_ < lists_.size(); ++last_)
            if (lists_[last_].first == name) return lists_[last_].second;
        lists_.emplace_back(std::string(name), Counts());
        return lists_.back().second;
    }

    const std::vector<std::pair<std::string, Counts>>& lists() const { return lists_; }

    // Whether some list has a name (the expected NOEs have none).
    bool anyNamed() const {
        for (const auto& list : lists_)
            if (!list.first.empty()) return true;
        return false;
    }

    // The width of the longest label, for the columns that follow them.
    int labelWidth() const {
        size_t width = 0;
        for (const auto& list : lists_) width = std::max(width, ListLabel(list.first).size());
        return static_cast<int>(width);
    }

private:
    std::vector<std::pair<std::string, Counts>> lists_;
    size_t last_ = 0;
};

}  // namespace quillon
