// Message helpers shared by every module.
#pragma once

namespace quillon {

// Prefix of interpreter lines.
constexpr const char* kPrompt = "Quillon> ";

// One line each, ended here.
// "Quillon>  DEBUG: text" on the error stream when DEBUG is not 0.
void debug_out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// "Quillon>  **WARNING**: text" on standard output, always.
void warn_out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// "Quillon>  text" on standard output when VERBOSE is on.
void info_out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Prints that a capacity was reached, naming it, with the advice to increase
// it and recompile; on the error stream.
void CapacityReached(const char* who, const char* capacityName, int value);

}  // namespace quillon
