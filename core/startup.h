// Program start: banner, OrvelPATH check, first records, library files, options.
#pragma once

namespace quillon {

// Runs every start-up step before the command loop. Ends the program with
// status -1 when OrvelPATH is unset or a library file cannot be opened.
void StartUp(int argc, char** argv);

}  // namespace quillon
