#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "core/prompts.h"
#include "model/state.h"
#include "core/tokens.h"
#include "support/keyboard.h"

using namespace quillon;
using quillon_test::Keyboard;

namespace {

constexpr NumberRange kOffsets{"offset", -9999, 9999};
constexpr NumberRange kCutoffs{"cut-off", 0, 10};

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
    int whole = 0;
    double real = 0;
    EXPECT_TRUE(AskWholeNumber("offset (def. 200) ?_ : ", 200, kOffsets, whole));
    EXPECT_EQ(whole, 150);
    EXPECT_TRUE(AskWholeNumber("offset (def. 200) ?_ : ", 200, kOffsets, whole));
    EXPECT_EQ(whole, 200);
    EXPECT_TRUE(AskNumber("cut-off ?_ : ", 0.3, kCutoffs, real));
    EXPECT_DOUBLE_EQ(real, 2.5);
    EXPECT_TRUE(AskNumber("cut-off ?_ : ", 0.3, kCutoffs, real));  // input has ended
    EXPECT_DOUBLE_EQ(real, 0.3);
    EXPECT_EQ(AskWithDefault("format ?_ : ", "pdb"), "pdb");
}

TEST_F(PromptsTest, AnAnswerANumericQuestionCannotTakeIsAskedAgainOrEndsTheCommandInBatchMode) {
    int whole = 0;
    bool yes = false;
    {
        Keyboard keys("abc\n4.5\n99999\n7\nmaybe\nYes\n");  // at a terminal
        EXPECT_TRUE(AskWholeNumber("n ?_ : ", 1, kOffsets, whole));
        EXPECT_EQ(whole, 7);
        EXPECT_TRUE(AskYesNo("file [default no] ?_ ", false, yes));
        EXPECT_TRUE(yes);
    }
    Interactive = 0;
    StartCommand();
    {
        Keyboard keys("write nef out.nef\nhelp\n\n");
        EXPECT_FALSE(AskWholeNumber("n ?_ : ", 1, kOffsets, whole));
        EXPECT_EQ(FailedCommands(), 1);
        std::string line;
        EXPECT_TRUE(TakeRefusedAnswerLine(line));  // handed back to be run as a command
        EXPECT_EQ(line, "write nef out.nef");
        EXPECT_FALSE(TakeRefusedAnswerLine(line));
        StartCommand();
        EXPECT_FALSE(AskYesNo("file [default no] ?_ ", false, yes));
        EXPECT_EQ(FailedCommands(), 2);
        EXPECT_TRUE(AskYesNo("file [default no] ?_ ", true, yes));
        EXPECT_TRUE(yes);
    }
}

