#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "model/read_undo.h"
#include "model/state.h"
#include "support/global_values.h"
#include "support/tiny_model.h"

using namespace quillon;

namespace {

class ReadUndoTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
};

// The undo of a read of each kind gives back every global its row says the
// kind may change, and the models and record lists, whether the read is
// refused, ends by running out of memory (the undo goes while the exception
// passes) or ends without a word (given back, for a read that must be
// kept); a read kept keeps what it changed. A global whose row says the
// kind changes it, but that the undo does not hold, fails here; one that a
// read changes though its row says not fails the reads of a build with
// QUILLON_READ_UNDO_CHECK, which check every other global.
TEST_F(ReadUndoTest, AReadNotKeptLeavesEveryGlobalAndListAsItFoundThem) {
    enum class End { Refuse, OutOfMemory, Silent, Keep };
    for (unsigned kind : {kCoordinateRead, kRestraintRead, kCouplingRead, kShiftRead, kSequenceRead, kStarRead}) {
        for (End end : {End::Refuse, End::OutOfMemory, End::Silent, End::Keep}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", end " << static_cast<int>(end));
            ResetAllStateForTests();
            quillon_test::BuildModel(1, {{"ATOM", " CA  ", "ALA", "A", 1}});
            AllocateModels(0, AverageModel + 2);
            MODELS[2].energy = 12.5f;  // the average slot above the model
            AppendRecord(NOE, noecount++).present = true;
            NOE[1].upper = 3.0f;
            const quillon_test::ModelGlobalsCopy found;
            const size_t slots = MODELS.size();
            testing::internal::CaptureStdout();
            try {
                StateBeforeRead before(kind, StateBeforeRead::Unsettled::GiveBack);
                before.keepDistance(1);
                NOE[1].upper = 9.0f;
                before.keepDistance(1);  // kept as it was before its first change
                NOE[1].upper = 9.5f;
                AppendRecord(NOE, noecount++).present = true;
                AppendRecord(JCOUP, jcoupcount++).present = true;
                if (kind & kModelReads)
                    quillon_test::BuildModel(2, {{"ATOM", " CA  ", "GLY", "B", 7}, {"ATOM", " CA  ", "GLY", "B", 8}});
                quillon_test::MoveModelGlobalsAway(kind);
                if (end == End::Refuse) before.refuse();
                if (end == End::OutOfMemory) throw std::bad_alloc();
                if (end == End::Keep) before.keep();
            } catch (const std::bad_alloc&) {
            }
            const std::string out = testing::internal::GetCapturedStdout();
            if (end == End::Keep) {
                EXPECT_FALSE(found.changed().empty());
                EXPECT_FLOAT_EQ(NOE[1].upper, 9.5f);
                continue;
            }
            EXPECT_EQ(found.changed(), std::vector<std::string>());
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
}

// A reader inside another's read takes part in it: its refusal gives back
// what the whole read changed, and a read begun once that one is settled is
// a read of its own.
TEST_F(ReadUndoTest, APartRefusedRefusesTheWholeRead) {
    AppendRecord(NOE, noecount++).present = true;
    {
        StateBeforeRead file(kEveryRead, StateBeforeRead::Unsettled::Keep);
        AppendRecord(NOE, noecount++).present = true;
        cshiftcount = 5;
        {
            StateBeforeRead models(kCoordinateRead, StateBeforeRead::Unsettled::GiveBack);
            models.refuse();
            EXPECT_TRUE(file.refused());
        }
        EXPECT_EQ(noecount, 1);
        EXPECT_EQ(cshiftcount, 0);
        StateBeforeRead after(kRestraintRead, StateBeforeRead::Unsettled::Keep);
        AppendRecord(NOE, noecount++).present = true;
        after.keep();
        EXPECT_FALSE(after.refused());
    }
    EXPECT_EQ(noecount, 2);
}

}  // namespace
