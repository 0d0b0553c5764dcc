/*
 * Keeps the option words of the command line Cmnd and one pending re-issued line. ReadOptions
 * splits Cmnd into Option1 to Option5, filling the missing ones with kAbsentWord. ReissueCommand
 * stores a line and puts it in Cmnd at once; TakeReissuedCommand hands it back once, as the
 * dispatch loop asks.
 */
#include "interpreter/options.h"

#include <cstdarg>
#include <cstdio>

#include "core/capacities.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "model/state.h"
#include "core/words.h"

namespace quillon {

namespace {

// One line is held: a second ReissueCommand before the take replaces the first.
std::string reissued;
bool haveReissued = false;

// Cmnd holds at most CMNDLEN - 1 characters.
void setCommandLine(const std::string& line) { Cmnd = line.substr(0, CMNDLEN - 1); }

}  // namespace

void InitializeOptions() {
    for (std::string* slot : {&Option1, &Option2, &Option3, &Option4, &Option5}) *slot = kAbsentWord;
}

void InitializeCommand() {
    InitializeOptions();
    Cmnd.clear();
}

std::string LineWord(const std::string& line, int n) {
    std::vector<std::string> words = LineWords(line);
    return n >= 1 && n <= static_cast<int>(words.size()) ? words[n - 1] : kAbsentWord;
}

void ReadOptions() {
    std::vector<std::string> words = LineWords(Cmnd);
    std::string* options[] = {&Option1, &Option2, &Option3, &Option4, &Option5};
    // Word 0 is the command itself, so Option1 is words[1]; words past the sixth are dropped.
    for (size_t k = 0; k < 5; ++k) *options[k] = k + 1 < words.size() ? words[k + 1] : kAbsentWord;
}

bool WordNamesAFile(const std::string& word) { return word.find_first_of("./") != std::string::npos; }

const char* AveragingNamed(const std::string& word) {
    const char* named = WordNamed(word, {"sum", "average", "center"});
    if (!named) return nullptr;
    // Only first letters are compared, giving the three-letter forms "sum", "ave" and "cen".
    return named[0] == 's' ? "sum" : named[0] == 'a' ? "ave" : "cen";
}

void NoteInHistory(const char* fmt, ...) {
    char text[CMNDLEN];
    va_list args;
    va_start(args, fmt);
    // vsnprintf cuts the note to CMNDLEN - 1 characters.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    ReplaceHistoryLine(text);
}

void ReissueCommand(const std::string& line) {
    reissued = line;
    haveReissued = true;
    setCommandLine(line);
}

bool TakeReissuedCommand() {
    if (!haveReissued) return false;
    haveReissued = false;
    setCommandLine(reissued);
    return true;
}

}  // namespace quillon
