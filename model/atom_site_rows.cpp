/*
 * Stores the rows of a CIF atom_site loop compactly. A builder reads each row and keeps only the
 * values it cannot rebuild. A matching model number, a consecutive serial, or a coordinate whose
 * printed text the atom reproduces is left as an empty slot. For each model, beginModel, then
 * addRow once per atom, then endModel must run in that order. endModel lets the model share the
 * previous model's table when every stored value matches. AtomSiteRows rebuilds a row as a CIF
 * block, one item or a text line, filling empty slots from the model number, the first serial and
 * the atom's coordinates.
 */
#include "model/atom_site_rows.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/records.h"
#include "model/state_fingerprint.h"

namespace quillon {

// What a column of the rows holds: a value kept as read, or one its model
// or atom holds as well.
enum class SiteValue : uint8_t { Kept, ModelNumber, Serial, X, Y, Z };

// The kept values of the rows of one model or more.
struct AtomSiteTable {
    TagBlock names;  // the loop's tags, shared by every row made
    std::vector<SiteValue> roles;
    int decimals[3] = {3, 3, 3};  // of the coordinates, as the file writes them
    // The values of rows 1..n packed as a tag block's, "" for one made again;
    // row i lies in packed[ends[i - 1], ends[i]).
    std::string packed;
    // The leading 0 makes size() count one past the last row: rows run 1..size()-1, and row 0 is
    // never held.
    std::vector<uint32_t> ends{0};

    // Names are not compared, since tables from one builder carry the same tags.
    bool sameRows(const AtomSiteTable& other) const {
        return roles == other.roles && std::equal(decimals, decimals + 3, other.decimals) && ends == other.ends &&
               packed == other.packed;
    }
};

namespace {

// Only the item after the first dot counts, in any case. For example, "_atom_site.Cartn_x" gives
// X.
SiteValue RoleOf(const std::string& tag) {
    const size_t dot = tag.find('.');
    const char* item = dot == std::string::npos ? tag.c_str() : tag.c_str() + dot + 1;
    if (!strcasecmp(item, "pdbx_PDB_model_num") || !strcasecmp(item, "Model_ID") || !strcasecmp(item, "ndb_model"))
        return SiteValue::ModelNumber;
    if (!strcasecmp(item, "id")) return SiteValue::Serial;
    if (!strcasecmp(item, "Cartn_x")) return SiteValue::X;
    if (!strcasecmp(item, "Cartn_y")) return SiteValue::Y;
    if (!strcasecmp(item, "Cartn_z")) return SiteValue::Z;
    return SiteValue::Kept;
}

// Maps X, Y, Z to 0, 1, 2 by enum order; it is meaningful only for coordinate roles.
int AxisOf(SiteValue role) { return static_cast<int>(role) - static_cast<int>(SiteValue::X); }

constexpr int kMostDecimals = 6;

// A number as printf writes it with `%.*f`: an optional '-', digits without
// a leading zero (but for a lone 0), then with decimals a '.' and the
// decimals. Its digits as one whole number, its sign and its decimals.
struct PrintedNumber {
    long long digits = 0;
    bool negative = false;
    int decimals = 0;
};

bool AsPrinted(std::string_view text, PrintedNumber& n) {
    size_t at = 0;
    n = PrintedNumber();
    if (at < text.size() && text[at] == '-') {
        n.negative = true;
        ++at;
    }
    const size_t whole = at;
    // At most 12 whole and 6 decimal digits are read, so `digits` cannot overflow. Longer text
    // fails the end check.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - whole < 12)
        n.digits = n.digits * 10 + (text[at++] - '0');
    // A leading zero is refused unless it stands alone: "0.5" passes, "007" fails.
    if (at == whole || (text[whole] == '0' && at - whole > 1)) return false;
    if (at < text.size() && text[at] == '.') {
        const size_t first = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - first < kMostDecimals)
            n.digits = n.digits * 10 + (text[at++] - '0');
        n.decimals = static_cast<int>(at - first);
        if (n.decimals == 0) return false;
    }
    // The whole text must be used, so "+1", "1e3", " 1" and "5." fail. "12.345" gives digits 12345
    // with 3 decimals.
    return at == text.size();
}

// Whether `%.*f` with `decimals` writes `value` as `number`: the value lies
// nearer to the number's digits than to any other (a margin kept for the
// rounding of the product).
bool PrintsAs(float value, const PrintedNumber& number, int decimals) {
    static const double kScale[kMostDecimals + 1] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    // The sign comes from signbit, so -0.0001 at 3 decimals matches "-0.000" (scaled 0.1 lies 0.1
    // from 0).
    if (number.decimals != decimals || number.negative != std::signbit(value)) return false;
    const double scaled = std::fabs(static_cast<double>(value)) * kScale[decimals];
    // A value near a tie is not rebuilt. For 1.2345f against "1.235", scaled is about 1234.50005,
    // its distance from 1235 exceeds 0.4999, so the text is kept.
    return std::fabs(scaled - static_cast<double>(number.digits)) < 0.4999;
}

}  // namespace

