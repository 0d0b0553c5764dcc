// Questions that commands ask when a word they need is missing. Answers are
// lines of standard input (the following lines of a script in batch mode).
// At the end of input a question takes its shown default, and a question
// without a default (a file name) gives its command up: nothing waits or
// loops on a closed input.
#pragma once
#include <string>

namespace quillon {

// The text that marks an absent word of a command line.
extern const char* const kAbsentWord;

// True for an absent word: empty, or beginning with "unk" (as "unknown").
bool IsAbsent(const std::string& word);

// Prints the prompt and reads one answer line (newline and leading blanks
// dropped). False at the end of input, the answer unchanged.
bool ReadAnswer(const char* prompt, std::string& answer);

// The reader of answers typed at a terminal. An interactive session installs
// its line editor, which gets the last line of the question as its prompt,
// so that answers are edited as commands are; without one (batch mode)
// answers are plain lines of standard input. False at the end of input.
using AnswerReader = bool (*)(const std::string& prompt, std::string& answer);
void InstallAnswerReader(AnswerReader reader);

// Asks with a prompt that shows the default; an empty answer or the end of
// input gives the default.
std::string AskWithDefault(const char* prompt, const std::string& def);
int AskInt(const char* prompt, int def);
double AskReal(const char* prompt, double def);

// True for the answer that cancels a command.
bool IsExitAnswer(const std::string& answer);

// Asks for a word only when it is absent (empty or "unknown"); false when the
// answer is "exit", empty, or input ended: the command then gives up.
bool AskIfAbsent(std::string& word, const char* prompt);

}  // namespace quillon
