// The whole text of a stream, mapped from a regular file or read from a pipe,
// from where the stream stands.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "core/mapped_text.h"

using namespace quillon;

TEST(MappedText, TakesARegularFileFromTheStreamsPosition) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs("skipped\nATOM ALA CA\nDIH ALA PHI\n", f);
    std::fflush(f);
    std::fseek(f, 8, SEEK_SET);
    {
        const MappedText text(f);
        EXPECT_EQ(text.text(), "ATOM ALA CA\nDIH ALA PHI\n");
    }
    EXPECT_EQ(std::ftell(f), 8);
    std::fseek(f, 0, SEEK_END);
    EXPECT_EQ(MappedText(f).text(), "");  // nothing after the end
    std::fclose(f);
}

TEST(MappedText, ReadsAPipeWhole) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string written(20000, 'x');  // more than one read's piece
    ASSERT_EQ(write(ends[1], written.data(), written.size()), static_cast<ssize_t>(written.size()));
    close(ends[1]);
    std::FILE* in = fdopen(ends[0], "r");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(MappedText(in).text(), written);
    std::fclose(in);
}
