/*
 * Checks the text that the model listing functions print, byte for byte, for model 1's chain and
 * range tables and for the missing-shift warning of PrintClosest. Each test resets all shared
 * state, builds a one-atom model through the support helper, fills the model record or the shift
 * table by hand, then captures stdout around the calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model_listing.h"
#include "model/state.h"
#include "support/e2e.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;

namespace {

class ModelListing : public ::testing::Test {
protected:
    // The tests write into the shared MODELS, CS and counters, so each starts from a reset;
    // without it, what a test prints would depend on the tests run before it.
    void SetUp() override { ResetAllStateForTests(); }
};

}  // namespace

TEST_F(ModelListing, ChainTableOnOneLine) {
    quillon_test::BuildSelectedAtoms(1);
    ModelRecord& m = MODELS[1];
    m.nchains = 3;
    const char* ids[] = {"A", "B", "C"};
    // Chains are numbered from 1: chain c takes ids[c - 1] and 10 * c residues, which gives the (A
    // 10) (B  20) (C  30) of the expected line.
    for (int c = 1; c <= 3; ++c) {
        m.chains[c].chain = ids[c - 1];
        m.chains[c].nres = 10 * c;
    }
    testing::internal::CaptureStdout();
    DumpChains(" In main menu ... ", 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "    In main menu ...  Model  1 --  3 [(A  10) (B  20) (C  30) ]\n");
}

TEST_F(ModelListing, RangeTablesAndTheirBound) {
    quillon_test::BuildSelectedAtoms(1);
    ModelRecord& m = MODELS[1];
    m.nbbRanges = 2;
    // Ranges 1 and 2 are filled, so the vector needs three slots.
    m.bbRanges.resize(3);
    m.bbRanges[1].chain = "A";
    m.bbRanges[1].first = 4;
    m.bbRanges[1].last = 30;
    m.bbRanges[2].chain = "B";
    m.bbRanges[2].first = 40;
    m.bbRanges[2].last = 56;
    testing::internal::CaptureStdout();
    DumpRanges("  In main menu ... ", 1);
    // A count one past MAXRANGES (201 in the expected text) still opens the line with its count
    // and a bracket, then is refused with "wrong ResRanges" on that same line.
    m.nscRanges = MAXRANGES + 1;
    DumpSCRanges("  In main menu ... ", 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "    In main menu ...  Model  1 --  2 [(A:4 to A:30) (B:40 to B:56) ]\n"
              "    In main menu ...  Model  1 -- 201 [    In main menu ...  Model  1 -- wrong ResRanges  201\n");
}

TEST_F(ModelListing, ResidueWithoutShiftsIsNamedOnce) {
    CS.assign(3, CSRecord());
    const struct {
        int resNum;
        const char* res;
        const char* atom;
    } shifts[] = {{5, "ALA", "HA"}, {5, "ALA", "HB1"}};
    for (int i = 0; i < 2; ++i) {
        CS[i].present = true;
        CS[i].chain = "A";
        CS[i].resNum = shifts[i].resNum;
        CS[i].resName = shifts[i].res;
        CS[i].atomName = shifts[i].atom;
    }
    cshiftcount = 2;
    // PrintClosest adds residue names to this text, and the two calls for residue 7 below leave it
    // named once.
    MissingResShift.clear();

    AtomDesc absent;
    absent.chain = "A";
    absent.resNum = 7;
    absent.resName = "LYS";
    absent.atomName = "HA";
    absent.nefName = "HA";
    testing::internal::CaptureStdout();
    PrintClosest(absent, 1, 1, nullptr);
    PrintClosest(absent, 2, 2, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(MissingResShift, "    7  LYS ");

    AtomDesc present = absent;
    present.resNum = 5;
    present.resName = "ALA";
    present.atomName = "HB2";
    present.nefName = "HB2";
    testing::internal::CaptureStdout();
    // Residue 5 holds shifts for HA and HB1 only, so asking for HB2 among records 0 and 1 warns
    // for NOE 3 and names HB1 as closest.
    const std::vector<int> ofResidue5 = {0, 1};
    PrintClosest(present, 3, 2, &ofResidue5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n   AssignCStonoes(): PrintClosest() **WARNING** missing shift in NOE    3 for at2: A   5 ALA  HB2 "
              "[NEF  HB2] closest:  HB1 ");
}
