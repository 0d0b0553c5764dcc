#include "core/failure.h"

#include <cstdio>

#include "core/state.h"

namespace quillon {

namespace {

int failedCommands = 0;
int firstFailedLine = 0;
int inputLines = 0;
bool currentFailed = false;

const ResetHook forgetFailures(ResetScope::StartUpOnly, [] {
    failedCommands = firstFailedLine = inputLines = 0;
    currentFailed = false;
});

}  // namespace

void MarkCommandFailed() {
    if (currentFailed) return;
    currentFailed = true;
    if (++failedCommands == 1) firstFailedLine = inputLines;
}

void StartCommand() { currentFailed = false; }

int FailedCommands() { return failedCommands; }

int FirstFailedLine() { return firstFailedLine; }

void CountInputLine() { ++inputLines; }

int InputLinesRead() { return inputLines; }

bool RefusalEndsCommand(const std::string& refused) {
    if (Interactive) return false;
    std::printf("  > batch mode: the answer `%s' is refused, the command ends\n", refused.c_str());
    MarkCommandFailed();
    return true;
}

int ReportFailures() {
    if (Interactive || failedCommands == 0) return 0;
    std::printf("\nQuillon> %d command%s failed, the first at line %d of the script\n", failedCommands,
                failedCommands == 1 ? "" : "s", firstFailedLine);
    return 1;
}

}  // namespace quillon
