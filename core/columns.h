// Fixed-column fields of text lines (PDB and the other column formats).
// Columns are 1-based and inclusive, as the formats number them; a range
// that runs past the end of the line is cut at the line's end.
#pragma once
#include <string_view>

namespace quillon {

// Columns first..last of a line. Inline: readers take several fields of
// every line.
inline std::string_view Columns(std::string_view line, int first, int last) {
    if (first < 1) first = 1;
    if (last < first || static_cast<size_t>(first) > line.size()) return {};
    return line.substr(first - 1, static_cast<size_t>(last - first + 1));
}

// Integer conversion as C's atoi does it: leading blanks, a sign, then digits
// up to the first other character; 0 when no digit follows.
int LeadingInt(std::string_view field);

// Decimal conversion as C's atof does it for plain numbers: the longest
// leading number (blanks, sign, digits, a point, an exponent); 0 when none.
double LeadingDouble(std::string_view field);

// The number at the start of a field (after blanks), as scanf's "%f" reads
// it; false, value untouched, when none starts there.
bool LeadingNumber(std::string_view field, double& value);

// The number a text begins with exactly as strtod, strtof and strtol (base
// 10) read it, hexadecimal numbers, infinities and values out of range
// included; false (out untouched) when it begins with none. Plain decimals
// are read without the C library's conversion, which costs more than the
// rest of reading a restraint row.
bool StrtodPrefix(std::string_view text, double& out);
bool StrtofPrefix(std::string_view text, float& out);
bool StrtolPrefix(std::string_view text, long& out);

// Strict conversion of a whole field: blanks around one number and nothing
// else. False for an empty, blank or otherwise malformed field.
bool FieldDouble(std::string_view field, double& value);

// Strict conversion of a whole field to an integer: blanks around a sign and
// digits and nothing else. False for anything else, or beyond a long long.
bool FieldInteger(std::string_view field, long long& value);

// Residue numbers the four residue-number columns of a PDB line hold.
constexpr long long kFirstPdbResidueNumber = -999, kLastPdbResidueNumber = 9999;
inline bool FitsPdbResidueColumns(long long n) { return n >= kFirstPdbResidueNumber && n <= kLastPdbResidueNumber; }

// The words of a text separated by blanks, tabs or line ends; at most n.
int SplitWords(std::string_view text, std::string_view* words, int n);

}  // namespace quillon
