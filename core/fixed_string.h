// Fixed-width character fields of the records. Atom names keep their
// blank-padded columns, so they must not be std::string.
#pragma once
#include <array>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <strings.h>
#include <string>

namespace quillon {

template <std::size_t N>
class FixedStr {
public:
    FixedStr() { buf_.fill('\0'); }
    FixedStr(const char* s) { assign(s); }                 // NOLINT: implicit by design
    FixedStr(const std::string& s) { assign(s.c_str()); }  // NOLINT

    // Bounded copy: at most N-1 characters, always terminated.
    void assign(const char* s) {
        buf_.fill('\0');
        if (!s) return;
        std::size_t n = 0;
        while (n < N - 1 && s[n]) {
            buf_[n] = s[n];
            ++n;
        }
    }
    void assign(const char* s, std::size_t len) {
        buf_.fill('\0');
        if (!s) return;
        std::size_t n = 0;
        while (n < N - 1 && n < len && s[n]) {
            buf_[n] = s[n];
            ++n;
        }
    }
    FixedStr& operator=(const char* s) {
        assign(s);
        return *this;
    }
    FixedStr& operator=(const std::string& s) {
        assign(s.c_str());
        return *this;
    }

    void clear() { buf_.fill('\0'); }
    const char* c_str() const { return buf_.data(); }
    char* data() { return buf_.data(); }
    operator const char*() const { return buf_.data(); }  // NOLINT: printf-friendly
    std::string str() const { return std::string(buf_.data()); }
    std::size_t size() const { return std::strlen(buf_.data()); }
    bool empty() const { return buf_[0] == '\0'; }
    static constexpr std::size_t capacity() { return N - 1; }

    char& operator[](std::size_t i) { return buf_[i]; }
    char operator[](std::size_t i) const { return buf_[i]; }

    bool operator==(const char* s) const { return std::strcmp(buf_.data(), s ? s : "") == 0; }
    bool operator!=(const char* s) const { return !(*this == s); }
    // Fields alike byte for byte (the usual case: both filled by assign())
    // are equal without a call; otherwise the text up to the end decides.
    bool operator==(const FixedStr& o) const { return sameBytes(o) || std::strcmp(buf_.data(), o.buf_.data()) == 0; }
    bool operator!=(const FixedStr& o) const { return !(*this == o); }

    bool startsWith(const char* p) const { return std::strncmp(buf_.data(), p, std::strlen(p)) == 0; }
    // startsWith for four characters, none of them the terminator, compared
    // as one word: the atom class tests of whole ensembles make it for every
    // atom of every model. Only a text of exactly four characters binds.
    bool startsWithFour(const char (&four)[5]) const {
        static_assert(N >= 4, "a field of four characters at least");
        std::uint32_t b;
        std::memcpy(&b, four, 4);
        return word<std::uint32_t, 0>() == b;
    }
    bool startsWithNoCase(const char* p) const { return strncasecmp(buf_.data(), p, std::strlen(p)) == 0; }
    bool equalsNoCase(const char* s) const { return strcasecmp(buf_.data(), s) == 0; }

    // Whether both fields hold the same N bytes. A field of at most eight
    // bytes compares as two words that overlap where N is not a word's size:
    // the layout checks of whole ensembles make this comparison for every
    // field of every atom, where a call to memcmp costs more than the
    // comparison itself, and a field copied into a zeroed word of eight
    // bytes stalls the load that reads the word back.
    bool sameBytes(const FixedStr& o) const {
        if constexpr (N == 1) {
            return buf_[0] == o.buf_[0];
        } else if constexpr (N < 4) {
            return ((word<std::uint16_t, 0>() ^ o.word<std::uint16_t, 0>()) |
                    (word<std::uint16_t, N - 2>() ^ o.word<std::uint16_t, N - 2>())) == 0;
        } else if constexpr (N < 8) {
            return ((word<std::uint32_t, 0>() ^ o.word<std::uint32_t, 0>()) |
                    (word<std::uint32_t, N - 4>() ^ o.word<std::uint32_t, N - 4>())) == 0;
        } else if constexpr (N == 8) {
            return word<std::uint64_t, 0>() == o.word<std::uint64_t, 0>();
        } else {
            return std::memcmp(buf_.data(), o.buf_.data(), N) == 0;
        }
    }

private:
    template <typename Word, std::size_t At>
    Word word() const {
        Word w;
        std::memcpy(&w, buf_.data() + At, sizeof w);
        return w;
    }

    std::array<char, N> buf_;
};

// Whether two fields hold the same bytes: a quick test that a field did not
// change from one record to the next (equal bytes are equal texts; texts
// that are equal may still differ after their terminator).
template <std::size_t N>
bool SameBytes(const FixedStr<N>& a, const FixedStr<N>& b) {
    return a.sameBytes(b);
}

// Five columns (PDB columns 13-17) and a terminator.
using AtomName = FixedStr<6>;

// A name held as a name, without the blanks a column form pads it with: a
// PDB file's residue name in columns 18-20, right-justified ("  G", " DG"),
// is the residue G or DG in every form written from it, every listing and
// every comparison, whichever reader, file or sequence gave it. Trimmed as
// it is stored, so no reader has to and no writer has to undo a padding; a
// form of fixed columns pads the name again as it writes it.
template <std::size_t N>
class BareName : public FixedStr<N> {
public:
    BareName() = default;
    BareName(const char* s) { assign(s); }                 // NOLINT: implicit by design
    BareName(const std::string& s) { assign(s.c_str()); }  // NOLINT

    void assign(const char* s) { assign(s, s ? std::strlen(s) : 0); }
    void assign(const char* s, std::size_t len) {
        if (!s) return FixedStr<N>::assign(s);
        std::size_t end = 0;
        while (end < len && s[end]) ++end;
        std::size_t begin = 0;
        while (begin < end && s[begin] == ' ') ++begin;
        while (end > begin && s[end - 1] == ' ') --end;
        FixedStr<N>::assign(s + begin, end - begin);
    }
    BareName& operator=(const char* s) {
        assign(s);
        return *this;
    }
    BareName& operator=(const std::string& s) {
        assign(s.c_str());
        return *this;
    }
};

// A residue's name (GLU, G, DG, a ligand's code).
using ResidueName = BareName<5>;

}  // namespace quillon
