#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "core/number_words.h"
#include "model/state.h"

using namespace quillon;

namespace {

constexpr NumberRange kCutoffs{"cut-off", 0, 2};
constexpr NumberRange kModels{"model number", 1, 48};

}  // namespace

// A number is a whole word in decimal notation within its range: never the
// digits a longer word begins with, a hexadecimal number, an infinity, NaN
// or a value beyond the range (or what an int holds).
TEST(NumberWords, OnlyWholeDecimalWordsWithinTheRangeAreNumbers) {
    struct Case {
        const char* word;
        bool real, whole;
    } cases[] = {
        {"1", true, true},
        {" 2 ", true, true},
        {"+1", true, true},
        {"0.5", true, false},
        {".5", true, false},
        {"1e-1", true, false},
        {"1.", true, false},
        {"-0", true, false},
        {"3", false, true},
        {"-1", false, false},
        {"1e308", false, false},
        {"1e999", false, false},
        {"2147483648", false, false},
        {"99999999999999999999", false, false},
        {"foo", false, false},
        {"1x", false, false},
        {"0x1", false, false},
        {"inf", false, false},
        {"nan", false, false},
        {"1.5.2", false, false},
        {"1e", false, false},
        {"", false, false},
        {"-", false, false},
        {"1 2", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberIn(c.word, kCutoffs).has_value(), c.real) << "`" << c.word << "'";
        EXPECT_EQ(WholeNumberIn(c.word, kModels).has_value(), c.whole) << "`" << c.word << "'";
    }
    EXPECT_DOUBLE_EQ(*NumberIn("1e-1", kCutoffs), 0.1);
    EXPECT_EQ(*WholeNumberIn("+48", kModels), 48);
}

// A word of a command's line that is refused says the word and the range,
// leaves the value as it was and fails the command; a word left out keeps
// the default.
TEST(NumberWords, ARefusedWordSaysWhyAndFailsTheCommand) {
    ResetAllStateForTests();
    StartCommand();
    float cutoff = 0.3f;
    int model = 7;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(TakeNumber("ORDER", "1e308", kCutoffs, cutoff));
    EXPECT_FALSE(TakeWholeNumber("DELETE", "1e308", kModels, model));
    EXPECT_TRUE(TakeNumberIfGiven("ORDER", "unknown", kCutoffs, cutoff));
    EXPECT_TRUE(TakeWholeNumberIfGiven("DELETE", "", kModels, model));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("  > ORDER: `1e308' is no cut-off from 0 to 2: nothing done\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  > DELETE: `1e308' is no whole model number from 1 to 48: nothing done\n"), std::string::npos);
    EXPECT_FLOAT_EQ(cutoff, 0.3f);
    EXPECT_EQ(model, 7);
    EXPECT_EQ(FailedCommands(), 1);
    EXPECT_EQ(NumberRefusal("x", {"angle", -360, 0.5}, false), "`x' is no angle from -360 to 0.5");
    ResetAllStateForTests();
}
