#include "core/text.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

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

std::string Formatted(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    va_copy(again, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, again);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

std::string Excerpt(std::string_view text) { return std::string(text.substr(0, 80)); }

}  // namespace quillon
