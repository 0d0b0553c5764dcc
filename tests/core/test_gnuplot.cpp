#include <gtest/gtest.h>

#include <string>

#include "core/gnuplot.h"

using namespace quillon;

namespace {

TEST(GnuplotQuoting, QuotesDoubledControlCharactersRefused) {
    std::string q;
    EXPECT_TRUE(GnuplotQuoted("plain.tbl", q));
    EXPECT_EQ(q, "'plain.tbl'");
    EXPECT_TRUE(GnuplotQuoted("it's'", q));
    EXPECT_EQ(q, "'it''s'''");
    EXPECT_TRUE(GnuplotQuoted("a\"b`c\\d $(x)", q));
    EXPECT_EQ(q, "'a\"b`c\\d $(x)'");
    for (const char* bad : {"a\nb", "a\rb", "tab\there", "del\x7f"}) {
        EXPECT_FALSE(GnuplotQuoted(bad, q)) << bad;
        EXPECT_EQ(q, "");
    }
}

}  // namespace
