/*
 * Drives the program through a pseudo-terminal so that its line editor, prompt, history file, help
 * paging by terminal height and Ctrl-C handling behave as they do at a real terminal.
 * TerminalSession forks the program on the pty in a scratch directory. type writes keystrokes to
 * the master side, and waitFor reads output into screen_ until the expected text appears past the
 * consumed_ mark, so each test is a strict sequence of type and waitFor steps in the order the
 * output appears. reachedFirstPrompt must come first to consume the start-up text. A FIFO named as
 * a PDB file makes a read command block until the test writes to it, so a Ctrl-C can arrive in the
 * middle of a command.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <util.h>
#else
#include <pty.h>
#endif

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// The program run on a pseudo-terminal, as a user at a terminal runs it.
class TerminalSession {
public:
    // Creates the pty pair and the child in one call. The window size of rows by 100 columns is
    // the terminal height the program sees, which the help pager uses: 8 rows gives the short
    // pages of the paging test. In the child, the library path, a dumb terminal and the removal of
    // INPUTRC make every session start from the same settings whatever the caller's environment
    // holds.
    explicit TerminalSession(const std::string& dir, int rows = 30) : dir_(dir) {
        struct winsize size = {};
        size.ws_row = rows;
        size.ws_col = 100;
        // forkpty returns 0 in the child, the child's pid in the parent and -1 on failure. On
        // failure master_ stays -1 and reachedFirstPrompt reports false, because pid_ is not
        // positive.
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            // Exit code 127 from the child, after a failed chdir or execl, shows up in the parent
            // only as missing prompts or as that exit status.
            if (::chdir(dir.c_str()) != 0) ::_exit(127);
            ::setenv("OrvelPATH", DataFile("minilib").c_str(), 1);
            ::setenv("TERM", "dumb", 1);
            ::unsetenv("INPUTRC");
            ::execl(QUILLON_BINARY, QUILLON_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    // A child that exitStatus has not reaped is killed and waited for here, so a test that stops
    // at a failed ASSERT leaves no stray program running on the terminal.
    ~TerminalSession() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    // Starts the program and reads up to its first prompt.
    bool reachedFirstPrompt() {
        // The three markers are matched in order, and each match moves consumed_ forward, so the
        // prompt must come after both start-up lines.
        return pid_ > 0 && waitFor("  --> ... Trying to read old history ... ") && waitFor("[qui]t...") &&
               waitFor("Quillon> ");
    }
    // The program writes this file in its working directory, so it is read only after the session
    // has quit.
    std::string savedHistory() const { return ReadFile(dir_ + "/.history_Quillon"); }

    // An ASSERT inside a helper returns only from type, not from the test. A short write still
    // marks the test failed, but the calling test goes on to its next step.
    void type(const std::string& keys) { ASSERT_EQ(::write(master_, keys.data(), keys.size()), (ssize_t)keys.size()); }

    // Reads the terminal until `text` appears after what was consumed before;
    // false after a few seconds without it.
    bool waitFor(const std::string& text) {
        // The budget is per call: each waitFor gets its own 10 seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            // The search starts at consumed_, so text that was already matched cannot satisfy a
            // later call. For example, a second waitFor("Quillon> ") needs a new prompt to be
            // printed.
            size_t at = screen_.find(text, consumed_);
            if (at != std::string::npos) {
                // consumed_ moves only to the end of the match, not to the end of screen_. An
                // error line and the prompt after it that arrive in one read can therefore both be
                // matched by successive calls.
                consumed_ = at + text.size();
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            struct pollfd p = {master_, POLLIN, 0};
            // A poll timeout or error goes back to the top of the loop, where the recomputed
            // deadline ends the wait.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buf[4096];
            ssize_t n = ::read(master_, buf, sizeof buf);
            // Once the child has exited and the slave side is closed, read on the master returns 0
            // or -1, and the wait gives up at once instead of running out its time.
            if (n <= 0) return false;
            screen_.append(buf, n);
        }
    }

    // Blocks until the child ends. A normal exit gives its code, and death by a signal gives 128
    // plus the signal number, so a program ended by SIGINT reports 128 + SIGINT. Setting reaped_
    // keeps the destructor from killing a pid that has already been waited for.
    int exitStatus() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string& screen() const { return screen_; }

private:
    std::string dir_;
    int master_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::string screen_;
    size_t consumed_ = 0;
};

std::string scratchDir() { return DirUntilExit("tty"); }

}  // namespace

TEST(InteractiveMode, RunsCommandsAtThePromptAndSavesTheHistoryAtQuit) {
    // The session starts in a fresh directory, so there is no old history to load and the saved
    // file holds only this session's lines.
    TerminalSession tty(scratchDir());
    ASSERT_TRUE(tty.reachedFirstPrompt()) << tty.screen();
    // The error message echoes foo without the three leading blanks, which shows the line is
    // trimmed before it is looked up.
    tty.type("   foo\n");
    ASSERT_TRUE(tty.waitFor("Quillon>`foo' not a valid command, try `help command'")) << tty.screen();
    ASSERT_TRUE(tty.waitFor("Quillon> ")) << tty.screen();
    tty.type("\n");
    ASSERT_TRUE(tty.waitFor("Quillon> ")) << tty.screen();
    // rea, a shortening of read, asks a question, and exit typed as the answer returns to the
    // prompt without ending the program.
    tty.type("rea\n");
    ASSERT_TRUE(tty.waitFor("Coords, constraints, aco or sequence file? :_ ")) << tty.screen();
    tty.type("exit\n");
    ASSERT_TRUE(tty.waitFor("Quillon> ")) << tty.screen();
    tty.type("quit\n");
    ASSERT_TRUE(tty.waitFor("*END* of program detected, BYE! ...")) << tty.screen();
    EXPECT_EQ(tty.exitStatus(), 0);

    // Every non-empty line, leading blanks removed, in the order typed.
    const std::string saved = tty.savedHistory();
    // Positions in the saved file prove the order: foo before rea before quit.
    const size_t foo = saved.find("foo\n"), rea = saved.find("rea\n"), quit = saved.find("quit\n");
    ASSERT_NE(foo, std::string::npos) << saved;
    ASSERT_NE(rea, std::string::npos) << saved;
    ASSERT_NE(quit, std::string::npos) << saved;
    EXPECT_TRUE(foo < rea && rea < quit) << saved;
    // The leading blanks typed before foo must not reach the file.
    EXPECT_EQ(saved.find("   foo"), std::string::npos) << saved;
    // The empty line typed at the prompt leaves no blank entry, which would show as two line feeds
    // in a row.
    EXPECT_EQ(saved.find("\n\n"), std::string::npos) << saved;
}

TEST(InteractiveMode, EndOfInputAtThePromptEndsAsQuitDoes) {
    TerminalSession tty(scratchDir());
    ASSERT_TRUE(tty.reachedFirstPrompt()) << tty.screen();
    tty.type("zz\n");
    ASSERT_TRUE(tty.waitFor("Quillon>`zz' not a valid command")) << tty.screen();
    ASSERT_TRUE(tty.waitFor("Quillon> ")) << tty.screen();
    // Control-D on an empty line is end of input. The run must end with status 0 and still save
    // the zz line, as quit does.
    tty.type("\x04");  // end of input at an empty line
    ASSERT_TRUE(tty.waitFor("*END* of program detected, BYE! ...")) << tty.screen();
    EXPECT_EQ(tty.exitStatus(), 0);
    EXPECT_NE(tty.savedHistory().find("zz"), std::string::npos);
}

TEST(InteractiveMode, HelpPagesByTheTerminalHeight) {
    const std::string dir = scratchDir();
    // The help text is copied into the working directory, where the program is expected to find
    // it.
    std::ofstream(dir + "/Orvel_QUILLON.hlp") << ReadFile(DataFile("help/Orvel_QUILLON.hlp"));
    TerminalSession tty(dir, 8);  // pages of 8 - 4 lines
    ASSERT_TRUE(tty.reachedFirstPrompt()) << tty.screen();
    tty.type("help paged\n");
    ASSERT_TRUE(tty.waitFor(" line 04")) << tty.screen();
    ASSERT_TRUE(tty.waitFor("   -- Type <return> or 'q' or 'e' <return> to quit -- ")) << tty.screen();
    tty.type("q\n");
    ASSERT_TRUE(tty.waitFor("Quillon> ")) << tty.screen();
    tty.type("quit\n");
    ASSERT_TRUE(tty.waitFor("*END* of program detected")) << tty.screen();
    EXPECT_EQ(tty.exitStatus(), 0);
    EXPECT_EQ(tty.screen().find(" line 05"), std::string::npos) << tty.screen();
}

namespace {

// The writing end of a FIFO, opened once the program has opened it to read:
// the command that reads it then waits for its lines. -1 when it never does.
int writerOnceRead(const std::string& fifo) {
    // Opening a FIFO for writing with O_NONBLOCK fails until some process has it open for reading.
    // Retrying 1000 times at 10 ms waits up to about 10 seconds for the program's read command to
    // open it.
    for (int tries = 0; tries < 1000; ++tries) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        // O_NONBLOCK is cleared once the open succeeds, so later writes block until the program
        // reads instead of failing with a partial write.
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, 0);
            return fd;
        }
        ::usleep(10000);
    }
    return -1;
}

}  // namespace

TEST(InteractiveMode, CtrlCCancelsTheLineAtThePromptAndLetsACommandFinish) {
    const std::string dir = scratchDir();
    const std::string fifo = dir + "/slow.pdb";  // a read of it waits until the test writes
    // The FIFO sits in the scratch directory under the name the read command is given.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        TerminalSession tty(dir, 8);
        ASSERT_TRUE(tty.reachedFirstPrompt()) << tty.screen();
        tty.type("abc");
        // Waiting for the echo makes sure the three keys are in the line editor before Ctrl-C is
        // sent.
        ASSERT_TRUE(tty.waitFor("abc")) << tty.screen();  // the line editor holds the line
        tty.type("\x03");                                 // the line is dropped, the session goes on
        ASSERT_TRUE(tty.waitFor("Quillon> ")) << tty.screen();
        tty.type("read pdb slow.pdb\n");
        // Once the writer is open, the program is inside the blocked read, so the Ctrl-C that
        // follows interrupts a running command and not the prompt.
        const int writer = writerOnceRead(fifo);
        ASSERT_GE(writer, 0) << tty.screen();
        tty.type("\x03");  // during a command: it finishes
        ASSERT_TRUE(tty.waitFor("Interrupt: the command finishes first; a second Ctrl-C ends the program"))
            << tty.screen();
        const std::string pdb = ReadFile(DataFile("6qf8_model1.pdb"));
        // Closing the writer after the whole file gives the reader end of file, so the read
        // command finishes and reports its atom count.
        EXPECT_EQ(::write(writer, pdb.data(), pdb.size()), static_cast<ssize_t>(pdb.size()));
        ::close(writer);
        ASSERT_TRUE(tty.waitFor("ATOM records read from file")) << tty.screen();
        ASSERT_TRUE(tty.waitFor("Quillon> ")) << tty.screen();
        tty.type("quit\n");
        ASSERT_TRUE(tty.waitFor("*END* of program detected")) << tty.screen();
        EXPECT_EQ(tty.exitStatus(), 0);
        // The dropped abc was never run as a command.
        EXPECT_EQ(tty.screen().find("`abc' not a valid"), std::string::npos) << tty.screen();
    }
    // The same FIFO serves a second session, since the first one's reader has finished with it.
    TerminalSession tty(dir, 8);
    ASSERT_TRUE(tty.reachedFirstPrompt()) << tty.screen();
    tty.type("read pdb slow.pdb\n");
    const int writer = writerOnceRead(fifo);
    ASSERT_GE(writer, 0) << tty.screen();
    tty.type("\x03");
    ASSERT_TRUE(tty.waitFor("a second Ctrl-C ends the program")) << tty.screen();
    tty.type("\x03");  // the second one ends the program
    // The second Ctrl-C during the blocked read ends the program by SIGINT instead of letting the
    // command finish.
    EXPECT_EQ(tty.exitStatus(), 128 + SIGINT);
    ::close(writer);
}

TEST(InteractiveMode, AnswersAreEditedAsCommandsAre) {
    const std::string dir = scratchDir();
    TerminalSession tty(dir);
    ASSERT_TRUE(tty.reachedFirstPrompt()) << tty.screen();
    tty.type("write\n");
    ASSERT_TRUE(tty.waitFor("Output file name ?:_  ")) << tty.screen();
    // The bytes ESC [ D are the left-arrow key. Typing a and b, moving left and typing c leaves
    // the answer acb.
    tty.type("ab\x1b[Dc\n");  // Left-arrow: c goes between a and b
    ASSERT_TRUE(tty.waitFor("Coords, constraints, aco or sequence file? :_  ")) << tty.screen();
    tty.type("Re\n");
    // No model held: the residue file is refused under the name typed.
    ASSERT_TRUE(tty.waitFor("no residue file written to `acb'")) << tty.screen();
    ASSERT_TRUE(tty.waitFor("Quillon> ")) << tty.screen();
    tty.type("quit\n");
    ASSERT_TRUE(tty.waitFor("*END* of program detected")) << tty.screen();
    EXPECT_EQ(tty.exitStatus(), 0);
    EXPECT_FALSE(std::ifstream(dir + "/acb").good());
    EXPECT_EQ(tty.savedHistory().find("acb"), std::string::npos);  // answers stay out of the history
}

// Ctrl-C at a question ends its command, as Ctrl-D does: the next line
// typed is a command, not the answer to a question asked again.
TEST(InteractiveMode, CtrlCAtAQuestionCancelsTheCommand) {
    const std::string dir = scratchDir();
    TerminalSession tty(dir);
    ASSERT_TRUE(tty.reachedFirstPrompt()) << tty.screen();
    tty.type("write\n");
    ASSERT_TRUE(tty.waitFor("Output file name ?:_  ")) << tty.screen();
    // Ctrl-C with the partial answer ab still in the editor cancels the write command.
    tty.type("ab\x03");
    ASSERT_TRUE(tty.waitFor("Quillon> ")) << tty.screen();
    // vers, a shortening of version, prints the limits, which shows the line was taken as a
    // command and not as the file name asked for before.
    tty.type("vers\n");
    ASSERT_TRUE(tty.waitFor("Max. Number of models")) << tty.screen();
    ASSERT_TRUE(tty.waitFor("Quillon> ")) << tty.screen();
    tty.type("quit\n");
    ASSERT_TRUE(tty.waitFor("*END* of program detected")) << tty.screen();
    EXPECT_EQ(tty.exitStatus(), 0);
    // Neither vers nor ab may have become a file name.
    EXPECT_FALSE(std::ifstream(dir + "/vers").good());
    EXPECT_FALSE(std::ifstream(dir + "/ab").good());
    // The second search starts one character past the first question, so any repeat of the
    // question would be found.
    EXPECT_EQ(tty.screen().find("Output file name ?:_  ", tty.screen().find("Output file name") + 1), std::string::npos)
        << tty.screen();  // not asked again
}

TEST(InteractiveMode, HistoryListsTheLinesTypedAtThePrompt) {
    const std::string dir = scratchDir();
    TerminalSession tty(dir);
    ASSERT_TRUE(tty.reachedFirstPrompt()) << tty.screen();
    tty.type("which\n");
    ASSERT_TRUE(tty.waitFor("model is being worked out")) << tty.screen();
    ASSERT_TRUE(tty.waitFor("Quillon> ")) << tty.screen();
    tty.type("debug\n");
    ASSERT_TRUE(tty.waitFor(" > DEBUG: level ?_: ")) << tty.screen();
    // The level answer 0 is typed at a question, and the history must not list it.
    tty.type("0\n");  // an answer, not a command line
    ASSERT_TRUE(tty.waitFor("Quillon> ")) << tty.screen();
    tty.type("history\n");
    ASSERT_TRUE(tty.waitFor("------- Historic of commands ------ ")) << tty.screen();
    ASSERT_TRUE(tty.waitFor("     History[   1]:  which")) << tty.screen();
    ASSERT_TRUE(tty.waitFor("     History[   2]:  debug")) << tty.screen();
    ASSERT_TRUE(tty.waitFor("     History[   3]:  history")) << tty.screen();
    ASSERT_TRUE(tty.waitFor("Quillon> ")) << tty.screen();
    tty.type("quit\n");
    ASSERT_TRUE(tty.waitFor("*END* of program detected")) << tty.screen();
    EXPECT_EQ(tty.exitStatus(), 0);
    // A fourth entry would mean the answer 0 had been recorded next to which, debug and history.
    EXPECT_EQ(tty.screen().find("History[   4]"), std::string::npos) << tty.screen();
}
