// The pieces of the search for the well-defined core (the first pass of
// ensemble::Kernwell) that stand on their own: the grid of thresholds, the
// split of the atoms into two classes by their counts of well-defined
// distances, and the residue listings and texts that the core and each
// domain print.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Kernwell/atom.h"

namespace quillon {

// The thresholds tried, 0.01 A and up in steps of 0.01 added in single
// precision while below maxSD; none when maxSD is 0.01 or less.
std::vector<float> ThresholdGrid(float maxSD);

// The two classes of atoms by their counts (in row order): the split of the
// counts, sorted stably, with the smallest sum of squared deviations of each
// class from its mean (the first split on ties; at least two counts).
struct ClassSplit {
    std::size_t critical = 0;            // the lowest count of the upper class
    std::vector<std::size_t> upperRows;  // the rows of the upper class, in row order
    // The first count of the lower class, from its third row on, at which
    // the mean of the counts so far falls below their variance; none when
    // no count does.
    std::optional<std::size_t> minimal;
};
ClassSplit SplitCounts(const std::vector<std::size_t>& counts);

// The atoms (in atom order) that stand for their residues: every atom in
// modes KW_SELECTED and KW_TRACE; otherwise one for every two backbone atoms
// of a residue in a row, nothing with fewer than two atoms. Returns their
// descriptions (atom::WriteAtomDesc) sorted as text, that is by atom index.
std::vector<std::string> ListedResidues(const std::vector<atom*>& atoms, char mode);

// The residue text of sorted descriptions: items chain ":" residue number,
// a run of consecutive residue indexes written first "..", last
// ("A:3..A:5,A:9"); a blank chain is written as a blank.
std::string ResidueText(const std::vector<std::string>& descriptions);

// The listing of DEBUG -11 under its title.
void PrintListing(const char* title, const std::vector<std::string>& descriptions);

}  // namespace quillon
