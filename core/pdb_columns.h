// The numbers of the fixed columns of PDB records, each written by one rule
// and read back by the same: an atom serial or a residue number too wide
// for its columns in decimal takes the hybrid-36 form that PDB readers
// (gemmi's among them) take, and a coordinate is written rounded from the
// value its file gave. What has no form in its columns is refused, never
// written wider than its columns, which would move every column after it.
#pragma once
#include <cmath>
#include <string_view>

namespace quillon {

// Columns of the numbers of an ATOM, HETATM or TER record.
constexpr int kSerialColumns = 5;         // 7-11
constexpr int kResidueNumberColumns = 4;  // 23-26

// A whole number in `width` columns at `to`: in decimal, right-aligned,
// when it fits (-999 to 9999 in four columns, -9999 to 99999 in five);
// past that in upper-case hybrid-36, a letter and width-1 digits or
// upper-case letters counted on from A000 (10000 in four columns) and A0000
// (100000 in five), up to ZZZZ (1223055) and ZZZZZ (43770015). False,
// nothing written, for a number below or beyond both.
bool PutHybrid36(char* to, int width, long long value);

// The number a field of hybrid-36 holds, the width its length: one that
// begins with a letter and holds no blank, its letters of one case
// (lower-case ones count on after the upper-case range: a000 is 1223056).
// False, value untouched, for any other text (a decimal number included).
bool Hybrid36Value(std::string_view field, long long& value);

// A value to the nearest thousandth, as printf's "%.3f" rounds it: the
// exact binary value of the double, halves to even.
long long RoundedThousandths(double value);

// The float an atom holds of a coordinate its file gives as `value` (the
// double nearest the file's text): the nearest float, or, where that float
// rounds to another thousandth than the value does (1.5405 and 10.91050,
// whose doubles round to 1.540 and 10.911, have floats that round to 1.541
// and 10.910), the next float towards the value, which rounds as it does,
// so that a coordinate is written as its file gave it. Either is within a
// step of a float of the value. Read for every coordinate: most lie clear
// of a half-thousandth by more than their float's step, and are told so
// at once.
float CoordinateHeldNearHalf(double value);
inline float CoordinateHeld(double value) {
    const float nearest = static_cast<float>(value);
    const double scaled = std::fabs(value) * 1000.0;
    if (scaled < 1e12) {
        const double fromHalf = std::fabs(scaled - static_cast<double>(static_cast<long long>(scaled)) - 0.5);
        if (std::fabs(value - static_cast<double>(nearest)) * 1000.0 < fromHalf - 1e-6) return nearest;
    }
    return CoordinateHeldNearHalf(value);
}

// Whether a coordinate, rounded to three decimals, fits the eight columns
// of a PDB coordinate (-999.999 to 9999.999); one clear of the edges plainly
// does.
bool CoordinateAtEdgeFitsPdb(double value);
inline bool CoordinateFitsPdb(double value) {
    return (value > -999.9 && value < 9999.9) || CoordinateAtEdgeFitsPdb(value);
}

// A value in `width` columns at `to`, right-aligned, with `decimals`
// decimals as printf's "%W.Df" writes it (halves to even), or with fewer
// where that is wider than the columns (10000.5 in eight columns is
// 10000.50): the value is the float's, exact in a double. False, nothing
// written, when even no decimal fits, or for an infinity or NaN.
bool PutFixedColumns(char* to, int width, int decimals, float value);

}  // namespace quillon
