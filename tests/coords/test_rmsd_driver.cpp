/*
 * Tests the ensemble routines that average models onto a target, report RMSD statistics over a
 * residue range and build per-residue RMSD tables. Every test builds small peptide models into the
 * global MODELS array through buildEnsemble, which labels each atom's class, type and mass before
 * the routines run. The tests capture stdout and stderr, search them for exact messages, then read
 * the results back from the model records and, for the driver, from a report file in a scratch
 * directory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "coords/rmsd_driver.h"
#include "coords/averages.h"
#include "model/state.h"
#include "structure/residue_rmsd.h"
#include "support/e2e.h"
#include "support/scratch_dir.h"
#include "support/tiny_model.h"
#include "support/two_residue_peptide.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;
using quillon_test::TwoResiduePeptide;

namespace {

using RmsdDriver = quillon_test::ResidueRangeTest;

// ALA 1 (N, CA, C, O, CB, HA) and GLY 2 (N, CA, C): a backbone off any
// plane, with `shift` added to the x of the side-chain CB.
std::vector<AtomLine> peptide(float shift = 0) {
    std::vector<AtomLine> atoms = TwoResiduePeptide();
    // Index 4 is the CB in ALA's N, CA, C, O, CB, HA order, so only the side chain moves; shift
    // 0.5 moves CB 0.5 along x.
    atoms[4].x += shift;
    return atoms;
}

// Classes, types and masses as the label routine and the census give them.
void describe(int model) {
    // Atoms are numbered from 1 to natoms. The second character of the padded name is the element
    // letter, so " HA  " counts as hydrogen and " CB  " does not.
    for (int i = 1; i <= MODELS[model].natoms; ++i) {
        PDBRecord& a = MODELS[model].PDB[i];
        const std::string name = a.atomName.c_str();
        const bool hydrogen = name[1] == 'H';
        // O gets a class of its own, so a "backbone" selection holds only N, CA and C; CB and
        // every hydrogen are side chain.
        a.atomClass = name == " O   " ? "backboneO" : name == " CB  " || hydrogen ? "sidechain" : "backbone";
        a.atomType = hydrogen ? "hydrogen" : "heavy";
        // Every non-hydrogen atom, N and O included, gets carbon's mass.
        a.mass = hydrogen ? 1.0079f : 12.0f;
    }
}

void buildEnsemble(const std::vector<std::vector<AtomLine>>& models) {
    for (size_t m = 0; m < models.size(); ++m) {
        BuildModel(static_cast<int>(m) + 1, models[m]);
        describe(static_cast<int>(m) + 1);
    }
    // Runs after all models are built, with a bound past AverageModel, because the tests read
    // MODELS[AverageModel].
    AllocateModels(0, AverageModel + 2);
}

const PDBRecord& atomOf(int model, int k) { return MODELS[model].PDB[k]; }

TEST_F(RmsdDriver, AverageOfEqualModelsIsTheReferenceAndAMissingAtomIsNamed) {
    std::vector<AtomLine> lacking = peptide();
    lacking.erase(lacking.begin() + 4);  // model 3 has no CB
    buildEnsemble({peptide(), peptide(), lacking});
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // Returns 1 even though model 3 lacks an atom: the mismatch is reported once on stderr, with
    // the warning to expect wrong values, rather than refused.
    EXPECT_EQ(do_average_coords("heavy"), 1);
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(quillon_test::has(err, " *** do_average_coords(): *DIFFERENT* model 3 Res ALA1 Atom [ CB  ]\n")) << err;
    EXPECT_EQ(quillon_test::CountOf(err, "*DIFFERENT*"), 1);
    EXPECT_TRUE(quillon_test::has(err, "Expect wrong values"));
    const ModelRecord& avg = MODELS[AverageModel];
    // Nine atoms: the six of ALA and the three of GLY.
    ASSERT_EQ(avg.natoms, 9);
    EXPECT_EQ(avg.modelNumber, AverageModel);
    EXPECT_EQ(avg.serial, AverageModel);
    // Models 1 and 2 are identical, and the test expects every averaged coordinate to equal model
    // 1's to within 1e-4.
    for (int k = 1; k <= 9; ++k)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(avg.PDB[k].xyz[c], atomOf(1, k).xyz[c], 1e-4f) << k;
    EXPECT_EQ(key_model, 1);
}

TEST_F(RmsdDriver, AveragesOverTheClassOntoTheTargetModel) {
    std::vector<AtomLine> moved = peptide(0.6f);
    for (AtomLine& a : moved)
        if (a.name == " HA  ") a.z += 1.0f;
    buildEnsemble({peptide(), moved});
    // Model 2 is the target; its number appears in the rotation message.
    OntoModel = 2;
    testing::internal::CaptureStdout();
    do_average_coords("heavy");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(quillon_test::has(out, "Calling optimal rotation for heavy onto model  2 \n")) << out;
    const ModelRecord& avg = MODELS[AverageModel];
    // The CB lies halfway; the hydrogen is the target's, moved with it.
    const int cb = 5, ha = 6;
    const float cbGap = std::fabs(atomOf(1, cb).xyz[0] - atomOf(2, cb).xyz[0]);
    // Read after the averaging, the gap must stay above 0.3 so that the midpoint check can tell
    // the average apart from either model.
    EXPECT_GT(cbGap, 0.3f);
    EXPECT_NEAR(avg.PDB[cb].xyz[0], 0.5f * (atomOf(1, cb).xyz[0] + atomOf(2, cb).xyz[0]), 1e-4f);
    // HA is hydrogen, outside the "heavy" class, so it is not averaged and keeps the target's
    // position.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(avg.PDB[ha].xyz[c], atomOf(2, ha).xyz[c], 1e-4f);
}

TEST_F(RmsdDriver, NothingIsAveragedWithoutATargetOrASelection) {
    buildEnsemble({peptide(), peptide()});
    // The average is cleared first, so the final check shows that neither refused call filled it.
    MODELS[AverageModel].natoms = 0;
    OntoModel = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(do_average_coords("backbone"), 0);
    for (int m = 1; m <= 2; ++m) MODELS[m].selected = 0;
    EXPECT_FALSE(do_average_selected("selected"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(quillon_test::has(out, "no model 0 to average onto")) << out;
    EXPECT_TRUE(quillon_test::has(out, "no model is selected")) << out;
    EXPECT_EQ(MODELS[AverageModel].natoms, 0);
}

// Without the report the driver prints the range alone and writes nothing;
// a model without atoms is said to be left out and counts in no figure.
TEST_F(RmsdDriver, StatisticsLeaveOutModelsWithoutAtomPairsAndTheReference) {
    quillon_test::ScratchDir dir("rmsd-driver");
    buildEnsemble({peptide(), peptide(0.5f), peptide(1.0f)});
    // Emptied after the build, so model 3 still has residues but no atom pairs.
    MODELS[3].natoms = 0;
    testing::internal::CaptureStdout();
    // Residue range 1-2, reference model 1, report file out.txt; the true flag asks for the
    // report.
    EXPECT_TRUE(CalcRmsdDriver("rmsd coords heavy 1-2 1 out.txt", true));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string report = quillon_test::ReadFile(dir.path() + "/out.txt");
    const float second = MODELS[2].modelRmsd;
    // The 0.5 CB shift gives model 2 a non-zero RMSD, so the expected figures differ from the
    // reference's 0.000.
    EXPECT_GT(second, 0.05f);
    char expected[160];
    // With model 3 left out and model 1 the reference, model 2 is the only model measured, so the
    // mean is its RMSD and StdDev is 0.000.
    std::snprintf(expected, sizeof expected, " is: %.3f, StdDev: 0.000 \n", second);
    EXPECT_TRUE(quillon_test::has(report, expected)) << report;
    std::snprintf(expected, sizeof expected, "is 0.000 to %.3f \n", second);
    EXPECT_TRUE(quillon_test::has(report, expected)) << report;
    EXPECT_TRUE(quillon_test::has(report, "*[1..2],for model  1 is: 0.000 (*)\n")) << report;
    EXPECT_FALSE(quillon_test::has(report, "for model  3")) << report;
    EXPECT_TRUE(quillon_test::has(report, "statistics for 2 structures")) << report;
    EXPECT_TRUE(quillon_test::has(out, "  > RMSD_coords: model 3 holds no atoms: left out\n")) << out;
    EXPECT_FLOAT_EQ(MODELS[1].rmsdTableSc[1], 0.0f);  // "heavy" with reference 1: slot 1
    EXPECT_FLOAT_EQ(MODELS[2].rmsdTableSc[1], second);

    // No atom is selected: nothing to measure, nothing written. The ranges
    // the last line named were its own: the default ones are in force.
    testing::internal::CaptureStdout();
    // No argument names a range here, so the default [1..99] applies, not the 1-2 of the call
    // before.
    EXPECT_FALSE(CalcRmsdDriver("rmsd sele Rmsd.Sele.Out", false));
    const std::string sele = testing::internal::GetCapturedStdout();
    EXPECT_EQ(sele.find("Kabsch"), std::string::npos);
    EXPECT_TRUE(quillon_test::has(sele, "  > RMSD_coords: ** no selected atom in res. [1..99], of model 1: nothing"))
        << sele;
    EXPECT_FALSE(quillon_test::has(quillon_test::ReadFile(dir.path() + "/Rmsd.Sele.Out"), "RMSD"));
}

TEST_F(RmsdDriver, ResidueRmsdAgainstAModelAndItsTable) {
    buildEnsemble({peptide(), peptide(0.3f)});
    testing::internal::CaptureStdout();
    CalcRmsdByRes("1");
    EXPECT_TRUE(WriteRMSDbyRes(""));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(quillon_test::has(out, " CalcRmsdByRes(): using model  1 as reference\n"));
    EXPECT_TRUE(quillon_test::has(out, "   Residue      bb    sc     bb    sc \n")) << out;
    // The CB is the side chain of ALA 1 (its hydrogen does not count); GLY 2 has none.
    EXPECT_TRUE(quillon_test::has(out, " [ALA A   1]   0.00  0.00   0.00  0.30\n")) << out;
    // GLY has no side-chain heavy atom, so its side-chain columns print nan.
    EXPECT_TRUE(quillon_test::has(out, " [GLY A   2]   0.00   nan   0.00   nan\n")) << out;
    testing::internal::CaptureStdout();
    CalcRmsdByRes("7");
    EXPECT_TRUE(quillon_test::has(testing::internal::GetCapturedStdout(), "using model AVERAGE as reference"));
}

}  // namespace
