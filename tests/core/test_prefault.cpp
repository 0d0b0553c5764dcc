#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "core/prefault.h"

using quillon::PrefaultForWriting;

// The pages are made, never written: what a range and its neighbours hold
// stays as it was, whether the range begins and ends on page boundaries or
// not, and an empty or absent range is no call at all.
TEST(Prefault, LeavesWhatIsHeldAsItWas) {
    std::vector<unsigned char> block(5 * 4096 + 123);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 7 + 1);
    const std::vector<unsigned char> before = block;
    struct Range {
        size_t offset, bytes;
    };
    for (const Range r : {Range{0, block.size()}, Range{1, 3 * 4096}, Range{4095, 2}, Range{17, 0}})
        PrefaultForWriting(block.data() + r.offset, r.bytes);
    PrefaultForWriting(nullptr, 1 << 20);
    EXPECT_EQ(block, before);
}

// The room past a vector's elements: its elements and its size stay.
TEST(Prefault, TheRoomOfAVectorLeavesItsElements) {
    std::vector<double> values = {1.5, -2.0, 3.25};
    values.reserve(3 * 4096);
    const std::vector<double> before = values;
    quillon::PrefaultRoomOf(values);
    EXPECT_EQ(values, before);
    std::vector<double> full(4, 0.5);
    full.shrink_to_fit();
    quillon::PrefaultRoomOf(full);  // no room: no call
    EXPECT_EQ(full, std::vector<double>(4, 0.5));
}
