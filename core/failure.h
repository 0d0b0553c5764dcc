// The failure mark. Whatever refuses a file, an answer or a command line, or
// writes nothing where a write was asked for, marks the command being run as
// failed; a command counts once however often it is marked. In batch mode
// the interpreter reports the count and the first failing line of standard
// input at the end, and the program then ends with status 1.
//
//   MarkCommandFailed()     any layer, at the point of failure
//   StartCommand()          the interpreter, before each command line
//   FailedCommands(), FirstFailedLine()   what was counted so far
//   CurrentCommandFailed()  whether the command being run was marked
#pragma once
#include <string>

namespace quillon {

void MarkCommandFailed();
// Prints the line and marks the command failed; false, for `return FailCommand(...)`.
bool FailCommand(const char* line);
void StartCommand();
bool CurrentCommandFailed();
int FailedCommands();
// The number of the line of standard input (command and answer lines alike
// counted) that the first failed command was read from; 0 when nothing
// failed.
int FirstFailedLine();

// Counts a line read from standard input or typed as an answer at a terminal.
void CountInputLine(const std::string& line);
int InputLinesRead();

// Ends the command on an answer it does not take, at a terminal as in a
// script: says so, marks the command failed, and keeps the line the answer
// was read from when the command read it, so that the interpreter runs it
// next when it is a command line: a user or a script that gives a command
// where a question was asked loses no command.
void RefuseAnswer(const std::string& refused);

// The line of the refused answer (true, once), for the interpreter.
bool TakeRefusedAnswerLine(std::string& line);

// The line that sums up the failures of a script, printed when there were
// any; the exit status the program ends with: 1 for a script with a
// failure, else 0 (always 0 in an interactive session).
int ReportFailures();

}  // namespace quillon
