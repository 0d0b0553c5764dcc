// Walks over large distance restraint lists that read every restraint: the
// parts of the restraint a walk reaches some places on, asked of the
// processor ahead. The groups and rows of each restraint lie in blocks of
// their own, apart from the list: a walk over tens of thousands of
// restraints that does little with each would otherwise wait on memory for
// every one.
//
// The helpers are always inlined: a compiler that sees a prefetch counts it
// as no effect, takes a function called apart that only asks for memory for
// one without effects, and drops the call.
#pragma once
#include <cstddef>
#include <vector>

#include "model/records.h"

namespace quillon {

// How many restraints ahead of the one in hand a walk asks for.
constexpr size_t kRestraintsAhead = 8;
// The bytes the processor fetches at once.
constexpr size_t kFetchedLine = 64;

// Every line of the first group of a side of a restraint.
[[gnu::always_inline]] inline void FetchFirstGroup(const std::vector<AtomDesc>& side) {
    if (side.empty()) return;
    const char* group = reinterpret_cast<const char*>(side.data());
    for (size_t at = 0; at < sizeof(AtomDesc); at += kFetchedLine) __builtin_prefetch(group + at);
    __builtin_prefetch(group + sizeof(AtomDesc) - 1);
}

// The first atom group of each side of restraint i + kRestraintsAhead; and
// where the record twice as far on keeps its sides, which the groups are
// found through.
[[gnu::always_inline]] inline void FetchGroupsAhead(const std::vector<NoeRecord>& list, size_t i) {
    if (i + 2 * kRestraintsAhead < list.size()) {
        __builtin_prefetch(&list[i + 2 * kRestraintsAhead].atom1);
        __builtin_prefetch(&list[i + 2 * kRestraintsAhead].atom2);
    }
    if (i + kRestraintsAhead >= list.size()) return;
    FetchFirstGroup(list[i + kRestraintsAhead].atom1);
    FetchFirstGroup(list[i + kRestraintsAhead].atom2);
}

// Those groups, the first of that restraint's row blocks (`rows`: the NEF or
// the NMR-STAR ones), the values of the row of the restraint half as far
// on, whose block was asked for before, and the whole record twice as far
// on, which the row's fields are written to.
[[gnu::always_inline]] inline void FetchRowsAhead(const std::vector<NoeRecord>& list, size_t i,
                                                  std::vector<NefDesc> NoeRecord::*rows) {
    FetchGroupsAhead(list, i);
    if (i + 2 * kRestraintsAhead < list.size()) {
        const char* record = reinterpret_cast<const char*>(&list[i + 2 * kRestraintsAhead]);
        for (size_t at = 0; at < sizeof(NoeRecord); at += kFetchedLine) __builtin_prefetch(record + at, 1);
    }
    constexpr size_t kValuesAhead = kRestraintsAhead / 2;
    if (i + kRestraintsAhead < list.size() && !(list[i + kRestraintsAhead].*rows).empty())
        __builtin_prefetch((list[i + kRestraintsAhead].*rows).data());
    if (i + kValuesAhead < list.size() && !(list[i + kValuesAhead].*rows).empty())
        (list[i + kValuesAhead].*rows)[0].prefetchValues();
}

}  // namespace quillon
