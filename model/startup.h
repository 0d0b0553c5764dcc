// Program start: banner, OrvelPATH check, first records, library files, options.
#pragma once

namespace quillon {

// Runs every start-up step before the command loop. Ends the program with
// status -1 when OrvelPATH is unset or a library file cannot be opened.
void StartUp(int argc, char** argv);

// Tells the C library to keep the memory a command frees for the commands
// after it, instead of handing it back to the system and taking it again,
// page by page, at the next command. Where the C library offers no such
// setting it does nothing.
void KeepFreedMemoryForReuse();

}  // namespace quillon
