// Values that repeat over the atoms of every model (the ten names of an
// atom in the library conventions, its class and type texts, its record
// name), held once for the whole program: an atom keeps the number of its
// value in a pool. An ensemble of 2,000 models of a protein repeats each
// value in every model, and the memory of the atoms is the cost of reading
// it (every fresh page is a fault).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <type_traits>
#include <vector>

#include "core/fixed_string.h"

namespace quillon {

// The values of one type met so far, each once, numbered from 0 (the value
// made by T's default constructor) on. Values are told apart by their
// bytes; a value's place never moves, so a reference to it stays valid.
// The program runs on one thread: the pools are not locked.
template <typename T>
class ValuePool {
    static_assert(std::is_trivially_copyable<T>::value, "pooled values are compared by their bytes");

public:
    static ValuePool& instance() {
        static ValuePool pool;
        return pool;
    }

    const T& at(uint32_t id) const { return values_[id]; }

    // The number of the value, given one when first met.
    uint32_t idOf(const T& value) {
        size_t slot = hashOf(value) & (slots_.size() - 1);
        for (; slots_[slot] != kFree; slot = (slot + 1) & (slots_.size() - 1))
            if (std::memcmp(&values_[slots_[slot]], &value, sizeof(T)) == 0) return slots_[slot];
        const uint32_t id = static_cast<uint32_t>(values_.size());
        values_.push_back(value);
        slots_[slot] = id;
        if (2 * values_.size() > slots_.size()) rehash();
        return id;
    }

private:
    static constexpr uint32_t kFree = UINT32_MAX;

    ValuePool() : slots_(64, kFree) { idOf(T()); }

    // FNV-1a over the value's bytes, eight at a time.
    static size_t hashOf(const T& value) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&value);
        uint64_t h = 1469598103934665603ull;
        size_t i = 0;
        for (; i + 8 <= sizeof(T); i += 8) {
            uint64_t w;
            std::memcpy(&w, bytes + i, 8);
            h = (h ^ w) * 1099511628211ull;
        }
        for (; i < sizeof(T); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }

    void rehash() {
        std::vector<uint32_t> wider(2 * slots_.size(), kFree);
        for (uint32_t id = 0; id < values_.size(); ++id) {
            size_t slot = hashOf(values_[id]) & (wider.size() - 1);
            while (wider[slot] != kFree) slot = (slot + 1) & (wider.size() - 1);
            wider[slot] = id;
        }
        slots_.swap(wider);
    }

    std::deque<T> values_;
    std::vector<uint32_t> slots_;  // open addressing: the number of a value, kFree where none
};

// A fixed-width text held in the pool of its width: reads as the FixedStr
// it stands for; equal texts have equal numbers.
template <std::size_t N>
class PooledStr {
public:
    PooledStr() = default;
    PooledStr(const char* s) { assign(s); }                 // NOLINT: implicit, as FixedStr
    PooledStr(const std::string& s) { assign(s.c_str()); }  // NOLINT
    PooledStr(const FixedStr<N>& s) { assign(s.c_str()); }  // NOLINT

    void assign(const char* s) { id_ = ValuePool<FixedStr<N>>::instance().idOf(FixedStr<N>(s)); }
    void assign(const char* s, std::size_t len) {
        FixedStr<N> text;
        text.assign(s, len);
        id_ = ValuePool<FixedStr<N>>::instance().idOf(text);
    }
    // Assigned through the constructors above: a text of any of their kinds
    // becomes a PooledStr and is copied as one.

    const FixedStr<N>& text() const { return ValuePool<FixedStr<N>>::instance().at(id_); }
    operator const FixedStr<N>&() const { return text(); }  // NOLINT: reads as the text
    void clear() { id_ = 0; }
    const char* c_str() const { return text().c_str(); }
    operator const char*() const { return c_str(); }  // NOLINT: printf-friendly, as FixedStr
    std::string str() const { return text().str(); }
    std::size_t size() const { return text().size(); }
    bool empty() const { return id_ == 0 || text().empty(); }
    char operator[](std::size_t i) const { return text()[i]; }

    bool operator==(const char* s) const { return text() == s; }
    bool operator!=(const char* s) const { return !(*this == s); }
    bool operator==(const std::string& s) const { return text() == s.c_str(); }
    bool operator!=(const std::string& s) const { return !(text() == s.c_str()); }
    bool operator==(const PooledStr& o) const { return id_ == o.id_; }
    bool operator!=(const PooledStr& o) const { return id_ != o.id_; }
    bool operator==(const FixedStr<N>& o) const { return text() == o; }
    bool operator!=(const FixedStr<N>& o) const { return !(text() == o); }
    bool startsWith(const char* p) const { return text().startsWith(p); }
    bool startsWithFour(const char (&four)[5]) const { return text().startsWithFour(four); }
    bool equalsNoCase(const char* s) const { return text().equalsNoCase(s); }

private:
    uint32_t id_ = 0;
};

// Whether two pooled texts are the same: their numbers alike.
template <std::size_t N>
bool SameBytes(const PooledStr<N>& a, const PooledStr<N>& b) {
    return a == b;
}

// The names of an atom in the ten library conventions (model/records.h's
// Nomenclature order), held in the pool of such sets: an atom of one
// residue type is named alike in every model.
class NameColumns {
public:
    using Names = std::array<AtomName, 10>;

    const AtomName& operator[](std::size_t nom) const { return all()[nom]; }
    const Names& all() const { return ValuePool<Names>::instance().at(id_); }
    void assign(const Names& names) { id_ = ValuePool<Names>::instance().idOf(names); }
    // Name `nom` replaced, the others kept.
    void set(std::size_t nom, const AtomName& name) {
        Names names = all();
        names[nom] = name;
        assign(names);
    }
    void clear() { id_ = 0; }

private:
    uint32_t id_ = 0;
};

}  // namespace quillon
