#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/coordinate_math.h"
#include "model/geometry.h"
#include "model/pdb_records.h"
#include "model/state.h"
#include "interpreter/cmd_fit.h"
#include "structure/superposition.h"
#include "support/e2e.h"
#include "support/tiny_model.h"
#include "support/two_residue_peptide.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;
using quillon_test::TwoResiduePeptide;

namespace {

using Superposition = quillon_test::ResidueRangeTest;

// Two residues of backbone with O and CB, off any line or plane.
std::vector<AtomLine> peptide() { return TwoResiduePeptide({" HA  "}); }

// Classes as the label routine gives them: N, CA, C backbone, O backboneO,
// CB side chain; every atom heavy.
void classify(int model) {
    for (int i = 1; i <= MODELS[model].natoms; ++i) {
        PDBRecord& a = MODELS[model].PDB[i];
        const std::string name = a.atomName.c_str();
        a.atomClass = name == " O   " ? "backboneO" : name == " CB  " ? "sidechain" : "backbone";
        a.atomType = "heavy";
    }
}

std::vector<AtomLine> turnedAboutZ(std::vector<AtomLine> atoms) {
    for (AtomLine& a : atoms) {
        const float x = a.x;
        a.x = -a.y;
        a.y = x;
    }
    return atoms;
}

float maxDeviation(int a, int b) {
    float worst = 0;
    for (int i = 1; i <= MODELS[a].natoms; ++i)
        for (int k = 0; k < 3; ++k)
            worst = std::max(worst, std::fabs(MODELS[a].PDB[i].xyz[k] - MODELS[b].PDB[i].xyz[k]));
    return worst;
}

std::string quietly(void (*call)()) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST_F(Superposition, TurnedCopyComesBackOntoTheModel) {
    BuildModel(1, peptide());
    BuildModel(2, turnedAboutZ(peptide()));
    classify(1);
    classify(2);
    MODELS[2].badDetU = 1;
    ASSERT_GT(maxDeviation(1, 2), 1.0f);
    EXPECT_EQ(quietly([] { optimal_rotate(1, 2, "backbone"); }), "");
    EXPECT_LT(maxDeviation(1, 2), 1e-4f);  // the O and CB, outside the class, are turned too
    EXPECT_EQ(MODELS[2].badDetU, 0);
    EXPECT_FLOAT_EQ(MODELS[2].PDB[1].xyzRead[0], 0.3f * -1);  // as read, never touched
    EXPECT_NEAR(rmsd_coords(1, 2, "all"), 0.0f, 1e-4f);
    EXPECT_EQ(MatchedAtoms(1, 2, "all").size(), 8u);
}

TEST_F(Superposition, ClassesChooseTheAtomsPaired) {
    BuildModel(1, peptide());
    BuildModel(2, peptide());
    classify(1);
    classify(2);
    MODELS[1].PDB[5].selected = MODELS[2].PDB[5].selected = 1;
    const struct {
        const char* word;
        int pairs;
    } cases[] = {{"backbone", 6}, {"backO", 7}, {"backCB", 8}, {"heavy", 8}, {"all", 8}, {"sele", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(rmsd_coords(1, 2, c.word), 0.0f);
        EXPECT_EQ(MatchedAtoms(1, 2, c.word).size(), static_cast<size_t>(c.pairs));
    }
    EXPECT_EQ(rmsd_coords(1, 2, "nothing"), kNoRmsd);  // a word of no class pairs nothing
}

// Selected atoms pair in order, name by name and chain by chain, whatever
// their residue numbers; an atom left without partner is reported once.
TEST_F(Superposition, SelectedAtomsPairInOrder) {
    std::vector<AtomLine> reference, moved;
    for (int r = 1; r <= 4; ++r) {
        const float x = static_cast<float>(r);
        reference.push_back({"ATOM", " CA  ", "ALA", "A", r, x, x * x, 0.5f * x * x * x});
        reference.push_back({"ATOM", " CB  ", "ALA", "A", r, x, 1.0f, 2.0f});
        moved.push_back({"ATOM", " CA  ", "GLY", "A", 10 + r, x, x * x, 0.5f * x * x * x});
        moved.push_back({"ATOM", " CB  ", "GLY", "A", 10 + r, x, 1.0f, 2.0f});
    }
    moved.push_back({"ATOM", " CA  ", "GLY", "A", 15, 9.0f, 9.0f, 9.0f});
    BuildModel(1, reference);
    BuildModel(2, moved);
    for (int m : {1, 2})
        for (int i = 1; i <= MODELS[m].natoms; ++i) MODELS[m].PDB[i].selected = 1;
    MODELS[1].PDB[1].selected = 0;  // the reference's first CA is left out
    testing::internal::CaptureStderr();
    EXPECT_EQ(MatchedAtoms(1, 2, "trace").size(), 3u);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(quillon_test::CountOf(err, "_NOT_ found"), 2) << err;  // the 4th and 5th CA of the moved model

    MODELS[1].PDB[1].selected = 1;
    testing::internal::CaptureStderr();
    EXPECT_NEAR(rmsd_coords(1, 2, "sele"), 0.0f, 1e-6f);
    EXPECT_EQ(quillon_test::CountOf(testing::internal::GetCapturedStderr(), " >Rmsd calcs "), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MatchedAtoms(1, 2, "sele").size(), 8u);
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    optimal_rotate(1, 2, "selected");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " **Selected  CA   GLY 15 **NOT found**\n");
    EXPECT_EQ(quillon_test::CountOf(testing::internal::GetCapturedStderr(), " >Opt Rotate "), 1);
}

// A mirror image is turned by the best rotation, never mirrored back, and
// marked; a fit that needs no such turn clears the mark. (Its RMSD is
// checked against numpy in tests/py.)
TEST_F(Superposition, MirrorImageIsTurnedByARotationAndMarked) {
    std::vector<AtomLine> mirror = turnedAboutZ(peptide());
    for (AtomLine& a : mirror) a.z = -a.z;
    BuildModel(1, peptide());
    BuildModel(2, mirror);
    classify(1);
    classify(2);
    const auto handedness = [](int m) {  // the signed volume of N, CA, C of residue 1 and CA of residue 2
        const float* p[4] = {MODELS[m].PDB[1].xyz, MODELS[m].PDB[2].xyz, MODELS[m].PDB[3].xyz, MODELS[m].PDB[8].xyz};
        const Vec3 a = PointOf(p[1]) - PointOf(p[0]), b = PointOf(p[2]) - PointOf(p[0]),
                   c = PointOf(p[3]) - PointOf(p[0]);
        return Dot(Cross(a, b), c);
    };
    const double before = handedness(2);
    const float standing = rmsd_coords(1, 2, "all");
    EXPECT_EQ(quietly([] { optimal_rotate(1, 2, "all"); }), "");
    EXPECT_EQ(MODELS[2].badDetU, 1);
    EXPECT_NEAR(handedness(2), before, 1e-4);
    EXPECT_LT(rmsd_coords(1, 2, "all"), standing);
    BuildModel(2, turnedAboutZ(peptide()));
    classify(2);
    optimal_rotate(1, 2, "all");
    EXPECT_EQ(MODELS[2].badDetU, 0);
}

// Atoms on a line give no rotation about that line: the model stays, with
// no NaN, and so it does with no atom pair or no atoms at all.
TEST_F(Superposition, DegenerateFitsLeaveTheModel) {
    std::vector<AtomLine> line;
    for (int r = 1; r <= 4; ++r) line.push_back({"ATOM", " CA  ", "ALA", "A", r, 1.0f * r, 2.0f * r, -1.0f * r});
    line.push_back({"ATOM", " CB  ", "ALA", "A", 4, 3.0f, 0.0f, 1.0f});
    BuildModel(1, line);
    BuildModel(2, turnedAboutZ(line));
    classify(1);
    classify(2);
    MODELS[2].badDetU = 1;
    const float before = MODELS[2].PDB[5].xyz[0];
    EXPECT_EQ(quietly([] { optimal_rotate(1, 2, "backbone"); }),
              "  >> optimal_rotate(): the 4 `backbone' atom pairs of model 2 lie on a line, avoiding \n");
    EXPECT_EQ(quietly([] { optimal_rotate(1, 2, "trace"); }),
              "  >> optimal_rotate(): no `trace' atom pairs for model 2, avoiding \n");
    EXPECT_EQ(MODELS[2].PDB[5].xyz[0], before);
    EXPECT_EQ(MODELS[2].badDetU, 1);
    EXPECT_EQ(quietly([] { optimal_rotate(1, 3, "all"); }),
              " ** optimal_rotate(): No model, ref or comparation **  No atoms for compare mod  3\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(rmsd_coords(3, 1, "all"), kNoRmsd);
    testing::internal::GetCapturedStdout();
}

// fitt superposes every model onto the reference and leaves the current
// model as it was.
TEST_F(Superposition, FitCommandKeepsTheCurrentModel) {
    BuildModel(1, peptide());
    BuildModel(2, turnedAboutZ(peptide()));
    classify(1);
    classify(2);
    MODELS[2].atomLine.set(1, "ATOM      1  N   ALA A   1       0.000   0.000   0.000  1.00  0.00           N");
    key_model = 2;
    Cmnd = "fitt 1 all";
    const std::string out = quietly([] { FitCommand(28); });
    EXPECT_NE(out.find("Quillon> Fitting `all' atoms to model 1 \n"), std::string::npos) << out;
    EXPECT_NE(out.find(" ... calling optimal rotate for  2 over  1  -- RMSD all     0.000\n"), std::string::npos)
        << out;
    EXPECT_EQ(key_model, 2);
    // The fitted coordinates go into the line as it is written; the text held stays as read.
    std::string line;
    CurrentAtomLine(MODELS[2], 1, line);
    EXPECT_NE(line.find("   1.200   0.300  -0.400"), std::string::npos) << line;
    EXPECT_NE(MODELS[2].atomLine[1].find("   0.000   0.000   0.000"), std::string::npos);
}
