// The AMBER numbering of the models' atoms on a residue in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coords/amber_numbering.h"
#include "model/state.h"

using namespace quillon;

namespace {

struct Atom {
    const char* name;  // four columns
    float x, y, z;
};

// A residue ordered N, CA, C, O, CB, H, HA, HB2, HB3, its hydrogens bonded
// (1.0 A) to their heavy atoms, the heavy atoms 1.5 A apart.
const std::vector<Atom> kResidue = {
    {" N  ", 0, 0, 0},    {" CA ", 1.5, 0, 0},    {" C  ", 3.0, 0, 0},   {" O  ", 4.2, 0, 0},     {" CB ", 1.5, 1.5, 0},
    {" H  ", -1.0, 0, 0}, {" HA ", 1.5, -1.0, 0}, {" HB2", 1.5, 2.5, 0}, {" HB3", 1.5, 1.5, 1.0},
};

void addModel(int m) {
    ModelRecord& model = MODELS[m];
    model.PDB.assign(kResidue.size() + 2, PDBRecord());
    int k = 0;
    for (const Atom& a : kResidue) {
        PDBRecord& r = model.PDB[++k];
        r.present = true;
        r.atomName = a.name;
        r.resName = "ALA";
        r.resNum = 7;
        r.atomType = a.name[1] == 'H' ? "hydrogen" : "heavy";
        r.xyz[0] = a.x;
        r.xyz[1] = a.y;
        r.xyz[2] = a.z;
        r.serial = 100 + k;
    }
    model.natoms = k;
}

}  // namespace

TEST(AmberNumbering, BackboneNAndCaWithTheirHydrogensThenSideChainThenCarbonyl) {
    ResetAllStateForTests();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(AmberIATs());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("NO model read"), std::string::npos);
    if (MODELS.size() < 3) MODELS.resize(3);
    addModel(1);
    addModel(2);
    total_models = 2;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(AmberIATs());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("not assigned"), std::string::npos) << out;
    // In file order: N CA C O CB H HA HB2 HB3.
    const int want[] = {1, 3, 8, 9, 5, 2, 4, 6, 7};
    for (int m = 1; m <= 2; ++m)
        for (int k = 1; k <= 9; ++k)
            EXPECT_EQ(MODELS[m].PDB[k].serial, want[k - 1]) << m << " " << kResidue[k - 1].name;
    EXPECT_EQ(key_model, 1);
}
