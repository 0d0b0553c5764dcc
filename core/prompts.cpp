/*
 * Asks questions and judges their answers. Every question reads through ReadAnswer, with the
 * installed line editor in an interactive session and from standard input otherwise, and it marks
 * the command failed when no answer comes. AskAccepted is the common path for text, names, numbers
 * and choices, which differ only in the test they pass. A test may rewrite the answer, and
 * IsCommandLine, through the installed command test, keeps a command line from being taken as an
 * answer.
 */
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
// Null until InstallAnswerReader is called; while it is null, every answer comes from standard
// input.
AnswerReader answerReader = nullptr;

// The question's lines before its last one go out as they are; the last is
// the editor's prompt, which it redraws as the answer is edited.
bool readEditedAnswer(const std::string& prompt, std::string& answer) {
    const size_t lastLine = prompt.rfind('\n') + 1;  // 0 when there is no newline
    std::fwrite(prompt.data(), 1, lastLine, stdout);
    std::string line;
    // No line from the editor counts as no answer, and answer is left as it was.
    if (!answerReader(prompt.substr(lastLine), line)) return false;
    StripLeadingBlanks(line);
    CountInputLine(line);
    answer = line;
    return true;
}

bool readAnswerLine(const char* prompt, std::string& answer) {
    if (answerReader && Interactive) return readEditedAnswer(prompt, answer);
    std::printf("%s", prompt);
    std::fflush(stdout);
    return GetFromKeyBoard(answer, CMNDLEN, stdin) != 0;
}
}  // namespace

void InstallAnswerReader(AnswerReader reader) { answerReader = reader; }

bool ReadAnswer(const char* prompt, std::string& answer) {
    if (readAnswerLine(prompt, answer)) return true;
    std::printf("\n  > the question is left unanswered: the command ends\n");
    MarkCommandFailed();
    return false;
}

// The whole answer must be exit, in any case: exit now is not.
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

bool TakesAsText(std::string& answer) {
    if (!IsCommandLine(answer)) return true;
    std::printf("  > `%.80s' is a command, not an answer\n", answer.c_str());
    return false;
}

bool AskAccepted(const char* prompt, std::string& answer, const AnswerTest& accepts) {
    std::string line;
    // exit ends the question before the test sees it.
    if (!ReadAnswer(prompt, line) || IsExitAnswer(line)) return false;
    // Kept as typed because the test may rewrite line (into a default or an offer's full word).
    const std::string typed = line;
    if (!accepts(line)) {
        RefuseAnswer(typed);
        return false;
    }
    answer = line;
    return true;
}

bool AskText(const char* prompt, std::string& text) { return AskAccepted(prompt, text, TakesAsText); }

bool AskName(const char* prompt, std::string& name) {
    return AskAccepted(prompt, name, [](std::string& answer) { return !answer.empty() && TakesAsText(answer); });
}

namespace {

template <typename Number, typename Parse>
bool askNumberOf(const char* prompt, Number def, Number& value, bool whole, const NumberRange& range, Parse parse) {
    std::string answer;
    return AskAccepted(prompt, answer, [&](std::string& a) {
        // An empty answer takes def without checking it against range.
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

namespace {

// With no blank or tab, find gives npos and the whole answer is the word.
std::string firstWordOf(const std::string& answer) { return answer.substr(0, answer.find_first_of(" \t")); }

}  // namespace

std::string Choices::text() const {
    std::string t = head;
    const char* gap = "";
    size_t shown = 0;
    // Offers whose shown text is empty can still be named but are not listed.
    for (const Offer& o : offers) shown += *o.shown != '\0';
    for (const Offer& o : offers) {
        if (*o.shown == '\0') continue;
        t += gap;
        t += o.shown;
        // Before the last shown offer the gap is last, when set: a, b, c with between ", " and
        // last " or " give "a, b or c".
        gap = --shown == 1 && last ? last : between;
    }
    return t + tail;
}

std::string Choices::said() const {
    std::string t;
    for (size_t i = 0; i < offers.size(); ++i) {
        if (i > 0) t += i + 1 == offers.size() ? " or " : ", ";
        t += offers[i].word;
    }
    return t;
}

const char* Choices::named(const std::string& answer) const {
    const std::string word = firstWordOf(answer);
    if (word.empty()) return nullptr;
    const char* begun = nullptr;
    int begins = 0;
    for (const Offer& offer : offers) {
        if (strcasecmp(word.c_str(), offer.word) == 0) return offer.word;
        if (std::strlen(offer.word) > word.size() && strncasecmp(word.c_str(), offer.word, word.size()) == 0) {
            begun = offer.word;
            ++begins;
        }
    }
    // A beginning shared by two offers names neither: with sort and show, s is refused while so
    // names sort.
    return begins == 1 ? begun : nullptr;
}

namespace {

// The test of a question of choices: empty (the default, when there is
// one), or a word offered, which the answer becomes; `orName` also takes
// any other answer but a command line.
AnswerTest choiceOf(const Choices& question, bool orName) {
    // The lambda holds question by reference and lives only for the Ask call. The default comes
    // before the offers and an offer before the command test, so an offered word that is also a
    // command counts as the offer.
    return [&question, orName](std::string& a) {
        if (a.empty() && question.def) {
            a = question.def;
            return true;
        }
        if (const char* named = question.named(a)) {
            a = named;
            return true;
        }
        if (IsCommandLine(a)) return TakesAsText(a);
        // With orName, any other non-empty answer is taken as a name; otherwise it is reported as
        // none of the offers.
        if (orName && !a.empty()) return true;
        if (!a.empty()) std::printf("  > `%.80s' is none of %s\n", a.c_str(), question.said().c_str());
        return false;
    };
}

}  // namespace

bool AskChoice(const Choices& question, std::string& answer) {
    return AskAccepted(question.text().c_str(), answer, choiceOf(question, false));
}

bool AskChoiceOrName(const Choices& question, std::string& answer) {
    return AskAccepted(question.text().c_str(), answer, choiceOf(question, true));
}

bool AskJudged(const Choices& question, std::string& answer, const AnswerTest& judge) {
    return AskAccepted(question.text().c_str(), answer, [&question, &judge](std::string& a) {
        if (a.empty() && question.def) a = question.def;
        if (a.empty()) return false;
        const char* named = question.named(a);
        if (IsCommandLine(a) && !named) return TakesAsText(a);
        // An offer named by its beginning is the offer itself to the table.
        std::string word = named ? named : firstWordOf(a);
        // The judge sees the offer's full word, or else the answer's first word; the rest of the
        // line is dropped.
        if (!judge(word)) return false;
        a = word;
        return true;
    });
}

bool AskYesNo(const char* prompt, bool def, bool& yes) {
    // The text shows the offers itself: the question is its head alone.
    const Choices question{prompt, {{"yes", ""}, {"no", ""}}, "", "", def ? "yes" : "no"};
    std::string answer;
    if (!AskChoice(question, answer)) return false;
    // y or ye, a unique beginning of yes, became yes in the test, as did an empty answer when def
    // is true.
    yes = answer == "yes";
    return true;
}

// Gives false only when the word is absent and asking for it fails.
bool AskIfAbsent(std::string& word, const char* prompt) { return !IsAbsent(word) || AskName(prompt, word); }

}  // namespace quillon
