#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "model/read_undo.h"
#include "model/state_fingerprint.h"
#include "restraints/restraint_builder.h"
#include "model/state.h"
#include "support/global_values.h"
#include "support/tiny_model.h"

using namespace quillon;

namespace {

// State of a module of its own, registered as modules register theirs.
std::string memoryOfReads;
const ModuleState memoryOfReadsByReads("memoryOfReads", memoryOfReads);

class ReadUndoTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
};

// The undo of a read gives back the whole session (as its fingerprint
// tells): every global, the session's settings, the working slot and the
// slots above the models, the record lists and the records held it
// changed, and the state a module registered, whether the read is refused,
// ends by running out of memory (the undo goes while the exception passes)
// or ends without a word (given back, for a read that must be kept); a read
// kept keeps what it changed.
TEST_F(ReadUndoTest, AReadNotKeptLeavesTheWholeSessionAsItFoundIt) {
    enum class End { Refuse, OutOfMemory, Silent, Keep };
    for (End end : {End::Refuse, End::OutOfMemory, End::Silent, End::Keep}) {
        SCOPED_TRACE(testing::Message() << "end " << static_cast<int>(end));
        ResetAllStateForTests();
        quillon_test::BuildModel(1, {{"ATOM", " CA  ", "ALA", "A", 1}});
        AllocateModels(0, AverageModel + 2);
        MODELS[2].energy = 12.5f;  // the average slot above the model
        AppendRecord(NOE, noecount++).present = true;
        NOE[1].upper = 3.0f;
        AppendShiftRecord();
        const StateFingerprint found = StateFingerprint::OfSession();
        const size_t slots = MODELS.size();
        testing::internal::CaptureStdout();
        try {
            StateBeforeRead before(StateBeforeRead::Unsettled::GiveBack);
            before.keepDistance(1);
            NOE[1].upper = 9.0f;
            before.keepDistance(1);  // kept as it was before its first change
            NOE[1].upper = 9.5f;
            KeepHeldShift(0);
            CS[0].value = 7.5f;
            AppendRecord(NOE, noecount++).present = true;
            AppendRecord(JCOUP, jcoupcount++).present = true;
            quillon_test::BuildModel(2, {{"ATOM", " CA  ", "GLY", "B", 7}, {"ATOM", " CA  ", "GLY", "B", 8}});
            MODELS[0].sequence += "G";
            memoryOfReads += "x";
            quillon_test::MoveHeldGlobalsAway();
            if (end == End::Refuse) before.refuse();
            if (end == End::OutOfMemory) throw std::bad_alloc();
            if (end == End::Keep) before.keep();
        } catch (const std::bad_alloc&) {
        }
        const std::string out = testing::internal::GetCapturedStdout();
        const std::vector<std::string> changed = StateFingerprint::OfSession().changedFrom(found);
        if (end == End::Keep) {
            EXPECT_FALSE(changed.empty());
            EXPECT_FLOAT_EQ(NOE[1].upper, 9.5f);
            continue;
        }
        EXPECT_EQ(changed, std::vector<std::string>());
        EXPECT_EQ(MODELS.size(), slots);
        EXPECT_EQ(MODELS[1].natoms, 1);
        EXPECT_EQ(MODELS[2].natoms, 0);
        EXPECT_FLOAT_EQ(MODELS[2].energy, 12.5f);
        EXPECT_FLOAT_EQ(NOE[1].upper, 3.0f);
        EXPECT_FALSE(NOE[2].present);
        EXPECT_FALSE(JCOUP[1].present);
        EXPECT_EQ(out.find("The read did not end") != std::string::npos, end == End::OutOfMemory) << out;
    }
}

// A reader inside another's read takes part in it: its refusal gives back
// what the whole read changed, and a read begun once that one is settled is
// a read of its own.
TEST_F(ReadUndoTest, APartRefusedRefusesTheWholeRead) {
    AppendRecord(NOE, noecount++).present = true;
    {
        StateBeforeRead file(StateBeforeRead::Unsettled::Keep);
        AppendRecord(NOE, noecount++).present = true;
        cshiftcount = 5;
        {
            StateBeforeRead models(StateBeforeRead::Unsettled::GiveBack);
            models.refuse();
            EXPECT_TRUE(file.refused());
        }
        EXPECT_EQ(noecount, 1);
        EXPECT_EQ(cshiftcount, 0);
        StateBeforeRead after(StateBeforeRead::Unsettled::Keep);
        AppendRecord(NOE, noecount++).present = true;
        after.keep();
        EXPECT_FALSE(after.refused());
    }
    EXPECT_EQ(noecount, 2);
}

}  // namespace
