/*
 * Checks MolWeight and CenterMass on model 1 of a ubiquitin ensemble read through the PDB reader,
 * against the atom counts, weight, radius of gyration and centre that ComputeReferenceFigures
 * returns. The first test rebuilds the whole expected report from those figures and compares it
 * with the captured output. The second centres the model in two modes and checks that xyz and
 * xyzWork move together to a zero mass-weighted centre while xyzRead keeps the file's value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "structure/model_info.h"
#include "coords/pdb_reader.h"
#include "model/state.h"
#include "support/e2e.h"
#include "support/pdb_fixture.h"
#include "support/reference_figures.h"
#include "support/residue_library.h"

using namespace quillon;

namespace {

class ModelInfoOfARealModel : public quillon_test::ResidueLibraryTest {
protected:
    // Base setup runs before the PDB keywords are loaded; each test then reads the file itself
    // through loadUbiquitin.
    void SetUp() override {
        ResidueLibraryTest::SetUp();
        quillon_test::LoadPdbKeywordsForTests();
    }
};

const std::string kUbiquitin = quillon_test::DataFile("6qf8_model1.pdb");

std::string format(const char* fmt, double a, double b = 0, double c = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// Model 1 of the ubiquitin ensemble, through the PDB reader.
void loadUbiquitin() {
    std::FILE* f = std::fopen(kUbiquitin.c_str(), "r");
    ASSERT_NE(f, nullptr);
    // This name is the one the CenterMass report prints as the molecule.
    NoF_crd = "6qf8_upload.pdb";
    testing::internal::CaptureStdout();
    // Reader output is discarded so only the routines under test appear in later captures.
    read_coords_pdb(f, "all");
    testing::internal::GetCapturedStdout();
    std::fclose(f);
    ASSERT_EQ(total_models, 1);
    key_model = 1;
}

}  // namespace

TEST_F(ModelInfoOfARealModel, WeightAndCentreAgreeWithNumpy) {
    const quillon_test::ReferenceFigures ref = quillon_test::ComputeReferenceFigures(kUbiquitin);
    ASSERT_TRUE(ref.ok) << "the numpy reference did not run";
    loadUbiquitin();
    testing::internal::CaptureStdout();
    // Returns 0 for this model, unlike the 1 of the hydrogen-free hand-built model.
    EXPECT_EQ(MolWeight(1), 0);
    CenterMass(CM_REPORT);
    const std::string out = testing::internal::GetCapturedStdout();

    char counts[200];
    // Unlike the hand-built census, this line has no count of funny atoms.
    std::snprintf(counts, sizeof counts,
                  "  > INFO_mol: # atoms:     1231 (%d C, %d H, %d O, %d N, %d S, 0 Q, 0 Metals)\n", ref.counts.at('C'),
                  ref.counts.at('H'), ref.counts.at('O'), ref.counts.at('N'), ref.counts.at('S'));
    const std::string expected =
        std::string(counts) + format("  > INFO_mol: # residues:      76 (Avg. mol. weight: %4.1f)\n", ref.weight / 76) +
        format("  > INFO_mol: # -- M.W. :%8.1f g/mol. (%.2f kD)     Estimated RoG <S2>: %6.2f \n", ref.weight,
               ref.weight / 1000, 2.2 * std::pow(76.0, 0.38)) +
        "  > INFO_mol: CenterMass() -- Working PDB model 1 in file, model no. 1 \n"
        "  > INFO_mol: CenterMass() -- Molecule `6qf8_upload.pdb' model #1, TOTAL RESIDUES: 76\n" +
        format("  > INFO_mol: Radius of Gyration <S2> :  %9.4f  angstroms \n", ref.rog) +
        format("  > INFO_mol: Center of Masses: x_cm(%.3f), y_cm(%.3f), z_cm(%.3f) \n", ref.centre[0], ref.centre[1],
               ref.centre[2]);
    EXPECT_EQ(out, expected);
    // Mode 1 only reports: the model stays where it is.
    EXPECT_FLOAT_EQ(MODELS[1].PDB[1].xyz[0], -5.723f);
    EXPECT_NEAR(MODELS[1].radiusOfGyration, ref.rog, 1e-4);
    EXPECT_EQ(cristal, 0);
}

TEST_F(ModelInfoOfARealModel, CentringMovesCurrentAndWorkingCoordinatesOnly) {
    loadUbiquitin();
    MolWeight(0);
    // Mode 2 prints and mode 0 is silent; the second pass runs on already centred coordinates, and
    // both must leave the mass-weighted mean within 1e-3 of the origin.
    for (int mode : {2, 0}) {
        testing::internal::CaptureStdout();
        CenterMass(mode);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.empty(), mode == 0) << mode;
        double sum[3] = {0, 0, 0}, total = 0;
        for (int i = 1; i <= MODELS[1].natoms; ++i) {
            const PDBRecord& a = MODELS[1].PDB[i];
            for (int k = 0; k < 3; ++k) {
                sum[k] += a.mass * a.xyz[k];
                EXPECT_EQ(a.xyzWork[k], a.xyz[k]);
            }
            total += a.mass;
        }
        for (double s : sum) EXPECT_NEAR(s / total, 0.0, 1e-3) << mode;
    }
    // The coordinates as read survive both centrings.
    EXPECT_FLOAT_EQ(MODELS[1].PDB[1].xyzRead[0], -5.723f);
}
