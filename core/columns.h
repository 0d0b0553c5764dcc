// Fixed-column fields of text lines (PDB and the other column formats).
// Columns are 1-based and inclusive, as the formats number them; a range
// that runs past the end of the line is cut at the line's end.
#pragma once
#include <cstdint>
#include <cstring>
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

// The form most numbers of coordinate files take, printf's "%.Nf" in a field
// of at most eight columns: blanks, an optional minus, digits, a point and at
// least one digit, then blanks to the end of the field. Read as one word of
// eight bytes (an atom line holds five such fields, and an ensemble millions
// of lines), to the value FieldDouble and LeadingDouble give it (the same
// division of the same whole number: they take this path first); false,
// value untouched, for any other text. Inline, so that a reader of fixed
// columns reads a field of known width without a call. `decimals` receives
// the count of digits after the point.
inline bool PrintedDecimal(std::string_view field, double& value, int& decimals) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && (defined(__GNUC__) || defined(__clang__))
    constexpr uint64_t kEveryByte = 0x0101010101010101ull;
    constexpr uint64_t kZeros = kEveryByte * '0', kHighHalves = kEveryByte * 0xF0;
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    auto lowBytes = [](size_t n) { return (uint64_t{1} << (8 * n)) - 1; };  // the bytes [0, n), n below 8
    // The columns left to right are the bytes from the lowest up; a shorter
    // text takes the last bytes, blanks before it.
    uint64_t w;
    if (field.size() == 8 && field[7] != ' ') {
        std::memcpy(&w, field.data(), 8);
    } else {
        size_t size = field.size();
        while (size > 0 && field[size - 1] == ' ') --size;
        if (size < 3 || size > 8) return false;
        char eight[8];
        std::memset(eight, ' ', 8);
        std::memcpy(eight + 8 - size, field.data(), size);
        std::memcpy(&w, eight, 8);
    }
    // The first point (a second one fails the digit test below).
    const uint64_t notPoint = w ^ (kEveryByte * '.');
    const uint64_t pointBits = (notPoint - kEveryByte) & ~notPoint & (kEveryByte * 0x80);
    if (pointBits == 0) return false;
    const size_t point = static_cast<size_t>(__builtin_ctzll(pointBits)) / 8;
    const uint64_t notBlank = w ^ (kEveryByte * ' ');
    size_t first = static_cast<size_t>(__builtin_ctzll(notBlank | (uint64_t{1} << 63))) / 8;
    const bool negative = ((w >> (8 * first)) & 0xFF) == '-';
    first += negative;
    if (first >= point || point == 7) return false;  // no digit before the point, or none after it
    // The digits alone, zeros before them: the point taken out, the columns
    // before it moved on by one.
    uint64_t digits = (w & ~lowBytes(first)) | (kZeros & lowBytes(first));
    digits = ((digits & lowBytes(point)) << 8) | (digits & ~lowBytes(point + 1)) | '0';
    if ((digits & kHighHalves) != kZeros || ((digits + kEveryByte * 6) & kHighHalves) != kZeros) return false;
    // Eight digits to their number, the first the most significant.
    uint64_t v = digits - kZeros;
    v = (v * (10 * 256 + 1)) >> 8;
    v = ((v & 0x00FF00FF00FF00FFull) * (100 * 65536 + 1)) >> 16;
    v = ((v & 0x0000FFFF0000FFFFull) * ((uint64_t{10000} << 32) + 1)) >> 32;
    const double magnitude = double(static_cast<uint32_t>(v)) / kScale[7 - point];
    value = negative ? -magnitude : magnitude;
    decimals = static_cast<int>(7 - point);
    return true;
#else
    (void)field;
    (void)value;
    (void)decimals;
    return false;
#endif
}
inline bool PrintedDecimal(std::string_view field, double& value) {
    int decimals;
    return PrintedDecimal(field, value, decimals);
}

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
