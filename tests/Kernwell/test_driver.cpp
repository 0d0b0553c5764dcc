/*
 * Tests the kernwell command: the option reader, the base name of its files, and the runs that
 * KWmain refuses before changing anything. ReadKernwellOptions turns the words after the file name
 * into a KernwellRun holding mode, task, model number, prior and critical precision. A refusal
 * prints a line and counts one failed command, and the tests read that count through
 * FailedCommands after StartCommand. The refusal fixture builds small models with BuildModel on
 * cleared state.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Kernwell/driver.h"
#include "Kernwell/ensemble.h"
#include "core/failure.h"
#include "model/state.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

// The command name and the file name come first, so options start at the third word.
std::vector<std::string> words(std::initializer_list<const char*> options) {
    std::vector<std::string> w = {"kernwell", "ens.pdb"};
    w.insert(w.end(), options.begin(), options.end());
    return w;
}

// The expected reading of one command line.
struct OptionCase {
    std::vector<std::string> words;
    char mode, task;
    long model;
    float prior, criticalPrecision;
};

}  // namespace

// An option is named whole or by its letters after the dash that tell it
// from the others (-h, -bi, -ca, -se), case ignored; a later option
// overrides an earlier one.
TEST(KernwellOptions, WordsGiveModeTaskAndNumbers) {
    // Defaults: backbone mode, task 'A', model 0, prior 0.33, critical precision 0.37. "-r 3 -bi 5
    // -x 7" ends as task X on model 7 because the last task option wins.
    const OptionCase cases[] = {
        {words({}), KW_BB, 'A', 0, 0.33f, 0.37f},
        {words({"-heavy"}), KW_HEAVY, 'A', 0, 0.33f, 0.37f},
        {words({"-all"}), KW_ALL, 'A', 0, 0.33f, 0.37f},
        {words({"-noe"}), KW_NOE, 'A', 0, 0.33f, 0.37f},
        {words({"-t"}), KW_TRACE, 'A', 0, 0.33f, 0.37f},
        {words({"-CA"}), KW_TRACE, 'A', 0, 0.33f, 0.37f},
        {words({"-sele"}), KW_SELECTED, 'A', 0, 0.33f, 0.37f},
        {words({"-hea", "-b"}), KW_BB, 'A', 0, 0.33f, 0.37f},
        {words({"-rmsdToModel", "3"}), KW_BB, 'R', 3, 0.33f, 0.37f},
        {words({"-biasOfModel", "2", "-hea"}), KW_HEAVY, 'B', 2, 0.33f, 0.37f},
        {words({"-Bi", "2"}), KW_BB, 'B', 2, 0.33f, 0.37f},
        {words({"-bI", "2"}), KW_BB, 'B', 2, 0.33f, 0.37f},
        {words({"-X2ForModel", "4"}), KW_BB, 'X', 4, 0.33f, 0.37f},
        {words({"-r", "3", "-bi", "5", "-x", "7"}), KW_BB, 'X', 7, 0.33f, 0.37f},
        {words({"-p", "0.5", "-e", "0.2"}), KW_BB, 'A', 0, 0.5f, 0.2f},
        {words({"-hea", "-bb"}), KW_BB, 'A', 0, 0.33f, 0.37f},
    };
    for (const OptionCase& c : cases) {
        std::string line;
        // The words joined into one string, so a failing case names its command line.
        for (const std::string& w : c.words) line += w + " ";
        const std::optional<KernwellRun> run = ReadKernwellOptions(c.words);
        ASSERT_TRUE(run) << line;
        EXPECT_EQ(run->mode, c.mode) << line;
        EXPECT_EQ(run->task, c.task) << line;
        EXPECT_EQ(run->model, c.model) << line;
        EXPECT_FLOAT_EQ(run->prior, c.prior) << line;
        EXPECT_FLOAT_EQ(run->criticalPrecision, c.criticalPrecision) << line;
    }
}

// A word of no option, and a value option without a number in its range,
// refuse the whole run: the command fails.
TEST(KernwellOptions, WordsOfNoOptionAndBadValuesAreRefused) {
    // Cleared first, so the failure counts below start from a known state.
    ResetAllStateForTests();
    // Refused here: words without a dash, unknown or unmatched letters, value options with no
    // number, a non-integer, a negative or a huge number, -p at 0 or 1, and a number followed by
    // trailing letters.
    for (const std::vector<std::string>& refused :
         {words({"foo"}), words({"hea", "bb"}), words({"-z"}), words({"-s"}), words({"-c"}), words({"-bzq"}),
          words({"-heavyx"}), words({"-r"}), words({"-r", "three"}), words({"-r", "2.5"}), words({"-r", "-3"}),
          words({"-x", "1e308"}), words({"-p", "1"}), words({"-p", "0"}), words({"-p", "x", "-e"}),
          words({"-e", "0.3abc"})}) {
        std::string line;
        for (const std::string& w : refused) line += w + " ";
        // A fresh command for each case, so each refusal adds exactly one failure.
        StartCommand();
        const int failedBefore = FailedCommands();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ReadKernwellOptions(refused)) << line;
        EXPECT_NE(testing::internal::GetCapturedStdout().find("  > Kernwell(): `"), std::string::npos) << line;
        EXPECT_EQ(FailedCommands(), failedBefore + 1) << line;
    }
    ResetAllStateForTests();
}

TEST(KernwellOptions, BaseNameIsTheFileNameBeforeItsLastDot) {
    // Only the part after the last dot is dropped, along with any directory.
    EXPECT_EQ(KernwellBaseName("ens.models.pdb"), "ens.models");
    EXPECT_EQ(KernwellBaseName("ensemble"), "ensemble");
    EXPECT_EQ(KernwellBaseName("run.1/ensemble"), "ensemble");
    EXPECT_EQ(KernwellBaseName("a_rather_long_coordinate_file_name.pdb"), "a_rather_long_coordinate_file_name");
}

class KernwellRefusals : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        StartCommand();
    }
    void TearDown() override { ResetAllStateForTests(); }

    // Six CA atoms with y growing as i², so they do not lie on a line; shift moves every x, and
    // the second model is built 0.2 off the first.
    static std::vector<AtomLine> chain(float shift) {
        std::vector<AtomLine> atoms;
        for (int i = 0; i < 6; ++i)
            atoms.push_back({"ATOM  ", " CA  ", "ALA", "A", 1 + i, 1.5f * i + shift, 0.3f * i * i, 0.1f * i});
        return atoms;
    }
};

// Nothing runs, nothing changes, the command fails: one model; a task's
// model out of range (also 0); the bias or the jackknife of two models.
TEST_F(KernwellRefusals, RefusedRunsChangeNothing) {
    BuildModel(1, chain(0));
    // A marker that a run which went ahead would replace.
    CoreRes = "kept";
    const int failedBefore = FailedCommands();
    testing::internal::CaptureStdout();
    // With one model there is nothing to compare, and the run fails at once.
    EXPECT_FALSE(KWmain(words({"-ca"})));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Quillon> **ERROR** at least two models are needed\n"),
              std::string::npos);
    EXPECT_EQ(FailedCommands(), failedBefore + 1);

    BuildModel(2, chain(0.2f));
    // Model 3 of two, model 0, and the bias of only two models.
    for (auto refused : {words({"-ca", "-r", "3"}), words({"-ca", "-x", "0"}), words({"-ca", "-bi", "2"})}) {
        StartCommand();
        // Atom 1 of model 2 is the moved model's, so a fit that had started would change its x.
        const float x = MODELS[2].PDB[1].xyz[0];
        testing::internal::CaptureStdout();
        EXPECT_FALSE(KWmain(refused));
        const std::string out = testing::internal::GetCapturedStdout();
        // None of the refused runs prints output containing "epsilon".
        EXPECT_EQ(out.find("epsilon"), std::string::npos) << out;
        EXPECT_EQ(CoreRes, "kept");
        EXPECT_EQ(MODELS[2].PDB[1].xyz[0], x);
    }
    // One failure for the single-model run, plus one for each of the three refusals.
    EXPECT_EQ(FailedCommands(), failedBefore + 4);
}

// Fewer than three words, or "-h" as the file name: the usage text on the
// standard error stream, nothing on standard output.
TEST_F(KernwellRefusals, TooFewWordsPrintTheUsage) {
    BuildModel(1, chain(0));
    BuildModel(2, chain(0.2f));
    const int failedBefore = FailedCommands();
    for (const std::vector<std::string>& w :
         {std::vector<std::string>{"kernwell", "ens.pdb"}, std::vector<std::string>{"kernwell", "-h", "-bb"}}) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(KWmain(w));
        // The usage goes to the standard error stream, and no failed command is counted.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_NE(testing::internal::GetCapturedStderr().find(" Usage: core [options]\n"), std::string::npos);
    }
    EXPECT_EQ(FailedCommands(), failedBefore);
}
