// The failure mark. Whatever refuses a file, an answer or a command line, or
// writes nothing where a write was asked for, marks the command being run as
// failed; a command counts once however often it is marked. In batch mode
// the interpreter reports the count and the first failing line of standard
// input at the end, and the program then ends with status 1.
//
//   MarkCommandFailed()     any layer, at the point of failure
//   StartCommand()          the interpreter, before each command line
//   FailedCommands(), FirstFailedLine()   what was counted so far
#pragma once
#include <string>

namespace quillon {

void MarkCommandFailed();
// Prints the line and marks the command failed; false, for `return FailCommand(...)`.
bool FailCommand(const char* line);
void StartCommand();
int FailedCommands();
// The number of the line of standard input (command and answer lines alike
// counted) that the first failed command was read from; 0 when nothing
// failed.
int FirstFailedLine();

// Counts a line read from standard input.
void CountInputLine(const std::string& line);
int InputLinesRead();

// In batch mode a question asked again after a refused answer would take the
// following lines of the script as answers: there the refusal ends the
// command instead. True (after a line naming the refused answer, and with
// the command marked as failed) when the command must end; false in an
// interactive session, which asks again.
bool RefusalEndsCommand(const std::string& refused);

// A script that does not expect a question gives it its next command as the
// answer. When the refused answer was a line of standard input read by the
// command, the interpreter gets that line back here (true, once) and runs it
// as the next command when it is one, so that the script loses no command.
bool TakeRefusedAnswerLine(std::string& line);

// The line that sums up the failures of a script, printed when there were
// any; the exit status the program ends with: 1 for a script with a
// failure, else 0 (always 0 in an interactive session).
int ReportFailures();

}  // namespace quillon
