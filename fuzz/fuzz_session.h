// What every fuzz target shares: the program's libraries loaded once, a
// scratch working directory, the screen sent to /dev/null, and each input
// run as a short session of commands from the full reset on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon_fuzz {

// Loads the libraries of QUILLON_FUZZ_LIB_DIR and moves into a scratch
// directory; once per process.
void StartOnce();

// Writes the input's bytes to a file of the scratch directory; its name.
std::string InputFile(const uint8_t* data, size_t size, const char* name);

// Returns the program to its state at start-up (the libraries kept), then
// runs each command line as the interpreter does, with `answers` as the
// lines standard input gives to the questions asked.
void RunSession(const std::vector<std::string>& commands, const std::string& answers);

// Returns the program to its state at start-up (the libraries kept), then
// runs the interpreter's loop in batch mode over the script as its standard
// input, to the script's end or its quit.
void RunScript(const std::string& script);

// The commands that follow a read in a user's session: restraints resolved
// and written for CYANA, the violation analysis, the coordinates written.
extern const std::vector<std::string> kNextSteps;

}  // namespace quillon_fuzz
