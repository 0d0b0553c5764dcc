#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const char* const kNoNoes = " ** Warning ** no NOE present. First read a NOE file \n";

}  // namespace

// noes alone does nothing: it lists the words and fails, as a word of none
// of them does.
TEST(NoesCommand, WithoutASubWordListsTheKeywords) {
    RunResult r = RunQuillon("noes\ndistances foo\n");
    EXPECT_TRUE(has(r.out, "\nQuillon> 2 commands failed, the first at line 1 of the script\n"));
    EXPECT_TRUE(has(r.out, "Quillon> [noes] is not understood\n You will need to provide one of the following \n"
                           "Quillon> keywords: matrix, analysis, modify, clear,\n remove, to \n"));
    EXPECT_TRUE(has(r.out, "Quillon> [distances foo] is not understood\n"));
}

// With nothing loaded every sub-word says what is missing and changes nothing.
TEST(NoesCommand, NothingLoadedIsSaidAndNothingChanges) {
    RunResult r = RunQuillon("noes to xplor\nnoes assign cyana\nnoes checklib\nnoes iat\nnoes shifts\nnoes clear\n"
                             "constraints modif dup\nrestore noe names\nreset noes\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.out, "\nQuillon> 9 commands failed, the first at line 1 of the script\n"));
    EXPECT_EQ(CountOf(r.err, kNoNoes), 7);
    EXPECT_TRUE(has(r.out, "\n  **NO chemical shifts present**, first read a Chemical Shifts file "));
    EXPECT_TRUE(has(r.out, "Quillon> First you MUST read a model with coordinates\n"));
    EXPECT_FALSE(r.exists("ErrorsInNoes"));
}

TEST(NoesCommand, TheDistanceMapsNeedAModel) {
    RunResult r = RunQuillon("noes diff 1 2\nnoes matrix 1 5\nnoes renumber 10\n");
    // renumber goes on as its own command line; all three need a model.
    EXPECT_EQ(CountOf(r.out, "not available yet"), 0);
    EXPECT_EQ(CountOf(r.out, "Quillon> First you MUST read a model with coordinates\n"), 3);
}

TEST(ClearCommand, AloneClearsTheScreenWithEmptyLines) {
    RunResult r = RunQuillon("clear\nquit\n");
    // The loop ends each line read in batch mode with a newline of its own.
    EXPECT_TRUE(has(r.out, "Quillon> \n" + std::string(59, '\n') + "Quillon> "));
    EXPECT_FALSE(has(r.out, std::string(61, '\n')));
}
