#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "core/text_lines.h"

using namespace quillon;

namespace {

struct WordCase {
    const char* text;
    const char* part;
    bool startsNoCase, containsNoCase;
};

// The word tests the handlers share: a word shorter than the prefix never
// matches, case is ignored on both sides, and an empty part always fits.
TEST(TextTest, WordTestsIgnoreCaseAndNeverReadPastTheWord) {
    const WordCase cases[] = {
        {"SUM", "sum", true, true},    {"su", "sum", false, false},         {"", "ye", false, false},
        {"verbose", "", true, true},   {"Offset", "OFF", true, true},       {"xNOEs", "noe", false, true},
        {"noe", "NOEs", false, false}, {"a.NEFstyle", "nefs", false, true},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.part);
        EXPECT_EQ(StartsWithNoCase(c.text, c.part), c.startsNoCase);
        EXPECT_EQ(ContainsNoCase(c.text, c.part), c.containsNoCase);
    }
    EXPECT_FALSE(StartsWith("Sum", "sum"));
    EXPECT_TRUE(StartsWithAnyNoCase("CENTRE", {"sum", "ave", "cen"}));
}

// The lines of a text in memory end where those of a file do: LF, CR LF or
// a lone CR; an empty line stays a line, a last line needs no line end.
TEST(TextTest, NextTextLineEndsLinesAsTheFileReaderDoes) {
    for (const char* text : {"12 LEU\n\n9", "12 LEU\r\n\r\n9\r\n", "12 LEU\r\r9\r", "12 LEU\n\r9"}) {
        std::vector<std::string> lines;
        size_t at = 0;
        for (std::string_view line; NextTextLine(text, at, line);) lines.emplace_back(line);
        EXPECT_EQ(lines, (std::vector<std::string>{"12 LEU", "", "9"})) << text;
    }
}

}  // namespace
