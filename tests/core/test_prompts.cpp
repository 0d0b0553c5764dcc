#include <gtest/gtest.h>

#include <string>

#include "core/prompts.h"
#include "core/state.h"
#include "support/keyboard.h"

using namespace quillon;
using quillon_test::Keyboard;

namespace {

class PromptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        testing::internal::CaptureStdout();
    }
    void TearDown() override { testing::internal::GetCapturedStdout(); }
};

}  // namespace

TEST_F(PromptsTest, AnEmptyAnswerOrTheEndOfInputTakesTheDefault) {
    Keyboard keys("150\n\n  2.5\n");
    EXPECT_EQ(AskInt("offset (def. 200) ?_ : ", 200), 150);
    EXPECT_EQ(AskInt("offset (def. 200) ?_ : ", 200), 200);
    EXPECT_DOUBLE_EQ(AskReal("cut-off ?_ : ", 0.3), 2.5);
    EXPECT_DOUBLE_EQ(AskReal("cut-off ?_ : ", 0.3), 0.3);  // input has ended
    EXPECT_EQ(AskWithDefault("format ?_ : ", "pdb"), "pdb");
}

TEST_F(PromptsTest, AMissingWordIsAskedForAndExitGivesUp) {
    Keyboard keys("model.pdb\nexit\n");
    std::string given = "given.pdb";
    EXPECT_TRUE(AskIfAbsent(given, "file ?_ : "));
    EXPECT_EQ(given, "given.pdb");  // present: not asked
    std::string word = "unknown";
    EXPECT_TRUE(AskIfAbsent(word, "file ?_ : "));
    EXPECT_EQ(word, "model.pdb");
    word = "unknown";
    EXPECT_FALSE(AskIfAbsent(word, "file ?_ : "));  // "exit"
    EXPECT_FALSE(AskIfAbsent(word, "file ?_ : "));  // end of input
    EXPECT_EQ(word, "unknown");
}
