/*
 * Drives FixCommand through the global Cmnd on small built models and checks three kinds of line:
 * stereo renaming, ECEPP label numbering, and flipping of aromatic rings. The run helper captures
 * what is printed. storeLines gives a model stored PDB text so the tests can see renames carried
 * into columns 13-17 of each line. Stereo and label work renames atoms in models 1 and up, leaves
 * model 0 untouched, and reports by serial number. Ring flips move coordinates while keeping every
 * name, and they skip a ring that lacks an atom.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state.h"
#include "interpreter/cmd_fix.h"
#include "support/e2e.h"
#include "support/lib_fixture.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::AtomNames;
using quillon_test::BuildModel;
using quillon_test::CountOf;

namespace {

class FixCommandTest : public quillon_test::ShippedLibraryTest {
protected:
    // FixCommand reads its keywords from Cmnd; the returned text is everything it printed.
    static std::string run(const char* line) {
        Cmnd = line;
        testing::internal::CaptureStdout();
        FixCommand(311);
        return testing::internal::GetCapturedStdout();
    }
    // Atom lines for the model, as a PDB read stores them.
    static void storeLines(int m) {
        for (int i = 1; i <= MODELS[m].natoms; ++i) MODELS[m].atomLine.set(i, "ATOM      1 ?????");
    }
};

// A valine whose methyl carbons (with their protons) carry each other's
// names: CG1 stands where the geometry puts CG2.
std::vector<AtomLine> exchangedValine() {
    // Each entry gives record, atom name, residue, chain, residue number and three coordinates.
    // CG2 and CG1 carry each other's names, with their protons 1HG2 and 1HG1 following them.
    return {{"ATOM", " CA  ", "VAL", "A", 1, 6, 6, 6}, {"ATOM", " CB  ", "VAL", "A", 1, 5, 5, 5},
            {"ATOM", " HB  ", "VAL", "A", 1, 6, 4, 4}, {"ATOM", " CG2 ", "VAL", "A", 1, 4, 4, 6},
            {"ATOM", "1HG2 ", "VAL", "A", 1, 3, 4, 7}, {"ATOM", " CG1 ", "VAL", "A", 1, 4, 6, 4},
            {"ATOM", "1HG1 ", "VAL", "A", 1, 3, 7, 4}, {"ATOM", " C   ", "VAL", "A", 1, 7, 7, 7},
            {"ATOM", " O   ", "VAL", "A", 1, 8, 8, 8}};
}

// The first model of 1l2y, with the 1/2 labels of the ring of its TYR 3
// exchanged when asked.
std::vector<AtomLine> tyrosineModel(bool exchanged) {
    // The exchanged form swaps the 1/2 ring labels of every TYR while leaving coordinates as read.
    std::vector<AtomLine> atoms = quillon_test::ReadFirstPdbModel(quillon_test::DataFile("1l2y_3models.pdb"));
    return exchanged ? quillon_test::ExchangeRingLabels(atoms, "TYR") : atoms;
}

}  // namespace

TEST_F(FixCommandTest, StereoNamesTheModelsButNotTheWorkingCopy) {
    // Models 0, 1 and 2 are built alike so the check can show model 0 is skipped. Only model 1
    // gets stored lines, and model 2's serial 7 shows that messages print the serial rather than
    // the index.
    for (int m : {0, 1, 2}) BuildModel(m, exchangedValine());
    storeLines(1);
    MODELS[2].serial = 7;
    const std::string out = run("fix stereo carbon");
    EXPECT_EQ(out,
              "\nQuillon>  --> Fixing StereoNames of model   1\n\nQuillon>  --> Fixing StereoNames of model   7\n");
    // After the rename, positions 3 to 6 read CG1, 1HG1, CG2, 1HG2: the names have moved, while
    // the coordinates stay in place.
    const std::vector<std::string> fixed = {" CA  ", " CB  ", " HB  ", " CG1 ", "1HG1 ",
                                            " CG2 ", "1HG2 ", " C   ", " O   "};
    EXPECT_EQ(AtomNames(1), fixed);
    EXPECT_EQ(AtomNames(2), fixed);
    EXPECT_EQ(AtomNames(0)[3], " CG2 ");
    EXPECT_EQ(MODELS[1].atomLine[4].substr(12, 5), " CG1 ");  // the stored line text follows
    // Model 2 had no stored lines, and the rename does not create any.
    EXPECT_TRUE(MODELS[2].atomLine.empty());                  // a model read without lines gets none

    // Model 1 is rebuilt exchanged so that the group words "beta" and a bare "stereo" can be told
    // apart by their effect.
    BuildModel(1, exchangedValine());
    run("fix stereo beta");  // another group: the valine keeps its names
    EXPECT_EQ(AtomNames(1)[3], " CG2 ");
    run("fix stereo");  // all groups
    EXPECT_EQ(AtomNames(1)[3], " CG1 ");
}

TEST_F(FixCommandTest, LabelNumbersRepeatedNamesOnlyInTheEceppForm) {
    // Two atoms share the name HB within one LYS, which is what label numbering acts on.
    BuildModel(1, {{"ATOM", " CA  ", "LYS", "A", 1, 1, 1, 1},
                   {"ATOM", " HB  ", "LYS", "A", 1, 2, 2, 2},
                   {"ATOM", " HB  ", "LYS", "A", 1, 3, 3, 3}});
    storeLines(1);
    // Without "ecepp" the message says ALL, yet the repeated names are left as they were.
    std::string out = run("fix label");
    EXPECT_EQ(out, "\nQuillon>  --> Fixing ALL   ECEPP AtomNames (ATOM LABELS) of model   1\n");
    EXPECT_EQ(AtomNames(1)[1], " HB  ");
    out = run("fix label ecepp");
    EXPECT_EQ(out, "\nQuillon>  --> Fixing ecepp ECEPP AtomNames (ATOM LABELS) of model   1\n");
    // With "ecepp" the two HB atoms become 2HB and 3HB in file order, and the stored text of atom
    // 3 follows.
    EXPECT_EQ(AtomNames(1)[1], "2HB  ");
    EXPECT_EQ(AtomNames(1)[2], "3HB  ");
    EXPECT_EQ(MODELS[1].atomLine[3].substr(12, 5), "3HB  ");
}

TEST_F(FixCommandTest, RingsAreFlippedToTheSmallerChi2AndKeepTheirNames) {
    BuildModel(1, tyrosineModel(false));
    BuildModel(2, tyrosineModel(true));
    const std::vector<std::string> names1 = AtomNames(1), names2 = AtomNames(2);
    // Nothing is printed and no names change, so the flip works on coordinates alone.
    EXPECT_EQ(run("fix TYR"), "");
    EXPECT_EQ(AtomNames(1), names1);
    EXPECT_EQ(AtomNames(2), names2);
    // Both models now hold the ring the same way round: each name has the
    // same coordinates in both.
    int ringAtoms = 0;
    for (int i = 1; i <= MODELS[1].natoms; ++i) {
        const PDBRecord& a = MODELS[1].PDB[i];
        if (a.resName != "TYR") continue;
        for (int j = 1; j <= MODELS[2].natoms; ++j) {
            const PDBRecord& b = MODELS[2].PDB[j];
            if (b.resNum != a.resNum || b.atomName != a.atomName) continue;
            for (int c = 0; c < 3; ++c) EXPECT_EQ(a.xyz[c], b.xyz[c]) << a.atomName.c_str();
            ++ringAtoms;
        }
    }
    // Every TYR atom of model 1 is matched to model 2 by residue number and name. The count of 21
    // guards against a loop that silently matches nothing.
    EXPECT_EQ(ringAtoms, 21);
}

TEST_F(FixCommandTest, ARingWithoutOneOfItsAtomsStaysAsItIs) {
    std::vector<AtomLine> atoms = tyrosineModel(true);
    for (auto it = atoms.begin(); it != atoms.end(); ++it)
        if (it->res == "TYR" && it->name == " CE2 ") {
            // CE2 is removed before copying into before, so before and the model keep the same
            // atom order, one index apart.
            atoms.erase(it);
            break;
        }
    BuildModel(1, atoms);
    const std::vector<AtomLine> before = atoms;
    // The word "phe" also covers the ring of TYR, as the warning names TYR A 3.
    const std::string out = run("fix phe");
    EXPECT_EQ(out, "Quillon>  **WARNING**: ring of TYR A 3 in model 1 lacks atoms, not flipped\n");
    // Every x coordinate is unchanged, atom by atom against the input, so the incomplete ring was
    // neither flipped nor partly moved.
    for (int i = 1; i <= MODELS[1].natoms; ++i) EXPECT_EQ(MODELS[1].PDB[i].xyz[0], before[i - 1].x);
}

TEST_F(FixCommandTest, OtherWordsAreRefused) {
    BuildModel(1, exchangedValine());
    // A bare "fix" and an unknown keyword get the same warning, quoting the whole line back.
    for (const char* line : {"fix", "fix names"}) {
        const std::string out = run(line);
        EXPECT_EQ(out, std::string("Quillon> **WARNING** You should provide either label or stereo keywords,\n"
                                   "         the command '") +
                           line + "' was not understood \n");
    }
    // The refused lines leave the valine with its exchanged names.
    EXPECT_EQ(AtomNames(1)[3], " CG2 ");
}
