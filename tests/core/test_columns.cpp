/*
 * Tests the helpers that cut columns from fixed-width lines and read numbers from text. Each
 * number reader is checked against the C library function whose results it must equal: atoi, atof,
 * strtod, strtof or strtol. The random runs compare doubles bit for bit, so a difference in the
 * last bit of rounding fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/columns.h"

using namespace quillon;

TEST(Columns, CutsAtTheLineEnd) {
    // Columns count from 1 and both ends are included, so 13 to 16 is four characters; this line
    // is 54 characters long.
    const std::string line = "ATOM      1  N   MET A   1      27.340  24.430   2.614";
    EXPECT_EQ(Columns(line, 1, 6), "ATOM  ");
    EXPECT_EQ(Columns(line, 13, 16), " N  ");
    EXPECT_EQ(Columns(line, 47, 54), "   2.614");
    EXPECT_EQ(Columns(line, 50, 60), "2.614");  // past the end: cut
    EXPECT_EQ(Columns(line, 55, 60), "");       // wholly past the end
    EXPECT_EQ(Columns(line, 5, 4), "");
}

TEST(Columns, LeadingIntBehavesAsAtoi) {
    const char* cases[] = {"   12", "  -7 ", "  52A", "+3", "", "   ", "x12", "1 2", "-", "0042"};
    for (const char* c : cases) EXPECT_EQ(LeadingInt(c), std::atoi(c)) << "'" << c << "'";
}

TEST(Columns, LeadingDoubleBehavesAsAtofOnPlainNumbers) {
    const char* cases[] = {"  27.340",
                           " -24.430",
                           "2.614xyz",
                           "1e3",
                           "-1.5E-2",
                           "  .5",
                           "5.",
                           "",
                           " - ",
                           "abc",
                           "12345678901234567890.5",
                           "3.14159265358979323846",
                           "1e400"};
    // 1e400 overflows, and LeadingDouble must give atof's result there, infinity, as well.
    for (const char* c : cases) EXPECT_DOUBLE_EQ(LeadingDouble(c), std::atof(c)) << "'" << c << "'";
}

// The values read must be strtod's to the last bit, or coordinates written
// back would change: numbers of 1 to 18 digits, the point anywhere, a sign
// and an exponent now and then.
TEST(Columns, LeadingDoubleRoundsExactlyAsStrtod) {
    uint64_t state = 12345;
    // A 64-bit linear congruential step with a fixed seed, so each run sees the same texts; the
    // shifts below take its high bits for the digits, point, sign and exponent.
    auto next = [&state] { return state = state * 6364136223846793005ULL + 1442695040888963407ULL; };
    for (int n = 0; n < 200000; ++n) {
        const int digits = 1 + static_cast<int>(next() >> 60) % 18;
        std::string text = (next() >> 63) ? "-" : " ";
        // point is where the '.' goes among the digits; point == digits puts none, since the loop
        // never reaches that index.
        const int point = static_cast<int>(next() >> 59) % (digits + 1);
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + (next() >> 33) % 10);
        }
        // One number in 16 gets an exponent, from -15 to 14.
        if ((next() >> 60) == 0) text += "e" + std::to_string(static_cast<int>(next() >> 59) % 30 - 15);
        const double want = std::strtod(text.c_str(), nullptr);
        const double got = LeadingDouble(text);
        // memcmp compares the bit patterns, so a last-bit difference or a zero of the other sign
        // fails.
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "'" << text << "' " << got << " " << want;
    }
}

// 16 to 19 significant digits: the mantissa still fits 64 bits but no longer
// a double exactly, the one range where a shortcut could round otherwise than
// strtod (a few in a hundred would).
TEST(Columns, LongMantissasRoundExactlyAsStrtod) {
    std::mt19937_64 random(97);
    // A first digit from 1 to 9 keeps all 16 to 19 digits significant.
    std::uniform_int_distribution<int> digitCount(16, 19), digit(0, 9), firstDigit(1, 9), exponent(-12, 12);
    for (int n = 0; n < 200000; ++n) {
        const int digits = digitCount(random);
        const int point = static_cast<int>(random() % static_cast<uint64_t>(digits + 1));
        std::string text = random() % 2 ? "-" : "";
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + (d == 0 ? firstDigit(random) : digit(random)));
        }
        if (random() % 4 == 0) text += "e" + std::to_string(exponent(random));
        const double want = std::strtod(text.c_str(), nullptr);
        const double got = LeadingDouble(text);
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "'" << text << "' " << got << " " << want;
    }
}

TEST(Columns, FieldDoubleRefusesWhatIsNotOneNumber) {
    struct Case {
        const char* field;
        bool ok;
        double value;
    } cases[] = {{"  27.340", true, 27.34},
                 {" -0.001 ", true, -0.001},
                 {"1.0e2", true, 100.0},
                 {"        ", false, 0},
                 {"", false, 0},
                 {" 12.3x  ", false, 0},
                 {"  -     ", false, 0},
                 {"1.2.3", false, 0},
                 {" 1 2", false, 0},
                 {"  nan   ", false, 0}};
    // A field passes only if it is one number with nothing but blanks around it, and 'nan' is
    // refused; the value is checked only for fields that are accepted.
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(FieldDouble(c.field, v), c.ok) << "'" << c.field << "'";
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
}

TEST(Columns, SplitWordsStopsAtTheLimit) {
    std::string_view w[2];
    // Leading blanks and the trailing newline are skipped, and the return is the number of words
    // stored.
    EXPECT_EQ(SplitWords("  MODEL        3 \n", w, 2), 2);
    EXPECT_EQ(w[0], "MODEL");
    EXPECT_EQ(w[1], "3");
    // The third word is not counted: the count stops at the limit of 2.
    EXPECT_EQ(SplitWords("a b c", w, 2), 2);
    EXPECT_EQ(SplitWords(" \t ", w, 2), 0);
}

// The numbers a text begins with, against the C library's reading of the
// same text: plain decimals (read without it) and every form it reads
// otherwise (blanks, '+', hexadecimal, out of range, no number at all).
TEST(Columns, PrefixNumbersAreWhatTheCLibraryReads) {
    std::vector<std::string> texts = {"2.5",
                                      "-0.125",
                                      "3.65abc",
                                      ".5",
                                      "-.5e-3",
                                      "1e",
                                      "1e+2x",
                                      "7",
                                      "-0",
                                      "+4.5",
                                      " 3.0",
                                      "0x1A",
                                      "-0x1p3",
                                      "1e500",
                                      "-1e-400",
                                      "1e-310",
                                      "inf",
                                      "-inf",
                                      "nan",
                                      "",
                                      ".",
                                      "?",
                                      "-",
                                      "abc",
                                      "12@",
                                      "2147483648",
                                      "-9223372036854775809",
                                      "0012",
                                      "999999999",
                                      "-1000000000",
                                      "4.0000000000000000000001",
                                      "5.",
                                      "-.",
                                      "0x",
                                      "1.2.3",
                                      "3.65e",
                                      "3.65E2",
                                      "12x",
                                      "-0.0",
                                      "123456789012345",
                                      "1234567890.12345",
                                      "123456789012345.6",
                                      "0000000000000012.5",
                                      "0.1000000000000001"};
    // 20000 more texts from snprintf, alternating fixed and exponent forms with 0 to 8 decimals;
    // the seed keeps the set the same on every run.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> value(-200.0, 200.0);
    for (int k = 0; k < 20000; ++k) {
        char text[40];
        std::snprintf(text, sizeof text, k % 2 ? "%.*f" : "%.*e", k % 9, value(random));
        texts.push_back(text);
    }
    // For each text the C library's end pointer decides whether a number was read, and our reader
    // must agree on that. It must also agree on the value, except for NaN, which never equals
    // itself. On overflow strtol returns LONG_MIN or LONG_MAX, as for -9223372036854775809, and
    // StrtolPrefix must give the same.
    for (const std::string& t : texts) {
        char* end = nullptr;
        const double d = std::strtod(t.c_str(), &end);
        double ourDouble = -7;
        EXPECT_EQ(StrtodPrefix(t, ourDouble), end != t.c_str()) << t;
        if (end != t.c_str() && !std::isnan(d)) {
            EXPECT_EQ(ourDouble, d) << t;
        }
        const float f = std::strtof(t.c_str(), &end);
        float ourFloat = -7;
        EXPECT_EQ(StrtofPrefix(t, ourFloat), end != t.c_str()) << t;
        if (end != t.c_str() && !std::isnan(f)) {
            EXPECT_EQ(ourFloat, f) << t;
        }
        const long n = std::strtol(t.c_str(), &end, 10);
        long ourLong = -7;
        EXPECT_EQ(StrtolPrefix(t, ourLong), end != t.c_str()) << t;
        if (end != t.c_str()) {
            EXPECT_EQ(ourLong, n) << t;
        }
    }
    // When nothing is read, the output variable is left as it was.
    double untouched = -7;
    EXPECT_FALSE(StrtodPrefix("x", untouched));
    EXPECT_EQ(untouched, -7);
}
