/*
 * Checks that ReadAlignmentColumns turns four- or six-column alignment text into AlignedResidues
 * records, and that text from WriteAlignmentColumns reads back the same way. Each text goes
 * through a temporary FILE*, and the reader's printed output is captured and dropped. Each record
 * is flattened to one pipe-joined string, so a whole list of results compares in a single
 * EXPECT_EQ.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "restraints/alignment_columns.h"
#include "support/written_text.h"

using namespace quillon;

namespace {

std::vector<AlignedResidues> readText(const std::string& text, int columns) {
    std::FILE* f = std::tmpfile();
    std::fputs(text.c_str(), f);
    // fputs leaves the file position at the end, so without the rewind the reader would start at
    // end of file and find nothing.
    std::rewind(f);
    testing::internal::CaptureStdout();
    std::vector<AlignedResidues> records = ReadAlignmentColumns(f, columns);
    testing::internal::GetCapturedStdout();
    std::fclose(f);
    return records;
}

// An empty field shows as nothing between two bars: a four-column read sets no chains, so a record
// prints as "MET||1|*||0".
std::string recordText(const AlignedResidues& r) {
    return r.templateName + "|" + r.templateChain + "|" + std::to_string(r.templateNumber) + "|" + r.targetName + "|" +
           r.targetChain + "|" + std::to_string(r.targetNumber);
}

std::vector<std::string> recordTexts(const std::string& text, int columns) {
    std::vector<std::string> out;
    for (const AlignedResidues& r : readText(text, columns)) out.push_back(recordText(r));
    return out;
}

TEST(AlignmentColumns, FourColumnsTakeOneLetterNamesGapsAndSkipCommentsShortAndBrokenLines) {
    const std::string text = "# template  target\n"
                             "  M    1       *    *\n"
                             "  LEU  2       ILE 26\n"
                             "L 3\n"                      // short
                             "  K    4    R\n"            // a column missing
                             "  A  x5       G   27\n"     // no number
                             "  *    *       W   28\t\n"  // gap in the template, tab at the end
                             "\tG\t6\tG\t29\n";
    // Of the seven data lines, three are dropped: "L 3" is too short, "K 4 R" lacks a column, and
    // "x5" is not a number. One-letter names come back as three letters (M to MET), and a gap '*'
    // keeps its star with number 0.
    EXPECT_EQ(recordTexts(text, 4),
              (std::vector<std::string>{"MET||1|*||0", "LEU||2|ILE||26", "*||0|TRP||28", "GLY||6|GLY||29"}));
}

TEST(AlignmentColumns, SixColumnsKeepTheChains) {
    EXPECT_EQ(recordTexts("LEU A 12 ILE B 30\n# c\n V A 13 * B *\n", 6),
              (std::vector<std::string>{"LEU|A|12|ILE|B|30", "VAL|A|13|*|B|0"}));
}

TEST(AlignmentColumns, WhatTheWriterWritesReadsBack) {
    std::vector<AlignedLetters> positions(3);
    positions[0] = {true, {"K", "R"}, {"1", "25"}};
    // The leading false marks this position as unused, so the writer skips it and only two lines
    // appear.
    positions[1] = {false, {"X", "X"}, {"9", "9"}};  // not used: not written
    positions[2] = {true, {"*", "E"}, {"*", "26"}};
    const std::string written = quillon_test::WrittenText([&](std::FILE* f) { WriteAlignmentColumns(f, positions); });
    EXPECT_EQ(written, "  K    1       R   25\n  *    *       E   26\n");
    EXPECT_EQ(recordTexts(written, 4), (std::vector<std::string>{"LYS||1|ARG||25", "*||0|GLU||26"}));
}

}  // namespace
