#include "core/columns.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace quillon {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Parses the number that starts at text[pos] (after blanks). Sets end to the
// position after it, or leaves it at pos when no number starts there.
double parseNumber(std::string_view text, size_t pos, size_t& end) {
    end = pos;
    size_t i = pos;
    while (i < text.size() && isBlank(text[i])) ++i;
    const size_t start = i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint64_t mantissa = 0;
    int digits = 0, scale = 0;
    bool exact = true;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
        if (mantissa < (uint64_t(1) << 53) / 10) mantissa = mantissa * 10 + (text[i] - '0');
        else { exact = false; ++scale; }
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits) {
            if (mantissa < (uint64_t(1) << 53) / 10) { mantissa = mantissa * 10 + (text[i] - '0'); --scale; }
            else exact = false;
        }
    }
    if (digits == 0) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) expNegative = text[j++] == '-';
        if (j < text.size() && isDigit(text[j])) {
            int e = 0;
            for (; j < text.size() && isDigit(text[j]); ++j) if (e < 10000) e = e * 10 + (text[j] - '0');
            scale += expNegative ? -e : e;
            i = j;
        }
    }
    end = i;
    double value;
    if (exact && scale >= -22 && scale <= 22) {
        value = scale < 0 ? double(mantissa) / kPow10[-scale] : double(mantissa) * kPow10[scale];
    } else {
        // Rare forms (long mantissas, large exponents): the library conversion.
        std::string copy(text.substr(start, i - start));
        value = std::strtod(copy.c_str(), nullptr);
        return value;
    }
    return negative ? -value : value;
}

}  // namespace

std::string_view Columns(std::string_view line, int first, int last) {
    if (first < 1) first = 1;
    if (last < first || static_cast<size_t>(first) > line.size()) return {};
    size_t len = static_cast<size_t>(last - first + 1);
    return line.substr(first - 1, len);
}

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
    size_t end;
    return parseNumber(field, 0, end);
}

bool LeadingNumber(std::string_view field, double& value) {
    size_t end;
    double v = parseNumber(field, 0, end);
    if (end == 0) return false;
    value = v;
    return true;
}

bool FieldDouble(std::string_view field, double& value) {
    size_t end;
    value = parseNumber(field, 0, end);
    if (end == 0) return false;
    for (size_t i = end; i < field.size(); ++i)
        if (!isBlank(field[i])) return false;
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
