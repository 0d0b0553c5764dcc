#include "core/prompts.h"

#include <cstdio>
#include <cstdlib>

#include "core/capacities.h"
#include "core/fileio.h"

namespace quillon {

const char* const kAbsentWord = "unknown";

bool IsAbsent(const std::string& word) { return word.empty() || word.compare(0, 3, "unk") == 0; }

bool ReadAnswer(const char* prompt, std::string& answer) {
    std::printf("%s", prompt);
    std::fflush(stdout);
    return GetFromKeyBoard(answer, CMNDLEN, stdin) != 0;
}

std::string AskWithDefault(const char* prompt, const std::string& def) {
    std::string answer;
    if (!ReadAnswer(prompt, answer) || answer.empty()) return def;
    return answer;
}

int AskInt(const char* prompt, int def) {
    std::string answer;
    if (!ReadAnswer(prompt, answer) || answer.empty()) return def;
    return std::atoi(answer.c_str());
}

double AskReal(const char* prompt, double def) {
    std::string answer;
    if (!ReadAnswer(prompt, answer) || answer.empty()) return def;
    return std::atof(answer.c_str());
}

bool IsExitAnswer(const std::string& answer) { return answer == "exit"; }

bool AskIfAbsent(std::string& word, const char* prompt) {
    if (!IsAbsent(word)) return true;
    std::string answer;
    if (!ReadAnswer(prompt, answer) || answer.empty() || IsExitAnswer(answer)) return false;
    word = answer;
    return true;
}

}  // namespace quillon
