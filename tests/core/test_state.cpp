/*
 * Tests the global program state: the defaults fresh restraint, dihedral and atom records carry,
 * the two model slots a reset leaves, and how haz_ceros chooses between resetting one model slot
 * and clearing everything, with 6001 as the last slot number. The fixture resets all state before
 * each test, and loadSomething fills it so that a later reset has counts and models to clear.
 * Model copying and the sequence question are checked against that loaded state.
 */
#include <gtest/gtest.h>

#include "core/state.h"

using namespace quillon;

namespace {
class StateTest : public ::testing::Test {
protected:
    // MODELS, the record lists and the counts are globals, so every test must start from the same
    // reset state.
    void SetUp() override { ResetAllStateForTests(); }
};

// Gives the state two small models and one restraint of each kind.
void loadSomething() {
    // Four slots make index 3, given to AverageModel, a valid slot.
    MODELS.resize(4);
    total_models = 2;
    AverageModel = 3;
    for (int m = 1; m <= 2; ++m) {
        MODELS[m].natoms = 5;
        MODELS[m].nres = 2;
    }
    AllocateModels(1, 3);
    // Post-increment appends each record at the old count, so each count ends at 1, as the
    // model-reset test expects.
    AppendRecord(NOE, noecount++).present = true;
    AppendRecord(ACO, acocount++).present = true;
    AppendRecord(RDC, sanicount++).present = true;
    // Shifts get a count but no records, so the full reset test can see this count survive.
    cshiftcount = 7;
}
}  // namespace

TEST_F(StateTest, FreshRecordsCarryTheirDefaults) {
    NoeRecord noe;
    EXPECT_EQ(noe.nalt, 1);
    EXPECT_EQ(noe.ngroups1, 1);
    EXPECT_FLOAT_EQ(noe.weight, 1.0f);
    EXPECT_FLOAT_EQ(noe.upper, 0.0f);
    EXPECT_EQ(noe.active, 1);
    EXPECT_EQ(noe.category, "nef_distance_restraint_list");
    EXPECT_EQ(noe.origin, ".");
    EXPECT_EQ(noe.potentialType, "undefined");
    EXPECT_FLOAT_EQ(noe.modelDistance[17], 0.0f);

    AcoRecord aco;
    EXPECT_FLOAT_EQ(aco.upper, 999.9f);
    EXPECT_FLOAT_EQ(aco.alt(5).lower, -999.9f);
    EXPECT_FLOAT_EQ(aco.modelValue[3], 99.99f);

    RdcRecord rdc;
    EXPECT_EQ(rdc.medium, 1);
    EXPECT_FLOAT_EQ(rdc.weight, 1.0f);
    EXPECT_EQ(rdc.category, "nef_rdc_restraint_list");

    CSRecord cs;
    EXPECT_FLOAT_EQ(cs.value, -99.99f);

    DihedralRecord res;
    InitDihedrals(res);
    EXPECT_FLOAT_EQ(res.phi, 999.0f);
    EXPECT_FLOAT_EQ(res.scChiral, 999.0f);
    EXPECT_FLOAT_EQ(res.rmsdBb, 9999.0f);
    EXPECT_EQ(res.chi1Rotamer, "   ");

    AtomDesc d;
    d.shift = 1.0f;
    // Shift is set first so the test proves InitDesc overwrites it rather than relying on a
    // default.
    InitDesc(d);
    EXPECT_FLOAT_EQ(d.shift, 999.0f);
    EXPECT_EQ(d.firstOccurrence, 1);
}

TEST_F(StateTest, ResetLeavesTwoModelSlots) {
    ASSERT_EQ(MODELS.size(), 2u);
    EXPECT_EQ(MODELS[0].PDB.size(), 2u);
    EXPECT_EQ(MODELS[0].DIH.size(), 3u);
    EXPECT_FALSE(MODELS[0].DIH[2].present);
    EXPECT_EQ(total_models, 0);
    EXPECT_EQ(AverageModel, 1);
}

TEST_F(StateTest, FullResetKeepsShiftsAndSettings) {
    loadSomething();
    CyanaOffset = 300;
    testing::internal::CaptureStdout();
    // 99999 lies beyond any slot number, so it selects the full reset.
    haz_ceros(99999);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Initializing with 99999"), std::string::npos);
    EXPECT_EQ(noecount, 0);
    EXPECT_EQ(acocount, 0);
    EXPECT_EQ(sanicount, 0);
    EXPECT_EQ(total_models, 0);
    EXPECT_EQ(cshiftcount, 7);
    EXPECT_EQ(CyanaOffset, 300);
    EXPECT_EQ(MODELS.size(), 2u);
    EXPECT_EQ(NOE.size(), 2u);
    EXPECT_FALSE(NOE[1].present);
    EXPECT_EQ(ExpNOE.size(), 2u);   // the expected and contact lists get their record 0 too
}

