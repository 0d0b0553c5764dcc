/*
 * Tests the residue functions of the model layer: nucleotide and amino-acid name tables, one- and
 * three-letter code conversions and their warnings, residue-name comparisons, atom classification,
 * chains sharing residue numbers, renumbering and restoring residues, the cyclic-peptide check and
 * the paged model listing. Each test fills numbered slots of the global MODELS with BuildModel,
 * sets any global switches it depends on (Supramol, IsMonomer, Interactive, DEBUG), calls the
 * function under test, then compares global state and captured stdout or stderr text exactly. The
 * listing test runs SetAtomProperties before SetModelProperties, and the renumbering tests restore
 * numbers only after a reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/atom_index.h"
#include "model/residues.h"
#include "structure/model_properties.h"
#include "model/state.h"
#include "support/e2e.h"
#include "support/keyboard.h"
#include "support/residue_library.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

// Adds nothing to ResidueLibraryTest; every test here runs under that fixture's setup and
// teardown.
class Residues : public quillon_test::ResidueLibraryTest {};

}  // namespace

TEST_F(Residues, IsNucleicTakesExactNucleotideNamesOnly) {
    // Matching is exact: a trailing blank ("DA "), lower case ("da", "a"), a bare prefix ("D"), an
    // extra letter ("DAX") and the empty name all give 0.
    for (const char* yes : {"A", "C", "G", "T", "U", "DA", "DT", "DU", "RA", "RU"}) EXPECT_EQ(IsNucleic(yes), 1) << yes;
    for (const char* no : {"ADE", "a", "DA ", "da", "D", "X", "ALA", "", "DAX"}) EXPECT_EQ(IsNucleic(no), 0) << no;
}

TEST_F(Residues, ThreeToOneWarnsOnlyForLibraryResiduesMissingFromTheTable) {
    struct Case {
        const char* name;
        const char* code;
        bool warns;
    };
    // The warning depends on both libraries: HOH is unknown to the atom library and stays silent,
    // while ORN is known to it but missing from the residue table and warns; a nucleotide such as
    // DA maps to U without a warning.
    const Case cases[] = {
        {"TRP", "W", false}, {"MSE", "M", false}, {"HID", "H", false}, {"DA", "U", false},  // a nucleotide
        {"HOH", "U", false},  // unknown to the atom library
        {"ORN", "U", true},   // the atom library knows it, the residue table does not
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_STREQ(ThreeToOne(c.name), c.code) << c.name;
        std::string err = testing::internal::GetCapturedStderr();
        // The expected warning embeds the residue name, so each case checks its own message and
        // not just whether anything was printed.
        EXPECT_EQ(err.find("Residue _UNKNOWN_ in sequence: '" + std::string(c.name) + "'") != std::string::npos,
                  c.warns)
            << c.name << ": " << err;
    }
    // With Supramol set, ORN still maps to U but the warning is suppressed, so stderr is empty.
    Supramol = 1;
    testing::internal::CaptureStderr();
    EXPECT_STREQ(ThreeToOne("ORN"), "U");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Residues, ThreeLetterNamesAreCaseSensitiveInTheTable) {
    EXPECT_EQ(FoundInAminos("ALA"), 1);
    EXPECT_EQ(FoundInAminos("ala"), 0);
    EXPECT_EQ(FoundInAminos("HOH"), 0);
    testing::internal::CaptureStderr();
    EXPECT_STREQ(ThreeToOne("ala"), "U");
    testing::internal::GetCapturedStderr();
}

TEST_F(Residues, ResiduesOfAnotherKindHaveTableNamesOfAnotherCode) {
    struct Case {
        const char *a, *b;
        bool other;
    };
    // Only two different table residues with different codes count: the tautomer HID against HIS,
    // MSE against MET, lower-case his, an unknown LIG and an empty name all give false.
    const Case cases[] = {
        {"HIS", "ILE", true},  {"ILE", "HIS", true},  {"HIS", "HIS", false}, {"his", "HIS", false},
        {"HID", "HIS", false}, {"MSE", "MET", false}, {"LIG", "ALA", false}, {"", "ALA", false},
    };
    for (const Case& c : cases) EXPECT_EQ(OtherResidueKind(c.a, c.b), c.other) << c.a << " " << c.b;
}

TEST_F(Residues, TautomersAndNucleotidesOfOneBaseNameOneResidue) {
    struct Case {
        const char *a, *b;
        bool one;
    };
    // Surrounding blanks are trimmed, case is ignored (hsd/HIP), protonation variants join their
    // base residue, and the D or R prefix of a nucleotide is dropped; modified residues (MSE, SEP,
    // HYP) and a garbled name stay separate.
    const Case cases[] = {
        {"HIS", "HIE", true},  {"hsd", "HIP", true},  {" HIS", "HIS ", true}, {"CYX", "CYS", true},
        {"ASH", "ASP", true},  {"GLH", "GLU", true},  {"LYN", "LYS", true},   {"DA", "A", true},
        {"RU", "U", true},     {"DA", "DG", false},   {"MxT", "MET", false},  {"MSE", "MET", false},
        {"HIS", "HYP", false}, {"SEP", "SER", false}, {"", "ALA", false},
    };
    for (const Case& c : cases) EXPECT_EQ(NamesOneResidue(c.a, c.b), c.one) << c.a << " " << c.b;
}

TEST_F(Residues, OneToThreeGivesUnkForAnyOtherCodeAndGoesOn) {
    const char* letters = "ABCDEFGHIKLMNPQRSTVWYZ";
    // Aligned index by index with letters, so B maps to ASX and Z to GLX as well as the twenty
    // standard codes.
    const char* names[] = {"ALA", "ASX", "CYS", "ASP", "GLU", "PHE", "GLY", "HIS", "ILE", "LYS", "LEU",
                           "MET", "ASN", "PRO", "GLN", "ARG", "SER", "THR", "VAL", "TRP", "TYR", "GLX"};
    for (int i = 0; letters[i]; ++i) {
        const char code[2] = {letters[i], '\0'};
        EXPECT_STREQ(OneToThree(code), names[i]) << code;
    }
    // Unknown letters, lower case, the empty string and a two-character code each give UNK and
    // print one message quoting that input, and the loop carries on.
    for (const char* odd : {"X", "U", "J", "O", "a", "w", "", "AL"}) {
        testing::internal::CaptureStderr();
        EXPECT_STREQ(OneToThree(odd), "UNK") << odd;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "\n SetAminoCodes(): ** Residue Name `" + std::string(odd) + "' NOT recognized ** \n");
    }
}

TEST_F(Residues, SetAminoCodesMatchesNamesCodesAndFullNames) {
    // Residue 2 is lower case, residue 3 is given as a one-letter code and residue 4 is unknown,
    // so each naming path is exercised.
    BuildModel(1, {{"ATOM", " CA  ", "ALA", "A", 1},
                   {"ATOM", " CA  ", "trp", "A", 2},
                   {"ATOM", " CA  ", "K", "A", 3},
                   {"ATOM", " CA  ", "XYZ", "A", 4}});
    BuildModel(2, {{"ATOM", " CA  ", "GLY", "A", 1}});
    // Generations of slots 0 to 2 are recorded so the test can tell which models SetAminoCodes
    // marked as changed.
    const uint64_t before[] = {ModelGeneration(0), ModelGeneration(1), ModelGeneration(2)};
    SetAminoCodes();
    // Model 1's labels changed ("K" became "LYS"), the others' did not.
    EXPECT_EQ(ModelGeneration(0), before[0]);
    EXPECT_NE(ModelGeneration(1), before[1]);
    EXPECT_EQ(ModelGeneration(2), before[2]);
    // r points at DIH[0] so that r[k] is residue k, because residues are numbered from 1.
    const DihedralRecord* r = &MODELS[1].DIH[0];
    EXPECT_EQ(r[1].oneLetter, "A");
    EXPECT_EQ(r[1].fullName, "Alanine");
    EXPECT_EQ(r[2].oneLetter, "W");  // names compare without case
    EXPECT_EQ(r[2].threeLetter, "TRP");
    EXPECT_EQ(r[2].resName, "trp");
    EXPECT_EQ(r[3].resName, "LYS");  // a one-letter name becomes the three-letter name
    EXPECT_EQ(r[3].threeLetter, "LYS");
    EXPECT_EQ(r[3].fullName, "Lysine");
    EXPECT_EQ(r[4].oneLetter, "U");
    EXPECT_EQ(r[4].fullName, "Unknown");
    EXPECT_EQ(MODELS[2].DIH[1].oneLetter, "G");
}

TEST_F(Residues, SetAtomPropertiesClassesTypesAndElements) {
    struct Expect {
        AtomLine atom;
        const char* cls;
        const char* type;
        const char* element;
    };
    // Nine blanks is the class string for atoms that get no class: hydrogens, ions and HETATM
    // ligands.
    const char* blanks = "         ";
    const std::vector<Expect> table = {
        {{"ATOM", " N   ", "ALA", "A", 1}, "backbone", "heavy", " N"},
        {{"ATOM", " CA  ", "ALA", "A", 1}, "backbone", "heavy", " C"},
        {{"ATOM", " C   ", "ALA", "A", 1}, "backbone", "heavy", " C"},
        {{"ATOM", " O   ", "ALA", "A", 1}, "backboneO", "heavy", " O"},
        {{"ATOM", " CB  ", "ALA", "A", 1}, "sidechain", "heavy", " C"},
        {{"ATOM", " H   ", "ALA", "A", 1}, blanks, "hydrogen", " H"},
        {{"ATOM", "2HB  ", "ALA", "A", 1}, blanks, "hydrogen", " H"},
        // selenomethionine as HETATM: an amino acid, whose selenium reads as a metal
        {{"HETATM", " N   ", "MSE", "A", 2}, "backbone", "heavy", " N"},
        {{"HETATM", " CA  ", "MSE", "A", 2}, "backbone", "heavy", " C"},
        {{"HETATM", " C   ", "MSE", "A", 2}, "backbone", "heavy", " C"},
        {{"HETATM", " SE  ", "MSE", "A", 2}, "sidechain", "metal", "SE"},
        {{"HETATM", " CE  ", "MSE", "A", 2}, "sidechain", "heavy", " C"},
        // water
        {{"HETATM", " O   ", "HOH", "A", 3}, "backboneO", "water", " O"},
        {{"HETATM", " H1  ", "HOH", "A", 3}, blanks, "hydrogen", " H"},
        // metal ions
        {{"HETATM", " ZN  ", "ZN", "A", 4}, blanks, "metal", "ZN"},
        {{"HETATM", " CA  ", "CA", "A", 5}, blanks, "metal", "CA"},
        {{"HETATM", " MG  ", "MG", "A", 6}, blanks, "metal", "MG"},
        {{"ATOM", " FE  ", "HEM", "A", 7}, "sidechain", "metal", "FE"},
        // names of no class
        {{"ATOM", " X1  ", "XXX", "A", 8}, "sidechain", "not_class", ""},
        {{"HETATM", " X1  ", "LIG", "A", 9}, blanks, "not_class", ""},
        {{"ATOM", " QB  ", "ALA", "A", 10}, "sidechain", "pseudoatm", ""},
        {{"ATOM", " LP1 ", "ALA", "A", 10}, "sidechain", "lone_pair", ""},
        {{"ATOM", " AX  ", "ORI", "A", 11}, "sidechain", "RDC_axis", ""},
        // nucleic-acid backbone
        {{"ATOM", " P   ", "DA", "B", 12}, "backbone", "heavy", " P"},
        {{"ATOM", " OP1 ", "DA", "B", 12}, "backbone", "heavy", " O"},
        {{"ATOM", " C1' ", "DA", "B", 12}, "backbone", "heavy", " C"},
        {{"ATOM", " N9  ", "DA", "B", 12}, "sidechain", "heavy", " N"},
        {{"ATOM", " H1' ", "DA", "B", 12}, blanks, "hydrogen", " H"},
        {{"HETATM", " P   ", "DT", "B", 13}, blanks, "not_class", ""},
    };
    std::vector<AtomLine> atoms;
    for (const Expect& e : table) atoms.push_back(e.atom);
    BuildModel(1, atoms);
    testing::internal::CaptureStdout();
    // SetAtomProperties prints warnings; stdout is checked below and stderr is discarded.
    testing::internal::CaptureStderr();
    SetAtomProperties(1);
    std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    for (size_t k = 0; k < table.size(); ++k) {
        const PDBRecord& a = MODELS[1].PDB[k + 1];
        const std::string what = table[k].atom.record + " " + table[k].atom.res + " '" + table[k].atom.name + "'";
        EXPECT_EQ(a.atomClass.str(), table[k].cls) << what;
        EXPECT_EQ(a.atomType.str(), table[k].type) << what;
        EXPECT_EQ(a.element.str(), table[k].element) << what;
    }
    // Only the unclassified ATOM line warns.
    EXPECT_EQ(out, "  > SetAtomProperties: *WARNING* model  1 chain A res XXX 8 atom ' X1  ' 19 *Unknown*.\n");
    // One code per residue; the HETATM nucleotide has none.
    EXPECT_EQ(MODELS[1].sequence, " AMUUUUUUUAUU");
    EXPECT_EQ(MODELS[1].nameOfResidue(2), "MSE");
    EXPECT_EQ(MODELS[1].nameOfResidue(13), "DT");
    EXPECT_EQ(FirstResidue, 1);
    EXPECT_EQ(LastResidue, 13);
}

TEST_F(Residues, SetAtomPropertiesAveragesAbsoluteWorkingCoordinates) {
    BuildModel(1, {{"ATOM", " N   ", "ALA", "A", 1, -2, 4, 0}, {"ATOM", " CA  ", "ALA", "A", 1, 4, -6, 1}});
    // Example: x gives (|-2| + |4|) / 2 = 3 and y gives (4 + 6) / 2 = 5; z gives (0 + 3) / 2 = 1.5
    // from the working value -3, whereas the current coordinate 1 would give 0.5.
    MODELS[1].PDB[2].xyzWork[2] = -3;  // the working copy counts, not the current coordinates
    SetAtomProperties(1);
    EXPECT_FLOAT_EQ(MODELS[1].meanAbsXyz[0], 3.0f);
    EXPECT_FLOAT_EQ(MODELS[1].meanAbsXyz[1], 5.0f);
    EXPECT_FLOAT_EQ(MODELS[1].meanAbsXyz[2], 1.5f);
}

namespace {

// Two chains of two residues, numbered as read 5, 6 and 5, 6 again.
void buildTwoChainModel(int slot) {
    // Both chains read as 5 and 6, so chain identity is the only thing that tells them apart.
    BuildModel(slot, {{"ATOM", " N   ", "ALA", "A", 5},
                      {"ATOM", " CA  ", "ALA", "A", 5},
                      {"ATOM", " N   ", "GLY", "A", 6},
                      {"ATOM", " N   ", "SER", "B", 5},
                      {"ATOM", " CA  ", "SER", "B", 5},
                      {"ATOM", " N   ", "LYS", "B", 6}});
}

// Residue number of every atom in model order, starting at atom 1.
std::vector<int> atomNumbers(int slot) {
    std::vector<int> v;
    for (int i = 1; i <= MODELS[slot].natoms; ++i) v.push_back(MODELS[slot].PDB[i].resNum);
    return v;
}

// Residue number of each residue record, starting at DIH[1].
std::vector<int> residueNumbers(int slot) {
    std::vector<int> v;
    for (int r = 1; r <= MODELS[slot].nres; ++r) v.push_back(MODELS[slot].DIH[r].resNum);
    return v;
}

}  // namespace

// Chains that number residues alike, which one identifier would make one
// chain: a residue of one number and insertion code in two chains counts.
TEST_F(Residues, ChainsSharingNumbersAndInsertionCodes) {
    const auto ca = [](const char* chain, int number, char insertion = ' ') {
        AtomLine a{"ATOM", " CA  ", "ALA", chain, number};
        a.insertion = insertion;
        return a;
    };
    // shared counts residue keys (number plus insertion code) found in two chains; lowest and
    // highest are that pair's range.
    const struct Case {
        std::vector<AtomLine> atoms;
        int shared, lowest, highest;
    } cases[] = {
        {{ca("A", 5), ca("A", 6), ca("B", 5), ca("B", 6), ca("B", 7)}, 2, 5, 6},
        {{ca("A", 5), ca("A", 6), ca("B", 105), ca("B", 106)}, 0, 0, 0},              // numbered apart
        {{ca("A", 24), ca("B", 24, 'A'), ca("B", 25)}, 0, 0, 0},                      // 24 and 24A
        {{ca("A", 24, 'A'), ca("A", 30), ca("B", 24, 'A'), ca("C", 30)}, 1, 24, 24},  // the first pair said
    };
    for (const Case& c : cases) {
        BuildModel(1, c.atoms);
        const ChainsNumberedAlike alike = ChainsSharingNumbers(MODELS[1]);
        EXPECT_EQ(alike.shared, c.shared);
        // The range and the chain pair are only meaningful when something is shared.
        if (c.shared == 0) continue;
        EXPECT_EQ(alike.lowest, c.lowest);
        EXPECT_EQ(alike.highest, c.highest);
        EXPECT_STREQ(MODELS[1].DIH[alike.first].chain.c_str(), "A");
        EXPECT_STREQ(MODELS[1].DIH[alike.second].chain.c_str(), "B");
    }
}

TEST_F(Residues, RenumberingATwoChainModelAndRestoringIt) {
    buildTwoChainModel(1);
    buildTwoChainModel(2);
    // With IsMonomer at 0 each chain starts again at the new first number.
    IsMonomer = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(resetResidueNumbers("all", 101), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "  > Resetting residue numbers to 101 from model 1 to model 2 \n");
    for (int m = 1; m <= 2; ++m) {
        // each chain starts again, its residue records as its atoms
        EXPECT_EQ(atomNumbers(m), (std::vector<int>{101, 101, 102, 101, 101, 102}));
        EXPECT_EQ(residueNumbers(m), (std::vector<int>{101, 102, 101, 102}));
        EXPECT_EQ(MODELS[m].firstResNum, 101);
    }
    EXPECT_EQ(FirstResidue, 101);
    EXPECT_EQ(LastResidue, 102);

    // The model keyword is accepted in upper case as well, and restoring prints nothing.
    testing::internal::CaptureStdout();
    EXPECT_EQ(restoreResidueNumbers("ALL"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (int m = 1; m <= 2; ++m) {
        EXPECT_EQ(atomNumbers(m), (std::vector<int>{5, 5, 6, 5, 5, 6}));
        EXPECT_EQ(residueNumbers(m), (std::vector<int>{5, 6, 5, 6}));
        EXPECT_EQ(MODELS[m].firstResNum, 5);
    }
    EXPECT_EQ(FirstResidue, 5);
    EXPECT_EQ(LastResidue, 6);
}

TEST_F(Residues, RenumberingAMonomerCountsThroughChainsAndRangesSelectModels) {
    buildTwoChainModel(1);
    buildTwoChainModel(2);
    IsMonomer = 1;
    testing::internal::CaptureStdout();
    resetResidueNumbers("2", 1);
    resetResidueNumbers("*", -3);
    EXPECT_EQ(atomNumbers(1), (std::vector<int>{-3, -3, -2, -1, -1, 0}));
    // A range of one model; model 1 keeps its numbers from the "*" reset.
    resetResidueNumbers("2-2", 7);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(atomNumbers(2), (std::vector<int>{7, 7, 8, 9, 9, 10}));
    EXPECT_EQ(atomNumbers(1), (std::vector<int>{-3, -3, -2, -1, -1, 0}));

    // Restoring brings back the numbers as read (5, 6), not the previous reset, and only in model
    // 1.
    restoreResidueNumbers("1-1");
    EXPECT_EQ(atomNumbers(1), (std::vector<int>{5, 5, 6, 5, 5, 6}));
    EXPECT_EQ(atomNumbers(2), (std::vector<int>{7, 7, 8, 9, 9, 10}));
}

TEST_F(Residues, BadModelRangesChangeNothing) {
    buildTwoChainModel(1);
    buildTwoChainModel(2);
    struct Case {
        bool restore;
        const char* range;
        const char* message;
    };
    // Each bad piece is reported on its own: out of range, zero, not a number, the -2 left by a
    // double dash, a huge value, a wildcard restore rejects, and the end of a range too high.
    const Case cases[] = {
        {false, "3", "  > RESET_resnum: `3' is no whole model number from 1 to 2\n"},
        {false, "0-2", "  > RESET_resnum: `0' is no whole model number from 1 to 2\n"},
        {false, "x", "  > RESET_resnum: `x' is no whole model number from 1 to 2\n"},
        {false, "2--2", "  > RESET_resnum: `-2' is no whole model number from 1 to 2\n"},
        {false, "1e308", "  > RESET_resnum: `1e308' is no whole model number from 1 to 2\n"},
        {true, "A*", "  > RESET_resnum: `A*' is no whole model number from 1 to 2\n"},  // no "all"
        {true, "1-5", "  > RESET_resnum: `5' is no whole model number from 1 to 2\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        int result = c.restore ? restoreResidueNumbers(c.range) : resetResidueNumbers(c.range, 50);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.range;
        EXPECT_EQ(result, 0);
    }
    // No failing call touched model 1.
    EXPECT_EQ(atomNumbers(1), (std::vector<int>{5, 5, 6, 5, 5, 6}));
}

TEST_F(Residues, APeptideIsCyclicWhenItsEndsAreBonded) {
    const struct {
        float gap;
        int cyclic;
    } cases[] = {{1.3f, 1}, {1.4f, 0}, {3.8f, 0}};
    for (const auto& c : cases) {
        BuildModel(1, {{"ATOM", " N   ", "GLY", "A", 1, 0, 0, 0},
                       {"ATOM", " CA  ", "GLY", "A", 1, 1.5f, 0, 0},
                       {"ATOM", " C   ", "GLY", "A", 2, c.gap, 0, 0},
                       {"ATOM", " O   ", "GLY", "A", 2, 2.0f, 1, 0}});
        key_model = 1;
        EXPECT_EQ(IsCyclic(MODELS[1]), c.cyclic) << c.gap;
    }
    // A model with no N and one residue: no ends are found, and the DEBUG line shows indices 0 and
    // the distance 99.000.
    BuildModel(1, {{"ATOM", " CA  ", "GLY", "A", 1}, {"ATOM", " C   ", "GLY", "A", 1}});
    DEBUG = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(IsCyclic(MODELS[1]), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nQuillon> IsCyclic(): First nitrogen: 0, Last carbon: 0, distance: 99.000");
}

namespace {

// A model of n glycines, one CA each, on a line.
void buildGlycines(int slot, int n) {
    std::vector<AtomLine> atoms;
    // One CA per residue, spaced 3.8 along x.
    for (int r = 1; r <= n; ++r) atoms.push_back({"ATOM", " CA  ", "GLY", "A", r, 3.8f * r, 0, 0});
    BuildModel(slot, atoms);
}

const char* const kPause = "  --  SetModelProperties: press <return>, or 'q' (or 'e') <return> to quit -- ";

}  // namespace

TEST_F(Residues, ModelListingPausesEvery23ResiduesAtATerminalOnly) {
    Interactive = 1;
    buildGlycines(1, 50);
    SetAtomProperties(1);
    MODELS[1].family = "gly50.pdb";
    std::string out;
    {
        // Two newlines answer the pauses after rows 23 and 46, so all 50 rows print.
        quillon_test::Keyboard keys("\n\n");
        testing::internal::CaptureStdout();
        EXPECT_EQ(SetModelProperties(1), 1);
        out = testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(quillon_test::CountOf(out, kPause), 2);
    EXPECT_EQ(quillon_test::CountOf(out, "  > SetModelProperties:  1   A  GLY "), 50);
    EXPECT_NE(out.find("   SetModelProperties(): MODEL number: 1, Family: gly50.pdb \n"), std::string::npos);
    EXPECT_NE(out.find("   SetModelProperties(): Number of residues:   50, Number of atoms:     50 \n"),
              std::string::npos);
    EXPECT_NE(out.find("   SetModelProperties(): Sequence GGGGGGGGGG GGGGGGGGGG GGGGGGGGGG GGGGGGGGGG GGGGGGGGGG "
                       "\n   SetModelProperties(): Sequence \n"),
              std::string::npos);
    // a residue without backbone atoms has no angles
    EXPECT_NE(out.find("  > SetModelProperties:  1   A  GLY     23     23       1   ---     ---     ---   " +
                       std::string(40, ' ') + "\n" + kPause),
              std::string::npos);
    // The listing leaves DELETE.ME empty; each run removes it afterwards.
    EXPECT_TRUE(quillon_test::ReadFile("DELETE.ME").empty());
    std::remove("DELETE.ME");

    {
        // q at the first pause stops the listing after 23 rows.
        quillon_test::Keyboard keys("q\n");
        testing::internal::CaptureStdout();
        SetModelProperties(1);
        out = testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(quillon_test::CountOf(out, "  > SetModelProperties:  1   A  GLY "), 23);
    std::remove("DELETE.ME");

    {
        // End of input stops at the first pause just as q does.
        quillon_test::Keyboard keys("");  // end of input ends the listing
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        SetModelProperties(1);
        out = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(quillon_test::CountOf(out, "  > SetModelProperties:  1   A  GLY "), 23);
    std::remove("DELETE.ME");
    // Slot 7 was never built in this test, so the listing returns 0.
    EXPECT_EQ(SetModelProperties(7), 0);

    Interactive = 0;  // a script's next lines are commands: no pause reads them
    {
        quillon_test::Keyboard keys("q\n");
        testing::internal::CaptureStdout();
        SetModelProperties(1);
        out = testing::internal::GetCapturedStdout();
    }
    // Without Interactive the queued q is never read: all 50 rows print and no prompt appears.
    EXPECT_EQ(quillon_test::CountOf(out, "  > SetModelProperties:  1   A  GLY "), 50);
    EXPECT_EQ(quillon_test::CountOf(out, kPause), 0);
    std::remove("DELETE.ME");
}
