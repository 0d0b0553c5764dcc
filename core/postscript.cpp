/*
 * Helpers for PostScript pages: escaping text for string literals, naming the user for a header,
 * and copying a prologue's bytes into a page.
 */
#include "core/postscript.h"

#include <cstdlib>
#include <unistd.h>

namespace quillon {

std::string PostScriptText(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == '(' || c == ')') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string PostScriptUser() {
    // getlogin gives null with no controlling terminal, so USER is tried next.
    if (const char* login = getlogin(); login && *login) return login;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "unknown";
}

void CopyPrologue(OwnedFile& prologue, std::FILE* page) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, prologue.get())) > 0) std::fwrite(buf, 1, n, page);
}

}  // namespace quillon
