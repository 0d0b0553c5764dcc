/*
 * Tests how expected NOEs are found. Observable atoms are picked for each residue, either from
 * chemical shifts (merging equal-shift methyls and methylene pairs into pseudo-atoms) or from
 * library lines matched to residue names. The distance cut-off is clamped to a range, and expected
 * pairs are found in built models under the sum, ave and cen methods and averaged over the models.
 * The fixture fills the global NoeAt list directly with one record per residue, and observable
 * ties a pseudo-atom name to model atom indices. Results are read from the globals NoeAt, ExpNOE,
 * countnoexpected and ExpectedTrue.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/expected_noes.h"
#include "model/state.h"
#include "support/restraint_builders.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AddShift;
using quillon_test::BuildModel;

namespace {

class ExpectedNoesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }

    // NoeAt with one record per residue name, numbered from 1, chain A.
    static void residues(const std::vector<const char*>& names) {
        // Two records more than there are names: index 0 is unused, residues sit at 1..n, and one
        // default record follows them.
        NoeAt.assign(names.size() + 2, NoeAtRecord());
        for (size_t k = 1; k <= names.size(); ++k) {
            NoeAt[k].present = true;
            NoeAt[k].resOrder = NoeAt[k].resNum = static_cast<int>(k);
            NoeAt[k].resName = names[k - 1];
            NoeAt[k].chain = "A";
        }
    }
    static std::vector<std::string> observed(int k) {
        std::vector<std::string> names;
        for (int a = 0; a < NoeAt[k].nobs; ++a) names.push_back(NoeAt[k].obsName[a].c_str());
        return names;
    }
    // Observable atom `name` of residue k standing for the atoms listed.
    static void observable(int k, const char* name, const std::vector<int>& atoms) {
        NoeAtRecord& r = NoeAt[k];
        // obsIat keeps the atom count in its slot 0 and the model atom indices, counting from 1 in
        // BuildModel order, in the slots after it.
        r.obsName[r.nobs] = name;
        r.obsIat[r.nobs][0] = static_cast<int>(atoms.size());
        for (size_t i = 0; i < atoms.size(); ++i) r.obsIat[r.nobs][i + 1] = atoms[i];
        ++r.nobs;
    }
};

}  // namespace

// The shift rules: methyls of ILE/LEU/VAL (any case) and THR (upper case
// only), methylene pairs of equal shift, each in consecutive records only.
TEST_F(ExpectedNoesTest, ShiftsGiveObservableAtomsAndPseudoAtoms) {
    residues({"ILE", "ILE", "SER", "SER", "thr", "ile", "THR"});
    // Residue 1's HD11, HD12 and HD13 share one shift in consecutive records and become QD1.
    for (const char* n : {"HD11", "HD12", "HD13"}) AddShift("A", 1, "ILE", n, 0.8f, 1);
    // Residue 2 lists the same three names out of order, so they stay as three atoms.
    for (const char* n : {"HD12", "HD11", "HD13"}) AddShift("A", 2, "ILE", n, 0.7f, 1);
    AddShift("A", 3, "SER", "HB2", 3.9f, 1);
    AddShift("A", 3, "SER", "HB3", 3.9f, 1);
    AddShift("A", 4, "SER", "HB2", 3.9f, 1);
    // Residue 4's HB2 and HB3 differ in shift (3.9 and 3.8), so they are not merged, while residue
    // 3's equal pair becomes QB.
    AddShift("A", 4, "SER", "HB3", 3.8f, 1);
    for (const char* n : {"HG21", "HG22", "HG23"}) AddShift("A", 5, "thr", n, 1.2f, 1);
    for (const char* n : {"HD11", "HD12", "HD13"}) AddShift("A", 6, "ile", n, 0.9f, 1);
    for (const char* n : {"HG21", "HG22", "HG23"}) AddShift("A", 7, "THR", n, 1.1f, 1);
    // The carbon shifts add no observable atoms to residue 7.
    AddShift("A", 7, "THR", "CB", 70.1f, 1);
    AddShift("A", 7, "THR", "CA", 62.0f, 1);
    testing::internal::CaptureStdout();
    AssignExpectedNoeAtomsShift();
    const std::string out = testing::internal::GetCapturedStdout();
    using V = std::vector<std::string>;
    EXPECT_EQ(observed(1), V({"QD1"}));
    EXPECT_FLOAT_EQ(NoeAt[1].obsShift[0], 0.8f);
    EXPECT_EQ(observed(2), V({"HD12", "HD11", "HD13"}));
    EXPECT_EQ(observed(3), V({"QB"}));
    EXPECT_EQ(observed(4), V({"HB2", "HB3"}));
    EXPECT_EQ(observed(5), V({"HG21", "HG22", "HG23"}));
    EXPECT_EQ(observed(6), V({"QD1"}));
    EXPECT_EQ(observed(7), V({"QG2"}));
    // The notice is printed once, at the end of the list.
    EXPECT_EQ(out, "  ** no more H's \n");
}

TEST_F(ExpectedNoesTest, TheListEndsAfterTheLastResidueWithAShift) {
    residues({"ALA", "GLY", "SER"});
    // Only residue 2 has shifts; its equal HA2 and HA3 become QA.
    AddShift("A", 2, "GLY", "HA2", 3.9f, 1);
    AddShift("A", 2, "GLY", "HA3", 3.9f, 1);
    AssignExpectedNoeAtomsShift();
    EXPECT_TRUE(NoeAt[1].present);
    EXPECT_EQ(observed(2), std::vector<std::string>({"QA"}));
    // Residue 1 stays in the list even without shifts, but residue 3 lies past the last shift and
    // is dropped.
    EXPECT_FALSE(NoeAt[3].present);
}

// Library lines apply to every residue whose name contains their type, in
// file order; a fifteenth name is left out with one warning.
TEST_F(ExpectedNoesTest, LibraryLinesByResidueType) {
    residues({"ALA", "HIS", "HIE", "GLY"});
    // "HI" is found inside both HIS and HIE, while "HIS" matches only HIS, so HIS gets HD2, HE1
    // and then HN, in line order.
    std::vector<ObservableLine> lines = {{"ALA", {"HN", "HA", "QB"}},
                                         {"HI", {"HD2", "HE1"}},
                                         {"HIS", {"HN"}},
                                         {"GLY", {}}};
    // GLY gets fifteen names, H0 to H14, so the last one goes beyond the limit of MAXOBSATOMS.
    for (int k = 0; k < 15; ++k) lines.back().names.push_back("H" + std::to_string(k));
    testing::internal::CaptureStdout();
    AssignExpectedNoeAtoms(lines);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(observed(1), std::vector<std::string>({"HN", "HA", "QB"}));
    EXPECT_EQ(observed(2), std::vector<std::string>({"HD2", "HE1", "HN"}));
    EXPECT_EQ(observed(3), std::vector<std::string>({"HD2", "HE1"}));
    EXPECT_EQ(NoeAt[4].nobs, MAXOBSATOMS);
    EXPECT_NE(out.find("more than 14 observable atoms, H14 and later names left out"), std::string::npos) << out;
}

TEST_F(ExpectedNoesTest, CutoffsOutsideTheRangeBecomeFour) {
    // 1.0 and 12.0 fall outside and become 4, while 1.01 and 10.0 are kept, so the accepted range
    // lies above 1 and up to 10; FindExpectedNoes returns the cut-off it used.
    for (float asked : {1.0f, 0.5f, 12.0f, -3.0f}) EXPECT_FLOAT_EQ(ExpectedNoeCutoff(asked), 4.0f) << asked;
    for (float asked : {10.0f, 1.01f, 5.0f}) EXPECT_FLOAT_EQ(ExpectedNoeCutoff(asked), asked) << asked;
    EXPECT_FLOAT_EQ(FindExpectedNoes("sum", 12.0f), 4.0f);
    EXPECT_FLOAT_EQ(FindExpectedNoes("sum", 10.0f), 10.0f);
}

// A methyl at 3, 4 and 5 A from one proton in model 1 and at 6 A in model 2:
// each model's value by the method, the two values averaged.
TEST_F(ExpectedNoesTest, ModelValuesAreAveragedOverTheModels) {
    for (int m = 1; m <= 2; ++m) {
        const float far = 6.0f;
        // HA sits at the origin. In model 1 the three methyl protons lie at 3, 4 and 5 along x; in
        // model 2 each lies 6 along its own axis.
        BuildModel(m, {{"ATOM", " HA  ", "ALA", "A", 1, 0, 0, 0},
                       {"ATOM", "1HB  ", "ALA", "A", 2, m == 1 ? 3.0f : far, 0, 0},
                       {"ATOM", "2HB  ", "ALA", "A", 2, m == 1 ? 4.0f : 0, m == 1 ? 0 : far, 0},
                       {"ATOM", "3HB  ", "ALA", "A", 2, m == 1 ? 5.0f : 0, 0, m == 1 ? 0 : far}});
    }
    residues({"ALA", "ALA"});
    observable(1, "HA", {1});
    observable(2, "QB", {2, 3, 4});
    struct Case {
        const char* method;
        float cutoff;
        double model1, model2;
    };
    // For sum, the distance is (Σ r⁻⁶)^(-1/6): about 2.90 in model 1 and 6·3^(-1/6) ≈ 5.35 in
    // model 2, so the record holds their mean of about 4.12; ave multiplies the model-1 value by
    // 3^(1/6), giving about 3.48.
    const double s6 = std::pow(3.0, -6) + std::pow(4.0, -6) + std::pow(5.0, -6);
    const double sum1 = std::pow(s6, -1.0 / 6), sum2 = 6 * std::pow(3.0, -1.0 / 6);
    for (const Case& c : {Case{"sum", 4.0f, sum1, sum2}, Case{"ave", 6.0f, sum1 * std::pow(3.0, 1.0 / 6), 6.0},
                          Case{"cen", 6.0f, 4.0, 6.0}}) {
        FindExpectedNoes(c.method, c.cutoff);
        ASSERT_EQ(countnoexpected, 1) << c.method;  // the reverse pair is never used again
        const NoeRecord& e = ExpNOE[1];
        EXPECT_NEAR(e.upper, (c.model1 + c.model2) / 2, 1e-5) << c.method;
        // Upper bound and target hold the same averaged distance, with a lower bound of 0.
        EXPECT_EQ(e.upper, e.target);
        EXPECT_EQ(e.lower, 0.0f);
        EXPECT_STREQ(e.atom1[0].atomName.c_str(), "HA");
        EXPECT_STREQ(e.atom2[0].atomName.c_str(), "QB");
        EXPECT_EQ(e.annotation, " **expected " + std::string(19, ' '));
        // Record 2 stays unused, so only one pair was written.
        EXPECT_FALSE(ExpNOE[2].present);
    }
    EXPECT_TRUE(ExpectedTrue);
}

// 1.7 A is kept, the cut-off itself is not; the same name in one residue
// number is never paired, whatever the chain.
TEST_F(ExpectedNoesTest, BoundsAndTheSameAtomOfOneResidueNumber) {
    // HA protons: residue A1 at the origin, A2 at 1.7 along x, A3 at 4.0 along y, and B1 at 2.0
    // along z.
    BuildModel(1, {{"ATOM", " HA  ", "ALA", "A", 1, 0, 0, 0},
                   {"ATOM", " HA  ", "ALA", "A", 2, 1.7f, 0, 0},
                   {"ATOM", " HA  ", "ALA", "A", 3, 0, 4.0f, 0},
                   {"ATOM", " HA  ", "ALA", "B", 1, 0, 0, 2.0f}});
    residues({"ALA", "ALA", "ALA", "ALA"});
    // Record 4 stands for chain B residue 1, the fourth atom, so it shares residue number 1 with
    // record 1.
    NoeAt[4].resNum = 1;
    NoeAt[4].chain = "B";
    for (int k = 1; k <= 4; ++k) observable(k, "HA", {k});
    FindExpectedNoes("cen", 4.0f);
    // A1–A3 sits exactly at the 4.0 cut-off and is dropped; A1–B1 is 2.0 apart but shares name and
    // residue number and is skipped; A2–A3 (about 4.35) and A3–B1 (about 4.47) are too far.
    ASSERT_EQ(countnoexpected, 2);  // 1-2 at 1.7, 2-4 at 2.64
    EXPECT_EQ(ExpNOE[1].atom2[0].resNum, 2);
    EXPECT_FLOAT_EQ(ExpNOE[1].upper, 1.7f);
    EXPECT_EQ(ExpNOE[2].atom1[0].resNum, 2);
    EXPECT_EQ(ExpNOE[2].atom2[0].chain[0], 'B');
}
