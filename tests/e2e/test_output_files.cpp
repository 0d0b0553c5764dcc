// What a write does to the files around it: nothing when there is nothing
// to write or the user says exit, never through a symbolic link for scratch
// and report files, and no partial file left when a write fails.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

bool isLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

TEST(OutputFiles, NothingToWriteOrExitLeavesTheFileAsItWas) {
    struct Case {
        const char* script;
        bool withData;
    } cases[] = {
        {"write coordinates pdb all F\n", false},
        {"see noes all file F\n", false},
        {"see noes ia F\n", false},
        {"write allmo F\n", false},
        {"write constraints xplor F\nexit\n", true},
        {"write constraints xplor F\n\nEXIT\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string read = c.withData ? "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n" : "";
        RunResult r = run(read + c.script + "quit\n",
                          c.withData ? std::vector<std::string>{"pdb1brv.ent", "1brv_noe.tbl"}
                                     : std::vector<std::string>{},
                          WithText("F", "kept\n"));
        EXPECT_EQ(r.file("F"), "kept\n") << r.out;
        EXPECT_EQ(r.status, 1);  // a write that did not happen counts as failed
    }
}

TEST(OutputFiles, ScratchAndReportFilesAreNeverWrittenThroughALink) {
    RunOptions links = WithText("victim", "kept\n");
    links.prepare = [](const std::string& dir) {
        ::symlink((dir + "/victim").c_str(), (dir + "/DELETE.ME").c_str());
        ::symlink((dir + "/nowhere").c_str(), (dir + "/viol.txt").c_str());
    };
    RunResult r = run(
        "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\ncheck\nsee violation noe viol.txt\nquit\n",
        {"pdb1brv.ent", "1brv_noe.tbl"}, links);
    EXPECT_EQ(r.file("victim"), "kept\n");
    EXPECT_TRUE(has(r.out, "`DELETE.ME' is a symbolic link: the scratch file is never written through one")) << r.out;
    EXPECT_EQ(r.status, 1);
    // The dangling link is a name taken: the report takes the next number.
    EXPECT_FALSE(r.exists("nowhere"));
    EXPECT_TRUE(isLink(r.dir + "/viol.txt"));
    EXPECT_TRUE(has(r.file("viol.txt001"), "Final --global-- Summary for 48 models"));
}

TEST(OutputFiles, ADeviceIsWrittenAsItIsNeverNumbered) {
    ASSERT_NE(::access("/dev/null001", F_OK), 0) << "left by an earlier run";
    RunResult r = run("read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nsee violation noe /dev/null\nquit\n",
                      {"pdb1brv.ent", "1brv_noe.tbl"});
    EXPECT_FALSE(has(r.out, "Can't open file"));
    EXPECT_NE(::access("/dev/null001", F_OK), 0);
}

// A file-size limit stands for a full disk: the write says it failed and
// leaves no partial file to be taken for the whole.
TEST(OutputFiles, AFailedWriteIsReportedAndItsPartialFileRemoved) {
    RunOptions options;
    options.fileSizeLimit = 8192;
    RunResult r = run("read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nwrite upl cyana out.upl\n"
                      "see violation noe viol.txt\nquit\n",
                      {"pdb1brv.ent", "1brv_noe.tbl"}, options);
    EXPECT_TRUE(has(r.out, "  ** Writing `out.upl' failed: File too large; what was written is removed\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  ** Writing `viol.txt' failed: File too large; what was written is removed\n"));
    EXPECT_FALSE(r.exists("out.upl"));
    EXPECT_FALSE(r.exists("viol.txt"));
    EXPECT_TRUE(has(r.out, "2 commands failed, the first at line 3 of the script"));
    EXPECT_EQ(r.status, 1);
}