TEST_F(StateTest, ModelResetTouchesOnlyThatSlot) {
    loadSomething();
    testing::internal::CaptureStdout();
    // Slot 2 is allocated, so only that model is reset; model 1, the NOE count and total_models
    // stay.
    haz_ceros(2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(MODELS[2].natoms, 0);
    EXPECT_EQ(MODELS[2].nres, 0);
    EXPECT_EQ(MODELS[2].modelNumber, 9999);
    EXPECT_FLOAT_EQ(MODELS[2].PDB[0].occRead, 1.0f);
    EXPECT_EQ(MODELS[2].PDB[0].donorAcceptor, "none");
    EXPECT_EQ(MODELS[1].natoms, 5);
    EXPECT_EQ(noecount, 1);
    EXPECT_EQ(total_models, 2);

    testing::internal::CaptureStdout();
    // Slot 40 was never loaded, so only a message is printed.
    haz_ceros(40);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(" ** No such model allocated "), std::string::npos);
}

TEST_F(StateTest, ResetBoundaryIsTopModels) {
    loadSomething();
    testing::internal::CaptureStdout();
    haz_ceros(6001);   // a slot number: nothing else changes
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(noecount, 1);
    testing::internal::CaptureStdout();
    // One past 6001 the call switches to the full reset, the same boundary MoreModelsThanAllowed
    // reports.
    haz_ceros(6002);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(noecount, 0);
    EXPECT_EQ(MoreModelsThanAllowed(6001), 0);
    EXPECT_EQ(MoreModelsThanAllowed(6002), 1);
}

TEST_F(StateTest, SequenceQuestionLooksAtTheCurrentModelOnly) {
    loadSomething();
    // loadSomething gave residues to model 1 but not to model 0, so the answer follows key_model.
    key_model = 0;
    EXPECT_EQ(IsThereSequence(), 0);
    key_model = 1;
    EXPECT_EQ(IsThereSequence(), 1);
}

TEST_F(StateTest, CopyModelCopiesAtomsResiduesAndRemarks) {
    loadSomething();
    ModelRecord& src = MODELS[1];
    src.PDB[3].atomName = " CA  ";
    src.PDB[3].names[NOM_XPLOR] = "CA";
    src.PDB[3].xyz[0] = 1.5f;
    src.PDB[3].xyzRead[1] = 2.5f;
    src.PDB[3].xyzWork[2] = 3.5f;
    src.DIH[2].phi = -60.0f;
    // Forty-five lines and the end marker exceed what a copy keeps, forcing the truncation and
    // warning checked below.
    src.remarks.assign(45, "REMARK x");
    src.remarks.push_back("STOP");
    testing::internal::CaptureStdout();
    do_copy_model(1, 0);
    std::string out = testing::internal::GetCapturedStdout();
    const ModelRecord& dst = MODELS[0];
    EXPECT_EQ(dst.PDB[3].atomName, " CA  ");
    EXPECT_EQ(dst.PDB[3].names[NOM_XPLOR], "CA");
    EXPECT_FLOAT_EQ(dst.PDB[3].xyz[0], 1.5f);
    EXPECT_FLOAT_EQ(dst.PDB[3].xyzRead[1], 2.5f);
    EXPECT_FLOAT_EQ(dst.PDB[3].xyzWork[2], 3.5f);
    EXPECT_FLOAT_EQ(dst.DIH[2].phi, -60.0f);
    // The source's DIH[1] was never set, so its 999 default reaches the copy.
    EXPECT_FLOAT_EQ(dst.DIH[1].phi, 999.0f);
    EXPECT_EQ(dst.remarks.size(), 40u);          // 39 lines and the end marker
    EXPECT_EQ(dst.remarks.back(), "STOP");
    EXPECT_NE(out.find("increase MAXREMARKMODRECS"), std::string::npos);

    // A lone end marker checks a copy with no remark lines before it.
    src.remarks.assign(1, "STOP");
    do_copy_model(1, 0);
    EXPECT_EQ(MODELS[0].remarks.front(), "STOP");
}
