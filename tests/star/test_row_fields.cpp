#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/records.h"
#include "star/row_fields.h"

using namespace quillon;
using quillon::rows::ColumnsOfList;

namespace {

int tagLength(const std::string& tag) { return static_cast<int>(tag.size()); }
int dotPlace(const std::string& tag) { return static_cast<int>(tag.find('.')); }

}  // namespace

// The columns kept for a list belong to the function that made them: a
// second function over the same rows classifies them itself, and each row of
// another list is classified again.
TEST(ColumnsOfList, KeptForTheListAndTheFunctionThatMadeThem) {
    TagBlock row;
    row.assignTags({"_a.xy", "_abc.z"});
    row.ntags = 2;
    EXPECT_EQ(ColumnsOfList(row, tagLength), (std::vector<int>{5, 6}));
    EXPECT_EQ(ColumnsOfList(row, dotPlace), (std::vector<int>{2, 4}));
    EXPECT_EQ(ColumnsOfList(row, tagLength), (std::vector<int>{5, 6}));
    TagBlock other;
    other.assignTags({"_b.x", "_bcde.y"});
    other.ntags = 2;
    EXPECT_EQ(ColumnsOfList(other, tagLength), (std::vector<int>{4, 7}));
}
