/*
 * Prints one-line messages: each helper hands its printf-style arguments to one writer, which puts
 * the prompt into the helper's header, then the text and a newline. Debug lines are dropped while
 * DEBUG is 0 and info lines while VERBOSE is off.
 */
#include "core/messages.h"

#include <cstdarg>
#include <cstdio>

#include "core/session.h"

namespace quillon {

namespace {
void vprint(std::FILE* out, const char* head, const char* fmt, va_list ap) {
    // The header holds a %s that the prompt fills.
    std::fprintf(out, head, kPrompt);
    std::vfprintf(out, fmt, ap);
    std::fputc('\n', out);
}
}  // namespace

void debug_out(const char* fmt, ...) {
    if (DEBUG == 0) return;
    va_list ap;
    va_start(ap, fmt);
    vprint(stderr, "%s DEBUG: ", fmt, ap);
    va_end(ap);
}

void warn_out(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vprint(stdout, "%s **WARNING**: ", fmt, ap);
    va_end(ap);
}

void info_out(const char* fmt, ...) {
    if (!VERBOSE) return;
    va_list ap;
    va_start(ap, fmt);
    vprint(stdout, "%s ", fmt, ap);
    va_end(ap);
}

void CapacityReached(const char* who, const char* capacityName, int value) {
    std::fprintf(stderr, "\n **ERROR** %s: capacity %s (%d) reached", who, capacityName, value);
    std::fprintf(stderr, "\n **ERROR** Please, increase %s and recompile\n", capacityName);
}

}  // namespace quillon
