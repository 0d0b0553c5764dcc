/*
 * Tests the mass, centring and residue-listing routines on small hand-built models. Each test
 * builds model 1 with BuildModel, points key_model at it and calls MolWeight before CenterMass, so
 * atoms carry masses when the centre is weighed. Printed INFO lines are captured from stdout and
 * compared character for character with strings assembled through the local format helper, so
 * rounding matches the printf formats of the code under test. Besides the text, the tests check
 * what the calls leave behind in MODELS and in globals such as cristal, WriteSSinfo and
 * disulfide_bonds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "structure/model_info.h"
#include "model/residues.h"
#include "model/state.h"
#include "support/e2e.h"
#include "support/residue_library.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

class ModelInfo : public quillon_test::ResidueLibraryTest {};

// Writes up to three doubles through a printf format into a 256-byte buffer; formats with fewer
// conversions ignore the trailing zero defaults.
std::string format(const char* fmt, double a, double b = 0, double c = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

}  // namespace

TEST_F(ModelInfo, CentresOfSelectedAtomsAndOfTheBackboneInTheRanges) {
    BuildModel(1, {{"ATOM", " N   ", "GLY", "A", 1, 0, 0, 0},
                   {"ATOM", " CA  ", "GLY", "A", 1, 2, 0, 0},
                   {"ATOM", " O   ", "GLY", "A", 1, 9, 9, 9},
                   {"ATOM", " CA  ", "GLY", "A", 2, 50, 0, 0}});
    key_model = 1;
    // Silent mass assignment; CenterMass weighs with these masses, so it must run first.
    MolWeight(0);

    // Nothing selected: nothing to weigh, and nothing moves.
    testing::internal::CaptureStdout();
    // No atom is selected, so the total mass is zero: the call only reports it, the CA of residue
    // 1 stays at x 2 and the stored centre never becomes NaN.
    CenterMass(CM_SELECTED);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("No mass to weigh"), std::string::npos);
    EXPECT_FLOAT_EQ(MODELS[1].PDB[2].xyz[0], 2.0f);
    EXPECT_FALSE(std::isnan(MODELS[1].center[0]));

    // Selecting the O at x 9 and the CA at x 50 gives a centre x of (15.9994·9 + 12.0107·50) /
    // 28.0101 ≈ 26.58, and that CA is shifted to about 23.42.
    MODELS[1].PDB[3].selected = MODELS[1].PDB[4].selected = 1;
    testing::internal::CaptureStdout();
    CenterMass(CM_SELECTED);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NEAR(MODELS[1].center[0], (15.9994 * 9 + 12.0107 * 50) / (15.9994 + 12.0107), 1e-3);
    EXPECT_NEAR(MODELS[1].PDB[4].xyz[0], 50 - MODELS[1].center[0], 1e-4);

    // Rebuilt because the previous call moved the coordinates; masses are assigned again for the
    // fresh atoms.
    BuildModel(1, {{"ATOM", " N   ", "GLY", "A", 1, 0, 0, 0},
                   {"ATOM", " CA  ", "GLY", "A", 1, 2, 0, 0},
                   {"ATOM", " O   ", "GLY", "A", 1, 9, 9, 9},
                   {"ATOM", " CA  ", "GLY", "A", 2, 50, 0, 0}});
    MolWeight(0);
    ResRanges = 1;
    // One range holding residue 1 of any chain: the backbone mode weighs N at x 0 and CA at x 2
    // but not the O at (9, 9, 9), so x = 24.0214 / 26.0174 ≈ 0.923 and y stays 0.
    RNG[1].first = RNG[1].last = 1;
    RNG[1].chain = "*";
    CenterMass(CM_RANGES_BACKBONE);
    EXPECT_NEAR(MODELS[1].center[0], 12.0107 * 2 / (14.0067 + 12.0107), 1e-4);
    EXPECT_NEAR(MODELS[1].center[1], 0.0, 1e-6);
}

TEST_F(ModelInfo, ElementCensusAndMassesOfOddAtoms) {
    BuildModel(1, {{"ATOM", " N   ", "ALA", "A", 1},
                   {"ATOM", " CA  ", "ALA", "A", 1},
                   {"ATOM", " X1  ", "ALA", "A", 1},  // no rule gives it a mass
                   {"HETATM", " ZN  ", "ZN", "A", 2},
                   {"HETATM", " C1  ", "LIG", "A", 3},  // a ligand carbon: funny, weighed as carbon
                   {"HETATM", " CA  ", "MSE", "A", 4},  // selenomethionine's CA is a carbon, not calcium
                   {"HETATM", " SE  ", "MSE", "A", 4},
                   {"HETATM", " CA  ", "CA", "A", 5},
                   {"ATOM", " QB  ", "ALA", "A", 6}});
    key_model = 1;
    testing::internal::CaptureStdout();
    // For a model without hydrogen, the return value, cristal and noHydrogens all come out as 1.
    EXPECT_EQ(MolWeight(1), 1);  // no hydrogen
    const std::string out = testing::internal::GetCapturedStdout();
    // Per-atom masses in build order: X1 gets 0 with a warning, QB gets 0 but is counted under Q
    // without one, and the CA of residue CA is weighed as calcium.
    const float expected[] = {14.0067f, 12.0107f, 0.0f, 65.38f, 12.0107f, 12.0107f, 78.96f, 40.078f, 0.0f};
    for (int i = 1; i <= 9; ++i) EXPECT_FLOAT_EQ(MODELS[1].PDB[i].mass, expected[i - 1]) << i;
    // Sum of the seven nonzero masses; the average divides it by the six residue numbers, and the
    // estimated radius is 2.2·6^0.38 ≈ 4.35.
    const double weight = 14.0067 + 12.0107 + 65.38 + 12.0107 + 12.0107 + 78.96 + 40.078;
    EXPECT_EQ(out, "  > INFO_mol: ** Warning atom without mass,    3 ALA   1  X1  \n"
                   "  > INFO_mol: # atoms:        9 (2 C, 0 H, 0 O, 1 N, 0 S, 1 Q, 3 Metals, 2 funny)\n"
                   "  > INFO_mol: # residues:       6 (Avg. mol. weight: " +
                       format("%4.1f", weight / 6) + ")\n" +
                       format("  > INFO_mol: # -- M.W. :%8.1f g/mol. (%.2f kD)     Estimated RoG <S2>: %6.2f \n",
                              weight, weight / 1000, 2.2 * std::pow(6.0, 0.38)));
    EXPECT_EQ(cristal, 1);
    EXPECT_EQ(MODELS[1].noHydrogens, 1);
}

// A lone zinc: one residue, its 65.38 printed as 65.4, and an estimate of 2.2·1^0.38 = 2.20.
TEST_F(ModelInfo, AnIonAloneAndNoAtoms) {
    BuildModel(1, {{"HETATM", " ZN  ", "ZN", "A", 1}});
    key_model = 1;
    testing::internal::CaptureStdout();
    MolWeight(1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("  > INFO_mol: # residues:       1 (Avg. mol. weight: 65.4)\n"), std::string::npos);
    EXPECT_NE(out.find("Estimated RoG <S2>:   2.20 \n"), std::string::npos);

    // With no atoms, MolWeight and info_res return 0 and each routine, CenterMass included, prints
    // its own no-atoms message in call order.
    BuildModel(1, {});
    testing::internal::CaptureStdout();
    EXPECT_EQ(MolWeight(1), 0);
    CenterMass(2);
    EXPECT_EQ(info_res(1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n  > INFO_mol: MolWeight() -- ** No atoms read for model   1 ** \n"
              "\n  > CenterMass():        ** No atoms read for model   1 ** \n"
              "  > INFO_res: ** No molecule read ** \n");
}

// 100 residues give 2.2·100^0.38 ≈ 12.66.
TEST_F(ModelInfo, EstimatedRadiusOfAHundredResidues) {
    std::vector<AtomLine> atoms;
    for (int r = 1; r <= 100; ++r) atoms.push_back({"ATOM", " CA  ", "ALA", "A", r});
    BuildModel(1, atoms);
    key_model = 1;
    testing::internal::CaptureStdout();
    MolWeight(1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Estimated RoG <S2>:  12.66 \n"), std::string::npos);
}

TEST_F(ModelInfo, ResidueListingGroupsTheSequenceAndCountsResidueTypes) {
    std::vector<AtomLine> atoms;
    const char* names[] = {"ALA", "GLY", "HID", "CYS", "HOH"};
    // Residue r gets names[r % 5], so the sequence runs GLY, HID, CYS, HOH, ALA and each of the
    // 120 residues' five names occurs 24 times.
    for (int r = 1; r <= 120; ++r) atoms.push_back({"ATOM", " CA  ", names[r % 5], "A", r});
    BuildModel(1, atoms);
    testing::internal::CaptureStderr();
    // Its stderr output is captured only to keep it off the test log.
    SetAtomProperties(1);
    testing::internal::GetCapturedStderr();
    disulfide_bonds = 12;
    infodisu.resize(13);  // pairs 1..12
    // Twelve pairs (k, k + 49); the listing shows the count 12, and the checks below expect pairs
    // up to (10, 59) and not (11, 60).
    for (int k = 1; k <= 12; ++k) infodisu[k].residue1.resNum = k, infodisu[k].residue2.resNum = k + 49;
    testing::internal::CaptureStdout();
    EXPECT_EQ(info_res(1), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    // One-letter codes in blocks of ten, five blocks per line, with HOH shown as U.
    EXPECT_NE(out.find(
                  "\n  > INFO_res:  GHCUAGHCUA GHCUAGHCUA GHCUAGHCUA GHCUAGHCUA GHCUAGHCUA \n  > INFO_res:  GHCUA"),
              std::string::npos);
    EXPECT_NE(out.find("\n  > INFO_res:  \n  > INFO_res:  GLY  HID  CYS  HOH  ALA  GLY  HID  CYS  HOH  ALA  GLY  HID  "
                       "\n  > INFO_res:  CYS  "),
              std::string::npos);
    // Counts sorted by name; HID is counted as HIS and HOH is left out.
    EXPECT_NE(out.find("\n  > INFO_res:  24 ALA    24 CYS    24 GLY    24 HIS  \n"), std::string::npos);
    EXPECT_NE(out.find("  > INFO_res: DISULFIDE\n  > INFO_res:   12\n  > INFO_res:    1   50 \n"), std::string::npos);
    EXPECT_NE(out.find("  > INFO_res:   10   59 \n"), std::string::npos);
    EXPECT_EQ(out.find("  > INFO_res:   11   60 \n"), std::string::npos);
    EXPECT_EQ(WriteSSinfo, 1);

    // With no disulfides and WriteSequence at 0, only the counts and the no-information line
    // remain.
    disulfide_bonds = 0;
    WriteSequence = 0;
    testing::internal::CaptureStdout();
    info_res(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n  > INFO_res:  24 ALA    24 CYS    24 GLY    24 HIS  \n"
                                                      "  > INFO_res: DISULFIDE: ** NO INFO FOR DISULFIDES IN FILE \n");
}