// ------------------------------------------------------------------- rows ---

size_t AtomSiteRows::size() const { return table_ ? table_->ends.size() : 0; }

void HashState(StateHash& h, const AtomSiteTable& t) { HashFields(h, t.names, t.roles, t.decimals, t.packed, t.ends); }

void HashState(StateHash& h, const AtomSiteRows& rows) {
    HashFields(h, rows.table_, rows.modelNumber_, rows.firstSerial_, rows.otherDecimals_);
}

std::string AtomSiteRows::valueOf(size_t i, size_t column, std::string_view kept, const PDBRecord& atom) const {
    // Kept text is stored as read and never empty, so an empty `kept` always means a rebuilt
    // value.
    if (!kept.empty()) return std::string(kept);
    switch (table_->roles[column]) {
        case SiteValue::ModelNumber: return modelNumber_;
        // Serials count up from the first row's. For example, first serial 101 gives 103 for row
        // 3.
        case SiteValue::Serial: return std::to_string(firstSerial_ + static_cast<long>(i) - 1);
        case SiteValue::X:
        case SiteValue::Y:
        case SiteValue::Z: {
            const int axis = AxisOf(table_->roles[column]);
            char text[48];
            // The coordinate is printed from the atom's current xyzRead with the row's own
            // decimals. When unchanged, it matches the read text, as the builder checked with
            // PrintsAs.
            std::snprintf(text, sizeof text, "%.*f", decimalsOf(i, axis), static_cast<double>(atom.xyzRead[axis]));
            return text;
        }
        case SiteValue::Kept: break;
    }
    return ".";
}

int AtomSiteRows::decimalsOf(size_t i, int axis) const {
    const uint32_t key = static_cast<uint32_t>(3 * i + static_cast<size_t>(axis));
    const auto other = std::lower_bound(otherDecimals_.begin(), otherDecimals_.end(), key * 8);
    // Entries are (3 * row + axis) * 8 + decimals, ascending. For row 5, axis 1 and 2 decimals the
    // entry is 130: key 16, lower_bound of 128 finds 130, and 130 % 8 gives 2.
    return other != otherDecimals_.end() && *other / 8 == key ? static_cast<int>(*other % 8) : table_->decimals[axis];
}

CifDesc AtomSiteRows::row(size_t i, const PDBRecord& atom) const {
    CifDesc block;
    InitCIF(block);
    // Row 0 and rows past the end give a block with no tags.
    if (i == 0 || i >= size()) return block;
    const AtomSiteTable& t = *table_;
    block.shareTags(t.names);
    size_t at = t.ends[i - 1];
    for (size_t c = 0; c < t.roles.size(); ++c) {
        const std::string value = valueOf(i, c, NextPackedValue(t.packed, at), atom);
        block.appendValue(value.data(), value.size());
    }
    block.ntags = static_cast<int>(t.roles.size());
    return block;
}

std::string AtomSiteRows::value(size_t i, std::string_view item, const PDBRecord& atom) const {
    if (i == 0 || i >= size()) return {};
    const AtomSiteTable& t = *table_;
    size_t at = t.ends[i - 1];
    for (size_t c = 0; c < t.roles.size(); ++c) {
        // The packed value is taken before the name test, so `at` advances past every column,
        // matched or not.
        const std::string_view kept = NextPackedValue(t.packed, at);
        const std::string& tag = t.names.tag(static_cast<int>(c));
        const size_t dot = tag.find('.');
        const std::string_view name = dot == std::string::npos ? std::string_view(tag)
                                                               : std::string_view(tag).substr(dot + 1);
        if (name.size() != item.size() || strncasecmp(name.data(), item.data(), item.size()) != 0) continue;
        const std::string v = valueOf(i, c, kept, atom);
        // "." and "?" come back as an empty string.
        return v == "." || v == "?" ? std::string() : v;
    }
    return {};
}

std::string AtomSiteRows::line(size_t i, const PDBRecord& atom) const {
    std::string text;
    if (i == 0 || i >= size()) return text;
    const AtomSiteTable& t = *table_;
    size_t at = t.ends[i - 1];
    for (size_t c = 0; c < t.roles.size() && text.size() < kLineColumns; ++c)
        (text += ' ') += valueOf(i, c, NextPackedValue(t.packed, at), atom);
    return text.substr(0, kLineColumns);
}

// ---------------------------------------------------------------- builder ---

