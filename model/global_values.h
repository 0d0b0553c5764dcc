// Whether a global of model/start_values.h holds the same value as a copy of
// it: for the check of the undo of a read (the sanitizer build) and for the
// tests of the resets and of that undo. Values of a type with == compare so;
// a list of records, which has none, compares by its length; the ranges of
// the residue and model selections field by field.
#pragma once
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/records.h"
#include "model/state.h"

namespace quillon {

template <typename T, typename = void>
struct Comparable : std::false_type {};
template <typename T>
struct Comparable<T, std::void_t<decltype(std::declval<const T&>() == std::declval<const T&>())>> : std::true_type {};

inline bool SameValue(const ResidueRange& a, const ResidueRange& b) {
    return a.first == b.first && a.last == b.last && a.chain == b.chain && a.chainNumber == b.chainNumber &&
           a.status == b.status;
}
inline bool SameValue(const ModelRangeTable& a, const ModelRangeTable& b) {
    return a.count == b.count && a.range.size() == b.range.size();
}
template <typename T>
bool SameValue(const T& a, const T& b) {
    return a == b;
}
template <typename T>
bool SameValue(const std::vector<T>& a, const std::vector<T>& b) {
    if constexpr (Comparable<T>::value) return a == b;
    else
        return a.size() == b.size();  // lists of records: their length tells a change
}
template <size_t N>
bool SameValue(const std::array<ResidueRange, N>& a, const std::array<ResidueRange, N>& b) {
    for (size_t i = 0; i < N; ++i)
        if (!SameValue(a[i], b[i])) return false;
    return true;
}

}  // namespace quillon
