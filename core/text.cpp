/*
 * Text helpers: trimming, case folding, substring tests, printf-style formatting into std::string,
 * right-aligned integers in fixed columns, the fewest decimals that round-trip a float, and UTF-16
 * to UTF-8 decoding. AppendFormattedFloat first tries to render a format holding one plain "%W.Df"
 * conversion itself, through plainFixedConversion and appendFixed. For any other format, or a
 * value appendFixed refuses, it falls back to AppendFormatted, which goes through vsnprintf.
 */
#include "core/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace quillon {

std::string Trimmed(std::string_view text) { return std::string(TrimmedView(text)); }

std::string UpperCased(std::string_view text) {
    std::string upper(text);
    // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool StartsWithAnyNoCase(std::string_view text, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
        if (StartsWithNoCase(text, p)) return true;
    return false;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Needs the stem and at least one character after it, all of them digits: "Q12" after "Q" is true,
// while "Q" and "Q1X" are false.
bool DigitsAfter(std::string_view name, std::string_view stem) {
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool ContainsAny(std::string_view text, std::initializer_list<const char*> parts) {
    for (const char* p : parts)
        if (Contains(text, p)) return true;
    return false;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    // Tries every start position where part still fits, so a text shorter than part answers false
    // at once.
    if (part.size() > text.size()) return false;
    for (size_t at = 0; at + part.size() <= text.size(); ++at)
        if (StartsWithNoCase(text.substr(at), part)) return true;
    return false;
}

namespace {

// A format of one plain "%W.Df" conversion: the text before and after it,
// the width and the decimals. False for any other format.
struct FixedConversion {
    std::string_view before, after;
    int width = 0, decimals = 6;
};

int digitsAt(const char*& p) {
    int n = 0;
    while (*p >= '0' && *p <= '9' && n < 1000) n = n * 10 + (*p++ - '0');
    return n;
}

bool plainFixedConversion(const char* format, FixedConversion& c) {
    const char* percent = std::strchr(format, '%');
    if (!percent) return false;
    const char* p = percent + 1;
    // A flag or a '*' width takes printf's path.
    if (std::strchr("-+ #0*", *p) && *p != '\0') return false;
    // Without a '.', decimals stays 6 as printf uses for %f, and "%.f" gives 0 decimals.
    c.width = digitsAt(p);
    if (*p == '.') {
        ++p;
        c.decimals = digitsAt(p);
    }
    // Only 'f' is accepted, with at most 8 decimals (the power table ends at 1e8) and no second
    // '%', which also rules out "%%". "E=%8.3f kcal" gives before "E=", width 8, decimals 3 and
    // after " kcal".
    if (*p != 'f' || c.decimals > 8 || std::strchr(p + 1, '%')) return false;
    c.before = std::string_view(format, static_cast<size_t>(percent - format));
    c.after = std::string_view(p + 1);
    return true;
}

// The float in fixed notation, exact below 1e7 (false above, and for NaN and
// infinities): 24 bits of the float times 5^D (19 bits at most) and a power
// of two fit a double's 53.
bool appendFixed(std::string& text, float value, int width, int decimals) {
    static const double kPowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const double magnitude = std::fabs(static_cast<double>(value));
    // The negated test also refuses NaN, since every comparison with it is false.
    if (!(magnitude < 1e7)) return false;
    // Rounded with nearbyint in the current rounding mode; 2.5f with 2 decimals gives 250 units.
    uint64_t units = static_cast<uint64_t>(std::nearbyint(magnitude * kPowersOfTen[decimals]));
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units > 0 || count <= decimals);
    char out[32];
    int length = 0;
    // printf keeps the sign of a negative value that rounds to zero, and of -0.
    if (std::signbit(value)) out[length++] = '-';
    for (int k = count - 1; k >= decimals; --k) out[length++] = digits[k];
    if (decimals > 0) {
        out[length++] = '.';
        for (int k = decimals - 1; k >= 0; --k) out[length++] = digits[k];
    }
    // Padding goes on the left: -2.5f with width 6 and 2 decimals gives " -2.50".
    if (length < width) text.append(static_cast<size_t>(width - length), ' ');
    text.append(out, static_cast<size_t>(length));
    return true;
}

}  // namespace

// Writes exactly width characters and no terminator. If the number needs more room it returns
// false and writes nothing; -42 in width 5 gives "  -42".
bool PutRightAligned(char* to, int width, long long value) {
    char digits[24];
    int count = 0;
    // Negating as unsigned keeps the most negative long long representable.
    unsigned long long rest = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (value < 0) digits[count++] = '-';
    if (count > width) return false;
    std::memset(to, ' ', static_cast<size_t>(width - count));
    for (int k = 0; k < count; ++k) to[width - 1 - k] = digits[k];
    return true;
}

void AppendFormattedFloat(std::string& text, const char* format, float value) {
    FixedConversion c;
    if (plainFixedConversion(format, c)) {
        const size_t start = text.size();
        text += c.before;
        if (appendFixed(text, value, c.width, c.decimals)) {
            text += c.after;
            return;
        }
        // Drops the before-text already appended, because the fallback formats the whole format
        // again.
        text.resize(start);
    }
    AppendFormatted(text, format, static_cast<double>(value));
}

// Tries decimal counts from fewest (0 when negative) upward until the printed text reads back as
// the same float. 0.1f prints "0" with 0 decimals, then "0.1" with 1, so the result is 1. If no
// count below 7 matches, 7 is returned without being tested.
int DecimalsKept(float value, int fewest) {
    constexpr int kMost = 7;
    int decimals = std::max(fewest, 0);
    for (char text[64]; decimals < kMost; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
        if (static_cast<float>(std::strtod(text, nullptr)) == value) break;
    }
    return decimals;
}

namespace {

// Most texts fit the stack buffer and are formatted once; a longer one is
// formatted again straight into its place.
void appendFormattedV(std::string& out, const char* fmt, va_list ap) {
    va_list again;
    // The first vsnprintf uses up ap, so a copy is kept for the second pass.
    va_copy(again, ap);
    char text[256];
    const int n = std::vsnprintf(text, sizeof text, fmt, ap);
    // A result of 0 (empty output) or a negative one (an error) appends nothing.
    if (n > 0 && static_cast<size_t>(n) < sizeof text) {
        out.append(text, static_cast<size_t>(n));
    } else if (n > 0) {
        const size_t at = out.size();
        // One extra byte holds the terminator that vsnprintf writes; it is cut off afterwards.
        out.resize(at + static_cast<size_t>(n) + 1);
        std::vsnprintf(&out[at], static_cast<size_t>(n) + 1, fmt, again);
        out.resize(at + static_cast<size_t>(n));
    }
    va_end(again);
}

}  // namespace

std::string Formatted(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string out;
    appendFormattedV(out, fmt, ap);
    va_end(ap);
    return out;
}

void AppendFormatted(std::string& out, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    appendFormattedV(out, fmt, ap);
    va_end(ap);
}

// Returns at most the first 80 characters; shorter text is returned whole.
std::string Excerpt(std::string_view text) { return std::string(text.substr(0, 80)); }

// Needs a byte-order mark. Without one, or with fewer than 2 bytes, it returns false and leaves
// text as it was; the mark itself is not copied.
bool DecodeUtf16(std::string& text) {
    if (text.size() < 2) return false;
    const unsigned char b0 = static_cast<unsigned char>(text[0]), b1 = static_cast<unsigned char>(text[1]);
    const bool little = b0 == 0xFF && b1 == 0xFE, big = b0 == 0xFE && b1 == 0xFF;
    if (!little && !big) return false;
    std::string out;
    out.reserve(text.size() / 2);
    auto unit = [&](size_t i) -> unsigned {
        const unsigned lo = static_cast<unsigned char>(text[i + (little ? 0 : 1)]);
        const unsigned hi = static_cast<unsigned char>(text[i + (little ? 1 : 0)]);
        return hi << 8 | lo;
    };
    // A trailing odd byte is dropped, since each step needs two bytes.
    for (size_t i = 2; i + 1 < text.size(); i += 2) {
        unsigned c = unit(i);
        // A high surrogate joins the next unit only if that unit is a low surrogate: D801 then
        // DC37 gives 0x10000 + (1 << 10) + 0x37 = 0x10437. An unpaired surrogate is written alone
        // as a three-byte sequence.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < text.size()) {
            const unsigned low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    text.swap(out);
    return true;
}

}  // namespace quillon
