#include "interpreter/line_input.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <readline/readline.h>
#include <readline/history.h>

namespace quillon {

namespace {

volatile sig_atomic_t atPrompt = 0;
volatile sig_atomic_t interruptsInCommand = 0;

void writeOut(const char* text, size_t n) {
    if (::write(STDOUT_FILENO, text, n) < 0) return;
}

void onInterrupt(int) {
    if (atPrompt) {
        // The line typed so far is dropped and a fresh prompt drawn.
        writeOut("\n", 1);
        rl_line_buffer[0] = '\0';
        rl_point = rl_end = 0;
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

void StartLineHistory() { using_history(); }

void AddLineToHistory(const std::string& line) { add_history(line.c_str()); }

int WriteLineHistory(const char* fileName) { return write_history(fileName); }

void TerminalSize(int& rows, int& cols) { rl_get_screen_size(&rows, &cols); }

}  // namespace quillon
