// Questions that commands ask when a word they need is missing. Every answer,
// typed at a terminal or the next line of a script, is read by ReadAnswer
// and judged by one rule, the same at the terminal and in scripts:
//   - no answer (the end of input, Ctrl-C or Ctrl-D at a terminal) ends the
//     command, failed, with nothing written;
//   - "exit" cancels the command;
//   - an empty answer takes the default the question has, and a question
//     without one refuses it;
//   - a command line (IsCommandLine) is no answer unless its first word is
//     one the question offers;
//   - an answer the question does not take is refused (RefuseAnswer,
//     core/failure.h): the
//     command ends, failed, and a refused command line runs next, so that
//     neither a script nor a user who did not expect the question loses a
//     command or runs on with a made-up value.
// A command asks every question it needs before it opens a file, so one
// that ends at a question has written nothing.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/number_words.h"

namespace quillon {

// The text that marks an absent word of a command line.
extern const char* const kAbsentWord;

// True for an absent word: empty, or the text "unknown" (any case) that
// stands for a missing word of a command line. "unknown.pdb" is a word.
bool IsAbsent(const std::string& word);

// Prints the prompt and reads one answer line (newline and leading blanks
// dropped): the one reader of answers, at a terminal and in scripts. False
// when no answer comes (the end of input, Ctrl-C at a terminal), after a
// line that says the command ends, which is marked as failed.
bool ReadAnswer(const char* prompt, std::string& answer);

// The reader of answers typed at a terminal. An interactive session installs
// its line editor, which gets the last line of the question as its prompt,
// so that answers are edited as commands are; without one (batch mode)
// answers are plain lines of standard input. False when no line comes.
using AnswerReader = bool (*)(const std::string& prompt, std::string& answer);
void InstallAnswerReader(AnswerReader reader);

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

// The test (AnswerTest) of a question that takes any text: every answer but
// a command line (IsCommandLine).
bool TakesAsText(std::string& answer);

// Asks a question that takes any text, an empty answer included (a title,
// a label). False when the command ends: no answer, "exit", or a command
// line, which runs next.
bool AskText(const char* prompt, std::string& text);

// Asks for a name (of a file, of a chain). False when the command ends: no
// answer, "exit", an empty answer (refused: a name has no default) or a
// command line, which runs next.
bool AskName(const char* prompt, std::string& name);

// Asks once; `accepts` takes the answer, which it may rewrite, or prints why
// it does not, and the answer is refused (RefuseAnswer). False when the
// command ends: no answer, "exit", or an answer refused.
using AnswerTest = std::function<bool(std::string& answer)>;
bool AskAccepted(const char* prompt, std::string& answer, const AnswerTest& accepts);

// Numeric questions: an empty answer gives the default; an answer that is
// no number within the range (NumberIn, core/number_words.h) is refused
// with the range.
bool AskNumber(const char* prompt, double def, const NumberRange& range, double& value);
bool AskWholeNumber(const char* prompt, int def, const NumberRange& range, int& value);

// A word a question of choices offers, and how its text shows it: as it is,
// by a beginning ("thr" for three), in another spelling ("Coords"), or not
// at all (empty: taken, but not shown).
struct Offer {
    const char* word;
    const char* shown;
    Offer(const char* w) : word(w), shown(w) {}  // NOLINT: a word is offered as it is shown
    Offer(const char* w, const char* s) : word(w), shown(s) {}
};

// A question of choices, its text built from what it offers: `head`, the
// offers shown joined by `between` (the last two by `last`, when given),
// then `tail`. `def` is the word an empty answer takes; a question without
// one refuses an empty answer.
struct Choices {
    const char* head;
    std::vector<Offer> offers;
    const char* between;
    const char* tail;
    const char* def = nullptr;
    const char* last = nullptr;

    // The question as it is asked.
    std::string text() const;
    // The words offered, for a refusal: "one, three or full".
    std::string said() const;
    // The word offered that the first word of the answer names: the word
    // whole (any case), or a beginning of it that no other word offered has
    // ("thr" names "three"; "t" names none of "two" and "three", nor
    // "threes" or "three-letter" any); null for any other answer.
    const char* named(const std::string& answer) const;
};

// A question of choices: an empty answer takes the default, an answer
// whose first word names an offer (Choices::named) becomes that word; any
// other answer is refused, said to be none of the offers.
bool AskChoice(const Choices& question, std::string& answer);

// The same for a question that also takes a name (a file of the user's
// own): an answer that names no offer is the name, but not a command line.
bool AskChoiceOrName(const Choices& question, std::string& answer);

// A question of choices whose answers a table of the command judges (the
// forms of a write, the kinds of record, the models): the first word of the
// answer, or the offer it names, goes to `judge`, which takes it (and may
// rewrite it) or says why it does not. A command line reaches the table only when its first word names
// one of the offers, so that a short form of the table ("p" for pdb, "x"
// for a shift table) never takes a command ("phi", "fix").
bool AskJudged(const Choices& question, std::string& answer, const AnswerTest& judge);

// A yes-or-no question: yes, no or a beginning of one (any case); an empty
// answer gives the default.
bool AskYesNo(const char* prompt, bool def, bool& yes);

// Asks for a name only when it is absent (empty or "unknown"); false when
// AskName gives none: the command then gives up.
bool AskIfAbsent(std::string& word, const char* prompt);

}  // namespace quillon
