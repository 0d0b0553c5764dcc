// The command loop. A command that runs out of memory ends there, saying
// so, and the session goes on; what a command writes is kept when it
// succeeds and removed when it fails (CommandOutputs, core/owned_file.h,
// held over each command).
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

// Ends the process with `status` once the session is over: every stream is
// flushed, but the records are not freed one by one (a large session holds
// hundreds of thousands of them, and the system takes the memory back at
// once). The files the commands wrote are closed by then.
[[noreturn]] void EndProcess(int status);

}  // namespace quillon
