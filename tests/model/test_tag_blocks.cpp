// Tag/value blocks share one list of tag names with the blocks of the same
// columns, and keep their values packed. Tag names come from users' files:
// a copy of a block keeps its names valid after the block is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/records.h"

using namespace quillon;

TEST(TagBlocks, ManyDistinctTagNamesAreAllKeptExactly) {
    std::vector<NefDesc> rows(3000);
    for (size_t r = 0; r < rows.size(); ++r) {
        ASSERT_TRUE(rows[r].add("_loop.a" + std::to_string(r), "1"));
        rows[r].assignTags({"_loop.x", "_loop.y" + std::to_string(r), "_loop.z" + std::to_string(r)});
    }
    std::vector<NefDesc> copies;
    for (const NefDesc& row : rows) copies.push_back(row);
    rows.clear();  // the copies outlive the rows they were made from
    for (size_t r = 0; r < copies.size(); ++r) {
        EXPECT_EQ(copies[r].tag(0), "_loop.x");
        EXPECT_EQ(copies[r].tag(1), "_loop.y" + std::to_string(r));
        EXPECT_EQ(copies[r].tag(2), "_loop.z" + std::to_string(r));
    }
    // Rows of one loop share its names.
    NefDesc a, b;
    a.add("_loop.x", "1");
    b.add("_loop.x", "2");
    EXPECT_EQ(&a.tag(0), &b.tag(0));
}

TEST(TagBlocks, ValuesOfAnyLengthAreKeptAndReplacedInPlace) {
    const std::string withNul("a\0b", 3);
    const std::string longest(254, 'x'), longer(255, 'y'), longest2(70000, 'z');
    TagBlock b;
    b.assignTags({"_t.a", "_t.b", "_t.c", "_t.d", "_t.e"});
    b.assignValues(std::vector<std::string>{"", withNul, longest, longer, longest2});
    b.ntags = 5;
    EXPECT_EQ(b.values(), (std::vector<std::string>{"", withNul, longest, longer, longest2}));
    EXPECT_EQ(b.valueOf("_t.d"), longer);
    b.setValue(1, "one");
    b.setValue(3, "");
    EXPECT_EQ(b.values(), (std::vector<std::string>{"", "one", longest, "", longest2}));
    EXPECT_EQ(b.value(5), "");
    EXPECT_EQ(b.valueCount(), 5);

    // Views of one text, as a reader passes a row: every length a row's
    // values have, each kept whole and apart from its neighbours.
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::vector<std::string_view> views;
    for (size_t length = 0, at = 0; length <= 20; at += length, ++length)
        views.push_back(std::string_view(text).substr(at % 30, length));
    TagBlock fromViews;
    fromViews.assignValues(views);
    const std::vector<std::string> held = fromViews.values();
    ASSERT_EQ(held.size(), views.size());
    for (size_t k = 0; k < views.size(); ++k) EXPECT_EQ(held[k], views[k]) << "length " << k;

    // A tag set past those held leaves empty columns between.
    TagBlock gaps;
    ASSERT_TRUE(gaps.set(2, "_t.c", "3"));
    EXPECT_EQ(gaps.ntags, 3);
    EXPECT_EQ(gaps.values(), (std::vector<std::string>{"", "", "3"}));
    EXPECT_EQ(gaps.tag(0), "");
    EXPECT_EQ(gaps.tag(2), "_t.c");
    // Renaming a column keeps the others, and rows of other columns keep theirs.
    TagBlock first;
    first.add("_t.a", "1");
    first.add("_t.b", "2");
    TagBlock second = first;
    ASSERT_TRUE(second.set(0, "_t.z", "9"));
    EXPECT_EQ(second.tag(0), "_t.z");
    EXPECT_EQ(second.tag(1), "_t.b");
    EXPECT_EQ(first.tag(0), "_t.a");
    EXPECT_EQ(second.values(), (std::vector<std::string>{"9", "2"}));
    EXPECT_FALSE(second.set(MAXCOLS, "_t.x", "1"));
}
