// Residue alignments in columns, one aligned residue pair a line: the
// template residue and the target residue, each as name and number (four
// columns) or as name, chain and number (six columns); "*" stands for a gap.
// `write align` writes the four-column form from the alignment held, and the
// homology commands read both forms, so the layout lives here once.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace quillon {

// One position of a pairwise alignment as text: letter and number in each
// sequence ("*" for a gap); positions not used are not written.
struct AlignedLetters {
    bool used = false;
    std::string letter[2], counter[2];
};

// Writes the positions used, four columns a line.
void WriteAlignmentColumns(std::FILE* out, const std::vector<AlignedLetters>& positions);

// One record of an alignment file. A name "*" is the gap name; a one-letter
// name has become its three-letter name. A number "*" (a gap) is 0; the
// chains are empty in the four-column form.
struct AlignedResidues {
    std::string templateName, templateChain;
    int templateNumber = 0;
    std::string targetName, targetChain;
    int targetNumber = 0;
};

// Whether a column count is one of the two forms (4 or 6).
bool KnownAlignmentColumns(int columns);

// The records of an alignment file of 4 or 6 columns, in file order. Lines
// shorter than 6 characters and lines whose first word begins with "#" are
// passed over; a line with fewer words than columns, or with a number that
// is no whole number, is left out with a warning.
std::vector<AlignedResidues> ReadAlignmentColumns(std::FILE* in, int columns);

}  // namespace quillon
