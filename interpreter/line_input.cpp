#include "interpreter/line_input.h"

#include <cstdio>
#include <cstdlib>

#include <readline/readline.h>
#include <readline/history.h>

namespace quillon {

bool ReadEditedLine(const char* prompt, std::string& line) {
    std::fflush(stdout);
    char* text = readline(prompt);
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
