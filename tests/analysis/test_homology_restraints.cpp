/*
 * Tests the homology restraint tables and the way restraints are translated. Residue names map to
 * type numbers, each pair of types has a cell of the atoms both types have, and the cells can be
 * printed in two text forms. Output forms are picked from their names, and aligned atoms can be
 * listed. TranslateRestraints takes the distance restraints held in global state for template
 * residues and rewrites them for the target of an alignment in DYANA, X-PLOR or CONGEN form.
 * WrittenText returns whatever its callback writes to the FILE* it is given, so output can be
 * compared as strings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "analysis/homology_restraints.h"
#include "model/state.h"
#include "support/restraint_builders.h"
#include "support/written_text.h"

using namespace quillon;
using quillon_test::RestraintAtom;
using quillon_test::WrittenText;

namespace {

int type(const char* name) { return HomologyResidueType(name); }

bool shares(const char* t1, const char* t2, const char* atom) {
    // Checks whether an atom name is in the cell for the two residue types.
    const std::vector<std::string>& atoms = TranslationAtoms(type(t1), type(t2));
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

TEST(HomologyTables, CellsHoldTheAtomsBothTypesHave) {
    // LEU with LEU shares both CD atoms; LEU with ILE shares CB but neither CD, in either order.
    EXPECT_TRUE(shares("LEU", "LEU", "CD1") && shares("LEU", "LEU", "CD2"));
    EXPECT_FALSE(shares("ILE", "LEU", "CD1") || shares("LEU", "ILE", "CD2"));
    EXPECT_TRUE(shares("LEU", "ILE", "CB"));
    EXPECT_FALSE(shares("GLY", "ALA", "CB"));
    EXPECT_TRUE(shares("GLN", "GLU", "OE1"));
    EXPECT_FALSE(shares("VAL", "LYS", "CG1"));
    EXPECT_EQ(TranslationAtoms(type("TRP"), type("TRP")).size(), 14u);
    // Every pair of known types starts with the four backbone atoms and gives the same cell in
    // both orders.
    for (int i = 1; i <= kHomologyTypes; ++i)
        for (int j = 1; j <= kHomologyTypes; ++j) {
            const std::vector<std::string>& cell = TranslationAtoms(i, j);
            ASSERT_GE(cell.size(), 4u);
            EXPECT_EQ(std::vector<std::string>(cell.begin(), cell.begin() + 4),
                      (std::vector<std::string>{"N", "CA", "C", "O"}));
            EXPECT_EQ(cell, TranslationAtoms(j, i));
        }
    // Type 0, the unknown type, has an empty cell.
    EXPECT_TRUE(TranslationAtoms(0, type("ALA")).empty());
}

TEST(HomologyTables, CellTextsMarkEmptyFieldsWithKKandXX) {
    EXPECT_EQ(type("*"), kGapType);
    // A trailing "+" still maps to HIS, and an unknown name gives type 0.
    EXPECT_EQ(type("HIS+"), type("HIS"));
    EXPECT_EQ(type("XYZ"), 0);
    // The translation text always has fourteen fields, with KK in the empty ones; a gap against a
    // gap still shares CB, while GLY against a gap shares only the backbone.
    EXPECT_EQ(TranslationCellText(type("LEU"), type("MET")), "N CA C O CB  CG  KK  KK  KK  KK  KK  KK  KK  KK");
    EXPECT_EQ(TranslationCellText(type("GLY"), kGapType), "N CA C O KK  KK  KK  KK  KK  KK  KK  KK  KK  KK");
    EXPECT_EQ(TranslationCellText(kGapType, kGapType), "N CA C O CB  KK  KK  KK  KK  KK  KK  KK  KK  KK");
    // The listing text pads the names to fixed widths and uses xx for empty fields; a residue
    // against a gap gives an empty string.
    EXPECT_EQ(ListingCellText(type("VAL"), type("VAL")), "N  CA C  O  CB  CG1 CG2 xx  xx  xx  xx  xx  xx  xx");
    EXPECT_EQ(ListingCellText(type("ALA"), kGapType), "");
}

TEST(HomologyTables, FormsByTheirFirstThreeLetters) {
    // Forms are matched case-insensitively. "CNS" counts as X-PLOR, while "co" and any other
    // unmatched name fall to All.
    const std::vector<std::pair<const char*, HomologyForm>> cases = {
        {"DYANA", HomologyForm::Dyana}, {"x-plor", HomologyForm::Xplor},  {"CNS", HomologyForm::Xplor},
        {"xplor", HomologyForm::Xplor}, {"congen", HomologyForm::Congen}, {"co", HomologyForm::All},
        {"pdb", HomologyForm::All}};
    for (const auto& c : cases) EXPECT_EQ(HomologyFormOf(c.first), c.second) << c.first;
}

AlignedResidues aligned(const char* t, int n, const char* u, int m) { return {t, "", n, u, "", m}; }

TEST(HomologyListing, OneLinePerRecordOfKnownTypes) {
    // The XYZ record has no known type and writes no line; ALA aligned to a gap writes an empty
    // list after the arrow.
    const std::string text = WrittenText([](std::FILE* f) {
        ListHomologousAtoms({aligned("VAL", 3, "VAL", 27), aligned("XYZ", 4, "ALA", 28), aligned("ALA", 5, "*", 0)}, f);
    });
    EXPECT_EQ(text, " VAL   3   VAL  27 ->  N  CA C  O  CB  CG1 CG2" + std::string(28, ' ') +
                        "\n"
                        " ALA   5     *   0 ->   \n");
}

// Template LEU 2 ... THR 10 aligned to target residues numbered from 25
// (MET 1 to MET 25), template LEU 4 to a target ILE and SER 6 to a gap.
// Records usable (aligned with both neighbours): LEU 2, LEU 3, LEU 4, LYS 8
// and VAL 9.
class HomologyTranslationTest : public ::testing::Test {
protected:
    // The target is numbered again from 1 at MET 25, so template LYS 8 and VAL 9 (target LYS 31
    // and VAL 32) become 7 and 8 in the output.
    void SetUp() override {
        ResetAllStateForTests();
        alignment = {aligned("MET", 1, "MET", 25), aligned("LEU", 2, "LEU", 26), aligned("LEU", 3, "LEU", 27),
                     aligned("LEU", 4, "ILE", 28), aligned("ALA", 5, "ALA", 29), aligned("SER", 6, "*", 0),
                     aligned("GLY", 7, "GLY", 30), aligned("LYS", 8, "LYS", 31), aligned("VAL", 9, "VAL", 32),
                     aligned("THR", 10, "THR", 33)};
        restraint(2, "LEU", "CD1", 3, "LEU", "CD2", 5.0f);  // kept
        restraint(2, "LEU", "CA", 3, "LEU", "C", 4.0f);     // kept
        restraint(2, "LEU", "CD1", 4, "LEU", "CD2", 6.0f);  // ILE in the target: no CD2
        restraint(3, "LEU", "N", 4, "LEU", "O", 3.0f);      // kept: backbone
        restraint(1, "MET", "CA", 3, "LEU", "CA", 6.0f);    // first record
        restraint(5, "ALA", "CA", 8, "LYS", "CA", 7.0f);    // next to the gap
        restraint(8, "LYS", "CB", 9, "VAL", "CG1", 5.0f);   // VAL-LYS share CB only
        restraint(8, "LYS", "CA", 9, "VAL", "CB", 5.0f);    // kept
        restraint(9, "VAL", "N", 10, "THR", "N", 3.0f);     // last record
    }

    void restraint(int r1, const char* n1, const char* a1, int r2, const char* n2, const char* a2, float d) {
        // Each restraint gets bounds 0.9·d and 1.1·d around target d, so a 5.0 restraint has
        // bounds 4.50 and 5.50.
        quillon_test::AppendDistanceRestraint({RestraintAtom("A", r1, n1, a1)}, {RestraintAtom("A", r2, n2, a2)},
                                              0.9f * d, d, 1.1f * d);
    }

    // The member pointer picks which of the four outputs is captured; the other three share one
    // temporary file, and written takes the count TranslateRestraints returns.
    std::string translated(HomologyForm form, std::FILE* HomologyOutputs::*file, int columns = 4) {
        return WrittenText([&](std::FILE* f) {
            std::FILE* other = std::tmpfile();
            HomologyOutputs out{other, other, other, other};
            out.*file = f;
            written = TranslateRestraints(alignment, columns, form, out);
            std::fclose(other);
        });
    }

    std::vector<AlignedResidues> alignment;
    int written = 0;
};

TEST_F(HomologyTranslationTest, CongenAloneKeepsTheCarriedRestraintsInTargetNumbersAndEnds) {
    // Four of the nine restraints are kept: LYS CB to VAL CG1 is dropped because the two types
    // share only CB, and the ILE in the target has no CD2.
    EXPECT_EQ(translated(HomologyForm::Congen, &HomologyOutputs::cgn),
              "*----- \n*  Title default produced by HOMA/Tarvik command\n*\nTYPE NOE\nWEIGHT 1.0\n"
              "  CONS ATOM A   2   CD1 : ATOM A   3   CD2  LOWER   4.50  UPPER   5.50  !    1\n"
              "  CONS ATOM A   2    CA : ATOM A   3     C  LOWER   3.60  UPPER   4.40  !    2\n"
              "  CONS ATOM A   3     N : ATOM A   4     O  LOWER   2.70  UPPER   3.30  !    3\n"
              "  CONS ATOM A   7    CA : ATOM A   8    CB  LOWER   4.50  UPPER   5.50  !    4\n"
              "END\n");
    EXPECT_EQ(written, 4);
}

TEST_F(HomologyTranslationTest, DyanaWritesAResidueLineForEachNewFirstResidue) {
    // The DYANA form prints the lower bound, for example 4.5 for a 5.0 restraint, and uses the
    // target's residue names, so residue 4 shows as ILE.
    EXPECT_EQ(translated(HomologyForm::Dyana, &HomologyOutputs::lol),
              "#\n# LOL file\n#\n"
              "  2 LEU\n"
              "         CD1     3 LEU  CD2     4.5     #    1\n"
              "         CA      3 LEU  C       3.6     #    2\n"
              "  3 LEU\n"
              "         N       4 ILE  O       2.7     #    3\n"
              "  7 LYS\n"
              "         CA      8 VAL  CB      4.5     #    4\n");
}

TEST_F(HomologyTranslationTest, AllFormsWriteXplorWithOneBlankAndCongenWithoutEnd) {
    // The All form writes the target distance, then d minus the lower bound and the upper bound
    // minus d: 5.00, 0.50, 0.50.
    const std::string tbl = translated(HomologyForm::All, &HomologyOutputs::tbl);
    EXPECT_EQ(tbl.substr(0, tbl.find('\n') + 1),
              "assign (segid  A and resid   2 and name CD1 ) (segid  A and resid   3 and name CD2 )  5.00  0.50  0.50 "
              "  !    1\n");
    // X-PLOR on its own puts two spaces before "resid", where the All form puts one.
    EXPECT_EQ(translated(HomologyForm::Xplor, &HomologyOutputs::tbl).substr(0, 30), "assign (segid  A and  resid   ");
    EXPECT_EQ(translated(HomologyForm::All, &HomologyOutputs::cgn).find("END"), std::string::npos);
}

TEST_F(HomologyTranslationTest, SixColumnsCompareTheTemplateChain) {
    // With six columns the template chain must match the restraint's chain A, so chain B keeps
    // nothing and chain A gives the four restraints again.
    for (AlignedResidues& r : alignment) r.templateChain = "B";
    EXPECT_EQ(translated(HomologyForm::Congen, &HomologyOutputs::cgn, 6).find("CONS"), std::string::npos);
    for (AlignedResidues& r : alignment) r.templateChain = "A";
    translated(HomologyForm::Congen, &HomologyOutputs::cgn, 6);
    EXPECT_EQ(written, 4);
}

}  // namespace
