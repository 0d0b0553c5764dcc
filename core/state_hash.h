// The fingerprint of a value held in the session: a hash of what it holds
// (texts by their characters, lists by their records, a record field by
// field), never of where it lies, so that a list given back by a refused
// read hashes as the list it was. HashState() has an overload per type held;
// a record's overload gives each of its fields to StateHash::field(), which
// notes where the field lies for the test that every field of a record is
// hashed (tests/model/test_state_fingerprint.cpp).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/fixed_string.h"
#include "core/shared_text.h"

namespace quillon {

class StateHash {
public:
    // The bytes of a value (FNV-1a, 64 bits).
    void bytes(const void* data, size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value_ = (value_ ^ b[i]) * 1099511628211ull;
    }
    uint64_t value() const { return value_; }

    // A field of a record: hashed, and its place noted where places are
    // asked for.
    template <typename T>
    void field(const T& f);

    // The places of the fields hashed from now on, appended to `places`.
    using Places = std::vector<std::pair<const void*, size_t>>;
    void notePlacesIn(Places* places) { places_ = places; }

private:
    uint64_t value_ = 1469598103934665603ull;
    Places* places_ = nullptr;
};

template <typename T>
std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>> HashState(StateHash& h, const T& v) {
    h.bytes(&v, sizeof v);
}
// A handle (an open stream) by its value: what it points to is no record.
inline void HashState(StateHash& h, std::FILE* const& f) { h.bytes(&f, sizeof f); }
inline void HashState(StateHash& h, std::string_view s) {
    const size_t n = s.size();
    h.bytes(&n, sizeof n);
    h.bytes(s.data(), n);
}
inline void HashState(StateHash& h, const std::string& s) { HashState(h, std::string_view(s)); }
inline void HashState(StateHash& h, const SharedText& s) { HashState(h, std::string_view(s.str())); }
// A fixed field by its text: the bytes after its terminator say nothing.
template <size_t N>
void HashState(StateHash& h, const FixedStr<N>& s) {
    HashState(h, std::string_view(s.c_str()));
}
template <typename T, size_t N>
void HashState(StateHash& h, const T (&values)[N]) {
    for (const T& v : values) HashState(h, v);
}
template <typename T, size_t N>
void HashState(StateHash& h, const std::array<T, N>& values) {
    for (const T& v : values) HashState(h, v);
}
template <typename T>
void HashState(StateHash& h, const std::vector<T>& list) {
    const size_t n = list.size();
    h.bytes(&n, sizeof n);
    for (const T& v : list) HashState(h, v);
}
template <typename T>
void HashState(StateHash& h, const std::deque<T>& list) {
    const size_t n = list.size();
    h.bytes(&n, sizeof n);
    for (const T& v : list) HashState(h, v);
}
inline void HashState(StateHash& h, const std::vector<bool>& list) {
    const size_t n = list.size();
    h.bytes(&n, sizeof n);
    for (bool v : list) HashState(h, v);
}
template <typename A, typename B>
void HashState(StateHash& h, const std::pair<A, B>& p) {
    HashState(h, p.first);
    HashState(h, p.second);
}
template <typename K, typename V, typename C, typename A>
void HashState(StateHash& h, const std::map<K, V, C, A>& map) {
    const size_t n = map.size();
    h.bytes(&n, sizeof n);
    for (const auto& entry : map) HashState(h, entry);
}
// What a shared value holds, or that it holds none.
template <typename T>
void HashState(StateHash& h, const std::shared_ptr<T>& p) {
    HashState(h, p != nullptr);
    if (p) HashState(h, *p);
}

template <typename T>
void StateHash::field(const T& f) {
    if (places_) places_->emplace_back(&f, sizeof f);
    HashState(*this, f);
}

// Each field given in turn to the hash.
template <typename... T>
void HashFields(StateHash& h, const T&... fields) {
    (h.field(fields), ...);
}

// The hash of one value.
template <typename T>
uint64_t StateHashOf(const T& value) {
    StateHash h;
    HashState(h, value);
    return h.value();
}

}  // namespace quillon
