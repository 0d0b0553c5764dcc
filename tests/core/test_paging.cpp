/*
 * Checks the listing pager: how many lines a page holds, when it pauses to ask whether to go on,
 * and when it never pauses. Each test resets the shared state and then sets the Interactive and
 * Rows globals that ScreenPageLength and Pager read, while Keyboard supplies the answers a pause
 * reads. A pager stops the listing once an answer asks it to, and no pause happens for a file, for
 * a batch run or while an output file is open.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/fileio.h"
#include "core/owned_file.h"
#include "core/paging.h"
#include "core/prompts.h"
#include "model/state.h"
#include "support/e2e.h"
#include "support/keyboard.h"
#include "support/scratch_dir.h"

using namespace quillon;
using quillon_test::Keyboard;

namespace {

class PagingTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }

    // Prints `lines` lines through a pager; the number printed.
    static int list(Pager& pager, int lines) {
        int printed = 0;
        for (int i = 1; i <= lines; ++i) {
            // Counted before LinePrinted so the line after which the listing stopped is included:
            // stopping at the second pause with pages of three gives 6.
            ++printed;
            if (!pager.LinePrinted()) break;
        }
        return printed;
    }
};

}  // namespace

TEST_F(PagingTest, PageLengthComesFromTheTerminalWhenThereIsOne) {
    Interactive = 1;
    Rows = 45;
    // With a terminal the page is its rows less the lines kept back, 45 - 5 = 40 and 45 - 4 = 41,
    // whatever the fixed length.
    EXPECT_EQ(ScreenPageLength(5, 40), 40);
    EXPECT_EQ(ScreenPageLength(4, 40), 41);
    Rows = 4;  // too small to leave a line: the fixed page
    EXPECT_EQ(ScreenPageLength(4, 40), 40);
    Rows = 0;
    EXPECT_EQ(ScreenPageLength(4, 31), 31);
    Interactive = 0;
    Rows = 45;
    EXPECT_EQ(ScreenPageLength(4, 40), 40);
}

TEST_F(PagingTest, PausesAfterEachPageUntilTheUserQuits) {
    Interactive = 1;
    Keyboard keys("\n q\nnever read\n");
    testing::internal::CaptureStdout();
    Pager pager(stdout, 3);
    EXPECT_EQ(list(pager, 10), 6);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(quillon_test::CountOf(out, kPagePrompt), 2);
    EXPECT_TRUE(pager.Stopped());
}

TEST_F(PagingTest, UpperCaseAndEndOfInputAlsoStop) {
    Interactive = 1;
    for (const char* given : {"E\n", ""}) {
        Keyboard keys(given);
        testing::internal::CaptureStdout();
        Pager pager(stdout, 2);
        EXPECT_EQ(list(pager, 10), 2) << "answer `" << given << "'";
        testing::internal::GetCapturedStdout();
    }
}

TEST_F(PagingTest, FilesAndBatchRunsAreNotPaged) {
    Interactive = 1;
    std::FILE* file = std::tmpfile();
    Pager toFile(file, 2);
    EXPECT_EQ(list(toFile, 10), 10);
    std::fclose(file);

    {  // nor the screen while a file is open for writing: an answer would cut it
        const quillon_test::TempDir dir("paging");
        const std::string name = dir.path() + "/listed.txt";
        OwnedFile out = OpenOutput(name, OnExisting::Replace);
        ASSERT_TRUE(out);
        Keyboard keys("q\n");
        testing::internal::CaptureStdout();
        Pager screen(stdout, 2);
        EXPECT_EQ(list(screen, 10), 10);
        EXPECT_EQ(testing::internal::GetCapturedStdout().find(kPagePrompt), std::string::npos);
        ASSERT_TRUE(out.Close());
        Pager afterClose(stdout, 2);  // closed, the listing pauses again
        testing::internal::CaptureStdout();
        EXPECT_EQ(list(afterClose, 10), 2);
        testing::internal::GetCapturedStdout();
    }

    Interactive = 0;
    testing::internal::CaptureStdout();
    Pager batch(stdout, 2);
    EXPECT_EQ(list(batch, 10), 10);

    Keyboard keys("q\n");  // a pause asked for in batch mode reads no line of the script
    // Batch mode shows no prompt and reads no answer, so the next read still finds the script's
    // "q".
    EXPECT_FALSE(PauseListing());
    EXPECT_EQ(testing::internal::GetCapturedStdout().find(kPagePrompt), std::string::npos);
    std::string line;
    EXPECT_TRUE(ReadAnswer("", line));
    EXPECT_EQ(line, "q");
}
