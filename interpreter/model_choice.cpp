/*
 * Turns the word after an analysis command, or the answer to its question, into a ModelChoice.
 * ChooseModels first judges the given word; when that word is absent or of no form the command
 * takes, it asks through AskAccepted until judged accepts an answer. judged sorts a word with
 * formOf and builds the choice: every model, the rebuilt average slot, one number, or a range.
 * Every refusal marks the command failed and yields nothing.
 */
#include "interpreter/model_choice.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <vector>
#include <strings.h>

#include "coords/averages.h"
#include "core/failure.h"
#include "core/number_words.h"
#include "core/prompts.h"
#include "model/models_held.h"
#include "model/selections.h"
#include "model/state.h"
#include "core/tokens.h"
#include "core/words.h"

namespace quillon {

namespace {

enum class Form { All, Average, Number, Other };

// "all" and "average" count as the command table spells them ("ave" to
// "average"), and "all" also as "al", the shortening model questions have
// always taken; "author", "allmo" or "a" are none of them.
Form formOf(const std::string& word, const ModelWords& allowed) {
    if (word.empty()) return Form::Other;
    const int token = SpelledToken(word);
    if (allowed.average && token == TOKEN_AVERAGE) return Form::Average;
    // "al" is matched literally and without regard to case, beside whatever SpelledToken maps to
    // TOKEN_ALL.
    if (allowed.all && (token == TOKEN_ALL || strcasecmp(word.c_str(), "al") == 0)) return Form::All;
    // Only the first character is tested, so "3x" is a Number here; modelNumbers then judges the
    // whole word.
    if (std::isdigit(static_cast<unsigned char>(word[0]))) return Form::Number;
    return Form::Other;
}

void sayNoModelWord(const std::string& answer, const ModelWords& allowed) {
    std::printf("  > `%s' is no model number%s%s\n", answer.c_str(), allowed.all ? ", all" : "",
                allowed.average ? ", average" : "");
    MarkCommandFailed();
}

std::optional<ModelChoice> refused() {
    MarkCommandFailed();
    return std::nullopt;
}

std::optional<ModelChoice> average() {
    // Every model slot is marked selected and Option2 set before do_average_coords runs; its false
    // return refuses the choice.
    for (int m : EveryModelSlot()) MODELS[m].selected = 1;
    Option2 = "backbone";
    if (!do_average_coords("backbone")) return refused();
    ModelChoice c;
    c.first = c.last = AverageModel;
    c.average = true;
    return c;
}

std::optional<ModelChoice> numbered(int first, int last) {
    if (!ValidModelNumber(first, 1, total_models) || !ValidModelNumber(last, 1, total_models)) return refused();
    ModelChoice c;
    c.first = first;
    c.last = last;
    return c;
}

// The model numbers of a word or an answer: whole numbers (ValidModelNumber
// then judges them), never the digits a longer word begins with.
bool modelNumbers(const std::string& text, std::vector<int>& numbers) {
    // Any int passes here, so that ValidModelNumber in numbered alone judges the model range.
    const NumberRange models{"model number", INT_MIN, INT_MAX};
    for (const std::string& word : LineWords(text)) {
        const std::optional<int> n = WholeNumberIn(word, models);
        if (!n) {
            std::printf("  > SELECT_mdl: %s\n",
                        NumberRefusal(word, {"model number", 1.0, total_models + 1.0}, true).c_str());
            return false;
        }
        numbers.push_back(*n);
    }
    // A blank answer yields false, so range and oneNumbered refuse it before reading numbers[0].
    return !numbers.empty();
}

std::optional<ModelChoice> range(const std::string& text) {
    std::vector<int> numbers;
    if (!modelNumbers(text, numbers) || numbers.size() > 2) return refused();
    // "3 7" gives 3..7; "5" alone leaves last at -1, which becomes 5; "4 -2" also ends as 4..4.
    int first = numbers[0], last = numbers.size() > 1 ? numbers[1] : -1;
    if (last < 0) last = first;
    // The choice covers every model, but `every` stays false, unlike the word all.
    if (first == 0) {
        ModelChoice c;
        c.first = 1;
        c.last = total_models;
        return c;
    }
    // "8 3" becomes 3..3.
    if (first > last) first = last;
    return numbered(first, last);
}

std::optional<ModelChoice> oneNumbered(const std::string& word) {
    std::vector<int> numbers;
    if (!modelNumbers(word, numbers) || numbers.size() != 1) return refused();
    return numbered(numbers[0], numbers[0]);
}

std::optional<ModelChoice> judged(const std::string& word, const ModelWords& allowed) {
    switch (formOf(word, allowed)) {
        case Form::Average: return average();
        case Form::All: {
            ModelChoice c;
            c.first = 1;
            c.last = total_models;
            c.every = true;
            return c;
        }
        case Form::Number:
            if (allowed.range) return range(word);
            return oneNumbered(word);
        case Form::Other: break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ModelChoice> ChooseModels(std::string word, const ModelWords& allowed) {
    // With oneModel set and one model loaded, any word, even an absent or wrong one, becomes "1".
    if (allowed.oneModel && total_models == 1) word = "1";
    if (!IsAbsent(word)) {
        if (auto chosen = judged(word, allowed)) return chosen;
        // A word of a known form that was refused, such as a bad number or a failed average, is
        // not asked about again; only a word of no form falls through to the question.
        if (formOf(word, allowed) != Form::Other) return std::nullopt;
    }
    std::optional<ModelChoice> chosen;
    std::string answer;
    AskAccepted(allowed.prompt, answer, [&chosen, &allowed](std::string& a) {
        chosen = judged(a, allowed);
        // Only a word of no form is reported here; number and average refusals have already failed
        // the command through refused.
        if (!chosen && formOf(a, allowed) == Form::Other) sayNoModelWord(a, allowed);
        return chosen.has_value();
    });
    // AskAccepted's result is unused: an empty chosen alone tells that no answer was accepted.
    if (!chosen) return refused();
    return chosen;
}

}  // namespace quillon
