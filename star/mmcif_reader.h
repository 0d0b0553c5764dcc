// Ensembles from atom-site loops: the _atom_site loop of an mmCIF file
// (the archive's form of NMR entries) and the _Atom_site loop of an
// NMR-STAR conformer-family frame become models appended after those held,
// as a PDB read leaves them: atoms with their names in the PDB column form
// (" CA  ", " HD21"), residues, chains, label normalisation, atom
// properties, the working slot, the sequence and its NEF rows. Each atom
// keeps its row as read in the model's rows (model/atom_site_rows.h). An
// mmCIF file is read a piece at a time and each model built once its rows
// are read, so the file is never held whole; but a loop whose models come
// out of order is held whole and its rows grouped by model number, as the
// NMR-STAR reader's conformer rows are.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "star/star_scanner.h"

namespace quillon {

// Rows of one atom-site loop as the scanner gave them, held in one text: a
// null ('.', '?') as "".
class AtomSiteLoop {
public:
    explicit AtomSiteLoop(const std::vector<StarToken>& tags);
    explicit AtomSiteLoop(std::vector<std::string> tags) : tags_(std::move(tags)) {}
    void addRow(const std::vector<StarToken>& row);
    // A row a model holds again (model/atom_site_rows.h): '.' and '?' as
    // nulls.
    void addRow(const TagBlock& row);
    // Row `row` of another loop of the same tags.
    void addRowOf(const AtomSiteLoop& other, size_t row);
    // The rows before the last let go.
    void keepLastRow();

    const std::vector<std::string>& tags() const { return tags_; }
    size_t rows() const { return ends_.size() / std::max<size_t>(tags_.size(), 1); }
    std::string_view value(size_t row, int column) const {
        const size_t k = row * tags_.size() + static_cast<size_t>(column);
        const size_t begin = k == 0 ? 0 : ends_[k - 1];
        return std::string_view(text_).substr(begin, ends_[k] - begin);
    }
    // Whether the loop has the three coordinate columns and a row that
    // gives all three: a table of atom names alone is no model.
    bool givesCoordinates() const;

private:
    std::vector<std::string> tags_;
    std::string text_;
    std::vector<uint32_t> ends_;  // value k lies in text_ from ends_[k - 1] (0 for the first) to ends_[k]
};

// Builds the models of the _Atom_site loop of an NMR-STAR conformer-family
// frame and ends the read: summary line, chain flags, working slot,
// sequence and its NEF rows. False (models as they were) when the loop
// gives no atom, a model exceeds a capacity or an atom's coordinates are
// not numbers that a PDB file holds ('?' and '.' included). A model that
// holds a residue number twice, apart (rows of several models that name no
// model), is said, for mmCIF and NMR-STAR loops alike.
bool parse_starCRD(const AtomSiteLoop& loop);

// Reads an mmCIF file (or an NMR-STAR file with an atom-site loop) into new
// models, as parse_starCRD (the author columns name atoms, residues and
// chains where they are given). The models are numbered by
// pdbx_PDB_model_num, else by the older ndb_model; rows whose models come
// out of order (the rows of two models alternating) are held whole and
// grouped by model number, in the order the models first come. A file cut
// inside a row of the loop, or not read to its end, is refused whole, as a
// PDB file is. `what` and `mode` are not used. The caller opens and closes
// the stream.
void scanCIF(std::FILE* stream, const char* what, const char* mode);

// The line reader of scanCIF, as starlin (star/nmrstar_reader.h).
int ciflin(char* buffer, int size, std::FILE* stream);

}  // namespace quillon
