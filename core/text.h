// Small text helpers for names and values held in fixed fields, and the word
// tests that command handlers and readers share.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace quillon {

// The text without leading and trailing blanks, as a view into it: names
// compared once per atom are trimmed without a copy.
inline std::string_view TrimmedView(std::string_view text) {
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
}
// The same as a string of its own.
std::string Trimmed(std::string_view text);
inline std::string Trimmed(const char* text) { return Trimmed(std::string_view(text ? text : "")); }

// The text with its ASCII letters in upper case.
std::string UpperCased(std::string_view text);

// True when the text begins with the prefix (an empty prefix always fits).
// Inline: the readers test every line of their files with it.
inline bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
// The same with ASCII letters compared without regard to case.
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i])) return false;
    return true;
}
// True when the text begins, case ignored, with any of the prefixes.
bool StartsWithAnyNoCase(std::string_view text, std::initializer_list<const char*> prefixes);
// True when the text holds the part anywhere.
bool Contains(std::string_view text, std::string_view part);
// True when the text holds any of the parts.
bool ContainsAny(std::string_view text, std::initializer_list<const char*> parts);
// True when the text holds the part, ASCII letters compared without regard to case.
bool ContainsNoCase(std::string_view text, std::string_view part);
// True when the name is the stem followed by one or more digits (HB2 of HB,
// HD13 of HD1), as NEF's "%" stands for.
bool DigitsAfter(std::string_view name, std::string_view stem);

// The part of a text that a warning quotes: its first 80 characters, so that
// a damaged line of megabytes does not flood the screen.
std::string Excerpt(std::string_view text);

// A text that begins with a UTF-16 byte-order mark (little- or big-endian)
// becomes UTF-8 without the mark; false (the text unchanged) for any other.
bool DecodeUtf16(std::string& text);

// Appends what printf writes for a format and one float (promoted to double),
// as AppendFormatted does. A format of one plain "%W.Df" conversion (D <= 8;
// any text around it without a '%') is written without printf: printf
// converts the double's exact binary value digit by digit, the dearest step
// of reports that print thousands of measured values, where a float times
// 10^D is exact in a double and needs only rounding (halves to even, as
// printf rounds them). Any other format goes to printf.
void AppendFormattedFloat(std::string& text, const char* format, float value);

// What "%*d" prints of `value` in `width` columns, written at `to` without
// printf: the number right-aligned, blanks before it. False, nothing
// written, when it needs more columns. Writers of fixed columns call it for
// every line of a file.
bool PutRightAligned(char* to, int width, long long value);

// The fewest decimals, `fewest` at least, that print a value read from a
// file so that it reads back as the same float: 0.025 keeps its three
// decimals where a form's usual two would write 0.03. At most 7.
int DecimalsKept(float value, int fewest);

// printf into a std::string (values of tag blocks, keys, names).
std::string Formatted(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// printf onto the end of a std::string: the lines of a listing gathered to be
// written at once.
void AppendFormatted(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace quillon
