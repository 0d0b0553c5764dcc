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

TEST_F(PromptsTest, AnEmptyAnswerTakesTheDefaultAndNoAnswerEndsTheCommand) {
    Keyboard keys("150\n\n  2.5\n");
    StartCommand();
    int whole = 0;
    double real = 0;
    EXPECT_TRUE(AskWholeNumber("offset (def. 200) ?_ : ", 200, kOffsets, whole));
    EXPECT_EQ(whole, 150);
    EXPECT_TRUE(AskWholeNumber("offset (def. 200) ?_ : ", 200, kOffsets, whole));
    EXPECT_EQ(whole, 200);
    EXPECT_TRUE(AskNumber("cut-off ?_ : ", 0.3, kCutoffs, real));
    EXPECT_DOUBLE_EQ(real, 2.5);
    EXPECT_EQ(FailedCommands(), 0);
    real = 7;
    EXPECT_FALSE(AskNumber("cut-off ?_ : ", 0.3, kCutoffs, real));  // input has ended: no default
    EXPECT_DOUBLE_EQ(real, 7);
    EXPECT_EQ(FailedCommands(), 1);
}

// A refused answer ends the command at a terminal as in a script, and the
// line it came from is handed back to run as a command.
TEST_F(PromptsTest, ARefusedAnswerEndsTheCommandAtATerminalAsInAScript) {
    for (const int interactive : {1, 0}) {
        Interactive = interactive;
        int whole = 0;
        bool yes = false;
        Keyboard keys("write nef out.nef\nmaybe\n\nYe\n");
        StartCommand();
        EXPECT_FALSE(AskWholeNumber("n ?_ : ", 1, kOffsets, whole)) << interactive;
        std::string line;
        EXPECT_TRUE(TakeRefusedAnswerLine(line)) << interactive;
        EXPECT_EQ(line, "write nef out.nef");
        EXPECT_FALSE(TakeRefusedAnswerLine(line));
        StartCommand();
        EXPECT_FALSE(AskYesNo("file [default no] ?_ ", false, yes));  // maybe
        yes = true;
        EXPECT_TRUE(AskYesNo("file [default no] ?_ ", false, yes));  // the default
        EXPECT_FALSE(yes);
        EXPECT_TRUE(AskYesNo("file [default no] ?_ ", false, yes));
        EXPECT_TRUE(yes);
    }
    EXPECT_EQ(FailedCommands(), 4);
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
// minimum letters) that runs a command; a name question refuses it, at a
// terminal as in a script, and hands it back to be run next.
TEST_F(PromptsTest, ANameQuestionRefusesACommandLine) {
    InstallCommandTest([](int token) { return token == TOKEN_VERSION || token == TOKEN_SEE || token == TOKEN_READ; });
    struct Case {
        const char* line;
        bool command;
    } cases[] = {{"version", true},   {"vers", true},     {"see vars", true},     {"SEE  vars", true},
                 {"rea x.pdb", true}, {"read x", true},   {"version.txt", false}, {"versions", false},
                 {"seeds", false},    {"se vars", false}, {"readme", false},      {"unknown.upl", false},
                 {"all", false},      {"", false},        {"out.txt see", false}};
    for (const Case& c : cases) EXPECT_EQ(IsCommandLine(c.line), c.command) << c.line;

    for (const int interactive : {1, 0}) {
        Interactive = interactive;
        StartCommand();
        Keyboard keys("see vars\nvers.txt\n\n");
        std::string name = "old";
        EXPECT_FALSE(AskName("file ?_ ", name));
        EXPECT_EQ(name, "old");
        std::string line;
        EXPECT_TRUE(TakeRefusedAnswerLine(line));
        EXPECT_EQ(line, "see vars");
        EXPECT_TRUE(AskName("file ?_ ", name));
        EXPECT_EQ(name, "vers.txt");
        StartCommand();
        EXPECT_FALSE(AskName("file ?_ ", name));  // a name has no default
        EXPECT_EQ(name, "vers.txt");
    }
    EXPECT_EQ(FailedCommands(), 4);
    InstallCommandTest(nullptr);
}

// The text of a question of choices is built from its offers, as the
// refusal that names them.
TEST_F(PromptsTest, AQuestionOfChoicesIsWrittenFromItsOffers) {
    struct Case {
        Choices question;
        const char* text;
        const char* said;
    } cases[] = {
        {{"  > Format [", {"lis", "tbl", "nef"}, "|", "]? : "}, "  > Format [lis|tbl|nef]? : ", "lis, tbl or nef"},
        {{"(", {"one", {"three", "thr"}, "full"}, "/", ")? : "}, "(one/thr/full)? : ", "one, three or full"},
        {{"  > ", {{"coordinates", "Coords"}, {"noes", ""}, {"aco"}, {"sequence"}}, ", ", " file? ", nullptr, " or "},
         "  > Coords, aco or sequence file? ",
         "coordinates, noes, aco or sequence"},
        {{"What model ?_ : ", {{"all", ""}}, "", ""}, "What model ?_ : ", "all"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.question.text(), c.text);
        EXPECT_EQ(c.question.said(), c.said);
    }
}

// A question that offers words takes an answer whose first word is one of
// them whole or a beginning only one of them has, and an empty answer only
// when it has a default; any other answer ends the question, refused, and a
// command line is handed back to be run next.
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
    const Choices numbers{"", {"one", "three", "two", "full"}, "", ""};
    for (const Case& c : cases) {
        const char* named = numbers.named(c.answer);
        EXPECT_STREQ(named ? named : "", c.names ? c.names : "") << c.answer;
    }

    InstallCommandTest([](int token) { return token == TOKEN_SEE || token == TOKEN_READ; });
    for (const int interactive : {1, 0}) {
        Interactive = interactive;
        StartCommand();
        Keyboard keys("thr\n\n\nread x\nxyz\nsee vars\nx.tbl\n");
        const Choices letters{"(", {"one", "three", "read"}, "/", ")? "};
        const Choices withDefault{"(", {"one", "three"}, "/", ") [three]? ", "three"};
        std::string answer = "old";
        EXPECT_TRUE(AskChoice(letters, answer));
        EXPECT_EQ(answer, "three");
        EXPECT_TRUE(AskChoice(withDefault, answer));
        EXPECT_EQ(answer, "three");
        EXPECT_FALSE(AskChoice(letters, answer));  // no default
        EXPECT_TRUE(AskChoice(letters, answer));
        EXPECT_EQ(answer, "read");
        EXPECT_FALSE(AskChoice(letters, answer));  // xyz
        std::string line;
        EXPECT_FALSE(TakeRefusedAnswerLine(line) && IsCommandLine(line));
        StartCommand();
        const Choices protocols{"(", {"disman", "congen"}, "/", ")? "};
        EXPECT_FALSE(AskChoiceOrName(protocols, answer));  // see vars
        EXPECT_TRUE(TakeRefusedAnswerLine(line));
        EXPECT_EQ(line, "see vars");
        EXPECT_TRUE(AskChoiceOrName(protocols, answer));
        EXPECT_EQ(answer, "x.tbl");
    }
    EXPECT_EQ(FailedCommands(), 4);
    InstallCommandTest(nullptr);
}

// A question whose answers a table judges gives it the first word of the
// answer; a command line reaches it only when its first word is one the
// question offers: "see vars" is no model, though "se" would name the
// selected models.
TEST_F(PromptsTest, ATableJudgesTheFirstWordAndNeverACommandItDoesNotOffer) {
    InstallCommandTest([](int token) { return token == TOKEN_SEE || token == TOKEN_READ; });
    for (const int interactive : {1, 0}) {
        Interactive = interactive;
        StartCommand();
        Keyboard keys("sel models\nsee vars\n");
        const AnswerTest models = [](std::string& word) {
            return word.rfind("se", 0) == 0 || word.rfind("al", 0) == 0;
        };
        const Choices question{"model ?_ ", {{"all", ""}, {"selected", ""}}, "", ""};
        std::string answer;
        EXPECT_TRUE(AskJudged(question, answer, models));
        EXPECT_EQ(answer, "selected");  // the offer its beginning names
        EXPECT_FALSE(AskJudged(question, answer, models));
        std::string line;
        EXPECT_TRUE(TakeRefusedAnswerLine(line));
        EXPECT_EQ(line, "see vars");
    }
    EXPECT_EQ(FailedCommands(), 2);
    InstallCommandTest(nullptr);
}
