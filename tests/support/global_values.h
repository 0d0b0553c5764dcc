// The program-wide globals of the start-value lists (model/start_values.h,
// core/session_start_values.h), moved away from their values and compared
// with their start values, for the tests of the resets and of the undo of a
// read, which must cover every global of the lists. A global of a type these do not
// know fails to compile here: give its type an overload.
#pragma once
#include <array>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/session_start_values.h"
#include "model/state_fingerprint.h"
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

// Whether two values of a global hold the same, record by record (by the
// fingerprint of the session, model/state_fingerprint.h).
template <typename T>
bool Same(const T& a, const T& b) {
    return quillon::StateHashOf(a) == quillon::StateHashOf(b);
}

// Every global the undo of a read holds moved away from its value (a list
// grows by one): those of model/start_values.h and the session's settings.
inline void MoveHeldGlobalsAway() {
    using namespace quillon;  // the rows name the parts of the session
#define QUILLON_TEST_MOVE_AWAY(name, start, onFullReset, held) MoveAway(quillon::name);
    QUILLON_START_VALUES(QUILLON_TEST_MOVE_AWAY)
#undef QUILLON_TEST_MOVE_AWAY
#define QUILLON_TEST_MOVE_SESSION_AWAY(name, start, onFullReset, part) \
    if (SessionPart::part == SessionPart::Session) MoveAway(quillon::name);
    QUILLON_SESSION_START_VALUES(QUILLON_TEST_MOVE_SESSION_AWAY)
#undef QUILLON_TEST_MOVE_SESSION_AWAY
}

}  // namespace quillon_test
