// The axis step of the contact maps and the records they draw.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/contact_maps.h"
#include "model/state.h"

using namespace quillon;

namespace {

TEST(ContactMaps, TheAxisStepGrowsWithTheResidues) {
    const struct {
        int positions, step;
    } cases[] = {{1, 5}, {80, 5}, {81, 10}, {100, 10}, {101, 20}, {300, 20}, {301, 50}, {500, 50}, {501, 100}};
    for (const auto& c : cases) EXPECT_EQ(AxisStep(c.positions), c.step) << c.positions;
}

NoeRecord record(int i, int j, const char* code) {
    NoeRecord r;
    r.present = true;
    r.atom1[0].resOrder = i;
    r.atom2[0].resOrder = j;
    r.bbCode = code;
    return r;
}

// A repeat right after its twin is drawn once; the same pair after another
// record again; inactive records, unset positions and positions beyond the
// axes not at all.
TEST(ContactMaps, OneSymbolPerRecordButConsecutiveRepeats) {
    std::vector<NoeRecord> list(1);
    for (NoeRecord r : {record(1, 2, "a"), record(1, 2, "a"), record(1, 2, "c"), record(1, 2, "a"), record(0, 3, "a"),
                        record(4, 9, "b"), record(3, 3, "a")})
        list.push_back(r);
    list[4].active = 0;
    list.push_back(NoeRecord());
    const std::vector<MapSymbol> symbols = MapSymbols(list, 7, 8);
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(symbols[0].code, 'a');
    EXPECT_EQ(symbols[1].code, 'c');
    EXPECT_EQ(symbols[2].i, 3);
    list[4].active = 1;
    const std::vector<MapSymbol> again = MapSymbols(list, 7, 9);
    ASSERT_EQ(again.size(), 5u);
    EXPECT_EQ(again[2].code, 'a');
    EXPECT_EQ(again[3].j, 9);
    EXPECT_EQ(again[4].i, 3);
}

}  // namespace
