/*
 * Checks that PostScriptText backslash-escapes parentheses and backslashes, which would end or
 * break a PostScript string, and leaves other text, including empty text, unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/postscript.h"

using namespace quillon;

TEST(PostScriptText, EscapesWhatWouldEndOrBreakAString) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"pdb1brv.ent", "pdb1brv.ent"},
        {"model(1).pdb", "model\\(1\\).pdb"},
        {"a\\b", "a\\\\b"},
        {") show (", "\\) show \\("},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PostScriptText(c.text), c.escaped) << c.text;
}
