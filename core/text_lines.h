// The lines of a text held in memory, ended as ReadWholeLine (core/fileio.h)
// ends the lines of a file: at a line feed, a carriage return and a line
// feed, or a carriage return alone (files of old Mac editors).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace quillon {

// A UTF-8 byte-order mark. An editor writes one at the start of a file, and a
// file joined from several (cat a.upl b.upl > all.upl) holds one at the start
// of a line inside it; it is no part of the line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

inline bool StartsWithByteOrderMark(std::string_view text) {
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark;
}

// The line without a byte-order mark at its start.
inline std::string_view WithoutByteOrderMark(std::string_view line) {
    return StartsWithByteOrderMark(line) ? line.substr(kByteOrderMark.size()) : line;
}

// The first line end (a line feed or a carriage return) in [from, to), or
// `to` when there is none. The text is searched a window at a time, so that
// a text whose lines all end in one way is still read once, not once a line.
inline const char* FindLineEnd(const char* from, const char* to) {
    constexpr size_t kWindow = 256;
    while (from < to) {
        const size_t n = std::min(kWindow, static_cast<size_t>(to - from));
        const char* lf = static_cast<const char*>(std::memchr(from, '\n', n));
        const size_t beforeLf = lf ? static_cast<size_t>(lf - from) : n;
        if (const void* cr = std::memchr(from, '\r', beforeLf)) return static_cast<const char*>(cr);
        if (lf) return lf;
        from += n;
    }
    return to;
}

// The length of the line end at `at` (a line end of [at, to)): 2 for a
// carriage return and a line feed, else 1.
inline size_t LineEndLength(const char* at, const char* to) {
    return *at == '\r' && at + 1 < to && at[1] == '\n' ? 2 : 1;
}

// The line of `text` that begins at `at`, without its line end or a
// byte-order mark at its start; `at` moves past it. False at the end of the
// text.
inline bool NextTextLine(std::string_view text, size_t& at, std::string_view& line) {
    if (at >= text.size()) return false;
    const char* end = text.data() + text.size();
    const char* stop = FindLineEnd(text.data() + at, end);
    line = WithoutByteOrderMark(text.substr(at, static_cast<size_t>(stop - (text.data() + at))));
    at = static_cast<size_t>(stop - text.data()) + (stop < end ? LineEndLength(stop, end) : 0);
    return true;
}

}  // namespace quillon
