#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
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
    // Lines longer than the stretch searched at once for either end.
    const std::string longLine(700, 'x');
    for (const std::string& text : {longLine + "\r" + longLine + "\n", longLine + "\n" + longLine + "\r\n"}) {
        std::vector<std::string> lines;
        size_t at = 0;
        for (std::string_view line; NextTextLine(text, at, line);) lines.emplace_back(line);
        EXPECT_EQ(lines, (std::vector<std::string>{longLine, longLine}));
    }
}

}  // namespace

// AppendFormattedFloat must write every float as printf does: exact halves
// (0.125, 2.5), values a step either side of them, negatives rounding to
// zero, -0, the far ends of the range, NaN and infinities, at every
// precision, and formats it leaves to printf (flags, other conversions, a
// second '%').
TEST(TextTest, AppendFormattedFloatWritesWhatPrintfWrites) {
    auto expectSame = [](float value, const std::string& format) {
        char expected[80];
        std::snprintf(expected, sizeof expected, format.c_str(), static_cast<double>(value));
        std::string ours = "x";
        AppendFormattedFloat(ours, format.c_str(), value);
        EXPECT_EQ(ours, std::string("x") + expected) << std::hexfloat << value << " " << format;
    };
    std::vector<float> values = {0.0f,    -0.0f,  0.125f,  0.375f,    2.5f,       3.5f,         -0.125f,
                                 -0.001f, 0.005f, 0.015f,  2.675f,    1e-30f,     9999999,      1e7f,
                                 1e20f,   -1e20f, 3.4e38f, HUGE_VALF, -HUGE_VALF, std::nanf("")};
    for (int k = -4000; k <= 4000; ++k) values.push_back(static_cast<float>(k) / 64);  // halves at every precision
    std::mt19937 random(11);
    std::uniform_real_distribution<float> violation(-3.0f, 30.0f);
    std::uniform_real_distribution<float> exponent(-12.0f, 8.0f);
    for (int k = 0; k < 100000; ++k) values.push_back(violation(random));
    for (int k = 0; k < 100000; ++k) values.push_back(std::pow(10.0f, exponent(random)) * (k % 2 ? 1 : -1));
    std::vector<std::string> formats = {" %5.2f", "%f", "%.3f", "[%5.2f ..", "%9f", "%12.8f"};
    for (int decimals = 0; decimals <= 9; ++decimals)
        formats.push_back("%" + std::to_string(decimals + 3) + "." + std::to_string(decimals) + "f");
    for (const char* printfOnly : {"%-6.2f|", "%+.1f", "%06.2f", "% .2f", "%#.0f", "%5.2e", "%g", "%%%5.2f", "%5.2f%%"})
        formats.push_back(printfOnly);
    for (size_t k = 0; k < values.size(); ++k) {
        const float v = values[k];
        for (float near : {v, std::nextafter(v, HUGE_VALF), std::nextafter(v, -HUGE_VALF)}) expectSame(near, " %5.2f");
        // Every format for the hand-picked values and the halves, one in turn for the rest.
        if (k < 8100) {
            for (const std::string& format : formats) expectSame(v, format);
        } else {
            expectSame(v, formats[k % formats.size()]);
        }
    }
}

// A value read from a file keeps the decimals it was given: the fewest that
// read back as the same float, never fewer than the form's own.
TEST(TextTest, DecimalsKeptReadBackAsTheValueRead) {
    const struct {
        const char* read;
        int fewest, kept;
    } cases[] = {{"0.035", 2, 3},  {"0.04", 2, 2},   {"0.1", 2, 2},  {"0", 2, 2},        {"121.5834", 3, 4},
                 {"9.3070", 3, 3}, {"-0.125", 1, 3}, {"1e-9", 2, 7}, {"0.0000001", 0, 7}};
    for (const auto& c : cases) {
        const float value = std::strtof(c.read, nullptr);
        EXPECT_EQ(DecimalsKept(value, c.fewest), c.kept) << c.read;
    }
}
