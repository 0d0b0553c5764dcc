#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/fileio.h"
#include "core/owned_file.h"
#include "model/state.h"
#include "support/scratch_dir.h"

using namespace quillon;

namespace {

// Runs each test in a scratch directory of its own.
class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        scratch_ = std::make_unique<quillon_test::TempDir>("io");
        dir_ = scratch_->path();
        ::getcwd(old_, sizeof old_);
        ASSERT_EQ(::chdir(dir_.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(::chdir(old_), 0); }
    static void touch(const std::string& name) { std::ofstream(name) << "x"; }
    std::unique_ptr<quillon_test::TempDir> scratch_;
    std::string dir_;
    char old_[4096];
};

std::string contents(const std::string& name) {
    std::ifstream in(name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::FILE* textStream(const char* text) {
    std::FILE* f = std::tmpfile();
    std::fputs(text, f);
    std::rewind(f);
    return f;
}

}  // namespace

TEST_F(FileIoTest, SafeopenTakesTheFirstFreeNumberedName) {
    touch("out.txt");
    touch("out.txt001");
    EXPECT_EQ(safeopen("out.txt").name(), "out.txt002");

    touch("rep");
    for (int i = 1; i <= 100; ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "rep%03d", i);
        touch(n);
    }
    OwnedFile last = safeopen("rep");  // every name taken: the last one is replaced
    ASSERT_TRUE(last);
    EXPECT_EQ(last.name(), "rep100");
    std::fputs("new", last.get());
    EXPECT_TRUE(last.Close());
    EXPECT_EQ(contents("rep100"), "new");
}

TEST_F(FileIoTest, SafeopenReportsAnUnwritableNameAndGoesOn) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(safeopen("no/such/dir/x.txt"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Can't open file (check writing permissions)no/such/dir/x.txt: No such file or directory"),
              std::string::npos)
        << out;
    EXPECT_EQ(FailedCommands(), 1);
}

TEST(CopyTest, ColumnRanges) {
    struct Case {
        const char* src;
        int first, last;
        const char* want;
    } cases[] = {
        {"ALA A      Alanine", 11, 40, "Alanine"},  // past the end of the text
        {"abcdefghijklmnopqrst", 11, 40, "lmnopqrst"},
        {"abcdef", 4, 2, ""},    // first above last
        {"abc", 5, 8, ""},       // first beyond the end
        {"ab\ncd", 0, 4, "ab"},  // stops before a newline
        {"a\nb", 0, 1, "a\n"},   // a one-character field keeps its newline
    };
    for (const Case& c : cases) {
        char out[64];
        copy(out, c.src, c.first, c.last);
        EXPECT_STREQ(out, c.want) << c.src << " " << c.first << "-" << c.last;
    }
}

TEST(GetLineTest, LimitsAndEndOfFile) {
    std::FILE* f = textStream("abcdefgh\nlast");
    char buf[5];
    EXPECT_EQ(GetLine(buf, 4, f), 4);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(GetLine(buf, 4, f), 4);  // the same line goes on
    EXPECT_STREQ(buf, "efgh");
    EXPECT_EQ(GetLine(buf, 4, f), 1);
    EXPECT_STREQ(buf, "\n");
    EXPECT_EQ(GetLine(buf, 4, f), 4);
    EXPECT_STREQ(buf, "last");
    EXPECT_EQ(GetLine(buf, 4, f), 0);
    EXPECT_EQ(GetLine(buf, 0, f), 0);
    std::fclose(f);
}

// LF, CR LF and a lone CR each end a line; a last line needs no line end.
TEST(ReadWholeLineTest, EveryLineEndEndsALine) {
    const std::vector<std::string> three{"12 LEU", "", "9"};
    for (const char* text : {"12 LEU\n\n9", "12 LEU\r\n\r\n9", "12 LEU\r\r9", "12 LEU\r\n\r9\n"}) {
        std::FILE* f = textStream(text);
        std::vector<std::string> lines;
        for (std::string line; ReadWholeLine(f, line);) lines.push_back(line);
        std::fclose(f);
        EXPECT_EQ(lines, three) << text;
    }
}

// A line of kLongestLine characters is read whole; one longer ends the file
// where it begins: said with the file's name and its number (counted past
// CR LF and lone CR ends), the command failed, the stream left at its end.
TEST_F(FileIoTest, ALineLongerThanAnyFormAllowsEndsTheRead) {
    for (const size_t length : {kLongestLine, kLongestLine + 1}) {
        SCOPED_TRACE(length);
        std::ofstream("long.txt") << "1 A\r\n2 B\r3 C\n" << std::string(length, 'x') << "\nlast\n";
        const int failedBefore = FailedCommands();
        StartCommand();
        OwnedFile in = OpenInput("long.txt");
        std::vector<std::string> lines;
        testing::internal::CaptureStdout();
        for (std::string line; ReadWholeLine(in.get(), line);) lines.push_back(line);
        const std::string said = testing::internal::GetCapturedStdout();
        const bool whole = length == kLongestLine;
        EXPECT_EQ(lines.size(), whole ? 5u : 3u);
        EXPECT_EQ(FailedCommands() - failedBefore, whole ? 0 : 1);
        EXPECT_EQ(said.find("line 4 of `long.txt' is longer than 1048576 characters") != std::string::npos, !whole)
            << said;
        EXPECT_NE(std::fgetc(in.get()), 'l');
    }
}

// A read tells a file changed by another process while it read it by its
// length and time of change; a pipe never counts as changed.
TEST_F(FileIoTest, AStampTellsAFileChangedSinceItWasTaken) {
    std::FILE* f = std::fopen("stamped", "w+");
    ASSERT_NE(f, nullptr);
    std::fputs("ATOM\n", f);
    std::fflush(f);
    const FileStamp stamp = StampOf(fileno(f));
    EXPECT_TRUE(stamp.regular);
    EXPECT_FALSE(ChangedSince(fileno(f), stamp));
    std::fputs("ATOM\n", f);
    std::fflush(f);
    EXPECT_TRUE(ChangedSince(fileno(f), stamp));
    std::fclose(f);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const FileStamp piped = StampOf(ends[0]);
    EXPECT_FALSE(piped.regular);
    EXPECT_EQ(write(ends[1], "x", 1), 1);
    EXPECT_FALSE(ChangedSince(ends[0], piped));
    close(ends[0]);
    close(ends[1]);
}

TEST(KeyboardTest, AnswerLosesItsNewlineAndLeadingBlanks) {
    std::FILE* f = textStream("   \tread pdb x\r\n");
    std::string buf = "old";
    EXPECT_EQ(GetFromKeyBoard(buf, 512, f), 1);
    EXPECT_EQ(buf, "read pdb x");
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetFromKeyBoard(buf, 512, f), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Something wrong reading keyboard"), std::string::npos);
    EXPECT_EQ(buf, "read pdb x");
    std::fclose(f);
}

TEST_F(FileIoTest, LocateFileSetsTheBaseName) {
    ::mkdir("run1", 0755);
    touch("run1/model.pdb");
    count_history = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(locate_file((dir_ + "/run1/model.pdb").c_str()), 1);
    testing::internal::GetCapturedStdout();
    std::fclose(fpi);
    EXPECT_EQ(NamFile, "model.pdb");
    EXPECT_NE(history[0].find("model.pdb"), std::string::npos);

    testing::internal::CaptureStdout();
    EXPECT_EQ(locate_file("exit"), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(history[0].find(" *** exit *** "), std::string::npos);
}

TEST(TextTest, LowerCaseAndBlanks) {
    char t[] = "  \t MiXed";
    StripLeadingBlanks(t);
    EXPECT_STREQ(t, "MiXed");
    EXPECT_EQ(do_lower_case(t), 5);
    EXPECT_STREQ(t, "mixed");
}

// The owner of open files: a numbered file keeps the name it got, a lost
// write shows in the result of Close(), the screen is never closed.
TEST_F(FileIoTest, OwnedFileNamesClosesAndReportsLostWrites) {
    touch("list");
    {
        OwnedFile out = OpenOutput("list", OnExisting::Number);
        ASSERT_TRUE(out);
        EXPECT_EQ(out.name(), "list001");
        std::fputs("a line\n", out.get());
        EXPECT_TRUE(out.Close());
        EXPECT_FALSE(out);
        EXPECT_TRUE(out.Close());  // closing twice is harmless
    }
    std::ifstream in("list001");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "a line");

    if (::access("/dev/full", W_OK) == 0) {  // a device that is always full
        OwnedFile full = OpenOutput("/dev/full", OnExisting::Append);
        ASSERT_TRUE(full);
        std::fputs("lost\n", full.get());
        EXPECT_FALSE(full.Close());
    }

    EXPECT_FALSE(OpenOutput("no/such/dir/file", OnExisting::Replace));
    {
        OwnedFile screen = OwnedFile::Screen();
        EXPECT_TRUE(screen.IsScreen());
    }
    EXPECT_NE(std::fputs("", stdout), EOF);  // still open
}

// A replacing write goes to a new file that takes the old one's place (and
// its permissions) only when closed whole; through a symbolic link the file
// it names is replaced and the link stays.
TEST_F(FileIoTest, AReplacingWriteTakesTheFilesPlaceOnlyWhenWhole) {
    std::ofstream("old") << "kept";
    ::chmod("old", 0640);
    ::mkdir("real", 0755);
    std::ofstream("real/data") << "kept";
    ASSERT_EQ(::symlink("real/data", "link"), 0);
    {
        OwnedFile out = OpenOutput("old", OnExisting::Replace);
        ASSERT_TRUE(out);
        std::fputs("new", out.get());
        std::fflush(out.get());
        EXPECT_EQ(contents("old"), "kept");
        EXPECT_TRUE(out.Close());
    }
    EXPECT_EQ(contents("old"), "new");
    struct stat st;
    ASSERT_EQ(::stat("old", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    {
        OwnedFile out = OpenOutput("link", OnExisting::Replace);
        ASSERT_TRUE(out);
        std::fputs("through", out.get());
        EXPECT_TRUE(out.Close());
    }
    ASSERT_EQ(::lstat("link", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(contents("real/data"), "through");
    EXPECT_EQ(filesIn("."), (std::vector<std::string>{"link", "old", "real"}));
    EXPECT_EQ(filesIn("real"), std::vector<std::string>{"data"});
}

// An output is kept only when its command commits it: one dropped while
// open is removed at once; one closed whole waits for the end of its
// command, which puts it in place when the command succeeded and removes it
// when it failed, the older file as it was; Keep::Now puts it in place at
// once. Names waiting to be taken count as taken for numbered outputs.
TEST_F(FileIoTest, AnOutputIsKeptOnlyWhenItsCommandCommitsIt) {
    enum class Ending { Dropped, Closed, ClosedAndKept };
    struct Case {
        const char* name;  // "old" exists, "new" does not
        Ending ending;
        bool fails;         // the command fails after the write
        const char* after;  // the file at the end of the command; "" for none
    } cases[] = {
        {"old", Ending::Dropped, false, "kept"},         {"new", Ending::Dropped, false, ""},
        {"old", Ending::Closed, false, "written"},       {"new", Ending::Closed, false, "written"},
        {"old", Ending::Closed, true, "kept"},           {"new", Ending::Closed, true, ""},
        {"old", Ending::ClosedAndKept, true, "written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(c.ending)) + " " +
                     std::to_string(c.fails));
        std::ofstream("old") << "kept";
        ::unlink("new");
        const std::string before = contents(c.name);
        StartCommand();
        testing::internal::CaptureStdout();
        {
            const CommandOutputs outputs;
            OwnedFile out = OpenOutput(c.name, OnExisting::Replace);
            ASSERT_TRUE(out);
            std::fputs("written", out.get());
            if (c.ending == Ending::Closed) {
                EXPECT_TRUE(out.Close());
                EXPECT_EQ(contents(c.name), before);  // waits beside the file for the command's end
            }
            if (c.ending == Ending::ClosedAndKept) {
                EXPECT_TRUE(out.Close(Keep::Now));
                EXPECT_EQ(contents(c.name), "written");
            }
            if (c.fails) MarkCommandFailed();
        }
        const std::string said = testing::internal::GetCapturedStdout();
        const std::string kept = std::string(c.name) == "old" ? "; the file is as it was before" : "";
        if (c.ending == Ending::Dropped) {
            EXPECT_EQ(said, std::string("  ** `") + c.name +
                                "' is not written: the command stopped part-way; what was written is removed" + kept +
                                "\n");
        }
        if (c.ending == Ending::Closed && c.fails) {
            EXPECT_EQ(said, std::string("  ** `") + c.name +
                                "' is not written: the command failed; what was written is removed" + kept + "\n");
        }
        EXPECT_EQ(contents(c.name), c.after);
        const bool made = std::string(c.name) == "new" && *c.after;
        EXPECT_EQ(filesIn("."), made ? (std::vector<std::string>{"new", "old"}) : std::vector<std::string>{"old"});
    }
    StartCommand();
    {
        const CommandOutputs outputs;
        OwnedFile first = safeopen("rep");
        ASSERT_TRUE(first.Close());
        OwnedFile second = safeopen("rep");
        EXPECT_EQ(second.name(), "rep001");
        ASSERT_TRUE(second.Close());
    }
    EXPECT_EQ(filesIn("."), (std::vector<std::string>{"old", "rep", "rep001"}));
}
