// Tag/value blocks share one copy of each tag name. Tag names come from
// users' files: past the bound of shared names a block keeps its own copies,
// and a copy of the block keeps them valid after the block is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"

using namespace quillon;

TEST(TagBlocks, ManyDistinctTagNamesAreAllKeptExactly) {
    std::vector<NefDesc> rows(3000);
    for (size_t r = 0; r < rows.size(); ++r) {
        ASSERT_TRUE(rows[r].add("_loop.a" + std::to_string(r), "1"));
        rows[r].assignTags({"_loop.x", "_loop.y" + std::to_string(r), "_loop.z" + std::to_string(r)});
    }
    std::vector<NefDesc> copies;
    for (const NefDesc& row : rows) copies.push_back(row);
    rows.clear();   // the copies outlive the rows they were made from
    for (size_t r = 0; r < copies.size(); ++r) {
        EXPECT_EQ(copies[r].tag(0), "_loop.x");
        EXPECT_EQ(copies[r].tag(1), "_loop.y" + std::to_string(r));
        EXPECT_EQ(copies[r].tag(2), "_loop.z" + std::to_string(r));
    }
    // Rows of one loop share its names.
    NefDesc a, b;
    a.add("_loop.x", "1");
    b.add("_loop.x", "2");
    EXPECT_EQ(a.tags[0], b.tags[0]);
}
