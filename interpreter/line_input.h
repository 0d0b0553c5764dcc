// The line editor behind the interactive prompt. Only the five calls that
// GNU readline and libedit both offer are used, so either one links.
#pragma once
#include <string>

namespace quillon {

// Reads one edited line after the prompt; false at the end of input.
bool ReadEditedLine(const char* prompt, std::string& line);
// Reads the answer to a command's question as ReadEditedLine does; false
// also when Ctrl-C was typed, which ends the question as the end of input
// (Ctrl-D) does rather than asking it again.
bool ReadEditedAnswer(const char* prompt, std::string& line);
// Ctrl-C in an interactive session: at the command prompt it cancels the
// line being typed, at a question the question (ReadEditedAnswer); during a
// command the first one lets the command finish, a second one ends the
// program.
void CatchInterrupts();
// Starts the in-memory history of edited lines.
void StartLineHistory();
// Appends a line to the in-memory history.
void AddLineToHistory(const std::string& line);
// Writes the whole in-memory history into a file, replacing it; 0 on success.
int WriteLineHistory(const char* fileName);
// The terminal height and width as the line editor knows them.
void TerminalSize(int& rows, int& cols);

}  // namespace quillon
