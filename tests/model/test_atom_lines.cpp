#include <gtest/gtest.h>

#include <string>

#include "model/atom_lines.h"

using namespace quillon;

// Rows keep their own lengths in slots of one buffer: a short row stays
// short, a row past the slot width widens every slot without touching the
// others, and a row not held reads empty.
TEST(AtomLines, RowsKeepTheirTextByteForByte) {
    AtomLines lines(8);
    lines.set(2, "ATOM");
    lines.set(1, "HETATM 1");
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[2], "ATOM");
    const std::string wide = "ATOM      1  N   VAL A   1       4.901   0.542   3.705";
    lines.set(3, wide);
    lines.set(4, "TER");  // the next row, shorter than its slot
    EXPECT_EQ(lines[4], "TER");
    EXPECT_EQ(lines[1], "HETATM 1");
    EXPECT_EQ(lines[2], "ATOM");
    EXPECT_EQ(lines[3], wide);
    EXPECT_EQ(lines[9], "");
    lines.set(2, lines[3]);  // a row taken from the table itself
    EXPECT_EQ(lines[2], wide);
    EXPECT_EQ(lines.size(), 5u);
    lines.resize(2);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[2], "");
    lines.resize(4);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[1], "HETATM 1");
}

// Columns written past a row's end blank-fill it up to them; columns inside
// it leave the rest of the row as it was.
TEST(AtomLines, ColumnsWrittenOverARow) {
    struct Case {
        std::string row;
        size_t from;
        std::string columns, expected;
    } cases[] = {
        {"ATOM      1  HB2 LYS", 12, " 2HB ", "ATOM      1  2HB LYS"},
        {"ATOM", 6, "12", "ATOM  12"},
        {"", 2, "xy", "  xy"},
        {"ATOM      1", 8, "12345", "ATOM    12345"},
    };
    for (const Case& c : cases) {
        AtomLines lines(AtomLines::kPdbColumns);
        if (!c.row.empty()) lines.set(1, c.row);
        lines.writeColumns(1, c.from, c.columns);
        EXPECT_EQ(lines[1], c.expected) << c.row;
    }
    AtomLines narrow(4);
    narrow.set(1, "ab");
    narrow.writeColumns(2, 3, "cdef");  // a new row, wider than the slots
    EXPECT_EQ(narrow[1], "ab");
    EXPECT_EQ(narrow[2], "   cdef");
}

// Models whose lines differ only in their coordinate columns share one
// buffer; a change to the rows of either leaves the other's as they were.
TEST(AtomLines, SharedRowsChangeApart) {
    const std::string first = "ATOM      1  N   VAL A   1       4.901   0.542   3.705  1.00  0.00           N";
    const std::string moved = "ATOM      1  N   VAL A   1       1.000   2.000   3.000  1.00  0.00           N";
    AtomLines a(AtomLines::kPdbColumns), b(AtomLines::kPdbColumns);
    a.set(1, first);
    b.set(1, moved);
    ASSERT_TRUE(b.sameRowsApartFrom(a, 30, 54));
    EXPECT_FALSE(b.sameRowsApartFrom(a, 30, 40));
    AtomLines other(AtomLines::kPdbColumns);
    other.set(1, first.substr(0, 60) + "2.00" + first.substr(64));  // another B
    EXPECT_FALSE(other.sameRowsApartFrom(a, 30, 54));
    other.set(2, first);
    EXPECT_FALSE(other.sameRowsApartFrom(a, 0, 0));  // rows of another count

    b.shareRowsOf(a);
    EXPECT_EQ(b[1], first);
    AtomLines copy = b;  // a copy of a model shares them too
    b.writeColumns(1, 12, " CA  ");
    EXPECT_EQ(b[1].substr(12, 5), " CA  ");
    EXPECT_EQ(a[1], first);
    EXPECT_EQ(copy[1], first);
    a.set(1, moved);
    EXPECT_EQ(a[1], moved);
    EXPECT_EQ(copy[1], first);
    copy.writeColumns(1, 0, "ATOM");  // the text it holds: still shared, unchanged
    EXPECT_EQ(copy[1], first);
    copy.resize(3);
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy[1], first);
}
