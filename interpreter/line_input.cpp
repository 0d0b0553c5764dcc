#include "interpreter/line_input.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

#include <readline/readline.h>
#include <readline/history.h>

namespace quillon {

namespace {

volatile sig_atomic_t atPrompt = 0;
volatile sig_atomic_t atQuestion = 0;
volatile sig_atomic_t questionInterrupted = 0;
volatile sig_atomic_t interruptsInCommand = 0;

void writeOut(const char* text, size_t n) {
    if (::write(STDOUT_FILENO, text, n) < 0) return;
}

void onInterrupt(int) {
    if (atPrompt) {
        // The line typed so far is dropped; at a question the editor then
        // returns as at the end of input, at the command prompt a fresh
        // prompt is drawn.
        writeOut("\n", 1);
        rl_line_buffer[0] = '\0';
        rl_point = rl_end = 0;
        if (atQuestion) {
            questionInterrupted = 1;
            return;
        }
        rl_on_new_line();
        rl_redisplay();
        return;
    }
    if (++interruptsInCommand >= 2) {
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
        return;
    }
    static const char note[] = "\n  ** Interrupt: the command finishes first; a second Ctrl-C ends the program\n";
    writeOut(note, sizeof note - 1);
}

// The keys of an answer, as the editor's own reader reads them, except that
// the wait ends (as at the end of input) once a Ctrl-C was caught: poll,
// unlike read, returns on a signal however the handler was installed.
int readAnswerKey(std::FILE* in) {
    const int fd = fileno(in);
    for (;;) {
        if (questionInterrupted) return EOF;
        struct pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, -1) < 0) {
            if (errno == EINTR) continue;
            return EOF;
        }
        unsigned char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n == 1) return c;
        if (n < 0 && errno == EINTR) continue;
        return EOF;
    }
}

}  // namespace

void CatchInterrupts() {
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a command waiting for a key goes on waiting
    sigaction(SIGINT, &action, nullptr);
}

bool ReadEditedLine(const char* prompt, std::string& line) {
    std::fflush(stdout);
    interruptsInCommand = 0;
    atPrompt = 1;
    char* text = readline(prompt);
    atPrompt = 0;
    if (!text) return false;
    line = text;
    std::free(text);
    return true;
}

bool ReadEditedAnswer(const char* prompt, std::string& line) {
    // The editor leaves Ctrl-C to the handler above, which sees it at once.
    const int catchSignals = rl_catch_signals;
    const auto readKey = rl_getc_function;  // the type is named differently in libedit
    rl_catch_signals = 0;
    rl_getc_function = readAnswerKey;
    questionInterrupted = 0;
    atQuestion = 1;
    const bool read = ReadEditedLine(prompt, line);
    atQuestion = 0;
    rl_getc_function = readKey;
    rl_catch_signals = catchSignals;
    return read && !questionInterrupted;
}

void StartLineHistory() { using_history(); }

void AddLineToHistory(const std::string& line) { add_history(line.c_str()); }

int WriteLineHistory(const char* fileName) { return write_history(fileName); }

void TerminalSize(int& rows, int& cols) { rl_get_screen_size(&rows, &cols); }

}  // namespace quillon
