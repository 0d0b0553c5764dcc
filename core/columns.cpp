#include "core/columns.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

namespace quillon {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Parses the number that starts at text[pos] (after blanks). Sets end to the
// position after it, or leaves it at pos when no number starts there. Up to
// 15 digits the value is exact in a double, so one division or product by an
// exact power of ten rounds it as strtod does; longer numbers and large
// exponents go to strtod itself.
double parseNumber(std::string_view text, size_t pos, size_t& end) {
    end = pos;
    const char* p = text.data() + pos;
    const char* const last = text.data() + text.size();
    while (p < last && isBlank(*p)) ++p;
    const char* const start = p;
    bool negative = false;
    if (p < last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    uint64_t mantissa = 0;  // wraps harmlessly past 19 digits: those take strtod
    const char* digitsFrom = p;
    for (; p < last && isDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    int digits = static_cast<int>(p - digitsFrom), scale = 0;
    if (p < last && *p == '.') {
        const char* fractionFrom = ++p;
        for (; p < last && isDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
        scale = -static_cast<int>(p - fractionFrom);
        digits -= scale;
    }
    if (digits == 0) return 0.0;
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool expNegative = false;
        if (q < last && (*q == '+' || *q == '-')) expNegative = *q++ == '-';
        if (q < last && isDigit(*q)) {
            int e = 0;
            for (; q < last && isDigit(*q); ++q)
                if (e < 10000) e = e * 10 + (*q - '0');
            scale += expNegative ? -e : e;
            p = q;
        }
    }
    end = static_cast<size_t>(p - text.data());
    if (digits <= 15 && scale >= -22 && scale <= 22) {
        const double value = scale < 0 ? double(mantissa) / kPow10[-scale] : double(mantissa) * kPow10[scale];
        return negative ? -value : value;
    }
    // Rare forms (long mantissas, large exponents): the library conversion.
    std::string copy(start, p);
    return std::strtod(copy.c_str(), nullptr);
}

// strtod's kind of call on a copy of the text, NUL-terminated as it needs.
template <typename T, typename Convert>
bool LeadingByLibrary(std::string_view text, T& out, Convert convert) {
    char small[64];
    std::string large;
    const char* copy = small;
    if (text.size() < sizeof small) {
        std::memcpy(small, text.data(), text.size());
        small[text.size()] = '\0';
    } else {
        large.assign(text);
        copy = large.c_str();
    }
    char* end = nullptr;
    const T value = convert(copy, &end);
    if (end == copy) return false;
    out = value;
    return true;
}

// A plain decimal read by from_chars; what from_chars reads otherwise than
// the C library (leading blanks or '+', a hexadecimal number, a value out of
// range, no number) by the C library.
template <typename T>
bool PrefixAsLibrary(std::string_view text, T& out) {
#ifdef __cpp_lib_to_chars
    const bool plainStart = !text.empty() &&
                            (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '.');
    if (plainStart) {
        T value{};
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        const bool hex = end < text.data() + text.size() && (*end == 'x' || *end == 'X');
        if (ec == std::errc() && !hex) {
            out = value;
            return true;
        }
    }
#endif
    if constexpr (std::is_same_v<T, double>)
        return LeadingByLibrary(text, out, [](const char* s, char** e) { return std::strtod(s, e); });
    else if constexpr (std::is_same_v<T, float>)
        return LeadingByLibrary(text, out, [](const char* s, char** e) { return std::strtof(s, e); });
    else
        return LeadingByLibrary(text, out, [](const char* s, char** e) { return std::strtol(s, e, 10); });
}

// A decimal of at most 15 digits with no exponent, as most values of a
// restraint row are ("3.50", "-0.125", "6"): exact as a whole number, so one
// division by an exact power of ten rounds it as strtod does. False, for
// the conversions above, when the text is another form or the number goes
// on (an exponent, a hexadecimal "x").
bool PlainDecimal(std::string_view text, double& out) {
    const char* p = text.data();
    const char* const last = p + text.size();
    const bool negative = p < last && *p == '-';
    if (negative) ++p;
    uint64_t mantissa = 0;
    int digits = 0, scale = 0;
    for (; p < last && isDigit(*p); ++p, ++digits) mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    if (p < last && *p == '.')
        for (++p; p < last && isDigit(*p); ++p, ++digits, ++scale)
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    if (digits == 0 || digits > 15) return false;
    if (p < last && (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X')) return false;
    const double value = double(mantissa) / kPow10[scale];
    out = negative ? -value : value;
    return true;
}

// A decimal integer of at most nine digits, as the integers of a restraint
// row are ("12", "-3"): within any long. False, for the conversions above,
// when the text is another form.
bool PlainInteger(std::string_view text, long& out) {
    const char* p = text.data();
    const char* const last = p + text.size();
    const bool negative = p < last && *p == '-';
    if (negative) ++p;
    long value = 0;
    int digits = 0;
    for (; p < last && isDigit(*p); ++p, ++digits) {
        if (digits == 9) return false;
        value = value * 10 + (*p - '0');
    }
    if (digits == 0) return false;
    out = negative ? -value : value;
    return true;
}

}  // namespace

bool StrtodPrefix(std::string_view text, double& out) { return PlainDecimal(text, out) || PrefixAsLibrary(text, out); }
bool StrtofPrefix(std::string_view text, float& out) { return PrefixAsLibrary(text, out); }
bool StrtolPrefix(std::string_view text, long& out) { return PlainInteger(text, out) || PrefixAsLibrary(text, out); }

int LeadingInt(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && isBlank(field[i])) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    long value = 0;
    for (; i < field.size() && isDigit(field[i]); ++i)
        if (value < 1000000000L) value = value * 10 + (field[i] - '0');
    return static_cast<int>(negative ? -value : value);
}

double LeadingDouble(std::string_view field) {
    double value;
    if (PrintedDecimal(field, value)) return value;
    size_t end;
    return parseNumber(field, 0, end);
}

bool LeadingNumber(std::string_view field, double& value) {
    if (PrintedDecimal(field, value)) return true;
    size_t end;
    double v = parseNumber(field, 0, end);
    if (end == 0) return false;
    value = v;
    return true;
}

bool FieldDouble(std::string_view field, double& value) {
    if (PrintedDecimal(field, value)) return true;
    size_t end;
    value = parseNumber(field, 0, end);
    if (end == 0) return false;
    for (size_t i = end; i < field.size(); ++i)
        if (!isBlank(field[i])) return false;
    return true;
}

bool FieldInteger(std::string_view field, long long& value) {
    size_t i = 0;
    while (i < field.size() && isBlank(field[i])) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    const size_t digits = i;
    unsigned long long magnitude = 0;
    for (; i < field.size() && isDigit(field[i]); ++i) {
        if (magnitude > (9223372036854775807ULL - static_cast<unsigned>(field[i] - '0')) / 10) return false;
        magnitude = magnitude * 10 + static_cast<unsigned>(field[i] - '0');
    }
    if (i == digits) return false;
    for (; i < field.size(); ++i)
        if (!isBlank(field[i])) return false;
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

int SplitWords(std::string_view text, std::string_view* words, int n) {
    int count = 0;
    size_t i = 0;
    while (count < n) {
        while (i < text.size() && isBlank(text[i])) ++i;
        if (i >= text.size()) break;
        size_t j = i;
        while (j < text.size() && !isBlank(text[j])) ++j;
        words[count++] = text.substr(i, j - i);
        i = j;
    }
    return count;
}

}  // namespace quillon
