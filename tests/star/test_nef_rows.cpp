/*
 * Checks how NEF restraint and chemical-shift rows become the program's records: NEF atom names
 * converted to the program's and to IUPAC names, then distance, dihedral, RDC and shift loops.
 * Each fixture test builds NEF text with SequenceFrame and RestraintFrame, passes it to read, then
 * inspects the global counts (noecount, acocount, sanicount, cshiftcount) and record arrays (NOE,
 * ACO, RDC, CS). Restraint arrays are checked from index 1, while CS is checked from index 0.
 * Printed text is checked through said, and out is streamed on a failed count so the reader's
 * messages show.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/state.h"
#include "star/nef_fixture.h"
#include "star/nef_rows.h"

using namespace quillon;
using namespace quillon_test;

namespace {

// Column tags of a distance loop in the order the row strings below give their values, so "1 1 A
// 11 LEU HDx% A 17 HIS HBy 1 . 1.5 3.65" reads as index 1, id 1, two atoms, weight 1, target ".",
// lower 1.5, upper 3.65.
const std::vector<std::string> kDistanceItems = {"index",          "restraint_id", "chain_code_1", "sequence_code_1",
                                                 "residue_name_1", "atom_name_1",  "chain_code_2", "sequence_code_2",
                                                 "residue_name_2", "atom_name_2",  "weight",       "target_value",
                                                 "lower_limit",    "upper_limit"};

// The sixteen chain, sequence, residue and atom columns of the four atoms of an angle, in atom
// order.
const std::vector<std::string> kDihedralAtoms = {"chain_code_1", "sequence_code_1", "residue_name_1", "atom_name_1",
                                                 "chain_code_2", "sequence_code_2", "residue_name_2", "atom_name_2",
                                                 "chain_code_3", "sequence_code_3", "residue_name_3", "atom_name_3",
                                                 "chain_code_4", "sequence_code_4", "residue_name_4", "atom_name_4"};

// Puts index and restraint_id first, then the sixteen atom columns, then the given value columns
// in the order given, so a test can choose where each value column sits; the first value column is
// at position 18 counting from 0.
std::vector<std::string> dihedralItems(std::vector<std::string> values) {
    std::vector<std::string> items = {"index", "restraint_id"};
    items.insert(items.end(), kDihedralAtoms.begin(), kDihedralAtoms.end());
    items.insert(items.end(), values.begin(), values.end());
    return items;
}

// Eight residues for SequenceFrame; with 10 as its second argument the tests expect residue 10 at
// order 1 and residue 17 at order 8, and with 1 they expect residue numbers 1 to 8.
const std::vector<std::string> kResidues = {"MET", "LEU", "VAL", "ASN", "GLN", "SER", "HIS", "PHE"};

}  // namespace

// Pair marks map by position: x to the first member and y to the second, with % becoming *.
// Methylene pairs count from 2 (SER HBx is HB2, HBy is HB3), methyl and ring pairs from 1 (LEU
// HDx% is HD1*, PHE HDx is HD1), and PRO HDx gives HD2. Capital X and Y count as marks, padded
// residue names are accepted, and nucleotide H2 and H5 marks become one or two primes.
TEST(NefRows, AtomNamesInTheProgramsConvention) {
    // One conversion: the residue name, the name as NEF writes it and the name expected in the
    // program's convention.
    struct Case {
        const char* res;
        const char* nef;
        const char* program;
    } cases[] = {
        {"LEU", "HDx%", "HD1*"}, {"LEU", "HDy%", "HD2*"}, {"VAL", "HGx%", "HG1*"}, {"VAL", "HGy%", "HG2*"},
        {"SER", "HBx", "HB2"},   {"SER", "HBy", "HB3"},   {"GLN", "HE2x", "HE21"}, {"ASN", "HD2y", "HD22"},
        {"ILE", "HG1x", "HG12"}, {"ILE", "HG1y", "HG13"}, {"GLY", "HAx", "HA2"},   {"LYS", "HEy", "HE3"},
        {"LEU", "CDx", "CD1"},   {"VAL", "CGy", "CG2"},   {"ARG", "HH1x", "HH11"}, {"ARG", "NHy", "NH2"},
        {"ASP", "ODx", "OD1"},   {"PHE", "HDx", "HD1"},   {"PRO", "HDx", "HD2"},   {"ALA", "HB%", "HB*"},
        {"ILE", "HD1%", "HD1*"}, {"ASP", "OD%", "OD*"},   {"VAL", "OXT", "OXT"},   {"GLY", "HXT", "HXT"},
        {"SER", "HBX", "HB2"},   {"SER", "H", "H"},       {"LEU", "HDY%", "HD2*"}, {" TYR ", "HEy", "HE2"},
        {"DA", "H2x", "H2'"},    {"DT", "H5y", "H5''"},   {" DG ", "H2Y", "H2''"}, {"U", "H5x", "H5'"},
        {"DC", "H2'", "H2'"},    {"DC", "H5'*", "H5'*"},
    };
    // The residue and the NEF name are streamed on failure so the failing case is named.
    for (const Case& c : cases) EXPECT_EQ(ProgramNameOfNef(c.res, c.nef), c.program) << c.res << " " << c.nef;
    // A capital X closing a pair name is lowered, while an X that is part of the name, as in OXT,
    // is not.
    EXPECT_EQ(LowerPairMarks("HBX"), "HBx");
    EXPECT_EQ(LowerPairMarks("OXT"), "OXT");
}

using NefNamesAsAtoms = NefTest;

// What the NMR-STAR shift rows of a NEF name are: its group's atoms by the
// library, nucleotides' too; a group of a residue the library lacks stays
// one name.
TEST_F(NefNamesAsAtoms, AGroupIsItsAtomsAndAPairNameItsMember) {
    using Names = std::vector<std::string>;
    // The atoms expected for a NEF name: LEU HDx% covers only the first methyl's three protons,
    // while HD% with no pair mark covers both methyls, six names; a y mark alone picks one member.
    struct Case {
        const char* res;
        const char* nef;
        Names atoms;
    } cases[] = {
        {"LEU", "HDx%", {"HD11", "HD12", "HD13"}},
        {"LEU", "HD%", {"HD11", "HD12", "HD13", "HD21", "HD22", "HD23"}},
        {"SER", "HB%", {"HB2", "HB3"}},
        {"ILE", "HG1%", {"HG12", "HG13"}},
        {"ASN", "HD2%", {"HD21", "HD22"}},
        {"ASN", "HD2y", {"HD22"}},
        {"DT", "H7%", {"H71", "H72", "H73"}},
        {"DA", "H5y", {"H5''"}},
        {"ALA", "H", {"H"}},
        {"XYZ", "HB%", {"HB*"}},
    };
    // A residue unknown to the library, such as XYZ, keeps its group as the single name HB*.
    for (const Case& c : cases) EXPECT_EQ(IupacNamesOfNef(c.res, c.nef), c.atoms) << c.res << " " << c.nef;
}

using NefDistanceRows = NefTest;

TEST_F(NefDistanceRows, AtomsBoundsAndTheChainOfTheSequence) {
    // One distance list of three rows over the sequence numbered from 10; the row comments name
    // the null column each one tests.
    read(SequenceFrame(kResidues, 10) +
         RestraintFrame("distance", "d1", kDistanceItems,
                        {"1 1 A 11 LEU HDx% A 17 HIS HBy 1 . 1.5 3.65",     // no target: none
                         "2 2 . 10 MET H . 11 LEU H 0.5 3.0 . 5.0",         // no chain, no lower limit
                         "3 3 A 12 VAL HGy% A 14 GLN HE2x 1 2.5 1.8 ."}));  // no upper limit
    // Three rows give three records; out is printed if the count differs.
    ASSERT_EQ(noecount, 3) << out;
    const NoeRecord& a = NOE[1];
    EXPECT_EQ(a.atom1[0].atomName.str(), "HD1*");
    EXPECT_EQ(a.atom1[0].nefName.str(), "HDx%");
    EXPECT_EQ(a.atom2[0].atomName.str(), "HB3");
    EXPECT_EQ(a.atom2[0].resOrder, 8);  // the last residue of the sequence has its order index
    // A null target stays kNoTarget; TargetOrMiddle then falls back to the middle of the limits,
    // (1.5 + 3.65) / 2 = 2.575.
    EXPECT_FLOAT_EQ(a.target, kNoTarget);
    EXPECT_FLOAT_EQ(TargetOrMiddle(a), 2.575f);
    EXPECT_FLOAT_EQ(a.lower, 1.5f);
    EXPECT_FLOAT_EQ(a.upper, 3.65f);
    // With no target, the upper distance is measured from that middle: 3.65 - 2.575 = 1.075.
    EXPECT_FLOAT_EQ(a.upperMinusTarget, 3.65f - 2.575f);

    const NoeRecord& b = NOE[2];
    // Here the "." chain takes the sequence's chain A, and residue 10 is the first in order.
    EXPECT_EQ(b.atom1[0].chain.str(), "A");  // "." is no chain: the residue's chain
    EXPECT_EQ(b.atom1[0].resNum, 10);
    EXPECT_EQ(b.atom1[0].resOrder, 1);
    EXPECT_FLOAT_EQ(b.weight, 0.5f);
    // A null lower limit is read as 0.
    EXPECT_FLOAT_EQ(b.lower, 0.0f);
    EXPECT_FLOAT_EQ(b.target, 3.0f);
    // The annotation carries weight, target and upper limit as the row wrote them ("3.0", "5.0");
    // the null lower limit does not appear in the expected text.
    EXPECT_EQ(b.annotation, " wgt: 0.5 tgt: 3.0 up: 5.0");

    const NoeRecord& c = NOE[3];
    // HGy% and HE2x convert as in the name table: second methyl HG2*, first amide proton HE21.
    EXPECT_EQ(c.atom1[0].atomName.str(), "HG2*");
    EXPECT_EQ(c.atom2[0].atomName.str(), "HE21");
    EXPECT_FLOAT_EQ(c.upper, kNoUpperBound);  // no upper limit: none, whatever the target
    EXPECT_FLOAT_EQ(c.target, 2.5f);
    EXPECT_FLOAT_EQ(c.lower, 1.8f);
}

// Lists whose loops order their columns otherwise are read by their own
// columns, also when a list of the first order follows again.
TEST_F(NefDistanceRows, EachListByItsOwnColumns) {
    // The same fourteen tags in another order; its row holds upper 4.5, lower 1.8, atom 2 HA of
    // MET 10, target 3.0, weight 0.5 and atom 1 H of SER 15.
    const std::vector<std::string> reordered = {
        "upper_limit",     "lower_limit",  "atom_name_2",  "residue_name_2", "sequence_code_2",
        "chain_code_2",    "target_value", "weight",       "atom_name_1",    "residue_name_1",
        "sequence_code_1", "chain_code_1", "restraint_id", "index"};
    // List d3 returns to the first column order after d2, so d2's columns must not carry over into
    // it.
    read(SequenceFrame(kResidues, 10) +
         RestraintFrame("distance", "d1", kDistanceItems, {"1 1 A 11 LEU HDx% A 17 HIS HBy 1 2.5 1.5 3.65"}) +
         RestraintFrame("distance", "d2", reordered, {"4.5 1.8 HA MET 10 A 3.0 0.5 H SER 15 A 1 1"}) +
         RestraintFrame("distance", "d3", kDistanceItems, {"1 1 A 12 VAL HGy% A 14 GLN HE2x 1 2.5 1.8 5.5"}));
    ASSERT_EQ(noecount, 3) << out;
    struct Expected {
        const char *atom1, *atom2;
        int res1, res2;
        float weight, target, lower, upper;
    } expected[] = {{"HD1*", "HB3", 11, 17, 1, 2.5f, 1.5f, 3.65f},
                    {"H", "HA", 15, 10, 0.5f, 3.0f, 1.8f, 4.5f},
                    {"HG2*", "HE21", 12, 14, 1, 2.5f, 1.8f, 5.5f}};
    // Records are numbered 1 to 3 across the three lists, while expected is counted from 0, hence
    // k - 1.
    for (int k = 1; k <= 3; ++k) {
        const NoeRecord& r = NOE[k];
        const Expected& e = expected[k - 1];
        EXPECT_EQ(r.atom1[0].atomName.str(), e.atom1) << k;
        EXPECT_EQ(r.atom2[0].atomName.str(), e.atom2) << k;
        EXPECT_EQ(r.atom1[0].resNum, e.res1) << k;
        EXPECT_EQ(r.atom2[0].resNum, e.res2) << k;
        EXPECT_FLOAT_EQ(r.weight, e.weight) << k;
        EXPECT_FLOAT_EQ(r.target, e.target) << k;
        EXPECT_FLOAT_EQ(r.lower, e.lower) << k;
        EXPECT_FLOAT_EQ(r.upper, e.upper) << k;
    }
}

using NefDihedralRows = NefTest;

TEST_F(NefDihedralRows, NeighbourMarksAngleNamesAndValues) {
    // One dihedral list with value columns weight, uncertainty, target, lower, upper, over
    // residues 1 to 8.
    read(SequenceFrame(kResidues, 1) +
         RestraintFrame("dihedral", "a1",
                        dihedralItems(
                            {"weight", "target_value_uncertainty", "target_value", "lower_limit", "upper_limit"}),
                        {
                            // phi of residue 5: the uncertainty column comes before the target's
                            "1 1 A 4 ASN C A 5 GLN N A 5 GLN CA A 5 GLN C . 15 -65 -80 -50",
                            // psi of residue 2 with limits only: no target or half-width made from them
                            "2 2 A 2 LEU N A 2 LEU CA A 2 LEU C A 3 VAL N 1 . . -80 -40",
                            // omega: the residue before the nitrogen; the interval crosses 180
                            "3 3 A 6 SER CA A 6 SER C A 7 HIS N A 7 HIS CA 1 . . 170 -170",
                            // chi2 of LEU, named in NEF with the x of its methyl carbons
                            "4 4 A 2 LEU CA A 2 LEU CB A 2 LEU CG A 2 LEU CDx 1 . . 160 200",
                        }));
    // Four rows with distinct restraint ids give four records.
    ASSERT_EQ(acocount, 4) << out;
    const AcoRecord& phi = ACO[1];
    // An atom of the residue before the angle's residue is marked with "-", one of the residue
    // after with "+"; phi's C of residue 4 becomes C- within residue 5's angle.
    EXPECT_EQ(phi.group(1)[0].atomName.str(), "C-");
    EXPECT_EQ(phi.group(2)[0].atomName.str(), "N");
    EXPECT_EQ(phi.group(3)[0].atomName.str(), "CA");
    EXPECT_EQ(phi.group(4)[0].atomName.str(), "C");
    EXPECT_EQ(phi.alt(1).angleName.str(), "PHI");
    EXPECT_EQ(phi.alt(1).resNum, 5);
    EXPECT_FLOAT_EQ(phi.weight, 1.0f);  // weight "." is 1
    EXPECT_FLOAT_EQ(phi.target, -65.0f);
    // The uncertainty 15 is kept as read even though its column comes before the target's.
    EXPECT_FLOAT_EQ(phi.uncertainty, 15.0f);
    EXPECT_FLOAT_EQ(phi.lower, -80.0f);

    const AcoRecord& psi = ACO[2];
    EXPECT_EQ(psi.group(4)[0].atomName.str(), "N+");
    EXPECT_EQ(psi.alt(1).angleName.str(), "PSI");
    // With only limits given, target and uncertainty stay unset rather than being derived from -80
    // and -40.
    EXPECT_TRUE(IsUnsetAngle(psi.target));
    EXPECT_TRUE(IsUnsetAngle(psi.uncertainty));
    EXPECT_FLOAT_EQ(psi.lower, -80.0f);
    EXPECT_FLOAT_EQ(psi.upper, -40.0f);

    const AcoRecord& omega = ACO[3];
    EXPECT_EQ(omega.group(3)[0].atomName.str(), "N+");
    EXPECT_EQ(omega.group(4)[0].atomName.str(), "CA+");
    EXPECT_EQ(omega.alt(1).angleName.str(), "OMEGA");
    EXPECT_EQ(omega.alt(1).resNum, 6);
    EXPECT_FLOAT_EQ(omega.lower, 170.0f);
    // The limits 170 and -170 are kept as written, with the lower above the upper, for an interval
    // that crosses 180.
    EXPECT_FLOAT_EQ(omega.upper, -170.0f);
    EXPECT_TRUE(IsUnsetAngle(omega.target));

    const AcoRecord& chi2 = ACO[4];
    // CDx of LEU converts to CD1, and with CA, CB, CG it names chi2.
    EXPECT_EQ(chi2.group(4)[0].atomName.str(), "CD1");
    EXPECT_EQ(chi2.alt(1).angleName.str(), "CHI2");
    EXPECT_FLOAT_EQ(chi2.upper, -160.0f);  // 200 is -160
    EXPECT_TRUE(IsUnsetAngle(chi2.target));

    // The rows stay as the file wrote them.
    EXPECT_EQ(psi.nef[0].value(19), ".");
    EXPECT_EQ(chi2.nef[0].value(22), "200");
}

TEST_F(NefDihedralRows, AlternativesShareTheirRestraint) {
    // Two rows sharing restraint_id 7 describe phi of residue 2 and phi of residue 3, with target
    // and uncertainty only.
    read(SequenceFrame(kResidues, 1) + RestraintFrame("dihedral", "a1",
                                                      dihedralItems({"target_value", "target_value_uncertainty"}),
                                                      {"1 7 A 1 MET C A 2 LEU N A 2 LEU CA A 2 LEU C -60 20",
                                                       "2 7 A 2 LEU C A 3 VAL N A 3 VAL CA A 3 VAL C -70 10"}));
    // Both rows fold into one record of two alternatives, numbered by the shared id 7.
    ASSERT_EQ(acocount, 1) << out;
    const AcoRecord& r = ACO[1];
    EXPECT_EQ(r.number, 7);
    EXPECT_EQ(r.nalt, 2);
    EXPECT_EQ(r.alt(2).resNum, 3);
    EXPECT_FLOAT_EQ(r.alt(2).target, -70.0f);
    // Limits come from target and uncertainty: -70 - 10 = -80 and -70 + 10 = -60.
    EXPECT_FLOAT_EQ(r.alt(2).lower, -80.0f);  // limits from target and uncertainty
    EXPECT_FLOAT_EQ(r.alt(2).upper, -60.0f);
    // Index 1 of group(1) is the second alternative's first atom: C of residue 2 before N of
    // residue 3, hence C-.
    EXPECT_EQ(r.group(1)[1].atomName.str(), "C-");
    EXPECT_TRUE(said("ACO read (1 ambiguous ACO descriptons)"));
}

using NefRdcRows = NefTest;

TEST_F(NefRdcRows, AmideProtonSameAtomAndMedia) {
    // Thirteen RDC columns: two atoms, then weight, value and uncertainty.
    const std::vector<std::string> items = {"index",
                                            "restraint_id",
                                            "chain_code_1",
                                            "sequence_code_1",
                                            "residue_name_1",
                                            "atom_name_1",
                                            "chain_code_2",
                                            "sequence_code_2",
                                            "residue_name_2",
                                            "atom_name_2",
                                            "weight",
                                            "target_value",
                                            "target_value_uncertainty"};
    // List m1 has a normal row, a row with the same atom twice and a row on residue 40, which lies
    // outside the eight residues; list m2 has one row.
    read(SequenceFrame(kResidues, 1) +
         RestraintFrame("rdc", "m1", items,
                        {"1 1 A 2 LEU HN A 2 LEU N 0 3.75 0.5", "2 2 A 3 VAL N A 3 VAL N 1 1.0 0.1",
                         "3 3 A 40 ALA H A 40 ALA N 1 2.0 0.1"}) +
         RestraintFrame("rdc", "m2", items, {"1 1 A 4 ASN H A 4 ASN N 2 -7.5 ."}));
    // The same-atom row is dropped, while the row on residue 40 is kept with a warning; the counts
    // for medium 1 (two) and medium 2 (one) give three records.
    ASSERT_EQ(sanicount, 3) << out;
    EXPECT_TRUE(said("  ** Warning RDC, _IGNORING_ same atom  constraint, for 'N' 'VAL'   3   'N' 'VAL'   3"));
    EXPECT_TRUE(said("    *warn* RDC   40 ALA H    --  40 ALA N     *not* matched in seq. \n"));
    const RdcRecord& a = RDC[1];
    EXPECT_EQ(a.atom1[0].atomName.str(), "H");  // HN is H
    EXPECT_FLOAT_EQ(a.value, 3.75f);
    EXPECT_FLOAT_EQ(a.error, 0.5f);
    EXPECT_FLOAT_EQ(a.weight, 1.0f);  // weight 0 is 1
    // Each list is its own alignment medium, numbered in reading order: m1 is 1 and m2 is 2, which
    // makes Nmedia 2.
    EXPECT_EQ(a.medium, 1);
    EXPECT_EQ(a.number, 1);
    EXPECT_EQ(a.listName, "m1");
    EXPECT_EQ(RDC[3].medium, 2);
    EXPECT_EQ(RDC[3].number, 1);  // the id its list gives
    EXPECT_FLOAT_EQ(RDC[3].weight, 2.0f);
    EXPECT_EQ(Nmedia, 2);
    EXPECT_TRUE(said("          2 RDCs read for alignment media  1 \n"));
    EXPECT_TRUE(said("          1 RDCs read for alignment media  2 \n"));
    // Slot 4 exists in the array but holds no record.
    EXPECT_EQ(RDC[4].present, false);
}

using NefShiftRows = NefTest;

TEST_F(NefShiftRows, NullsEntitiesAndIsotopes) {
    // A shift loop with six columns whose rows test in turn a lower-case residue with a capital
    // pair mark and null error, a null sequence code, a second chain with a carbon atom, and "@"
    // codes for chain and residue.
    read(SequenceFrame(kResidues, 1) + "save_nef_chemical_shift_list_1\n"
                                       "   _nef_chemical_shift_list.sf_category nef_chemical_shift_list\n"
                                       "   loop_\n"
                                       "      _nef_chemical_shift.chain_code\n      _nef_chemical_shift.sequence_code\n"
                                       "      _nef_chemical_shift.residue_name\n      _nef_chemical_shift.atom_name\n"
                                       "      _nef_chemical_shift.value\n      _nef_chemical_shift.value_uncertainty\n"
                                       "      A 2 leu HBX 1.70 .\n"
                                       "      A . LEU HA 4.10 0.02\n"
                                       "      B 3 VAL CGx 21.5 0.3\n"
                                       "      @2 @12 . CA 48.2 0\n"
                                       "   stop_\nsave_\n");
    // All four rows are stored, none dropped for its nulls.
    ASSERT_EQ(cshiftcount, 4) << out;
    const CSRecord& a = CS[0];
    EXPECT_EQ(a.resName.str(), "LEU");
    EXPECT_EQ(a.atomName.str(), "HBx");
    // A null uncertainty is read as -0.001, and the residue name is raised to LEU while HBX is
    // lowered to HBx.
    EXPECT_FLOAT_EQ(a.error, -0.001f);
    // The isotope follows the atom's element, as the expected values show: 1 for the proton here,
    // 13 for the carbon CGx.
    EXPECT_EQ(a.isotope, 1);
    EXPECT_EQ(a.entityNumber, 1);
    EXPECT_EQ(a.shiftNumber, 1);
    // A null sequence code gives residue number -1111, as the "@12" code does below.
    EXPECT_EQ(CS[1].resNum, -1111);
    EXPECT_EQ(CS[2].entityNumber, 2);  // another chain, another entity
    EXPECT_EQ(CS[2].isotope, 13);
    EXPECT_EQ(CS[3].resNum, -1111);           // an unassigned "@" residue
    EXPECT_EQ(CS[0].nef[0].value(3), "HBX");  // the row as read
    EXPECT_FALSE(CS[4].present);
    EXPECT_TRUE(said("          4 Chemical shifts read \n"));
}

// Loops that order their columns otherwise are read by their own columns,
// also when a loop of the first order follows again in the same frame.
TEST_F(NefShiftRows, EachLoopByItsOwnColumns) {
    // Loop header in the usual column order without an uncertainty column, used for the first and
    // last loops of one frame.
    const std::string inOrder = "   loop_\n"
                                "      _nef_chemical_shift.chain_code\n      _nef_chemical_shift.sequence_code\n"
                                "      _nef_chemical_shift.residue_name\n      _nef_chemical_shift.atom_name\n"
                                "      _nef_chemical_shift.value\n";
    // Three loops in one frame: usual order, reversed order and usual order again, one row each.
    read(SequenceFrame(kResidues, 1) +
         "save_nef_chemical_shift_list_1\n"
         "   _nef_chemical_shift_list.sf_category nef_chemical_shift_list\n" +
         inOrder + "      A 2 LEU HA 4.10\n   stop_\n" +
         "   loop_\n"
         "      _nef_chemical_shift.value\n      _nef_chemical_shift.atom_name\n"
         "      _nef_chemical_shift.residue_name\n      _nef_chemical_shift.sequence_code\n"
         "      _nef_chemical_shift.chain_code\n"
         "      21.5 CB VAL 3 A\n   stop_\n" +
         inOrder + "      A 4 ASN N 118.2\n   stop_\nsave_\n");
    // One shift per loop, three in all.
    ASSERT_EQ(cshiftcount, 3) << out;
    struct Expected {
        const char *residue, *atom;
        int number;
        float value;
    } expected[] = {{"LEU", "HA", 2, 4.10f}, {"VAL", "CB", 3, 21.5f}, {"ASN", "N", 4, 118.2f}};
    // Each shift must carry the values of its own loop's columns, whatever order that loop used.
    for (int k = 0; k < 3; ++k) {
        const CSRecord& s = CS[k];
        EXPECT_EQ(s.resName.str(), expected[k].residue) << k;
        EXPECT_EQ(s.atomName.str(), expected[k].atom) << k;
        EXPECT_EQ(s.resNum, expected[k].number) << k;
        EXPECT_FLOAT_EQ(s.value, expected[k].value) << k;
    }
}
