// Questions that commands ask when a word they need is missing. Answers are
// lines of standard input (the following lines of a script in batch mode).
// At the end of input a question takes its shown default, and a question
// without a default (a file name) gives its command up: nothing waits or
// loops on a closed input. An answer a question cannot take (text where a
// number is asked for, a word it does not know) is asked again in an
// interactive session; in batch mode it is refused and the command ends as
// failed (RefusalEndsCommand), so that a script that did not expect the
// question never runs on with a made-up value. A question that takes any
// text (a file name, a chain name) tells the script's next command from an
// answer by IsCommandLine, the test the interpreter also replays refused
// answers by.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "core/number_words.h"

namespace quillon {

// The text that marks an absent word of a command line.
extern const char* const kAbsentWord;

// True for an absent word: empty, or the text "unknown" (any case) that
// stands for a missing word of a command line. "unknown.pdb" is a word.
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

// True for the answer that cancels a command ("exit", any case).
bool IsExitAnswer(const std::string& answer);

// Which tokens run a command: the interpreter installs the test of its
// command table, which core/ does not know.
using CommandTest = bool (*)(int token);
void InstallCommandTest(CommandTest isCommand);

// True for a line that is a command rather than an answer: its first word
// spells a command word (SpelledToken: "see", "vers", "quit"; never a longer
// word or a file name such as "version.txt" or "seeds") whose token runs a
// command. The words after it are the command's to judge.
bool IsCommandLine(const std::string& line);

// The test (AnswerTest) of a question that takes any text: every answer
// but, in batch mode, a command line (IsCommandLine).
bool TakesAsText(std::string& answer);

// Asks a question that takes any text, an empty answer included (a title,
// a label): Ended at the end of input; Refused in batch mode for a command
// line, which is refused (RefusalEndsCommand) so that the command ends and
// the line runs next.
enum class TextAnswer { Given, Ended, Refused };
TextAnswer AskText(const char* prompt, std::string& text);

// Asks for a name (of a file, of a chain). False when the command ends: at
// the end of input, on an empty answer or "exit", and in batch mode on a
// command line (IsCommandLine), which is refused (RefusalEndsCommand) so
// that it runs as the next command instead of naming something.
bool AskName(const char* prompt, std::string& name);

// Asks until `accepts` takes the answer, which it may rewrite (it prints why
// it does not take one). False when the command ends: on "exit", on a
// refused answer in batch mode, or at the end of input when an empty answer
// is not taken either.
using AnswerTest = std::function<bool(std::string& answer)>;
bool AskAccepted(const char* prompt, std::string& answer, const AnswerTest& accepts);

// Numeric questions: an empty answer (or the end of input) gives the
// default; an answer that is no number within the range (NumberIn,
// core/number_words.h) is refused as above, with the range.
bool AskNumber(const char* prompt, double def, const NumberRange& range, double& value);
bool AskWholeNumber(const char* prompt, int def, const NumberRange& range, int& value);
// A yes-or-no question: an answer beginning with y or n (any case); empty
// gives the default.
bool AskYesNo(const char* prompt, bool def, bool& yes);
// The word offered that the first word of the answer names: the word whole
// (any case), or a beginning of it that no other word offered has ("thr"
// names "three"; "t" names none of "two" and "three", nor "threes" or
// "three-letter" any); null for any other answer.
const char* OfferNamedBy(const std::string& answer, std::initializer_list<const char*> offers);

// A question of choices: an empty answer (its default, as the caller reads
// it) or one whose first word names a word offered (OfferNamedBy), which the
// answer becomes. Any other answer is refused, said to be none of
// `offered`: asked again at a terminal; in batch mode the command ends, and
// a command line of the script runs next.
bool AskOneOf(const char* prompt, std::initializer_list<const char*> words, const char* offered, std::string& answer);

// The same for a question that also takes a name (a file of the user's own):
// an answer that names none of the words is the name, but in batch mode a
// command line, which is refused as above.
bool AskOneOfOrName(const char* prompt, std::initializer_list<const char*> words, const char* offered,
                    std::string& answer);

// A question of choices whose answers a table of the command judges (the
// forms of a write, the kinds of record, the models): the first word of the
// answer goes to `judge`, which takes it (and may rewrite it) or says why it
// does not. In batch mode a command line of the script is refused before
// the table sees it unless its first word names one of the words the
// question shows (`offers`, OfferNamedBy), so that a short form of the
// table ("p" for pdb, "x" for a shift table) never takes a command ("phi",
// "fix"). A refused answer ends the command as AskAccepted's do.
bool AskJudged(const char* prompt, std::initializer_list<const char*> offers, std::string& answer,
               const AnswerTest& judge);

// Asks for a name only when it is absent (empty or "unknown"); false when
// AskName gives none: the command then gives up.
bool AskIfAbsent(std::string& word, const char* prompt);

}  // namespace quillon
