#include "core/prompts.h"

#include <cstdio>
#include <cstdlib>

#include "core/capacities.h"
#include "core/fileio.h"
#include "core/state.h"

namespace quillon {

const char* const kAbsentWord = "unknown";

bool IsAbsent(const std::string& word) { return word.empty() || word.compare(0, 3, "unk") == 0; }

namespace {
AnswerReader answerReader = nullptr;

// The question's lines before its last one go out as they are; the last is
// the editor's prompt, which it redraws as the answer is edited.
bool readEditedAnswer(const std::string& prompt, std::string& answer) {
    const size_t lastLine = prompt.rfind('\n') + 1;  // 0 when there is no newline
    std::fwrite(prompt.data(), 1, lastLine, stdout);
    std::string line;
    if (!answerReader(prompt.substr(lastLine), line)) {
        InputExhausted = true;
        return false;
    }
    StripLeadingBlanks(line);
    answer = line;
    return true;
}
}  // namespace

void InstallAnswerReader(AnswerReader reader) { answerReader = reader; }

bool ReadAnswer(const char* prompt, std::string& answer) {
    if (answerReader && Interactive) return readEditedAnswer(prompt, answer);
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
