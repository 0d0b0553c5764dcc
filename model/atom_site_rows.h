// The rows of the atom-site loop a model was read from (mmCIF _atom_site,
// NMR-STAR _Atom_site), row i for atom i, each given as a tag block. A row
// holds again what its model and atom hold: the model number, the atom's
// serial and its coordinates as read; those values are made from the model
// and the atom when a row is asked for, where they give the same text, and
// the other values are kept. A coordinate is made with the decimals its text
// has: most files write every coordinate with the same decimals, some drop
// a number's last zeros (1.5 for 1.500), and a model keeps the decimals of
// its rows only where they differ from the table's. The models of an
// ensemble mostly differ in nothing else, so they share one table of the
// kept values: an ensemble of thousands of models holds its rows once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct CifDesc;
struct PDBRecord;
class StateHash;
struct AtomSiteTable;

class AtomSiteRows {
public:
    // Rows 1..n are held (row 0 holds nothing): n + 1; 0 when none is.
    size_t size() const;
    bool empty() const { return size() == 0; }
    // Row i with its tags; `atom` is atom i of the model. An empty block
    // for a row not held.
    CifDesc row(size_t i, const PDBRecord& atom) const;
    // The value row i holds in the column of `item` (the tag after its
    // category, case ignored); empty for a null, a column or a row not held.
    std::string value(size_t i, std::string_view item, const PDBRecord& atom) const;
    // The row's values as one line, each after a blank, at most the first
    // kLineColumns characters: the model's second atom text line.
    std::string line(size_t i, const PDBRecord& atom) const;
    static constexpr size_t kLineColumns = 99;

private:
    friend class AtomSiteRowsBuilder;
    friend void HashState(StateHash& h, const AtomSiteRows& rows);
    std::string valueOf(size_t i, size_t column, std::string_view kept, const PDBRecord& atom) const;

    std::shared_ptr<const AtomSiteTable> table_;
    std::string modelNumber_;  // the model's number as its rows give it
    long firstSerial_ = 0;     // the serial of row 1; row i's is firstSerial_ + i - 1
    // The coordinates made again with other decimals than the table's, in
    // the order of their rows: (3 i + axis) * 8 + decimals each.
    std::vector<uint32_t> otherDecimals_;
    int decimalsOf(size_t i, int axis) const;
};

// Fills the rows of each model of one loop in turn.
class AtomSiteRowsBuilder {
public:
    explicit AtomSiteRowsBuilder(const std::vector<std::string>& tags);

    // The rows of a model whose rows give `modelNumber`.
    void beginModel(std::string_view modelNumber);
    // The next row, for atom `atom` (its coordinates as read already set):
    // a value per column, "" for a null (kept as ".").
    void addRow(const std::vector<std::string_view>& values, const PDBRecord& atom);
    // The model's rows: in the table of `previous` when it holds the same
    // kept values.
    AtomSiteRows endModel(const AtomSiteRows& previous);

private:
    bool madeAgain(size_t column, std::string_view value, const PDBRecord& atom, uint8_t (&decimals)[3]);

    std::shared_ptr<AtomSiteTable> table_;  // the table being filled
    AtomSiteRows rows_;
    std::vector<std::string_view> kept_;  // the row's values as the table keeps them, packed at once
    bool decimalsKnown_ = false;
};

}  // namespace quillon
