/*
 * Parses one atom from its fixed-column line, keeps that line, and renders it back as an 80-column
 * record or as a listing description. The line constructor reads every field it needs once. The
 * averaging constructor builds a mean atom from matched atoms of several models. BColumn maps the
 * order parameter through a logistic curve set by the file-level critical_OP and minimal_OP, so
 * its result depends on whatever values the core search last left in them.
 */
#include "Kernwell/atom.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/columns.h"
#include "core/pdb_columns.h"
#include "model/pdb_records.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"

namespace quillon {

float critical_OP = 0.0f, minimal_OP = 0.0f;

namespace {

// Both references are zeroed only at start-up scope. After that, each core search resets
// critical_OP, but resets minimal_OP only when SplitCounts finds a minimal count.
const ResetHook forgetOrderScale(ResetScope::StartUpOnly, [] { critical_OP = minimal_OP = 0.0f; });

// Column c (1-based) of a line, a blank past its end.
char columnOf(const std::string& line, size_t c) { return c <= line.size() ? line[c - 1] : ' '; }

// Columns first..last, padded with blanks where the line ends before them.
std::string paddedColumns(const std::string& line, int first, int last) {
    std::string field(Columns(line, first, last));
    // resize both pads a short field with blanks and fixes the width at last - first + 1, so
    // columns 12-20 always give nine characters.
    field.resize(static_cast<size_t>(last - first + 1), ' ');
    return field;
}

// The '\0' test is needed because strchr finds the string's own terminator, so a NUL byte would
// otherwise pass as an element.
bool elementInColumn78(char c) { return c != '\0' && std::strchr("CFNOPScfnops", c) != nullptr; }

// A number of the line past its columns' decimals, in hybrid-36.
bool wideNumber(std::string_view field, int& value) {
    long long wide = 0;
    if (!Hybrid36Value(field, wide)) return false;
    value = static_cast<int>(wide);
    return true;
}

// Non-negative integer value of a field as the line gives it: leading
// blanks, then digits up to the first other character, or its hybrid-36.
int digitsValue(std::string_view field) {
    // Hybrid-36 is tried first. Otherwise, for example, "  42" skips two blanks and accumulates 4,
    // then 42. A sign or other first character stops the loop, so such a field gives 0, as does an
    // all-blank field.
    if (int wide = 0; wideNumber(field, wide)) return wide;
    size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    int value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
    return value;
}

}  // namespace

atom::atom(const std::string& text) : line(text) {
    const char c78 = columnOf(line, 78);
    // Column 78 wins only when it holds one of those letters; otherwise the element is taken from
    // column 14, the second column of the name field.
    element = elementInColumn78(c78) ? c78 : columnOf(line, 14);
    resSeq = digitsValue(Columns(line, 23, 26));
    int number = 0;
    if (!wideNumber(Columns(line, 80, 84), number)) number = LeadingInt(Columns(line, 80, 84));
    const char code = columnOf(line, 85);
    // A non-graphic code such as a tab or NUL becomes a blank, so it keys the same as a blank or
    // absent column.
    static_cast<ResidueKey&>(*this) = MakeResidueKey(number, columnOf(line, 22),
                                                     std::isgraph(static_cast<unsigned char>(code)) ? code : ' ');
    name = Trimmed(Columns(line, 13, 17));
    selFlag = columnOf(line, 86);
    // k = 0, 1 and 2 read columns 31-38, 39-46 and 47-54.
    for (int k = 0; k < 3; ++k) xyz[k] = static_cast<float>(LeadingDouble(Columns(line, 31 + 8 * k, 38 + 8 * k)));
}

// The reference's selection flag is not copied, so the mean atom is never selected. An empty
// counterpart list leaves xyz at its initial origin.
atom::atom(const atom& reference, const std::vector<const atom*>& counterparts)
    : ResidueKey(reference.residueKey()),
      element(reference.element),
      name(reference.name),
      selFlag(' '),
      resSeq(reference.resSeq),
      orderParameter(reference.orderParameter),
      domain(reference.domain),
      bFactor(reference.bFactor),
      occupancy(static_cast<float>(reference.domain)),
      line(reference.line) {
    // Sums in double, so many models add up before the single rounding to float.
    double sum[3] = {0, 0, 0};
    for (const atom* a : counterparts)
        for (int k = 0; k < 3; ++k) sum[k] += a->xyz[k];
    if (counterparts.empty()) return;
    for (int k = 0; k < 3; ++k) xyz[k] = static_cast<float>(sum[k] / static_cast<double>(counterparts.size()));
}

std::string atom::GetAtomDescription() const {
    return std::string(1, chainLetter()) + ' ' + element + ' ' + name + ' ' + numberText();
}

// Worked values: an order parameter equal to critical_OP gives d = 0 and 35. One equal to
// minimal_OP gives d = -ln 6, e^d = 1/6 and 70 / (7/6) = 60. Larger counts fall toward 0, lower
// ones are capped at 60, and 61 marks an atom never analysed. A bFactor of 0 or the unset -1 falls
// through to this scale. With equal references and a different count, d is plus or minus infinity,
// giving 0 or 60.
float atom::BColumn() const {
    if (bFactor > 0) return bFactor;
    if (orderParameter == 0) return 61.0f;
    const double scale = static_cast<float>(critical_OP - minimal_OP) / std::log(6.0);
    const double d = static_cast<float>(static_cast<float>(orderParameter) - critical_OP) / scale;
    // Both references equal and the atom at them: the middle of the scale.
    if (std::isnan(d)) return 35.0f;
    const float value = static_cast<float>(70.0 / (std::exp(d) + 1.0));
    return value > 60.0f ? 60.0f : value;
}

bool atom::WriteAtomRecord(std::string& out) const {
    out = line;
    out.resize(80, ' ');
    // Each Put writes in place into the 80-character buffer. && stops at the first value without a
    // form, leaving later columns as the line had them. Offsets 54 and 60 are columns 55-60 and
    // 61-66, six wide with two decimals.
    char* text = &out[0];
    return PutResidueColumns(text, residueKey()) && PutCoordinates(text, xyz) &&
           PutFixedColumns(text + 54, 6, 2, static_cast<float>(domain)) && PutFixedColumns(text + 60, 6, 2, BColumn());
}

void atom::WriteAtomDesc(std::string& out) const {
    // The residue number in four columns, as its record holds it (the line
    // was made of a record whose number fits them).
    char number[4] = {' ', ' ', ' ', ' '};
    PutResidueNumber(number, resNum);
    // The 27 characters put the chain at column 7, the residue index at 9-12, the residue number
    // at 14-17 and the insertion code at 18, the positions ResidueText reads.
    out = paddedColumns(line, 7, 11) + ' ' + columnOf(line, 22) + ' ' + paddedColumns(line, 23, 26) + ' ' +
          std::string(number, 4) + columnOf(line, 85) + paddedColumns(line, 12, 20);
}

void atom::Shift(const Vec3& by) {
    xyz[0] = static_cast<float>(xyz[0] - by.x);
    xyz[1] = static_cast<float>(xyz[1] - by.y);
    xyz[2] = static_cast<float>(xyz[2] - by.z);
}

bool atom::isBBAtom() const {
    static const char* const kBackbone[] = {"N",   "CA",  "C",   "P",   "OP1", "OP2", "O2'", "O3'",
                                            "O4'", "O5'", "C1'", "C2'", "C3'", "C4'", "C5'"};
    // Exact, case-sensitive match on the trimmed name, so a spelling outside the list is not
    // backbone.
    for (const char* b : kBackbone)
        if (name == b) return true;
    return false;
}

void atom::setBFactor(float value) {
    // From the unset -1 any value is taken. After that only a smaller one is: 2.5, then 3.0
    // ignored, then 1.0 kept.
    if (bFactor < 0 || bFactor > value) bFactor = value;
}

int atom::IndexInModel() const {
    int wide = 0;
    // Same two-step reading as the residue number: hybrid-36 first, then LeadingInt.
    return wideNumber(Columns(line, 7, 11), wide) ? wide : LeadingInt(Columns(line, 7, 11));
}

bool operator==(const atom& a, const atom& b) {
    return a.residueKey() == b.residueKey() && a.element == b.element && a.name == b.name;
}

}  // namespace quillon
