#include <gtest/gtest.h>

#include "core/text.h"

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

}  // namespace
