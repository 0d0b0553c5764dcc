// Selection presets on real models (6QF8, ubiquitin) with the domain numbers
// and core marks that the core analysis would leave, set here by the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "coords/pdb_reader.h"
#include "model/selection_presets.h"
#include "model/state.h"
#include "support/e2e.h"
#include "support/lib_fixture.h"
#include "support/pdb_fixture.h"

using namespace quillon;

namespace {

// Strips leading and trailing spaces so padded PDB atom names compare as bare text; " CA  "
// becomes "CA", and an empty or all-space name gives "".
std::string trimmed(const std::string& name) {
    const size_t a = name.find_first_not_of(' '), b = name.find_last_not_of(' ');
    return a == std::string::npos ? "" : name.substr(a, b - a + 1);
}

// Fixture that sets up the shipped library through the base class and then loads the PDB keywords,
// so that the coordinate reader can be used in these tests.
class SelectionPresetsTest : public quillon_test::ShippedLibraryTest {
protected:
    void SetUp() override {
        ShippedLibraryTest::SetUp();
        quillon_test::LoadPdbKeywordsForTests();
    }

    // Reads 6qf8_upload.pdb into the global models. NoF_crd is set before the read, and the
    // reader's printout is captured and thrown away so it does not reach the test output.
    static void readUbiquitin() {
        std::FILE* f = std::fopen(quillon_test::DataFile("6qf8_upload.pdb").c_str(), "r");
        NoF_crd = "6qf8_upload.pdb";
        testing::internal::CaptureStdout();
        read_coords_pdb(f, "all");
        testing::internal::GetCapturedStdout();
        std::fclose(f);
    }
};

// occRead carries the domain number here: 1 for residues 1-40 and 2 for the rest.
TEST_F(SelectionPresetsTest, DomainMarksOnlyTheAtomsOfItsDomainInEveryModel) {
    readUbiquitin();
    ASSERT_EQ(total_models, 20);
    int inDomain2 = 0;
    for (int m = 1; m <= total_models; ++m)
        for (int i = 1; i <= MODELS[m].natoms; ++i) {
            PDBRecord& a = MODELS[m].PDB[i];
            a.occRead = a.resNum <= 40 ? 1.0f : 2.0f;
            // Residue 1 is marked beforehand, and the check below expects it to end up unmarked,
            // so SeleDomain must replace existing marks rather than add to them.
            a.selected = a.resNum == 1;
            // Counted in model 1 only, because the printed line reports one atom count, not a
            // total over the 20 models.
            if (m == 1) inDomain2 += a.resNum > 40;
        }
    testing::internal::CaptureStdout();
    SeleDomain(2, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, " SelectDomain(): " + std::to_string(inDomain2) + " atoms in A:41..A:76 for domain 2\n");
    for (int m = 1; m <= total_models; ++m) {
        EXPECT_TRUE(MODELS[m].selected);
        for (int i = 1; i <= MODELS[m].natoms; ++i)
            EXPECT_EQ(MODELS[m].PDB[i].selected, MODELS[m].PDB[i].resNum > 40 ? 1 : 0) << m << " " << i;
    }
    // Besides the per-atom marks, each model's own flag and the global SELECTED flag must end up
    // set.
    EXPECT_EQ(SELECTED, 1);
}

TEST_F(SelectionPresetsTest, AlignedMarksTheBackboneBothModelsShare) {
    readUbiquitin();
    testing::internal::CaptureStdout();
    SeleAligned("1-76", 1, 2, "back");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, " SeleAligned back ( 1-76 ): A:1..A:76\n");
    for (int m = 1; m <= 2; ++m) {
        // Indexed directly by residue number, so it covers residues 1-76 and leaves slot 0 unused.
        std::set<std::string> marked[77];
        for (int i = 1; i <= MODELS[m].natoms; ++i) {
            const PDBRecord& a = MODELS[m].PDB[i];
            if (a.selected) marked[a.resNum].insert(a.atomName.str());
        }
        for (int r = 1; r <= 76; ++r)
            EXPECT_EQ(marked[r], (std::set<std::string>{" N   ", " CA  ", " C   ", " O   "})) << m << " " << r;
    }
}

// Residues 1-40 form domain 1; in it, residues 1, 2 and 3 have two, one and
// two backbone atoms in the expanded core (and their CB too). Atoms of
// domain 2 keep their marks.
TEST_F(SelectionPresetsTest, CoreByExpandedMarkNeedsTwoBackboneAtomsAResidue) {
    readUbiquitin();
    // Keys are "residue name", with the name trimmed, so that they match the padded atomName
    // field.
    const std::set<std::string> inCore = {"1 N", "1 CA", "1 CB", "2 CA", "2 CB", "3 C", "3 CA", "3 CB"};
    for (int m = 1; m <= total_models; ++m)
        for (int i = 1; i <= MODELS[m].natoms; ++i) {
            PDBRecord& a = MODELS[m].PDB[i];
            a.occRead = a.resNum <= 40 ? 1.0f : 2.0f;
            a.domain = 1;
            a.inCoreSelection = inCore.count(std::to_string(a.resNum) + " " + trimmed(a.atomName.str()));
            // Domain-2 atoms are marked beforehand, and the expectation keeps them marked, so
            // SeleCore must not touch atoms outside the domain it works on.
            a.selected = a.resNum > 40;
        }
    SeleCore(1, "exp", 0);
    // Residue 2 has only its CA among the backbone atoms in the core, so its CA and CB drop out.
    // Residues 1 (N, CA) and 3 (C, CA) meet the two-atom rule and keep their CB as well.
    const std::set<std::string> expected = {"1 N", "1 CA", "1 CB", "3 C", "3 CA", "3 CB"};
    for (int m = 1; m <= total_models; ++m)
        for (int i = 1; i <= MODELS[m].natoms; ++i) {
            const PDBRecord& a = MODELS[m].PDB[i];
            const bool want = a.resNum > 40 ||
                              expected.count(std::to_string(a.resNum) + " " + trimmed(a.atomName.str()));
            EXPECT_EQ(a.selected, want ? 1 : 0) << m << " " << a.resNum << a.atomName.str();
        }
    EXPECT_EQ(SelcAtoms, " in core ");
}

TEST(DomainTables, OtherDomainByChainAndResidueRange) {
    ResetAllStateForTests();
    Ndomains = 2;
    ChD[1] = 1, FirsD[1] = 1, LastD[1] = 40;
    ChD[2] = 1, FirsD[2] = 41, LastD[2] = 76;
    // Residue 50 of chain 1 lies in domain 2, so asking from domain 1 gives 1. Asking from domain
    // 2 itself gives 0, and chain 2 has no domain at all, so it also gives 0.
    EXPECT_EQ(InOtherDomain(1, 1, 50), 1);
    EXPECT_EQ(InOtherDomain(2, 1, 50), 0);
    EXPECT_EQ(InOtherDomain(2, 2, 10), 0);
    EXPECT_EQ(InOtherDomain(2, 1, 40), 1);
}

}  // namespace
