// What a write does to the files around it: nothing when there is nothing
// to write or the user says exit, never through a symbolic link for scratch
// and report files, and no partial file left when a write fails.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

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
    EXPECT_FALSE(has(r.out, "written to out.upl"));  // no count of a file that is not there
    EXPECT_FALSE(r.exists("out.upl"));
    EXPECT_FALSE(r.exists("viol.txt"));
    EXPECT_TRUE(has(r.out, "2 commands failed, the first at line 3 of the script"));
    EXPECT_EQ(r.status, 1);
}

namespace {

const char* const kRead1brv =
    "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nread aco xplor 1brv_dih.tbl\n";
const std::vector<std::string> k1brvFiles = {"pdb1brv.ent", "1brv_noe.tbl", "1brv_dih.tbl"};

}  // namespace

// A size limit stands for a full disk: every write that replaces a file
// fails whole and the older file of that name stays byte for byte.
TEST(OutputFiles, AFailedReplaceLeavesTheOlderFileAsItWas) {
    const std::string older = "older contents\n";
    for (const char* write : {"write upl cyana F\n", "write lol cyana F\n", "write constraints xplor F\n0\n0\n",
                              "write coordinates pdb all F\n", "write allmo F\n", "write nef F\n", "write star F\n",
                              "write aco xplor F\n"}) {
        SCOPED_TRACE(write);
        RunOptions options = WithText("F", older);
        options.fileSizeLimit = 4096;
        RunResult r = run(kRead1brv + std::string(write) + "quit\n", k1brvFiles, options);
        EXPECT_TRUE(has(r.out, "  ** Writing `F' failed: File too large; what was written is removed; the file is as "
                               "it was before\n"))
            << r.out;
        EXPECT_FALSE(has(r.out, "written to F")) << r.out;  // no count of what is not there
        EXPECT_EQ(r.file("F"), older);
        EXPECT_EQ(r.status, 1);
    }
}

// A write through a symbolic link replaces the file the link names, in its
// own folder, and leaves the link as it was.
TEST(OutputFiles, AWriteThroughALinkReplacesTheFileItNames) {
    RunOptions options;
    options.prepare = [](const std::string& dir) {
        ::mkdir((dir + "/kept").c_str(), 0755);
        std::ofstream(dir + "/kept/out.upl") << "older\n";
        ::symlink("kept/out.upl", (dir + "/out.upl").c_str());
    };
    RunResult r = run(kRead1brv + std::string("write upl cyana out.upl\nquit\n"), k1brvFiles, options);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(isLink(r.dir + "/out.upl"));
    EXPECT_TRUE(has(r.file("kept/out.upl"), "HA ")) << r.file("kept/out.upl").substr(0, 200);
}

// A report that cannot be created fails its command and says why.
TEST(OutputFiles, AFileThatCannotBeCreatedFailsItsCommandAndSaysWhy) {
    for (const char* write : {"see violation noe nodir/F\n", "write phi nodir/F\n", "write dihedral nodir/F\n",
                              "write upl cyana nodir/F\n", "write constraints xplor nodir/F\n0\n0\n"}) {
        SCOPED_TRACE(write);
        RunResult r = run(kRead1brv + std::string(write) + "quit\n", k1brvFiles);
        EXPECT_TRUE(has(r.out, "nodir/F") && has(r.out, ": No such file or directory\n")) << r.out;
        EXPECT_TRUE(has(r.out, "\nQuillon> 1 command failed, the first at line ")) << r.out;
        EXPECT_EQ(r.status, 1);
    }
}

// The scratch file of `see model` is never written through a link.
TEST(OutputFiles, TheScratchFileOfSeeModelIsNeverWrittenThroughALink) {
    RunOptions links = WithText("victim", "kept\n");
    links.prepare = [](const std::string& dir) { ::symlink((dir + "/victim").c_str(), (dir + "/DELETE.ME").c_str()); };
    RunResult r = run("read pdb pdb1brv.ent\nsee model 2\nquit\n", {"pdb1brv.ent"}, links);
    EXPECT_EQ(r.file("victim"), "kept\n");
    EXPECT_TRUE(isLink(r.dir + "/DELETE.ME"));  // nor removed at the end: this run did not write it
    EXPECT_TRUE(has(r.out, "`DELETE.ME' is a symbolic link: the scratch file is never written through one"));
    EXPECT_EQ(r.status, 1);
}

// Output lost on the way to standard output makes the exit status 1, even
// when every command succeeded.
TEST(OutputFiles, LostStandardOutputEndsWithStatusOne) {
    RunOptions options;
    options.fileSizeLimit = 64;
    RunResult r = run("quit\n", {}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.err, "Quillon: ** the program's output could not all be written")) << r.err;
    EXPECT_EQ(run("quit\n").status, 0);
}

// A name that names no regular file (a link to /dev/null, a folder) takes
// no file beside it: the listing of what a write left out goes into
// left_out.quillon of the working folder, as a write to the screen's does,
// and the commands that name files after a word (split, cambia) refuse it.
// A write without a file name says it wrote to the screen.
TEST(OutputFiles, FilesAreMadeBesideARegularFileOnly) {
    const std::string shifts = "read sequence 1brv.seq\n171\nread shifts xeasy 1brv.prot\n";
    const std::string restraints = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n";
    struct Case {
        std::string script;
        const char* said;
        const char* made;    // a file the command makes, "" for none
        const char* absent;  // a file it must not make
        int status;
    } cases[] = {
        {shifts + "write nef null\n", "every one listed in `left_out.quillon'", "left_out.quillon", "null.left_out", 0},
        {shifts + "write nef out.nef\n", "every one listed in `out.nef.left_out'", "out.nef.left_out",
         "left_out.quillon", 0},
        {shifts + "write nef\n", "  > WRITER: 143 chemical shifts written to the screen\n", "", "unknown.left_out", 0},
        {"read pdb pdb1brv.ent\nsplit null\n", "  > SPLIT: ** `null' names a device: no file is named after it", "",
         "null_1.pdb", 1},
        {"read pdb pdb1brv.ent\nsplit dir\n", "  > SPLIT: ** `dir' names a folder: no file is named after it", "",
         "dir_1.pdb", 1},
        {restraints + "cambia\naln.txt\ncongen\nnull\n", "  > HOMOL: ** `null' names a device: no file is named", "",
         "null.cgn", 1},
    };
    RunOptions options = WithText("aln.txt", "VAL 171 VAL 171\nPRO 172 PRO 172\n");
    options.prepare = [](const std::string& dir) {
        ::symlink("/dev/null", (dir + "/null").c_str());
        ::mkdir((dir + "/dir").c_str(), 0755);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult r = run(c.script + "quit\n", {"pdb1brv.ent", "1brv_noe.tbl", "1brv.seq", "1brv.prot"}, options);
        EXPECT_TRUE(has(r.out, c.said)) << r.out;
        if (*c.made) {
            EXPECT_TRUE(has(r.file(c.made), "A:180 LEU CD2")) << c.made;
        }
        EXPECT_FALSE(r.exists(c.absent));
        EXPECT_FALSE(has(r.out, "written to unknown"));
        EXPECT_EQ(r.status, c.status) << r.out;
    }
}