TEST_F(PromptsTest, OnlyUnknownIsAbsent) {
    for (const char* absent : {"", "unknown", "UNKNOWN"}) EXPECT_TRUE(IsAbsent(absent)) << absent;
    for (const char* word : {"unkfile.upl", "unk", "unknown.pdb"}) EXPECT_FALSE(IsAbsent(word)) << word;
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

// A line is a command when its first word spells a command word (down to its
// minimum letters) that runs a command; a name question in batch mode
// refuses it, and hands it back to be run next.
TEST_F(PromptsTest, ANameQuestionRefusesACommandLineOfAScript) {
    InstallCommandTest([](int token) { return token == TOKEN_VERSION || token == TOKEN_SEE || token == TOKEN_READ; });
    struct Case {
        const char* line;
        bool command;
    } cases[] = {{"version", true},   {"vers", true},     {"see vars", true},     {"SEE  vars", true},
                 {"rea x.pdb", true}, {"read x", true},   {"version.txt", false}, {"versions", false},
                 {"seeds", false},    {"se vars", false}, {"readme", false},      {"unknown.upl", false},
                 {"all", false},      {"", false},        {"out.txt see", false}};
    for (const Case& c : cases) EXPECT_EQ(IsCommandLine(c.line), c.command) << c.line;

    Interactive = 0;
    StartCommand();
    Keyboard keys("see vars\nvers.txt\n");
    std::string name = "old";
    EXPECT_FALSE(AskName("file ?_ ", name));
    EXPECT_EQ(name, "old");
    EXPECT_EQ(FailedCommands(), 1);
    std::string line;
    EXPECT_TRUE(TakeRefusedAnswerLine(line));
    EXPECT_EQ(line, "see vars");
    EXPECT_TRUE(AskName("file ?_ ", name));
    EXPECT_EQ(name, "vers.txt");
    InstallCommandTest(nullptr);
}

// A question that offers words takes an answer whose first word is one of
// them whole or a beginning only one of them has; any other answer ends
// the question, refused, and a command line of a script is handed back to
// be run next.
TEST_F(PromptsTest, AQuestionOfWordsTakesOnlyTheWordsItOffers) {
    struct Case {
        const char* answer;
        const char* names;
    } cases[] = {{"thr", "three"},
                 {"THREE", "three"},
                 {"three-letter", nullptr},
                 {"one two", "one"},
                 {"author", nullptr},
                 {"threes", nullptr},
                 {"dihedral all", nullptr},
                 {"", nullptr},
                 {"th", "three"},
                 {"t", nullptr},
                 {"f", "full"}};
    for (const Case& c : cases) {
        const char* named = OfferNamedBy(c.answer, {"one", "three", "two", "full"});
        EXPECT_STREQ(named ? named : "", c.names ? c.names : "") << c.answer;
    }

    InstallCommandTest([](int token) { return token == TOKEN_SEE || token == TOKEN_READ; });
    Interactive = 0;
    StartCommand();
    Keyboard keys("thr\n\nread x\nxyz\nsee vars\nx.tbl\n");
    std::string answer = "old";
    EXPECT_TRUE(AskOneOf("letters ?_ ", {"one", "three", "read"}, "one or three", answer));
    EXPECT_EQ(answer, "three");
    EXPECT_TRUE(AskOneOf("letters ?_ ", {"one", "three"}, "one or three", answer));
    EXPECT_EQ(answer, "");  // the default, as the caller reads it
    EXPECT_TRUE(AskOneOf("letters ?_ ", {"one", "three", "read"}, "one or three", answer));
    EXPECT_EQ(answer, "read");
    EXPECT_FALSE(AskOneOf("letters ?_ ", {"one", "three"}, "one or three", answer));  // xyz
    EXPECT_EQ(FailedCommands(), 1);
    std::string line;
    EXPECT_FALSE(TakeRefusedAnswerLine(line) && IsCommandLine(line));
    StartCommand();
    EXPECT_FALSE(AskOneOfOrName("protocol ?_ ", {"disman", "congen"}, "dis, cong or a file", answer));  // see vars
    EXPECT_TRUE(TakeRefusedAnswerLine(line));
    EXPECT_EQ(line, "see vars");
    EXPECT_TRUE(AskOneOfOrName("protocol ?_ ", {"disman", "congen"}, "dis, cong or a file", answer));
    EXPECT_EQ(answer, "x.tbl");
    EXPECT_EQ(FailedCommands(), 2);
    InstallCommandTest(nullptr);
}

// A question whose answers a table judges gives it the first word of the
// answer; a command line of a script reaches it only when its first word is
// one the question shows: "see vars" is no model, though "se" would name
// the selected models.
TEST_F(PromptsTest, ATableJudgesTheFirstWordAndNeverACommandItDoesNotShow) {
    InstallCommandTest([](int token) { return token == TOKEN_SEE || token == TOKEN_READ; });
    Interactive = 0;
    StartCommand();
    Keyboard keys("sel models\nsee vars\n");
    const AnswerTest models = [](std::string& word) { return word.rfind("se", 0) == 0 || word.rfind("al", 0) == 0; };
    std::string answer;
    EXPECT_TRUE(AskJudged("model ?_ ", {"all", "selected"}, answer, models));
    EXPECT_EQ(answer, "sel");
    EXPECT_FALSE(AskJudged("model ?_ ", {"all", "selected"}, answer, models));
    EXPECT_EQ(FailedCommands(), 1);
    std::string line;
    EXPECT_TRUE(TakeRefusedAnswerLine(line));
    EXPECT_EQ(line, "see vars");
    InstallCommandTest(nullptr);
}
