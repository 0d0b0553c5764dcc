// set: changes a setting for the rest of the run, or rewrites occupancies,
// B factors and segment ids of every model for the PDB output.
#pragma once
#include <string>

#include "core/number_words.h"

namespace quillon {

// The levels of the trace output: single negative ones select one trace.
inline constexpr NumberRange kDebugLevels{"debug level", -10, 99};

void SetCommand(int token);

// The trace level DEBUG from a setting's value, as set debug and debug give it.
void SetDebugLevel(const std::string& value);
// Verbose output on or off, as set verbose and verboseyn switch it.
void SwitchVerbose(bool on);

}  // namespace quillon
