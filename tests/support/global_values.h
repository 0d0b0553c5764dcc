// The program-wide globals of the start-value lists (model/start_values.h,
// core/session_start_values.h), moved away from their values and compared
// with a copy, for the tests of the resets and of the undo of a read, which
// must cover every global of the lists. A global of a type these do not
// know fails to compile here: give its type an overload.
#pragma once
#include <array>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/session_start_values.h"
#include "model/start_values.h"
#include "model/state.h"

namespace quillon_test {

template <typename T>
std::enable_if_t<std::is_arithmetic_v<T>> MoveAway(T& v) {
    v = static_cast<T>(v + 1);
}
inline void MoveAway(std::FILE*& f) { f = stdout; }
inline void MoveAway(std::string& s) { s += "x"; }
inline void MoveAway(quillon::ResidueRange& r) { r.first += 1; }
inline void MoveAway(quillon::ModelRangeTable& t) { t.count += 1; }
template <typename T>
void MoveAway(std::vector<T>& v) {
    v.emplace_back();
}
template <typename T, size_t N>
void MoveAway(std::array<T, N>& a) {
    MoveAway(a[N - 1]);
}

template <typename T, typename = void>
struct Comparable : std::false_type {};
template <typename T>
struct Comparable<T, std::void_t<decltype(std::declval<const T&>() == std::declval<const T&>())>> : std::true_type {};

inline bool Same(const quillon::ResidueRange& a, const quillon::ResidueRange& b) {
    return a.first == b.first && a.last == b.last && a.chain == b.chain && a.chainNumber == b.chainNumber &&
           a.status == b.status;
}
inline bool Same(const quillon::ModelRangeTable& a, const quillon::ModelRangeTable& b) {
    return a.count == b.count && a.range.size() == b.range.size();
}
template <typename T>
bool Same(const T& a, const T& b) {
    return a == b;
}
template <typename T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
    if constexpr (Comparable<T>::value) return a == b;
    else
        return a.size() == b.size();  // lists of records: their length tells a change here
}
template <size_t N>
bool Same(const std::array<quillon::ResidueRange, N>& a, const std::array<quillon::ResidueRange, N>& b) {
    for (size_t i = 0; i < N; ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}

// Every global of model/start_values.h moved away from its value.
inline void MoveEveryModelGlobalAway() {
#define QUILLON_TEST_MOVE_AWAY(name, start, onFullReset) MoveAway(quillon::name);
    QUILLON_START_VALUES(QUILLON_TEST_MOVE_AWAY)
#undef QUILLON_TEST_MOVE_AWAY
}

// A copy of every global of model/start_values.h, and the names of those
// whose value is no longer the copy's.
struct ModelGlobalsCopy {
#define QUILLON_TEST_COPY(name, start, onFullReset) decltype(quillon::name) name = quillon::name;
    QUILLON_START_VALUES(QUILLON_TEST_COPY)
#undef QUILLON_TEST_COPY

    std::vector<std::string> changed() const {
        std::vector<std::string> names;
#define QUILLON_TEST_COMPARE(name, start, onFullReset) \
    if (!Same(quillon::name, name)) names.push_back(#name);
        QUILLON_START_VALUES(QUILLON_TEST_COMPARE)
#undef QUILLON_TEST_COMPARE
        return names;
    }
};

}  // namespace quillon_test
