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
#include "model/global_values.h"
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

using quillon::SameValue;
template <typename... T>
bool Same(const T&... values) {
    return SameValue(values...);
}

// Every global of model/start_values.h that a read of `kinds` may change
// (by its row) moved away from its value: a list appended to grows by one.
inline void MoveModelGlobalsAway(unsigned kinds) {
    using namespace quillon;  // the rows name the kinds of read
#define QUILLON_TEST_MOVE_AWAY(name, start, onFullReset, onReads) \
    if ((ReadChanges(onReads).changes | ReadChanges(onReads).appends) & kinds) MoveAway(quillon::name);
    QUILLON_START_VALUES(QUILLON_TEST_MOVE_AWAY)
#undef QUILLON_TEST_MOVE_AWAY
}

// A copy of every global of model/start_values.h, and the names of those
// whose value is no longer the copy's.
struct ModelGlobalsCopy {
#define QUILLON_TEST_COPY(name, start, onFullReset, onReads) decltype(quillon::name) name = quillon::name;
    QUILLON_START_VALUES(QUILLON_TEST_COPY)
#undef QUILLON_TEST_COPY

    std::vector<std::string> changed() const {
        std::vector<std::string> names;
#define QUILLON_TEST_COMPARE(name, start, onFullReset, onReads) \
    if (!Same(quillon::name, name)) names.push_back(#name);
        QUILLON_START_VALUES(QUILLON_TEST_COMPARE)
#undef QUILLON_TEST_COMPARE
        return names;
    }
};

}  // namespace quillon_test
