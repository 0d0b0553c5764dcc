/*
 * Counts failed commands and input lines in file-local state that a start-up reset hook clears.
 * The interpreter calls StartCommand before each command line, recording how many lines were read
 * so far. MarkCommandFailed counts a command at most once and takes that count as the first
 * failing line. RefuseAnswer also marks failure and keeps the answer's line for
 * TakeRefusedAnswerLine to hand back once. ReportFailures turns the count into the exit status.
 */
#include "core/failure.h"

#include <cstdio>

#include "core/session.h"
#include "core/text.h"

namespace quillon {

namespace {

int failedCommands = 0;
int firstFailedLine = 0;
int inputLines = 0;
bool currentFailed = false;
// The last line of standard input, and how many lines had been read when the
// command began: a later line is an answer the command read.
std::string lastInputLine;
int linesBeforeCommand = 0;
std::string refusedAnswerLine;
bool haveRefusedAnswerLine = false;

const ResetHook forgetFailures(ResetScope::StartUpOnly, [] {
    failedCommands = firstFailedLine = inputLines = linesBeforeCommand = 0;
    currentFailed = haveRefusedAnswerLine = false;
    lastInputLine.clear();
    refusedAnswerLine.clear();
});

// True once the command has read a line after its own, so lastInputLine is an answer, not the
// command line.
bool answerLineReadByCommand() { return inputLines > linesBeforeCommand; }

}  // namespace

bool FailCommand(const char* line) {
    std::printf("%s", line);
    MarkCommandFailed();
    return false;
}

void MarkCommandFailed() {
    // Returning early keeps repeated marks of one command from counting it twice.
    if (currentFailed) return;
    currentFailed = true;
    // The line the command was read from: the one read last when it began.
    if (++failedCommands == 1) firstFailedLine = linesBeforeCommand;
}

void StartCommand() {
    currentFailed = false;
    linesBeforeCommand = inputLines;
}

bool CurrentCommandFailed() { return currentFailed; }

int FailedCommands() { return failedCommands; }

int FirstFailedLine() { return firstFailedLine; }

void CountInputLine(const std::string& line) {
    ++inputLines;
    lastInputLine = line;
}

int InputLinesRead() { return inputLines; }

void RefuseAnswer(const std::string& refused) {
    if (refused.empty()) std::printf("  > an empty answer is refused: the question has no default; the command ends\n");
    else
        std::printf("  > the answer `%s' is refused, the command ends\n", refused.c_str());
    MarkCommandFailed();
    // An empty answer is never kept, and the line must contain the refused text (case ignored).
    if (answerLineReadByCommand() && !refused.empty() && ContainsNoCase(lastInputLine, refused)) {
        refusedAnswerLine = lastInputLine;
        haveRefusedAnswerLine = true;
    }
}

bool TakeRefusedAnswerLine(std::string& line) {
    if (!haveRefusedAnswerLine) return false;
    haveRefusedAnswerLine = false;
    line = refusedAnswerLine;
    return true;
}

int ReportFailures() {
    if (Interactive || failedCommands == 0) return 0;
    std::printf("\nQuillon> %d command%s failed, the first at line %d of the script\n", failedCommands,
                failedCommands == 1 ? "" : "s", firstFailedLine);
    return 1;
}

}  // namespace quillon
