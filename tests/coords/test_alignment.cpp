/*
 * Checks letter-pair scores and their symmetry, the letter index, the tie order of the traceback
 * step, and AlignLocally on identical, shifted, gapped and unrelated sequences; each sequence
 * starts with a blank so residues count from 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "coords/alignment.h"

using namespace quillon;

TEST(Alignment, LetterPairScores) {
    const struct {
        char a, b;
        int score;
    } cases[] = {{'W', 'W', 11}, {'X', 'X', 1}, {'A', 'J', -1}, {'C', 'C', 9}, {'A', 'R', -1},
                 {'E', 'Z', 4},  {'D', 'B', 4}, {'W', 'F', 1},  {'a', 'a', 1}, {'*', 'A', -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.a) + c.b);
        EXPECT_EQ(SimilarityScore(c.a, c.b), c.score);
    }
    const std::string letters = "ARNDCQEGHILKMFPSTWYVBZ";
    for (char a : letters)
        for (char b : letters) EXPECT_EQ(SimilarityScore(a, b), SimilarityScore(b, a)) << a << b;
    EXPECT_EQ(AminoIndex('J'), 22);
    EXPECT_EQ(AminoIndex('Z'), 21);
}

TEST(Alignment, TiesTakeTheDiagonalThenUp) {
    // As diagonal, up and left scores: the largest wins, ties go to diagonal then up, so (1, 3, 3)
    // picks Up.
    EXPECT_EQ(ChooseStep(2, 2, 2), AlignStep::Diagonal);
    EXPECT_EQ(ChooseStep(1, 3, 3), AlignStep::Up);
    EXPECT_EQ(ChooseStep(1, 2, 3), AlignStep::Left);
    EXPECT_EQ(ChooseStep(3, 1, 2), AlignStep::Diagonal);
}

TEST(Alignment, IdenticalSequencesLeaveTheFirstResidueOutOfEveryPair) {
    const std::string seq = " MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";
    const LocalAlignment al = AlignLocally(seq, seq, 1.0f);
    EXPECT_EQ(al.startA, 1);
    EXPECT_EQ(al.startB, 1);
    EXPECT_EQ(al.alignedA, seq.substr(2));
    EXPECT_EQ(al.alignedB, seq.substr(2));
    // The start residue is outside the pairs: its letter is blank, the next one kept.
    EXPECT_EQ(al.lettersA[1], ' ');
    EXPECT_EQ(al.lettersA[2], 'Q');
}

TEST(Alignment, ShorterSequenceStartsLaterAndAGapIsMarked) {
    const std::string a = " MQIFVKTLTGKTITLEVEPSDTIENVKAKIQ";
    // The second sequence starts at the first's residue 6, so the alignment starts at 6 and 1.
    const LocalAlignment shifted = AlignLocally(a, " " + a.substr(6), 1.0f);
    EXPECT_EQ(shifted.startA, 6);
    EXPECT_EQ(shifted.startB, 1);
    EXPECT_EQ(shifted.alignedA, a.substr(7));

    // One residue missing inside the second sequence: a gap in its line.
    const std::string b = " MQIFVKTLTGKTIT" + a.substr(16);
    const LocalAlignment gapped = AlignLocally(a, b, 1.0f);
    EXPECT_EQ(gapped.alignedA, a.substr(2));
    // A dash faces the first sequence's residue 15, the one missing from b.
    EXPECT_EQ(gapped.alignedB, b.substr(2, 13) + "-" + b.substr(15));
    EXPECT_EQ(gapped.lettersB[15], 'E');

    const LocalAlignment none = AlignLocally(" WWW", " PPP", 1.0f);
    EXPECT_TRUE(none.alignedA.empty());
    EXPECT_EQ(none.startA, 0);
}
