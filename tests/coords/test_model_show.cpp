/*
 * Checks that ShowModel lists the coordinates of the selected atoms, one line each, and pauses for
 * an answer every forty lines only while Interactive is set. The fixture resets all global state
 * first, since the models, the selection flags and Interactive are shared globals. Keyboard
 * supplies the typed answers, and the captured stdout is counted.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "coords/model_show.h"
#include "model/state.h"
#include "support/e2e.h"
#include "support/keyboard.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;

namespace {

class ModelShow : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
};

}  // namespace

TEST_F(ModelShow, CoordinatesPauseEveryFortyLinesAtATerminalOnly) {
    Interactive = 1;
    quillon_test::BuildSelectedAtoms(85);
    MODELS[1].PDB[85].selected = 0;
    const std::string prompt = "\n  -- SHOW(): Press `q <return>' to quit or `<return>' to continue -- ";
    {
        quillon_test::Keyboard keys("\n\nleft over\n");
        testing::internal::CaptureStdout();
        ShowModel("see coordinates");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(quillon_test::CountOf(out, "\n   SHOW(): [Mod.   1]   ATOM "), 84);
        EXPECT_EQ(quillon_test::CountOf(out, prompt), 2);
        EXPECT_NE(out.find("\n   SHOW(): [Mod.   1]   ATOM    1[   1]  CA   ALA A   1    0.000    0.000    0.000 "
                           " 0.00   0.00 - 1   "),
                  std::string::npos);
        std::string rest;
        std::getline(std::cin, rest);
        EXPECT_EQ(rest, "left over");  // one answer line per pause, no more
    }
    {
        // A "q" at the first pause ends the listing after forty lines. Model 9 is not held, so
        // model 1 is shown instead with a notice.
        quillon_test::Keyboard keys("q\n");
        testing::internal::CaptureStdout();
        ShowModel("see coordinates 9");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(" > ShowModel(): Model not in memory, using mod. 1 instead"), std::string::npos);
        EXPECT_EQ(quillon_test::CountOf(out, "\n   SHOW(): [Mod."), 40);
    }
    // With Interactive cleared, all 84 lines print and no prompt appears, even though an answer is
    // waiting on the keyboard.
    Interactive = 0;
    quillon_test::Keyboard keys("q\n");
    testing::internal::CaptureStdout();
    ShowModel("see coordinates");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(quillon_test::CountOf(out, "\n   SHOW(): [Mod.   1]   ATOM "), 84);
    EXPECT_EQ(quillon_test::CountOf(out, prompt), 0);
}
