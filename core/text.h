// Small text helpers for names and values held in fixed fields.
#pragma once
#include <string>
#include <string_view>

namespace quillon {

// The text without leading and trailing blanks.
std::string Trimmed(std::string_view text);
inline std::string Trimmed(const char* text) { return Trimmed(std::string_view(text ? text : "")); }

// printf into a std::string (values of tag blocks, keys, names).
std::string Formatted(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace quillon
