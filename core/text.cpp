#include "core/text.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace quillon {

std::string Trimmed(std::string_view text) {
    size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return std::string();
    size_t e = text.find_last_not_of(' ');
    return std::string(text.substr(b, e - b + 1));
}

bool StartsWithAnyNoCase(std::string_view text, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
        if (StartsWithNoCase(text, p)) return true;
    return false;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool ContainsAny(std::string_view text, std::initializer_list<const char*> parts) {
    for (const char* p : parts)
        if (Contains(text, p)) return true;
    return false;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    if (part.size() > text.size()) return false;
    for (size_t at = 0; at + part.size() <= text.size(); ++at)
        if (StartsWithNoCase(text.substr(at), part)) return true;
    return false;
}

void AppendFixed(std::string& text, float value, int width, int decimals) {
    static const double kPowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const double magnitude = std::fabs(static_cast<double>(value));
    // Below 1e7 the units fit in 64 bits; NaN and infinities fail the test too.
    if (decimals < 0 || decimals > 8 || !(magnitude < 1e7)) {
        char piece[64];
        std::snprintf(piece, sizeof piece, "%*.*f", width, decimals, static_cast<double>(value));
        text += piece;
        return;
    }
    // 24 bits of the float times 5^D (19 bits at most) and a power of two: exact.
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
    if (length < width) text.append(static_cast<size_t>(width - length), ' ');
    text.append(out, static_cast<size_t>(length));
}

namespace {

// Most texts fit the stack buffer and are formatted once; a longer one is
// formatted again straight into its place.
void appendFormattedV(std::string& out, const char* fmt, va_list ap) {
    va_list again;
    va_copy(again, ap);
    char text[256];
    const int n = std::vsnprintf(text, sizeof text, fmt, ap);
    if (n > 0 && static_cast<size_t>(n) < sizeof text) {
        out.append(text, static_cast<size_t>(n));
    } else if (n > 0) {
        const size_t at = out.size();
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

std::string Excerpt(std::string_view text) { return std::string(text.substr(0, 80)); }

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
    for (size_t i = 2; i + 1 < text.size(); i += 2) {
        unsigned c = unit(i);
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
