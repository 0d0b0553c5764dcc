/*
 * Checks the routines that rename paired atoms from their geometry. Methylene and glycine alpha
 * protons are named by the sign of a triple product, leucine and valine methyl carbons together
 * with their protons, and asparagine and arginine NH protons by distance. Most tests build model 1
 * from hand-placed atom lines and run one routine through capture so its warnings can be compared
 * whole. They then read the names back from MODELS[1].PDB, indexed from 1, or from AtomNames, a
 * vector counted from 0. Centre puts atoms at fixed offsets that give each product a known sign,
 * and the last tests cover coordinate swapping, which models FixStereoAll visits and the gathering
 * of PHE ring entries.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "coords/stereo_names.h"
#include "model/state.h"
#include "core/tokens.h"
#include "support/e2e.h"
#include "support/lib_fixture.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::AtomNames;
using quillon_test::BuildModel;
using quillon_test::CountOf;
using quillon_test::ResidueAtoms;

namespace {

class StereoNames : public quillon_test::ShippedLibraryTest {};

// A tetrahedral centre X at `at` with P and S, and the two atoms named from
// it: the triple product (A - X) . ((P - X) x (X - S)) is positive for the
// atom given as `positive` and negative for `negative`.
struct Centre {
    // Coordinates of X; every other atom is placed at a fixed offset from it, so the products come
    // out the same wherever a centre sits.
    float x, y, z;
    AtomLine atom(const char* name, const char* res, int resNum, float dx, float dy, float dz) const {
        return {"ATOM", name, res, "A", resNum, x + dx, y + dy, z + dz};
    }
    // With P at +(1,1,1) and S at +(1,-1,-1), (P - X) x (X - S) = (0,-2,2), so the product is +4
    // for the offset (-1,-1,1) and -4 for (-1,1,-1).
    AtomLine p(const char* name, const char* res, int n) const { return atom(name, res, n, 1, 1, 1); }
    AtomLine x_(const char* name, const char* res, int n) const { return atom(name, res, n, 0, 0, 0); }
    AtomLine s(const char* name, const char* res, int n) const { return atom(name, res, n, 1, -1, -1); }
    AtomLine positive(const char* name, const char* res, int n) const { return atom(name, res, n, -1, -1, 1); }
    AtomLine negative(const char* name, const char* res, int n) const { return atom(name, res, n, -1, 1, -1); }
    // The N and CA of ALA n, the residue after the centre's.
    std::vector<AtomLine> alanine(int n) const {
        return {atom(" N   ", "ALA", n, 6, 6, 6), atom(" CA  ", "ALA", n, 7, 7, 7)};
    }
};

// ARG 3's guanidinium, its NH1 protons 1HH1 the nearer to NH2, followed by
// NH2's protons `nh2Protons` and the residue's C and O.
std::vector<AtomLine> arginine(std::initializer_list<quillon_test::AtomAt> nh2Protons) {
    // 1HH1 is 3 A from NH2 and 2HH1 about 4.24 A (the square root of 18), which is what makes 1HH1
    // the nearer; C and O close the residue after whatever NH2 protons the caller passes.
    return ResidueAtoms("ARG", 3, {{" NH1 ", 1, 1, 1}, {"1HH1 ", 4, 4, 1}, {"2HH1 ", 4, 1, 1}, {" NH2 ", 4, 4, 4}}) +
           ResidueAtoms("ARG", 3, nh2Protons) + ResidueAtoms("ARG", 3, {{" C   ", 9, 9, 9}, {" O   ", 9, 9, 8}});
}

// A glycine whose alpha protons carry the names given, the first on the
// side of the positive product.
std::vector<AtomLine> glycine(int resNum, const char* positiveName, const char* negativeName) {
    // Each glycine's centre sits 3 A further along x than the last; N takes the S slot and C the P
    // slot, the same roles do_glycines is given in the methylene cases.
    const Centre c{3.0f * resNum, 2, 2};
    return {c.s(" N   ", "GLY", resNum),
            c.x_(" CA  ", "GLY", resNum),
            c.positive(positiveName, "GLY", resNum),
            c.negative(negativeName, "GLY", resNum),
            c.p(" C   ", "GLY", resNum),
            c.atom(" O   ", "GLY", resNum, 2, 2, 2)};
}

// Runs one renaming routine on the given model and returns everything it wrote to stdout, so a
// warning can be compared with its exact text.
std::string capture(void (*routine)(int), int model) {
    testing::internal::CaptureStdout();
    routine(model);
    return testing::internal::GetCapturedStdout();
}

// Prefix of each warning line; expected outputs are built by appending the message and a newline
// to it.
const char* const kWarn = "Quillon>  **WARNING**: ";

}  // namespace

// VAL 4's HG1 and HG2 protons must trade their carbon digit exactly once, since a second swap
// would give back the input; the carbons keep their names, and VAL 5's 1HG1, in the next residue,
// is not touched.
TEST_F(StereoNames, MethylProtonsFollowTheirCarbonsOnce) {
    BuildModel(1, ResidueAtoms("VAL", 4,
                               {{" CA  ", 1, 1, 1},
                                {" CB  ", 2, 1, 1},
                                {" CG1 ", 3, 1, 1},
                                {"1HG1 ", 4, 1, 1},
                                {"2HG1 ", 5, 1, 1},
                                {"3HG1 ", 6, 1, 1},
                                {" CG2 ", 7, 1, 1},
                                {"1HG2 ", 8, 1, 1},
                                {"2HG2 ", 9, 1, 1},
                                {"3HG2 ", 10, 1, 1}}) +
                      ResidueAtoms("VAL", 5, {{"1HG1 ", 11, 1, 1}}));  // the next residue keeps its names
    FlipMethylProtons(1, 3);
    EXPECT_EQ(AtomNames(1), (std::vector<std::string>{" CA  ", " CB  ", " CG1 ", "1HG2 ", "2HG2 ", "3HG2 ", " CG2 ",
                                                      "1HG1 ", "2HG1 ", "3HG1 ", "1HG1 "}));
}

// Whatever the two protons were called, even both 1HD2, and in either order, the one 2.5 A from
// OD1 must end as 2HD2 and the one 3.1 A away as 1HD2.
TEST_F(StereoNames, AmideProtonNearerTheOxygenIsNumberedTwo) {
    // OD1 at (5, 5, 5); one proton 2.5 A from it, the other 3.1 A.
    const struct {
        const char* nearName;
        const char* farName;
        bool nearFirst;
    } cases[] = {{"1HD2 ", "2HD2 ", true},
                 {"2HD2 ", "1HD2 ", false},
                 {"1HD2 ", "1HD2 ", true},
                 {"2HD2 ", "1HD2 ", true}};
    for (const auto& c : cases) {
        // The protons differ only in z, 7.5 and 8.1, so against OD1 at z = 5 their distances are
        // 2.5 and 3.1.
        const quillon_test::AtomAt nearer{c.nearName, 5, 5, 7.5f}, farther{c.farName, 5, 5, 8.1f};
        BuildModel(1, ResidueAtoms("ASN", 7,
                                   {{" CG  ", 5, 4, 5},
                                    {" OD1 ", 5, 5, 5},
                                    {" ND2 ", 5, 4, 7},
                                    c.nearFirst ? nearer : farther,
                                    c.nearFirst ? farther : nearer}) +
                          ResidueAtoms("GLY", 8, {{" N   ", 9, 9, 9}}));
        capture(do_asn_sc, 1);
        // CG, OD1 and ND2 take PDB indices 1 to 3, so the two protons sit at 4 and 5 in the order
        // they were listed.
        const int nearAt = c.nearFirst ? 4 : 5, farAt = c.nearFirst ? 5 : 4;
        EXPECT_EQ(MODELS[1].PDB[nearAt].atomName, "2HD2 ") << c.nearName << c.farName;
        EXPECT_EQ(MODELS[1].PDB[farAt].atomName, "1HD2 ") << c.nearName << c.farName;
    }
}

// ASN 1 has no OD1, so it is reported and its 2HD2 keeps its name; ASN 2 is still decided: its
// 2HD2, 3.1 A from OD1, becomes 1HD2, and its 1HD2, 2.5 A away, becomes 2HD2.
TEST_F(StereoNames, AsparagineWithoutItsOxygenIsReportedAndTheNextOneDecided) {
    BuildModel(1, ResidueAtoms("ASN", 1, {{" ND2 ", 1, 1, 1}, {"2HD2 ", 1, 1, 2.5f}, {"1HD2 ", 1, 1, 3.1f}}) +
                      ResidueAtoms("ASN", 2,
                                   {{" OD1 ", 5, 5, 5},
                                    {"2HD2 ", 5, 5, 8.1f},
                                    {"1HD2 ", 5, 5, 7.5f},
                                    {" C   ", 6, 6, 6},
                                    {" O   ", 7, 7, 7}}));
    const std::string out = capture(do_asn_sc, 1);
    EXPECT_EQ(out, std::string(kWarn) + "Wrong # of atoms found, HBs ignored, residue 1 (ASN)\n");
    // Index 1 is ASN 1's first proton; 4 and 5 are ASN 2's two protons.
    EXPECT_EQ(AtomNames(1)[1], "2HD2 ");
    EXPECT_EQ(AtomNames(1)[4], "1HD2 ");
    EXPECT_EQ(AtomNames(1)[5], "2HD2 ");
}

// Both protons are 3 A from OD1, one along z and one along y, so neither is nearer: the warning
// prints both distances and the names stay.
TEST_F(StereoNames, EqualDistancesLeaveTheNames) {
    BuildModel(
        1, ResidueAtoms(
               "ASN", 2,
               {{" OD1 ", 5, 5, 5}, {"2HD2 ", 5, 5, 8}, {"1HD2 ", 5, 8, 5}, {" C   ", 6, 6, 6}, {" O   ", 7, 7, 7}}));
    const std::string out = capture(do_asn_sc, 1);
    EXPECT_EQ(out, std::string(kWarn) + "error in HD's of atom      2, dot1=3.00, dot2=3.00\n");
    EXPECT_EQ(AtomNames(1)[1], "2HD2 ");
}

TEST_F(StereoNames, ArginineHydrogenPairsAreDecidedApart) {
    // 1HH2 is 1 A from NH1 and 2HH2 is 2 A away, so 1HH2 is the nearer; in each pair the nearer
    // proton must take the 2 name.
    BuildModel(1, arginine({{"1HH2 ", 2, 1, 1}, {"2HH2 ", 1, 1, 3}}));
    capture(do_arg_sc1, 1);  // 1HH1 is the nearer to NH2
    EXPECT_EQ(AtomNames(1)[1], "2HH1 ");
    EXPECT_EQ(AtomNames(1)[2], "1HH1 ");
    capture(do_arg_sc2, 1);  // 1HH2 is the nearer to NH1
    EXPECT_EQ(AtomNames(1)[4], "2HH2 ");
    EXPECT_EQ(AtomNames(1)[5], "1HH2 ");
}

// The methylene routines: each name takes the digit of its product's sign,
// glycine the other way round, whatever it was called before.
TEST_F(StereoNames, MethylenePairsTakeTheDigitOfTheirProduct) {
    const Centre c{5, 5, 5};
    // p, x and s name the atoms in the P, centre and S slots; pair1 goes on the positive side and
    // pair2 on the negative, and the last two fields are the names expected there afterwards.
    const struct {
        void (*routine)(int);
        const char* res;
        const char *p, *x, *s, *pair1, *pair2;
        const char *positiveAfter, *negativeAfter;
    } cases[] = {
        {do_beta_protons, "LYS", " CA  ", " CB  ", " CG  ", "3HB  ", "2HB  ", "2HB  ", "3HB  "},
        {do_beta_protons, "PHE", " CA  ", " CB  ", " CG  ", " HB2 ", " HB3 ", "2HB  ", "3HB  "},  // wrapped first
        {do_gamma_protons, "MET", " CB  ", " CG  ", " SD  ", "3HG  ", "2HG  ", "2HG  ", "3HG  "},
        {do_gamma_protons, "ILE", " CB  ", " CG1 ", " CD1 ", "3HG1 ", "2HG1 ", "2HG1 ", "3HG1 "},
        {do_delta_protons, "PRO", " CG  ", " CD  ", " N   ", "3HD  ", "2HD  ", "2HD  ", "3HD  "},
        {do_delta_protons, "ARG", " CG  ", " CD  ", " NE  ", "3HD  ", "2HD  ", "2HD  ", "3HD  "},
        {do_epsilon_protons, "LYS", " CD  ", " CE  ", " NZ  ", "3HE  ", "2HE  ", "2HE  ", "3HE  "},
        {do_cystines, "CYS", " CA  ", " CB  ", " SG  ", "3HB  ", "2HB  ", "2HB  ", "3HB  "},
        {do_serines, "SER", " CA  ", " CB  ", " OG  ", "3HB  ", "2HB  ", "2HB  ", "3HB  "},
        {do_glycines, "GLY", " C   ", " CA  ", " N   ", "2HA  ", "3HA  ", "3HA  ", "2HA  "},
    };
    // Except for PHE, whose HB2 and HB3 only change form to 2HB and 3HB, each case starts with the
    // digit opposite to the expected one, so it passes only if the routine swaps the names.
    for (const auto& t : cases) {
        // The order H, P, X, positive, negative, S, O, then ALA 10, puts the positive side at
        // PDB[4] and the negative side at PDB[5].
        BuildModel(1, std::vector<AtomLine>{c.atom(" H   ", t.res, 9, 3, 3, 3), c.p(t.p, t.res, 9), c.x_(t.x, t.res, 9),
                                            c.positive(t.pair1, t.res, 9), c.negative(t.pair2, t.res, 9),
                                            c.s(t.s, t.res, 9), c.atom(" O   ", t.res, 9, 4, 4, 4)} +
                          c.alanine(10));
        const std::string out = capture(t.routine, 1);
        EXPECT_EQ(out, "") << t.res;
        EXPECT_EQ(MODELS[1].PDB[4].atomName.str(), t.positiveAfter) << t.res;
        EXPECT_EQ(MODELS[1].PDB[5].atomName.str(), t.negativeAfter) << t.res;
    }
}

// Both protons start as 2HB: the one on the positive side keeps the name, only the negative one is
// renamed to 3HB, and with VERBOSE set exactly one rename line is printed.
TEST_F(StereoNames, ProtonsOfOneNameGiveWayOnlyWhereTheGeometrySaysSo) {
    const Centre c{5, 5, 5};
    BuildModel(1, std::vector<AtomLine>{c.p(" CA  ", "LYS", 2), c.x_(" CB  ", "LYS", 2), c.positive("2HB  ", "LYS", 2),
                                        c.negative("2HB  ", "LYS", 2), c.s(" CG  ", "LYS", 2)} +
                      c.alanine(3));
    VERBOSE = 1;
    const std::string out = capture(do_beta_protons, 1);
    EXPECT_EQ(CountOf(out, "renamed"), 1);
    EXPECT_NE(out.find("Quillon>        (2HB  ) renamed (3HB  ) in   2 (LYS)\n"), std::string::npos) << out;
    EXPECT_EQ(AtomNames(1)[2], "2HB  ");
    EXPECT_EQ(AtomNames(1)[3], "3HB  ");
}

// 1HB at offset (0,0,-1) is a third proton on CB: the residue is reported twice and left as it is,
// so the 3HB on the positive side is not renamed.
TEST_F(StereoNames, AThirdProtonDropsTheResidue) {
    const Centre c{5, 5, 5};
    BuildModel(1, std::vector<AtomLine>{c.p(" CA  ", "LYS", 5), c.x_(" CB  ", "LYS", 5), c.positive("3HB  ", "LYS", 5),
                                        c.negative("2HB  ", "LYS", 5), c.atom("1HB  ", "LYS", 5, 0, 0, -1),
                                        c.s(" CG  ", "LYS", 5), c.atom(" C   ", "LYS", 5, 3, 3, 3)} +
                      c.alanine(6));
    const std::string out = capture(do_beta_protons, 1);
    EXPECT_EQ(out, std::string(kWarn) + "Third HB atom found, residue 5 (LYS) ignored\n" + kWarn +
                       "Wrong # of atoms found, HBs ignored, residue 5 (LYS)\n");
    EXPECT_EQ(AtomNames(1)[2], "3HB  ");
}

// 2HB at offset (-1,-1,2) gives a product of 0 + 2 + 4 = 6, the same sign as 3HB's 4, so both
// warnings are printed, the second with dot1=4.00 and dot2=6.00, and no name changes.
TEST_F(StereoNames, SameSignProductsAreReportedTwice) {
    const Centre c{5, 5, 5};
    BuildModel(1, std::vector<AtomLine>{c.p(" CA  ", "GLU", 5), c.x_(" CB  ", "GLU", 5), c.positive("3HB  ", "GLU", 5),
                                        c.atom("2HB  ", "GLU", 5, -1, -1, 2), c.s(" CG  ", "GLU", 5)} +
                      c.alanine(6));
    const std::string out = capture(do_beta_protons, 1);
    EXPECT_EQ(out, std::string(kWarn) + "same signs of dot prods, residue 5 with 2 HB's\n" + kWarn +
                       "error in HB of atom [    3 3HB   GLU   5], dot1=4.00, dot2=6.00\n");
    EXPECT_EQ(AtomNames(1)[2], "3HB  ");
}

TEST_F(StereoNames, MethylCarbonsNeedTheirGammaProton) {
    // LEU 1 has no HG: its carbons keep their names although the geometry
    // would swap them; LEU 2 is decided by its own group.
    const Centre a{2, 2, 2}, b{9, 9, 9};
    // Each CD carbon sits on its side of the centre with its 1H proton twice as far out in the
    // same direction; LEU 2's HG fills the S slot, and LEU 1 has nothing there.
    BuildModel(1, {a.p(" CB  ", "LEU", 1), a.x_(" CG  ", "LEU", 1), a.positive(" CD2 ", "LEU", 1),
                   a.atom("1HD2 ", "LEU", 1, -2, -2, 2), a.negative(" CD1 ", "LEU", 1),
                   a.atom("1HD1 ", "LEU", 1, -2, 2, -2), a.atom(" C   ", "LEU", 1, 3, 3, 3), b.p(" CB  ", "LEU", 2),
                   b.x_(" CG  ", "LEU", 2), b.s(" HG  ", "LEU", 2), b.positive(" CD2 ", "LEU", 2),
                   b.atom("1HD2 ", "LEU", 2, -2, -2, 2), b.negative(" CD1 ", "LEU", 2),
                   b.atom("1HD1 ", "LEU", 2, -2, 2, -2), b.atom(" C   ", "LEU", 2, 3, 3, 3),
                   b.atom(" O   ", "LEU", 2, 4, 4, 4), b.atom(" N   ", "ALA", 3, 5, 5, 5)});
    const std::string out = capture(do_c_leu, 1);
    EXPECT_EQ(out, std::string(kWarn) + "Atoms missing from residue   1 (LEU), iteration 7\n");
    // In LEU 2 the positive-side carbon becomes CD1 with proton 1HD1 and the negative one CD2 with
    // 1HD2, so each methyl's protons take their carbon's new name; LEU 1 is only reported.
    EXPECT_EQ(AtomNames(1),
              (std::vector<std::string>{" CB  ", " CG  ", " CD2 ", "1HD2 ", " CD1 ", "1HD1 ", " C   ", " CB  ", " CG  ",
                                        " HG  ", " CD1 ", "1HD1 ", " CD2 ", "1HD2 ", " C   ", " O   ", " N   "}));
}

// Both carbons start as CG1: the positive one keeps CG1 and the negative one becomes CG2, while
// the protons 1HG1 and 2HG1 are left as they were.
TEST_F(StereoNames, ValineCarbonsOfOneNameDoNotMoveTheProtons) {
    const Centre c{4, 4, 4};
    BuildModel(1, {c.p(" CA  ", "VAL", 1), c.x_(" CB  ", "VAL", 1), c.s(" HB  ", "VAL", 1),
                   c.positive(" CG1 ", "VAL", 1), c.atom("1HG1 ", "VAL", 1, -2, -2, 2), c.negative(" CG1 ", "VAL", 1),
                   c.atom("2HG1 ", "VAL", 1, -2, 2, -2), c.atom(" C   ", "VAL", 1, 3, 3, 3),
                   c.atom(" O   ", "VAL", 1, 4, 4, 4), c.atom(" N   ", "ALA", 2, 5, 5, 5)});
    capture(do_c_val, 1);
    EXPECT_EQ(AtomNames(1)[3], " CG1 ");
    EXPECT_EQ(AtomNames(1)[5], " CG2 ");
    EXPECT_EQ(AtomNames(1)[4], "1HG1 ");
    EXPECT_EQ(AtomNames(1)[6], "2HG1 ");
}

// More glycines than a tenth of the atoms: every one is still named.
TEST_F(StereoNames, APolyglycineIsNamedWhole) {
    std::vector<AtomLine> atoms;
    // 20 glycines of 6 atoms plus one OXT make 121 atoms, so the 20 glycines are more than a tenth
    // of them (12.1).
    for (int r = 1; r <= 20; ++r)
        for (const AtomLine& a : glycine(r, "2HA  ", "3HA  ")) atoms.push_back(a);
    atoms.push_back({"ATOM", " OXT ", "GLY", "A", 20, 70, 2, 2});
    BuildModel(1, atoms);
    const std::string out = capture(do_glycines, 1);
    EXPECT_EQ(out, "");
    for (int r = 0; r < 20; ++r) {
        // Residue r + 1 holds PDB[6r + 1] to PDB[6r + 6]; its positive proton, the third atom,
        // must become 3HA and the negative one 2HA.
        EXPECT_EQ(MODELS[1].PDB[6 * r + 3].atomName, "3HA  ") << r + 1;
        EXPECT_EQ(MODELS[1].PDB[6 * r + 4].atomName, "2HA  ") << r + 1;
    }
}

// Only coordinates move, in all three arrays xyz, xyzRead and xyzWork, and the names stay; CD1
// first gets distinct xyzRead and xyzWork values so that each array can be told apart.
TEST_F(StereoNames, SwappingCoordinatesTwiceGivesThemBack) {
    BuildModel(1, ResidueAtoms("PHE", 1, {{" CD1 ", 1, 2, 3}, {" CD2 ", 4, 5, 6}}));
    PDBRecord& a = MODELS[1].PDB[1];
    for (int c = 0; c < 3; ++c) {
        a.xyzRead[c] = 10.0f + c;
        a.xyzWork[c] = 20.0f + c;
    }
    const PDBRecord before1 = MODELS[1].PDB[1], before2 = MODELS[1].PDB[2];
    SwapAtomcoords(1, 1, 2);
    // CD1's xyzWork (20, 21, 22) has moved to CD2, and CD2's z of 6 has moved into CD1's xyzRead.
    EXPECT_FLOAT_EQ(MODELS[1].PDB[2].xyzWork[1], 21.0f);
    EXPECT_FLOAT_EQ(MODELS[1].PDB[1].xyzRead[2], 6.0f);
    EXPECT_EQ(MODELS[1].PDB[1].atomName, " CD1 ");
    // Swapping again with the arguments reversed must restore every array exactly.
    SwapAtomcoords(1, 2, 1);
    for (int i : {1, 2}) {
        const PDBRecord& now = MODELS[1].PDB[i];
        const PDBRecord& was = i == 1 ? before1 : before2;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(now.xyz[c], was.xyz[c]);
            EXPECT_EQ(now.xyzRead[c], was.xyzRead[c]);
            EXPECT_EQ(now.xyzWork[c], was.xyzWork[c]);
        }
    }
}

// Model 0 flagged without hydrogens stops FixStereoAll before model 1 is touched. After that,
// total_models bounds the models processed: -1 leaves even model 0 unchanged, and 0 fixes model 0
// alone.
TEST_F(StereoNames, FixStereoAllStopsAtAModelWithoutHydrogens) {
    BuildModel(0, glycine(1, "2HA  ", "3HA  "));
    BuildModel(1, glycine(1, "2HA  ", "3HA  "));
    MODELS[0].noHydrogens = 1;
    testing::internal::CaptureStdout();
    FixStereoAll();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Quillon>  ** Model with _NO_ hydrogens, nothing to fix\n");
    EXPECT_EQ(AtomNames(1)[2], "2HA  ");

    MODELS[0].noHydrogens = 0;
    total_models = -1;
    FixStereoAll();
    EXPECT_EQ(AtomNames(0)[2], "2HA  ");
    total_models = 0;
    FixStereoAll();  // the working copy alone
    EXPECT_EQ(AtomNames(0)[2], "3HA  ");
    EXPECT_EQ(AtomNames(1)[2], "2HA  ");
}

// arginine({}) gives no NH2 protons; neither FixStereoAll nor the carbon selection renames NH1's
// pair here, while the TOKEN_ALL selection turns 1HH1, the nearer to NH2, into 2HH1.
TEST_F(StereoNames, ArginineRunsOnlyFromTheAllSelection) {
    BuildModel(1, arginine({}));
    FixStereoAll();
    EXPECT_EQ(AtomNames(1)[1], "1HH1 ");
    FixStereoSelection(1, TOKEN_CARBON);
    EXPECT_EQ(AtomNames(1)[1], "1HH1 ");
    FixStereoSelection(1, TOKEN_ALL);
    EXPECT_EQ(AtomNames(1)[1], "2HH1 ");
}

// Each of the 20 models holds one PHE with CA at index 1 and CD1 at index 2, and GatherPheTyrRings
// gives one entry per model, the last being model 20's.
TEST_F(StereoNames, OneRingEntryPerPhenylalanineAndModel) {
    const std::vector<AtomLine> phe = ResidueAtoms("PHE", 4, {{" CA  ", 1, 1, 1}, {" CD1 ", 2, 2, 2}}) +
                                      ResidueAtoms("GLY", 5, {{" N   ", 3, 3, 3}});
    for (int m = 1; m <= 20; ++m) BuildModel(m, phe);
    const std::vector<PheTyrRing> rings = GatherPheTyrRings();
    ASSERT_EQ(rings.size(), 20u);
    EXPECT_EQ(rings[19].model, 20);
    EXPECT_EQ(rings[0].ca, 1);
    EXPECT_EQ(rings[0].cd1, 2);
    EXPECT_EQ(rings[0].cd1Name, " CD1 ");

    // Model 1 now holds no PHE and total_models is 1, so models 2 to 20, though still built, are
    // not searched and the list is empty.
    BuildModel(1, ResidueAtoms("ALA", 4, {{" CA  ", 1, 1, 1}}));
    total_models = 1;
    EXPECT_TRUE(GatherPheTyrRings().empty());
}
