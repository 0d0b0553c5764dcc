/*
 * Checks how names are quoted for gnuplot scripts and how gnuplot is started. Quoting wraps a name
 * in single quotes and joins each single quote in as a double-quoted piece; a control character
 * makes it fail and leaves the result empty. The runner is tried against a script found first on
 * PATH through PathOnly, which records its arguments and its input so the test can see how the
 * program was called.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/gnuplot.h"
#include "support/e2e.h"
#include "support/scratch_dir.h"

using namespace quillon;

namespace {

// PATH set to one directory while the object lives.
class PathOnly {
public:
    explicit PathOnly(const std::string& dir) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", dir.c_str(), 1);
    }
    ~PathOnly() { ::setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

}  // namespace

TEST(GnuplotQuoting, QuotesStandApartControlCharactersRefused) {
    struct Case {
        const char* name;
        const char* quoted;
    } cases[] = {
        {"plain.tbl", "'plain.tbl'"},    {"", "''"},          {"it's'", "'it'.\"'\".'s'.\"'\""},
        {"a''b", "'a'.\"'\".\"'\".'b'"}, {"'x", "\"'\".'x'"}, {"a\"b`c\\d $(x)", "'a\"b`c\\d $(x)'"},
    };
    std::string q;
    // A single quote cannot stand inside single quotes, so "it's'" becomes 'it' . "'" . 's' . "'",
    // with no empty piece after the last quote.
    for (const Case& c : cases) {
        EXPECT_TRUE(GnuplotQuoted(c.name, q)) << c.name;
        EXPECT_EQ(q, c.quoted);
    }
    for (const char* bad : {"a\nb", "a\rb", "tab\there", "del\x7f"}) {
        EXPECT_FALSE(GnuplotQuoted(bad, q)) << bad;
        EXPECT_EQ(q, "");
    }
}

TEST(GnuplotRunner, RunsTheProgramOnTheScriptWithoutAShellOrOurInput) {
    quillon_test::ScratchDir dir("gnuplot");
    {
        // A stand-in that records its arguments and what it reads, and fails.
        std::ofstream fake("gnuplot");
        fake << "#!/bin/sh\nprintf '%s|' \"$@\" > args.txt\ncat > input.txt\nexit 3\n";
    }
    ::chmod("gnuplot", 0755);
    {
        PathOnly path(dir.path() + ":/bin:/usr/bin");
        const GnuplotRun run = RunGnuplot("my script; rm -rf x");
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.status, 3);
        EXPECT_FALSE(run.succeeded());
    }
    // One argument with its semicolon and blanks intact shows no shell split the name; an empty
    // input.txt shows the program got nothing on its input.
    EXPECT_EQ(quillon_test::ReadFile("args.txt"), "my script; rm -rf x|");
    EXPECT_EQ(quillon_test::ReadFile("input.txt"), "");
    PathOnly nowhere("/nonexistent");
    const GnuplotRun missing = RunGnuplot("OrderScript");
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.status, -1);
}
