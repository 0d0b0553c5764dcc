#include "core/prompts.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/capacities.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "core/session.h"
#include "core/tokens.h"
#include "core/words.h"

namespace quillon {

const char* const kAbsentWord = "unknown";

bool IsAbsent(const std::string& word) { return word.empty() || strcasecmp(word.c_str(), kAbsentWord) == 0; }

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

bool IsExitAnswer(const std::string& answer) { return strcasecmp(answer.c_str(), "exit") == 0; }

namespace {
CommandTest commandTest = nullptr;
}  // namespace

void InstallCommandTest(CommandTest isCommand) { commandTest = isCommand; }

bool IsCommandLine(const std::string& line) {
    if (!commandTest) return false;
    const int token = CommandWordToken(line);
    return token != TOKEN_UNRECOGNISED && commandTest(token);
}

bool TakesAsText(std::string& answer) { return Interactive || !IsCommandLine(answer); }

TextAnswer AskText(const char* prompt, std::string& text) {
    std::string answer;
    if (!ReadAnswer(prompt, answer)) return TextAnswer::Ended;
    if (!TakesAsText(answer)) {
        RefusalEndsCommand(answer);
        return TextAnswer::Refused;
    }
    text = answer;
    return TextAnswer::Given;
}

bool AskName(const char* prompt, std::string& name) {
    std::string answer;
    if (!ReadAnswer(prompt, answer) || answer.empty() || IsExitAnswer(answer)) return false;
    if (!TakesAsText(answer)) {
        RefusalEndsCommand(answer);
        return false;
    }
    name = answer;
    return true;
}

bool AskAccepted(const char* prompt, std::string& answer, const AnswerTest& accepts) {
    for (;;) {
        std::string line;
        // At the end of input the empty answer stands, or the command ends.
        const bool read = ReadAnswer(prompt, line);
        if (!read) line.clear();
        if (read && IsExitAnswer(line)) return false;
        const std::string typed = line;
        if (accepts(line)) {
            answer = line;
            return true;
        }
        if (!read || RefusalEndsCommand(typed)) return false;
    }
}

namespace {

template <typename Number, typename Parse>
bool askNumberOf(const char* prompt, Number def, Number& value, bool whole, const NumberRange& range, Parse parse) {
    std::string answer;
    return AskAccepted(prompt, answer, [&](std::string& a) {
        if (a.empty()) {
            value = def;
            return true;
        }
        if (const auto number = parse(a, range)) {
            value = *number;
            return true;
        }
        std::printf("  > %s\n", NumberRefusal(a, range, whole).c_str());
        return false;
    });
}

}  // namespace

bool AskNumber(const char* prompt, double def, const NumberRange& range, double& value) {
    return askNumberOf(prompt, def, value, false, range, NumberIn);
}

bool AskWholeNumber(const char* prompt, int def, const NumberRange& range, int& value) {
    return askNumberOf(prompt, def, value, true, range, WholeNumberIn);
}

bool AskYesNo(const char* prompt, bool def, bool& yes) {
    std::string answer;
    return AskAccepted(prompt, answer, [&](std::string& a) {
        const char first = a.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(a[0])));
        if (first == 'y' || first == 'n' || a.empty()) {
            yes = a.empty() ? def : first == 'y';
            return true;
        }
        std::printf("  > `%.80s' is neither yes nor no\n", a.c_str());
        return false;
    });
}

namespace {

std::string firstWordOf(const std::string& answer) { return answer.substr(0, answer.find_first_of(" \t")); }

// The word of [first, last) that the answer's first word names (OfferNamedBy).
const char* offerNamed(const std::string& answer, const char* const* first, const char* const* last) {
    const std::string word = firstWordOf(answer);
    if (word.empty()) return nullptr;
    const char* begun = nullptr;
    int begins = 0;
    for (const char* const* offer = first; offer != last; ++offer) {
        if (strcasecmp(word.c_str(), *offer) == 0) return *offer;
        if (std::strlen(*offer) > word.size() && strncasecmp(word.c_str(), *offer, word.size()) == 0) {
            begun = *offer;
            ++begins;
        }
    }
    return begins == 1 ? begun : nullptr;
}

// The test of a question of choices: empty, or a word offered, which the
// answer becomes; `orName` also takes any other answer but, in batch mode,
// a command line.
AnswerTest choiceOf(std::initializer_list<const char*> words, const char* offered, bool orName) {
    return [offers = std::vector<const char*>(words), offered, orName](std::string& a) {
        if (a.empty()) return true;
        if (const char* named = offerNamed(a, offers.data(), offers.data() + offers.size())) {
            a = named;
            return true;
        }
        if (orName && TakesAsText(a)) return true;
        std::printf("  > `%.80s' is none of %s\n", a.c_str(), offered);
        return false;
    };
}

}  // namespace

const char* OfferNamedBy(const std::string& answer, std::initializer_list<const char*> offers) {
    return offerNamed(answer, offers.begin(), offers.end());
}

bool AskOneOf(const char* prompt, std::initializer_list<const char*> words, const char* offered, std::string& answer) {
    return AskAccepted(prompt, answer, choiceOf(words, offered, false));
}

bool AskOneOfOrName(const char* prompt, std::initializer_list<const char*> words, const char* offered,
                    std::string& answer) {
    return AskAccepted(prompt, answer, choiceOf(words, offered, true));
}

bool AskJudged(const char* prompt, std::initializer_list<const char*> offers, std::string& answer,
               const AnswerTest& judge) {
    return AskAccepted(prompt, answer, [&offers, &judge](std::string& a) {
        if (!Interactive && IsCommandLine(a) && !OfferNamedBy(a, offers)) {
            std::printf("  > `%.80s' is a command, not an answer\n", a.c_str());
            return false;
        }
        std::string word = firstWordOf(a);
        if (!judge(word)) return false;
        a = word;
        return true;
    });
}

bool AskIfAbsent(std::string& word, const char* prompt) { return !IsAbsent(word) || AskName(prompt, word); }

}  // namespace quillon
