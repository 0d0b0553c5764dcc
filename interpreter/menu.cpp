#include "interpreter/menu.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "core/capacities.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "core/lapack.h"
#include "core/owned_file.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "model/state.h"
#include "model/steady_labels.h"
#include "model/name_words.h"
#include "core/words.h"
#include "interpreter/command_table.h"
#include "interpreter/line_input.h"
#include "interpreter/options.h"
#include "interpreter/read_driver.h"

namespace quillon {

const char* const kHistFile = ".history_Quillon";
const char* const kTmpHistFile = "tmpHistFileQuillon";

namespace {

bool sessionEnded = false;
int sessionStatus = 0;

void clearCountsForTheLoop() {
    count_history = 0;
    noecount = acocount = sanicount = countnoexpected = flag_chiral = 0;
    HaveSequence = 0;
    sessionEnded = false;
    sessionStatus = 0;
}

// Writes the line editor's history when the history file can be written.
void saveLineHistory() {
    if (!OpenOutput(kHistFile, OnExisting::Append)) return;
    WriteLineHistory(kHistFile);
}

bool runsACommand(int token) { return FindCommand(token) != nullptr; }

// A refused answer that is a command line runs as the next line, typed or
// of the script alike.
bool takeRefusedCommand(std::string& line) {
    if (!TakeRefusedAnswerLine(line) || !IsCommandLine(line)) return false;
    std::printf("  > `%s' is a command: it runs next\n", line.c_str());
    return true;
}

bool readInteractiveLine(bool firstLine) {
    std::string line;
    if (takeRefusedCommand(line)) {
        std::printf("%s%s\n", kPrompt, line.c_str());
    } else if (!ReadEditedLine(kPrompt, line)) {
        std::printf("\n");
        return false;
    }
    StripLeadingBlanks(line);
    if (!line.empty()) AddLineToHistory(line);
    Cmnd = line.substr(0, CMNDLEN - 1);
    if (firstLine) TerminalSize(Rows, Cols);
    return true;
}

bool readBatchLine() {
    std::string refused;
    const bool replay = takeRefusedCommand(refused);
    std::printf("\n%s", kPrompt);
    std::fflush(stdout);
    InitializeCommand();
    if (replay) {
        Cmnd = refused;
        return true;
    }
    // A script that simply ends is no error: end without the keyboard message.
    int c = std::fgetc(stdin);
    if (c == EOF) return false;
    std::ungetc(c, stdin);
    return GetFromKeyBoard(Cmnd, CMNDLEN, stdin) != 0;
}

// Runs a command; one that runs out of memory (a file far larger than the
// memory the session may take) or needs LAPACK where it cannot be loaded
// ends with its reason, the rest of the session goes on. What the command
// had built of its data so far is kept.
void runGuarded(const CommandEntry& entry, int token) {
    try {
        entry.handler(token);
    } catch (const std::bad_alloc&) {
        CloseReadInput();
        std::printf("\n%s *Error* `%s' ran out of memory: the command ends there\n", kPrompt, Cmnd.c_str());
        MarkCommandFailed();
    } catch (const lapack::NotLoaded& missing) {
        CloseReadInput();
        std::printf("\n%s *Error* `%s': %s: the command ends there\n", kPrompt, Cmnd.c_str(), missing.what());
        MarkCommandFailed();
    }
}

// A word past the most the command takes is refused before it runs.
bool wordPastTheMost(const CommandEntry& entry) {
    if (entry.words.most == kFormsCheck) return false;
    return !LineEndsAfter(entry.words.most + 1, entry.topic, entry.words.shown);
}

void dispatchOneLine() {
    ++count_history;
    StartCommand();
    const int token = GetToken(Cmnd);
    if (token == TOKEN_EMPTY) return;
    // Comment lines of a script get the message below but fail nothing.
    const bool comment = !Cmnd.empty() && Cmnd[0] == '#';
    // A line that begins with neither a letter nor a digit and matches no
    // command word is unrecognised, whatever character it ends with.
    if (token == TOKEN_UNRECOGNISED || token == TOKEN_LETTER_ENDED) {
        NoteInHistory("%s", Cmnd.c_str());
        std::printf("\n%s `%s' *Unknown* command, try `help command'\n", kPrompt, Cmnd.c_str());
        if (!comment) MarkCommandFailed();
        return;
    }
    // A line that only begins with a command word ("quit.tbl", "seeds") is
    // no command.
    const CommandEntry* entry = FindCommand(token);
    if (entry && CommandWordToken(Cmnd) == token) {
        if (wordPastTheMost(*entry)) return;
        CommandBegins();
        {
            // What the command writes is kept when it succeeds, else removed.
            const CommandOutputs outputs;
            runGuarded(*entry, token);
        }
        CommandEnds();
        return;
    }
    std::printf("Quillon>`%s' not a valid command, try `help command'\n", Cmnd.c_str());
    if (!comment) MarkCommandFailed();
}

}  // namespace

void EndSession(int status) {
    sessionEnded = true;
    sessionStatus = status;
}

void EndProcess(int status) {
    std::fflush(nullptr);  // as exit() would
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();  // the check a return from main makes
#endif
    std::_Exit(status);
}

void DispatchCommand() {
    dispatchOneLine();
    while (!sessionEnded && TakeReissuedCommand()) dispatchOneLine();
}

namespace {
// Answers typed at the terminal are edited as commands are, but they stay
// out of the command history.
bool editAnswer(const std::string& prompt, std::string& answer) { return ReadEditedAnswer(prompt.c_str(), answer); }
// Whether some of what the program printed never reached its standard
// output (a full disk, a size limit): the session then ends with status 1.
bool outputLost() {
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout)) return false;
    std::fprintf(stderr, "Quillon: ** the program's output could not all be written%s%s\n", flushed ? "" : ": ",
                 flushed ? "" : std::strerror(errno));
    return true;
}

}  // namespace

int menu() {
    clearCountsForTheLoop();
    InstallCommandTest(runsACommand);
    if (Interactive) {
        InstallAnswerReader(editAnswer);
        CatchInterrupts();
        StartLineHistory();
        std::printf("  --> ... Trying to read old history ... ");
    }
    std::printf("\nQuillon> [rea]d [hel]p [his]tory [men]u [phi] [qui]t...\n");
    InitializeOptions();
    for (bool firstLine = true; !sessionEnded; firstLine = false) {
        const bool haveLine = Interactive ? readInteractiveLine(firstLine) : readBatchLine();
        // The end of input ends the session as quit does.
        if (!haveLine) Cmnd = "quit";
        if (Interactive && CommandWordToken(Cmnd) == TOKEN_QUIT) saveLineHistory();
        DispatchCommand();
    }
    return outputLost() ? 1 : sessionStatus;
}

}  // namespace quillon
