/*
 * Checks the restore and reset commands against two identical three-atom models and one NOE
 * restraint. The restraint's read names and numbers differ from its current ones, and it is marked
 * removed. Each command line restores a different set of fields: names only, names with numbers
 * and activity, activity alone, coordinates, occupancies and B factors, or residue numbers. The
 * run helper sets Cmnd, calls the given command and returns what it printed, so the same fixture
 * serves both RestoreCommand and ResetCommand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state.h"
#include "interpreter/cmd_restore.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

class RestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        // Both models get coordinates 1 to 9 in order, which the coordinate reset must bring back.
        for (int m = 1; m <= 2; ++m)
            BuildModel(m, {{"ATOM", " N   ", "ALA", "A", 1, 1, 2, 3},
                           {"ATOM", " CA  ", "ALA", "A", 1, 4, 5, 6},
                           {"ATOM", " HA  ", "ALA", "A", 1, 7, 8, 9}});
        // A restraint renamed, renumbered and removed since it was read.
        NoeRecord& r = AppendRecord(NOE, noecount);
        r.present = true;
        // The record is appended at index noecount, and number takes the count after it is
        // incremented; the tests read the record back as NOE[1].
        r.number = ++noecount;
        // Both sides get the read values (residue 7, name HB1) beside different current ones
        // (residue 207, name 3HB), so each check shows which field a command took back.
        for (auto* side : {&r.atom1, &r.atom2}) {
            AtomDesc d;
            InitDesc(d);
            d.resNumRead = 7;
            d.resNum = 207;
            d.atomName2 = "HB1";
            d.atomName = "3HB";
            *side = {d};
        }
        // Inactive, with " ** removed " as its annotation and " kept " saved, the restraint looks
        // removed since it was read.
        r.active = 0;
        r.savedAnnotation = " kept ";
        r.annotation = " ** removed ";
    }

    // Both commands read their words from Cmnd, so the line is set before the call.
    static std::string run(void (*command)(int), const char* line) {
        Cmnd = line;
        testing::internal::CaptureStdout();
        command(0);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(RestoreTest, NoeNamesLeaveNumbersAndActiveFlagsAlone) {
    // "noe names" takes back HB1 but keeps residue 207, and the restraint stays inactive.
    run(RestoreCommand, "restore noe names");
    const AtomDesc& d = NOE[1].atom2[0];
    EXPECT_EQ(d.atomName.str(), "HB1");
    EXPECT_EQ(d.resNum, 207);
    EXPECT_EQ(NOE[1].active, 0);
}

TEST_F(RestoreTest, NoeAloneTakesBackNamesNumbersAndRemovedRestraints) {
    // "restore constraints" takes back the name, the residue number (7), the active flag and the
    // saved annotation together.
    run(RestoreCommand, "restore constraints");
    const AtomDesc& d = NOE[1].atom1[0];
    EXPECT_EQ(d.atomName.str(), "HB1");
    EXPECT_EQ(d.resNum, 7);
    EXPECT_EQ(NOE[1].active, 1);
    EXPECT_EQ(NOE[1].annotation, " kept ");
}

TEST_F(RestoreTest, NoePrintOnlyReactivates) {
    // "noe print" only reactivates: the name stays 3HB.
    run(RestoreCommand, "restore noe print");
    EXPECT_EQ(NOE[1].atom1[0].atomName.str(), "3HB");
    EXPECT_EQ(NOE[1].active, 1);
}

TEST_F(RestoreTest, ResetCoordsPutsBackEveryAtomOfEveryModel) {
    for (int m = 1; m <= 2; ++m)
        for (int i = 1; i <= 3; ++i)
            for (int c = 0; c < 3; ++c) MODELS[m].PDB[i].xyz[c] = MODELS[m].PDB[i].xyzWork[c] = -1.0f;
    run(ResetCommand, "reset coords");
    for (int m = 1; m <= 2; ++m) {
        const PDBRecord& last = MODELS[m].PDB[3];
        // The third atom was built at 7, 8, 9, so those are the values restored in both models.
        EXPECT_FLOAT_EQ(last.xyz[0], 7.0f) << m;
        EXPECT_FLOAT_EQ(last.xyz[2], 9.0f) << m;
        EXPECT_FLOAT_EQ(last.xyzWork[1], 8.0f) << m;
    }
}

TEST_F(RestoreTest, ResetNoesReactivatesAndNeedsAModel) {
    run(ResetCommand, "reset noes");
    EXPECT_EQ(NOE[1].active, 1);
    // Unlike "restore constraints", the reset reactivates the restraint but leaves the removed
    // annotation in place.
    EXPECT_EQ(NOE[1].annotation, " ** removed ");
    NOE[1].active = 0;
    // With no models, the reset refuses with a message and leaves the restraint inactive.
    total_models = 0;
    EXPECT_EQ(run(ResetCommand, "reset noes"), "Quillon> First you MUST read a model with coordinates\n");
    EXPECT_EQ(NOE[1].active, 0);
}

TEST_F(RestoreTest, OccupanciesAndBFactorsTakeTheKeptValues) {
    for (int m = 1; m <= 2; ++m)
        for (int i = 1; i <= 3; ++i) {
            PDBRecord& a = MODELS[m].PDB[i];
            // Only the kept values are set, so the check shows that both the current and the read
            // fields are copied from them.
            a.occKept = 0.5f;
            a.bKept = 12.0f;
        }
    run(RestoreCommand, "restore occupancy");
    run(RestoreCommand, "restore bfactors");
    const PDBRecord& a = MODELS[2].PDB[3];
    EXPECT_FLOAT_EQ(a.occupancy, 0.5f);
    EXPECT_FLOAT_EQ(a.occRead, 0.5f);
    EXPECT_FLOAT_EQ(a.bFactor, 12.0f);
    EXPECT_FLOAT_EQ(a.bRead, 12.0f);
}

TEST_F(RestoreTest, ResidueNumbersOfModelsAsRead) {
    for (int m = 1; m <= 2; ++m)
        for (int i = 1; i <= 3; ++i) MODELS[m].PDB[i].resNum = 40;
    run(RestoreCommand, "restore");
    // The built residue number 1 comes back over the 40 written into every atom.
    EXPECT_EQ(MODELS[2].PDB[3].resNum, 1);
}

}  // namespace
