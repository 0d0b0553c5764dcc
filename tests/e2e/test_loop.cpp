/*
 * Runs scripts through the program with the minilib library and checks its command loop: which
 * lines count as commands, what empty, long and unknown lines print, how end of input and the quit
 * words end a run, the exit status, which scratch files are removed at the end, and how a question
 * takes its answer from the next script line. The helpers build the exact prompt and error strings
 * the loop prints, and the tests look for them as substrings of the captured output.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// Every run that reaches its end finishes with this text, whatever ended it.
const char* const kEnd = "\nQuillon>  *END* of program detected, BYE! ...\n";
// The menu line printed at start-up. afterMenuLine cuts the output here so a test sees only what
// the loop itself printed.
const char* const kMenuLine = "\nQuillon> [rea]d [hel]p [his]tory [men]u [phi] [qui]t...\n";

// options is taken by value, so setting libDir does not change the caller's RunOptions.
RunResult runScript(const std::string& script, RunOptions options = RunOptions()) {
    options.libDir = DataFile("minilib");
    return RunQuillon(script, options);
}

// A line whose first word is not a command word gets this message.
std::string notValid(const std::string& line) {
    return "Quillon>`" + line + "' not a valid command, try `help command'\n";
}
// Lines that begin with #, like #x and # note, get this message instead, with two blanks after the
// prompt.
std::string unknown(const std::string& line) {
    return "\nQuillon>  `" + line + "' *Unknown* command, try `help command'\n";
}

// What the loop prints after its menu line.
std::string afterMenuLine(const RunResult& r) {
    // With no menu line the result is empty, so any comparison with the expected prompts fails and
    // shows it.
    size_t at = r.out.find(kMenuLine);
    return at == std::string::npos ? "" : r.out.substr(at + std::string(kMenuLine).size());
}

}  // namespace

// A line is a command only when its first word is a command word or a
// shortening of it: "quit.tbl" and "exits" end nothing, "seeds" lists
// nothing.
TEST(CommandLoop, ReportsWordsThatAreNoCommands) {
    // The script mixes words that only look like commands, such as qu, stat, quit.tbl and exits,
    // with two # lines, and ends with QUI followed by one more foo.
    RunResult r = runScript(
        "foo\nCA\n#x\nqu\nstat\nre x.pdb\n12\n# note\nquit.tbl\nexits\nversion.txt\nseeds\nhelpme\nauthor.pdb\n"
        "QUI\nfoo\n");
    // Any failed command makes the run exit with status 1.
    EXPECT_EQ(r.status, 1);
    // Twelve failed lines; the comment lines fail nothing.
    EXPECT_NE(r.out.find("\nQuillon> 12 commands failed, the first at line 1 of the script\n" + std::string(kEnd)),
              std::string::npos);
    // Neither version.txt nor seeds may have run a real command, so none of their output appears.
    EXPECT_FALSE(has(r, "Max. Number of models"));
    EXPECT_FALSE(has(r, "Show Vars"));
    for (const char* line : {"foo", "CA", "qu", "stat", "re x.pdb", "12", "quit.tbl", "exits", "version.txt", "seeds",
                             "helpme", "author.pdb"})
        EXPECT_NE(r.out.find(notValid(line)), std::string::npos) << line;
    EXPECT_NE(r.out.find(unknown("#x")), std::string::npos);
    EXPECT_NE(r.out.find(unknown("# note")), std::string::npos);
    // QUI ended the run: the last foo was never read.
    EXPECT_EQ(CountOf(r.out, notValid("foo")), 1);
    EXPECT_EQ(r.out.substr(r.out.size() - std::string(kEnd).size()), kEnd);
    EXPECT_EQ(r.out.find("Trying to read old history"), std::string::npos);
}

TEST(CommandLoop, EmptyLinesPrintOnlyTheNextPromptAndEndOfInputQuits) {
    // Each of the four lines adds only a bare prompt, and end of input then ends the run with
    // status 0 and nothing on standard error.
    RunResult r = runScript("\n   \n\t\nunknown words\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(afterMenuLine(r), "\nQuillon> \nQuillon> \nQuillon> \nQuillon> \nQuillon> " + std::string(kEnd));
    EXPECT_EQ(r.err, "");
}

TEST(CommandLoop, LongLinesAreCutTo511Characters) {
    // The line is 703 characters long. The first 511 are echoed in the error, and no 512-character
    // prefix appears anywhere in the output.
    const std::string line = "foo" + std::string(700, 'x');
    RunResult r = runScript(line + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(notValid(line.substr(0, 511))), std::string::npos);
    EXPECT_EQ(r.out.find(line.substr(0, 512)), std::string::npos);
}

TEST(CommandLoop, AMixedScriptOfTwoThousandLinesRunsThrough) {
    const char* lines[] = {"foo",      "CA",          "#x",        "",         "   ",       "unknown",
                           "qu",       "12 3",        "stat",      "see noes", "rea x.pdb", "set gap 3",
                           "change A", "to iupac",    "help read", "-5",       "*",         "?",
                           "xplor",    "\t# comment", "zz top",    "rot 90",   "write",     "select 1-3"};
    std::string script;
    unsigned seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        // A fixed seed and a fixed multiply-and-add step make the same 2000-line script on every
        // run. Bits 16 and up of the seed choose one of the 24 lines.
        seed = seed * 1103515245u + 12345u;
        script += lines[(seed >> 16) % (sizeof lines / sizeof lines[0])];
        script += '\n';
    }
    RunResult r = runScript(script);
    // Some lines fail, so the status is 1. The end text must appear exactly once and come last.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(CountOf(r.out, kEnd), 1);
    EXPECT_EQ(r.out.substr(r.out.size() - std::string(kEnd).size()), kEnd);
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err.substr(0, 2000);
}

// Only what this run wrote is removed: files of the scratch names that were
// there before are the user's, as are the error reports.
TEST(CommandLoop, EndingRemovesTheScratchFilesOfThisRunOnly) {
    // The files are created before the run with the content x and a line feed, as if a user had
    // left them there.
    const char* scratch[] = {"DELETE.ME", "tmpHistFileQuillon", "RandomDistances"};
    const char* reports[] = {"ErrorsInNoes", "ErrorsInNoes001", "ErrorsInRdcs"};
    RunOptions o;
    for (const char* name : scratch) o.texts[name] = "x\n";
    for (const char* name : reports) o.texts[name] = "x\n";

    // Each of the four ways to end a run, including an empty script, must leave the scratch files
    // unchanged and the error reports in place.
    for (const char* script : {"quit\n", "EXIT\n", "exi\n", ""}) {
        RunResult r = runScript(script, o);
        EXPECT_EQ(r.status, 0) << script;
        EXPECT_NE(r.out.find(kEnd), std::string::npos) << script;
        for (const char* name : scratch) EXPECT_EQ(r.file(name), "x\n") << name << " after `" << script << "'";
        for (const char* name : reports) EXPECT_TRUE(r.exists(name)) << name << " after `" << script << "'";
        EXPECT_FALSE(r.exists(".history_Quillon")) << "batch mode writes no history";
    }
    // The test expects DELETE.ME to be gone after a run that reads and shows a model, while
    // RandomDistances, which that run does not touch, keeps its content.
    RunResult r = run("read pdb pdb1brv.ent\nsee model 1\nquit\n", {"pdb1brv.ent"}, o);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(r.exists("DELETE.ME"));
    EXPECT_EQ(r.file("RandomDistances"), "x\n");
}

TEST(CommandLoop, AnswersToPromptsAreTheNextLinesOfTheScript) {
    RunResult r = runScript("set offset\n150\nSET verbose\nset offset\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\nQuillon> Quillon> enter value for CyanaOffset (def. 200) ?_ : "
                         "Quillon> applying CyanaOffset of 150 \n"),
              std::string::npos);
    EXPECT_NE(r.out.find("\nQuillon>  > verbose turned on "), std::string::npos);
    // The last question meets the end of the script: left unanswered, its
    // command fails.
    EXPECT_NE(r.out.find("(def. 200) ?_ : \n  > the question is left unanswered: the command ends\n\nQuillon> \n"
                         "Quillon> 1 command failed, the first at line 4 of the script\n"),
              std::string::npos)
        << r.out;
    // The default 200 is never applied, and 150 is never run as a command.
    EXPECT_EQ(r.out.find("applying CyanaOffset of 200"), std::string::npos);
    EXPECT_EQ(r.out.find("150' not a valid command"), std::string::npos);
}
