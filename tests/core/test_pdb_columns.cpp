#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/pdb_columns.h"
#include "support/decimal_texts.h"

using namespace quillon;

namespace {

std::string hybrid36(int width, long long value) {
    char text[9] = {0};
    return PutHybrid36(text, width, value) ? std::string(text, static_cast<size_t>(width)) : "refused";
}

}  // namespace

// Decimal while the number fits, then upper-case hybrid-36 as gemmi writes
// and reads it; nothing beyond either. Every form reads back as its number.
TEST(PdbColumns, Hybrid36NumbersAtTheEdgesOfTheirColumns) {
    const struct {
        int width;
        long long value;
        const char* text;
    } cases[] = {
        {4, -999, "-999"},      {4, -1000, "refused"},  {4, 9999, "9999"},        {4, 10000, "A000"},
        {4, 10001, "A001"},     {4, 123456, "CFJK"},    {4, 1223055, "ZZZZ"},     {4, 1223056, "refused"},
        {5, 99999, "99999"},    {5, 100000, "A0000"},   {5, 100010, "A000A"},     {5, -9999, "-9999"},
        {5, -10000, "refused"}, {5, 43770015, "ZZZZZ"}, {5, 43770016, "refused"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hybrid36(c.width, c.value), c.text) << c.value;
        long long back = 0;
        if (c.text[0] >= 'A' && c.text[0] <= 'Z') {
            ASSERT_TRUE(Hybrid36Value(c.text, back)) << c.text;
            EXPECT_EQ(back, c.value) << c.text;
        }
    }
    // The lower-case range counts on after the upper-case one.
    long long value = 0;
    EXPECT_TRUE(Hybrid36Value("a000", value));
    EXPECT_EQ(value, 1223056);
    EXPECT_TRUE(Hybrid36Value("zzzz", value));
    EXPECT_EQ(value, 2436111);
    for (const char* none : {" 123", "-999", "1A00", "Ab00", "A 00", "A-00", ""})
        EXPECT_FALSE(Hybrid36Value(none, value)) << none;
}

// Every number a width takes reads back as itself.
TEST(PdbColumns, Hybrid36RoundTripsEveryFourColumnNumber) {
    for (long long n = -999; n <= 1223055; ++n) {
        char text[4];
        ASSERT_TRUE(PutHybrid36(text, 4, n)) << n;
        if (n < 10000) continue;
        long long back = 0;
        ASSERT_TRUE(Hybrid36Value(std::string_view(text, 4), back)) << n;
        ASSERT_EQ(back, n);
    }
}

// The columns are written without printf: they must be printf's own where
// "%8.3f" fits (ties, x.xxx5 exactly, and negative zero included), with
// fewer decimals where it does not, and refused where nothing fits; the
// same in six columns with two decimals.
TEST(PdbColumns, FixedColumnsAreThoseOfPrintf) {
    std::vector<float> values = {0.0f,      -0.0f,      -0.0004f,  0.0005f,   1.0625f,  -1.0625f, 2.0005f,
                                 9999.999f, -999.9995f, -999.999f, 99999.99f, 1e9f,     -1e9f,    std::nanf(""),
                                 12.3456f,  999.995f,   -99.995f,  1e30f,     HUGE_VALF};
    uint32_t state = 12345;
    for (int k = 0; k < 200000; ++k) {
        state = state * 1664525u + 1013904223u;
        const float scale = k % 3 == 0 ? 1.0f : k % 3 == 1 ? 100.0f : 20000.0f;
        values.push_back((static_cast<float>(state) / 4294967296.0f - 0.5f) * scale);
        if (k % 2 == 0) values.push_back(std::round(values.back() * 16.0f) / 16.0f);  // exact ties
    }
    for (const int width : {8, 6}) {
        const int decimals = width == 8 ? 3 : 2;
        for (float v : values) {
            char got[9] = {0}, buf[64];
            const bool fits = PutFixedColumns(got, width, decimals, v);
            std::string want = "refused";
            for (int d = decimals; d >= 0 && std::isfinite(v); --d) {
                std::snprintf(buf, sizeof buf, "%*.*f", width, d, static_cast<double>(v));
                if (std::string(buf).size() == static_cast<size_t>(width)) {
                    want = buf;
                    break;
                }
            }
            ASSERT_EQ(fits ? std::string(got, static_cast<size_t>(width)) : "refused", want) << v << " in " << width;
        }
    }
}

// A coordinate is written as the value its file gives rounds: the float held
// rounds, to three decimals, as the double of the text does (printf's "%.3f"
// of the double, exact), never more than a float's step from it, on texts
// of one to six decimals and ties of every kind; and it fits the columns of
// a PDB file when that rounding does.
TEST(PdbColumns, CoordinatesHeldRoundAsTheirText) {
    std::vector<std::string> texts = {"1.5405", "10.91050", "9999.9994", "9999.9995", "-999.9994", "-999.9996",
                                      "0.0005", "-0.0005",  "1.0625",    "8191.9995", "8192.0005", "4095.99951"};
    for (const std::string& text :
         quillon_test::PrintedDecimalTexts(300000, 987654321u, {10.0, 1000.0, 9999.0, 9999.0}))
        texts.push_back(text);
    int nearestDiffers = 0;
    for (const std::string& text : texts) {
        const double v = std::strtod(text.c_str(), nullptr);
        char want[64];
        std::snprintf(want, sizeof want, "%.3f", v);
        const long long thousandths = RoundedThousandths(v);
        ASSERT_EQ(thousandths, std::llround(std::strtod(want, nullptr) * 1000.0)) << text;
        const float held = CoordinateHeld(v);
        ASSERT_EQ(std::llrint(static_cast<double>(held) * 1000.0), thousandths) << text;
        const float nearest = static_cast<float>(v);
        ASSERT_LE(std::fabs(static_cast<double>(held) - v),
                  std::fabs(static_cast<double>(std::nextafter(nearest, HUGE_VALF) - nearest)) * 1.0001)
            << text;
        if (held != nearest) ++nearestDiffers;
        EXPECT_EQ(CoordinateFitsPdb(v), thousandths >= -999999 && thousandths <= 9999999) << text;
    }
    EXPECT_GT(nearestDiffers, 0);  // the case arises among such texts
    EXPECT_TRUE(CoordinateFitsPdb(9999.9994));
    EXPECT_FALSE(CoordinateFitsPdb(9999.9996));
    EXPECT_FALSE(CoordinateFitsPdb(NAN));
}
