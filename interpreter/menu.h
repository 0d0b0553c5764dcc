// The command loop.
#pragma once

namespace quillon {

// The history files, in the current directory.
extern const char* const kHistFile;     // ".history_Quillon", written at exit
extern const char* const kTmpHistFile;  // "tmpHistFileQuillon", written by `history`

// Reads and runs commands until exit or quit (or the end of input, which ends
// the session as quit does); returns the exit status.
int menu();

// Runs the command line in Cmnd, and any line its handler re-issues.
void DispatchCommand();

// Ends the session after the command that calls it; menu() returns status.
void EndSession(int status);

}  // namespace quillon
