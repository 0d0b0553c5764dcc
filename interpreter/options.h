// The words of the command line that every handler shares: Option1 to
// Option5 (words 2 to 6 of Cmnd, "unknown" when absent), the command-log
// note of the current line, and re-issued command lines.
#pragma once
#include <string>
#include <vector>

#include "core/prompts.h"
#include "core/words.h"

namespace quillon {

// Sets Option1 to Option5 to "unknown".
void InitializeOptions();
// InitializeOptions and an empty Cmnd, before a line is read.
void InitializeCommand();

// Word n of a line counting the command word as 1; kAbsentWord when absent.
std::string LineWord(const std::string& line, int n);
// Fills Option1 to Option5 from words 2 to 6 of Cmnd, "unknown" for absent ones.
void ReadOptions();
// Whether a word of the line names a file (it holds a '.' or a '/') rather
// than being a form word that merely begins or reads like one.
bool WordNamesAFile(const std::string& word);

// The way a restraint between groups of atoms is measured that a word
// names: "sum", "ave" or "cen" for the words sum, average and center (as
// the command words' table shortens them); nullptr for any other word.
const char* AveragingNamed(const std::string& word);

// ReplaceHistoryLine with a printf format.
void NoteInHistory(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Replaces Cmnd by a command line of the handler's own, dispatched as if it
// had been typed as soon as the handler returns (it counts as a new line).
void ReissueCommand(const std::string& line);
// Takes the line waiting to be re-issued into Cmnd; false when there is none.
bool TakeReissuedCommand();

}  // namespace quillon
