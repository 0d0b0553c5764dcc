/*
 * Writes and reads the numbers of fixed PDB columns. Hybrid36Value reads back the hybrid-36 that
 * PutHybrid36 writes past the decimal range. RoundedThousandths is the one rounding rule for
 * coordinates: CoordinateHeldNearHalf uses it to pick a float that prints as the double would, and
 * CoordinateAtEdgeFitsPdb uses it to test the column range. PutFixedColumns drops decimals rather
 * than overflow its width.
 */
#include "core/pdb_columns.h"

#include <cmath>
#include <cstring>

#include "core/text.h"

namespace quillon {

namespace {

long long powerOf(long long base, int exponent) {
    long long p = 1;
    for (int k = 0; k < exponent; ++k) p *= base;
    return p;
}

// Gives the value of a digit or a letter of the given case; a letter of the other case, or any
// other character, gives -1, and that makes the whole field refused.
int digit36(char c, bool upper) {
    if (c >= '0' && c <= '9') return c - '0';
    if (upper && c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (!upper && c >= 'a' && c <= 'z') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool PutHybrid36(char* to, int width, long long value) {
    if (width < 2 || width > 8) return false;
    if (PutRightAligned(to, width, value)) return true;
    const long long decimalEnd = powerOf(10, width), place = powerOf(36, width - 1);
    if (value < decimalEnd || value >= decimalEnd + 26 * place) return false;
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The shift by 10*place makes the first value past decimal start at A: in width 4, 10000 gives
    // n = 466560 = 10*36^3, written A000, and 1223055 gives 36^4 - 1, written ZZZZ.
    long long n = value - decimalEnd + 10 * place;
    for (int k = width - 1; k >= 0; --k) {
        to[k] = kDigits[n % 36];
        n /= 36;
    }
    return true;
}

bool Hybrid36Value(std::string_view field, long long& value) {
    const int width = static_cast<int>(field.size());
    if (width < 2 || width > 8) return false;
    const bool upper = field[0] >= 'A' && field[0] <= 'Z';
    if (!upper && !(field[0] >= 'a' && field[0] <= 'z')) return false;
    long long n = 0;
    for (char c : field) {
        const int d = digit36(c, upper);
        if (d < 0) return false;
        n = n * 36 + d;
    }
    const long long place = powerOf(36, width - 1);
    // Upper-case fields start at 10^width with A (digit 10) leading, hence less 10*place;
    // lower-case ones follow the 26*place upper values, hence plus 16*place: a000 in width 4 is
    // 10000 + 26*46656 = 1223056.
    value = powerOf(10, width) + (upper ? n - 10 * place : n + 16 * place);
    return true;
}

long long RoundedThousandths(double value) {
    const double scaled = value * 1000.0;
    const double below = std::floor(scaled);
    // The product is within a step of the double's exact one; only a value
    // that lies about halfway between two thousandths needs the exact one,
    // whose sign against the half fma gives (one rounding keeps the sign).
    if (!(std::fabs(scaled) < 1e15) || std::fabs(scaled - below - 0.5) > 1e-6) return std::llround(scaled);
    const double beyondHalf = std::fma(value, 1000.0, -(below + 0.5));
    const long long low = static_cast<long long>(below);
    if (beyondHalf > 0) return low + 1;
    if (beyondHalf < 0) return low;
    // An exact tie goes to the even thousandth; for negatives -3 % 2 is -1, so a low of -3 rounds
    // to -2.
    return low % 2 == 0 ? low : low + 1;
}

float CoordinateHeldNearHalf(double value) {
    const float nearest = static_cast<float>(value);
    if (!(std::fabs(value) < 1e9)) return nearest;
    const long long wanted = RoundedThousandths(value);
    // A float times 1000 is exact in a double, so in the default rounding mode this gives the
    // float's own %.3f thousandths.
    auto thousandthsOf = [](float f) { return std::llrint(static_cast<double>(f) * 1000.0); };
    if (thousandthsOf(nearest) == wanted) return nearest;
    const float next = std::nextafter(nearest, value > static_cast<double>(nearest) ? HUGE_VALF : -HUGE_VALF);
    return thousandthsOf(next) == wanted ? next : nearest;
}

bool CoordinateAtEdgeFitsPdb(double value) {
    if (!(std::fabs(value) < 1e9)) return false;
    const long long thousandths = RoundedThousandths(value);
    return thousandths >= -999999 && thousandths <= 9999999;
}

bool PutFixedColumns(char* to, int width, int decimals, float value) {
    static const double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (width < 1 || width > 16 || decimals < 0 || decimals > 8 || !std::isfinite(value)) return false;
    const double magnitude = std::fabs(static_cast<double>(value));
    for (int d = decimals; d >= 0; --d) {
        // A float times 10^d (d <= 8) is exact in a double: rounding it to
        // the nearest whole number, halves to even, is printf's rounding.
        if (!(magnitude * kScale[d] < 1e17)) continue;
        unsigned long long units = static_cast<unsigned long long>(std::nearbyint(magnitude * kScale[d]));
        char digits[32];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + units % 10);
            units /= 10;
            if (n == d) digits[n++] = '.';
        } while (units > 0 || n <= d + (d > 0 ? 1 : 0));
        if (std::signbit(value)) digits[n++] = '-';  // printf keeps the sign of a negative that rounds to 0
        if (n > width) continue;
        std::memset(to, ' ', static_cast<size_t>(width - n));
        for (int k = 0; k < n; ++k) to[width - 1 - k] = digits[k];
        return true;
    }
    return false;
}

}  // namespace quillon
