// Sequence alignment of two models: a local (Smith-Waterman) alignment of
// their one-letter sequences scored with BLOSUM62, a renumbering that gives
// aligned residues equal numbers, and a superposition of the two models on
// the aligned backbone, refined by leaving out distant atom pairs. Also the
// pairwise alignments of PIR files, read and written in four columns.
#pragma once
#include <cstdio>
#include <string>

namespace quillon {

// BLOSUM62 row of a residue letter (A R N D C Q E G H I L K M F P S T W Y V
// B Z); 22 for a letter without a row (J, O, U, X) and any character that
// is not a capital letter.
int AminoIndex(char c);

// Score of a letter pair: the BLOSUM62 entry when both letters have a row,
// else +1 for equal characters and -1 for different ones.
int SimilarityScore(char a, char b);

// Which neighbour a cell of the score matrix comes from: the diagonal wins
// ties, then the cell above.
enum class AlignStep { Diagonal, Up, Left };
AlignStep ChooseStep(float diag, float up, float left);

// The local alignment of two sequences (index 0 of each unused, letters from
// 1). start is the cell where the traceback stopped; the aligned texts hold
// one character per pair, "-" for a gap, in sequence order. The first
// residue of either sequence never ends up in a pair.
struct LocalAlignment {
    int startA = 0, startB = 0;
    std::string alignedA, alignedB;
    std::string lettersA, lettersB;  // per sequence position: the aligned letter or a blank
};
LocalAlignment AlignLocally(const std::string& a, const std::string& b, float gapPenalty);

// Aligns models a and b, prints the alignment (unless quiet), renumbers the
// model that starts later (and the models read from its file) so that
// aligned residues share numbers, superimposes model b onto model a on the
// aligned backbone in six passes, and gives every model its residue numbers
// back.
void SmithWaterman(int a, int b, bool quiet, float gapPenalty);

// Reads a pairwise alignment in PIR layout (a line beginning "str" before
// the first sequence, one beginning "seq" before the second, "-" for a
// gap) and lists it; it replaces the one held unless it holds no letter.
// False when it held none.
bool ReadAlignmentPir(std::FILE* in);

// Whether an alignment is held.
bool HaveAlignment();

// Writes the alignment held, one position a line: letter and number in the
// first sequence, letter and number in the second ("*" for a gap).
void WriteAlignment4Col(std::FILE* out);

}  // namespace quillon
