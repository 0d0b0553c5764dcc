// The lines of a text held in memory, ended as ReadWholeLine (core/fileio.h)
// ends the lines of a file.
#pragma once
#include <cstddef>
#include <string_view>

namespace quillon {

// The line of `text` that begins at `at`, without its line end: a line feed,
// a carriage return and a line feed, or a carriage return alone (files of
// old Mac editors); `at` moves past it. False at the end of the text.
inline bool NextTextLine(std::string_view text, size_t& at, std::string_view& line) {
    if (at >= text.size()) return false;
    size_t end = at;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    line = text.substr(at, end - at);
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    return true;
}

}  // namespace quillon
