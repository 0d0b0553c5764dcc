/*
 * Checks ChooseModels, which turns a command word and the answers typed after it into a
 * ModelChoice of first and last model and an every flag, or nullopt when the choice is refused. A
 * ModelWords value sets the prompt and whether "all", a two-number range or a lone loaded model is
 * accepted. Each test loads three one-atom models with Interactive off, feeds answers through a
 * Keyboard and discards the prompts. Every refusal must add one to FailedCommands, so StartCommand
 * is called before each attempt.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "model/state.h"
#include "interpreter/model_choice.h"
#include "support/keyboard.h"
#include "support/tiny_model.h"

using namespace quillon;

namespace {

class ModelChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        Interactive = 0;
        // Three models give the "all" choice a range of 1 to 3 and make "9" fall outside.
        for (int m = 1; m <= 3; ++m) quillon_test::BuildModel(m, {{"ATOM", " N   ", "ALA", "A", 1}});
    }
    void TearDown() override { ResetAllStateForTests(); }
};

// The choice of a word and the answers typed after it, quietly.
std::optional<ModelChoice> choose(const std::string& word, const ModelWords& words, const std::string& answers = "") {
    quillon_test::Keyboard keys(answers);
    testing::internal::CaptureStdout();
    std::optional<ModelChoice> c = ChooseModels(word, words);
    testing::internal::GetCapturedStdout();
    return c;
}

}  // namespace

TEST_F(ModelChoiceTest, WordsAndAnswers) {
    ModelWords words;
    words.prompt = "which? ";
    struct Case {
        const char* word;
        const char* answers;
        int first, last;
        bool every;
    } cases[] = {
        {"all", "", 1, 3, true},      {"2", "", 2, 2, false},           {"unknown", "3\n", 3, 3, false},
        {"xyz", "all\n", 1, 3, true}, {"unknown", "ALL\n", 1, 3, true}, {"unknown", "Al\n", 1, 3, true},
    };
    for (const Case& c : cases) {
        const std::optional<ModelChoice> chosen = choose(c.word, words, c.answers);
        ASSERT_TRUE(chosen) << c.word << " " << c.answers;
        EXPECT_EQ(chosen->first, c.first) << c.word;
        EXPECT_EQ(chosen->last, c.last) << c.word;
        EXPECT_EQ(chosen->every, c.every) << c.word;
    }
}

TEST_F(ModelChoiceTest, RefusalsFailTheCommand) {
    ModelWords words;
    words.prompt = "which? ";
    // With all set to false, "all" is refused like any other bad choice.
    words.all = false;
    // The refusals cover model 9 beyond the three loaded, an "exit" answer, input that ends before
    // an answer, and "all" while it is disallowed.
    for (const auto& c : {std::make_pair("9", ""), std::make_pair("unknown", "exit\n"), std::make_pair("unknown", ""),
                          std::make_pair("all", "")}) {
        // StartCommand opens a fresh command so the count can rise by exactly one for each
        // refusal.
        StartCommand();
        const int before = FailedCommands();
        EXPECT_FALSE(choose(c.first, words, c.second)) << c.first << " " << c.second;
        EXPECT_EQ(FailedCommands(), before + 1) << c.first;
    }
}

// Words that only begin like "all" or "average" choose nothing: a
// script's next command is no answer.
TEST_F(ModelChoiceTest, OnlyAllAndAverageAsTheTableSpellsThemCount) {
    ModelWords words;
    words.prompt = "which? ";
    // "a" and "av" are too short, and the rest are longer than "all" or "average", so each answer
    // is refused.
    for (const char* answer : {"a\n", "author\n", "allmo\n", "alligator\n", "av\n", "averages\n"}) {
        StartCommand();
        const int before = FailedCommands();
        EXPECT_FALSE(choose("unknown", words, answer)) << answer;
        EXPECT_EQ(FailedCommands(), before + 1) << answer;
    }
}

TEST_F(ModelChoiceTest, OneModelLoadedTakesItAndRangesReadTwoNumbers) {
    ModelWords range;
    range.prompt = "from to? ";
    range.range = true;
    // With range set, the word is read as two numbers. "3 1" gives 1 for both first and last, and
    // "0 0" ends at model 3.
    EXPECT_EQ(choose("3 1", range)->first, 1);
    EXPECT_EQ(choose("3 1", range)->last, 1);
    EXPECT_EQ(choose("0 0", range)->last, 3);
    EXPECT_EQ(choose("2 3", range)->first, 2);
    // With one model loaded and oneModel set, a missing word takes model 1 with no answer typed.
    total_models = 1;
    ModelWords one;
    one.oneModel = true;
    EXPECT_EQ(choose("unknown", one)->first, 1);
}
