#include <gtest/gtest.h>

#include "model/read_undo.h"
#include "model/state.h"
#include "restraints/shift_chains.h"

using namespace quillon;

// A read refused part-way gives back the shifts it held aside (a list
// numbered unlike the sequence) as it does those it read; a read taken
// keeps them.
TEST(ShiftsHeldAside, ARefusedReadGivesThemBack) {
    ResetAllStateForTests();
    {
        StateBeforeRead before(StateBeforeRead::Unsettled::Keep);
        ShiftsHeldAside().emplace_back();
        before.keep();
    }
    {
        StateBeforeRead before(StateBeforeRead::Unsettled::Keep);
        ShiftsHeldAside().emplace_back();
        before.refuse();
    }
    EXPECT_EQ(ShiftsHeldAside().size(), 1u);
    ResetAllStateForTests();
    EXPECT_TRUE(ShiftsHeldAside().empty());
}