AtomSiteRowsBuilder::AtomSiteRowsBuilder(const std::vector<std::string>& tags)
    : table_(std::make_shared<AtomSiteTable>()) {
    table_->names.assignTags(tags);
    for (const std::string& tag : tags) table_->roles.push_back(RoleOf(tag));
}

void AtomSiteRowsBuilder::beginModel(std::string_view modelNumber) {
    // Clears otherDecimals_ and the serial of the model before.
    rows_ = AtomSiteRows();
    rows_.modelNumber_ = std::string(modelNumber);
}

// Whether the value is made again from the model or the atom; a
// coordinate's decimals go into `decimals`.
bool AtomSiteRowsBuilder::madeAgain(size_t column, std::string_view value, const PDBRecord& atom,
                                    uint8_t (&decimals)[3]) {
    const SiteValue role = table_->roles[column];
    if (role == SiteValue::Kept || value.empty()) return false;
    // A model number is rebuilt only when its text equals the model's number exactly.
    if (role == SiteValue::ModelNumber) return value == rows_.modelNumber_;
    PrintedNumber number;
    if (!AsPrinted(value, number)) return false;
    if (role == SiteValue::Serial) {
        const long serial = number.negative ? -number.digits : number.digits;
        const size_t row = table_->ends.size();
        // `row` is the 1-based index of the row being added, so the first row of a model sets the
        // serial the later rows must follow.
        if (row == 1) rows_.firstSerial_ = serial;
        return number.decimals == 0 && serial == rows_.firstSerial_ + static_cast<long>(row) - 1;
    }
    const int axis = AxisOf(role);
    if (!PrintsAs(atom.xyzRead[axis], number, number.decimals)) return false;
    decimals[axis] = static_cast<uint8_t>(number.decimals);
    return true;
}

void AtomSiteRowsBuilder::addRow(const std::vector<std::string_view>& values, const PDBRecord& atom) {
    AtomSiteTable& t = *table_;
    // The decimals of the read's first coordinates are those made again.
    for (size_t c = 0; !decimalsKnown_ && c < t.roles.size() && c < values.size(); ++c) {
        PrintedNumber number;
        // Coordinate roles are the last members of SiteValue, so >= X picks X, Y and Z.
        if (t.roles[c] >= SiteValue::X && AsPrinted(values[c], number) && number.decimals > 0)
            t.decimals[AxisOf(t.roles[c])] = number.decimals;
    }
    decimalsKnown_ = true;
    uint8_t decimals[3];
    for (int axis = 0; axis < 3; ++axis) decimals[axis] = static_cast<uint8_t>(t.decimals[axis]);
    kept_.resize(t.roles.size());
    for (size_t c = 0; c < t.roles.size(); ++c) {
        const std::string_view value = c < values.size() ? values[c] : std::string_view();
        if (madeAgain(c, value, atom, decimals)) kept_[c] = std::string_view();
        else
            kept_[c] = value.empty() ? std::string_view(".") : value;
    }
    AppendPacked(t.packed, kept_);
    const size_t row = t.ends.size();
    t.ends.push_back(static_cast<uint32_t>(t.packed.size()));
    // Rows are added in order, so otherDecimals_ stays sorted for decimalsOf's binary search. Only
    // a rebuilt coordinate with other decimals than the table default adds an entry.
    for (int axis = 0; axis < 3; ++axis)
        if (decimals[axis] != t.decimals[axis])
            rows_.otherDecimals_.push_back(static_cast<uint32_t>(3 * row + static_cast<size_t>(axis)) * 8 +
                                           decimals[axis]);
}

AtomSiteRows AtomSiteRowsBuilder::endModel(const AtomSiteRows& previous) {
    AtomSiteRows rows = rows_;
    // A model whose stored values all match the previous model's reuses its table, and the
    // builder's table is emptied to be filled again.
    if (previous.table_ && previous.table_->sameRows(*table_)) {
        rows.table_ = previous.table_;
        table_->packed.clear();  // filled again by the next model
        // resize(1) keeps the leading 0 of ends.
        table_->ends.resize(1);
        return rows;
    }
    auto next = std::make_shared<AtomSiteTable>();
    next->names = table_->names;
    next->roles = table_->roles;
    std::copy(table_->decimals, table_->decimals + 3, next->decimals);
    next->packed.reserve(table_->packed.size());
    next->ends.reserve(table_->ends.size());
    // The finished table is trimmed before it is handed over. The next table reserves the same
    // sizes, assuming the next model is of similar size.
    table_->packed.shrink_to_fit();
    table_->ends.shrink_to_fit();
    rows.table_ = std::move(table_);
    table_ = std::move(next);
    return rows;
}

}  // namespace quillon
