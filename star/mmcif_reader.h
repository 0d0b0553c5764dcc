// Ensembles from atom-site loops: the _atom_site loop of an mmCIF file
// (the archive's form of NMR entries) and the _Atom_site loop of an
// NMR-STAR conformer-family frame become models appended after those held,
// as a PDB read leaves them: atoms with their names in the PDB column form
// (" CA  ", " HD21"), residues, chains, label normalisation, atom
// properties, the working slot, the sequence and its NEF rows. Each atom
// keeps its row as read in the model's tag blocks.
#pragma once
#include <cstdio>
#include <string_view>
#include <vector>

#include "star/star_scanner.h"

namespace quillon {

// The rows of one atom-site loop as the scanner gave them; the text they
// view must outlive the loop.
class AtomSiteLoop {
public:
    explicit AtomSiteLoop(const std::vector<StarToken>& tags);
    void addRow(const std::vector<StarToken>& row);

    const std::vector<std::string>& tags() const { return tags_; }
    size_t rows() const { return values_.size() / std::max<size_t>(tags_.size(), 1); }
    std::string_view value(size_t row, int column) const { return values_[row * tags_.size() + column]; }
    // Whether the loop has the three coordinate columns and a row that
    // gives all three: a table of atom names alone is no model.
    bool givesCoordinates() const;

private:
    std::vector<std::string> tags_;
    std::vector<std::string_view> values_;
};

// Builds the models of an mmCIF atom-site loop (`authorNames`: the author
// columns name atoms, residues and chains where they are given) and ends
// the read: summary line, chain flags, working slot, sequence and its NEF
// rows. False (models as they were) when the loop gives no atom, a model
// exceeds a capacity or an atom's coordinates are not numbers that a PDB
// file holds ('?' and '.' included).
bool parseCIF(const AtomSiteLoop& loop, bool authorNames);

// The same for the _Atom_site loop of an NMR-STAR conformer-family frame.
bool parse_starCRD(const AtomSiteLoop& loop);

// Reads an mmCIF file (or an NMR-STAR file with an atom-site loop) into new
// models. `what` is not used; with `mode` "mmCIF" the rows are interpreted
// and the read ended, any other mode only checks the file. The caller opens
// and closes the stream.
void scanCIF(std::FILE* stream, const char* what, const char* mode);

// The line reader of scanCIF, as starlin (star/nmrstar_reader.h).
int ciflin(char* buffer, int size, std::FILE* stream);

}  // namespace quillon
