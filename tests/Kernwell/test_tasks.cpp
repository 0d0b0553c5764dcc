/*
 * Tests the steps that write Kernwell results back into the global model records and into files.
 * BackToQuillon fills the domain tables (FirsD, LastD, Ndomains, Multidomain) and puts each atom's
 * domain into its occupancy. JointRmsd and NormSample2pValue are checked with hand-worked numbers.
 * ensemble::WriteLocalpValues is checked for both of its outputs: a sorted p-value file and a PDB
 * whose B factors come from those p-values. The fixture resets global state around each test and
 * builds CA-only models with caChain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Kernwell/bias.h"
#include "Kernwell/ensemble.h"
#include "Kernwell/write_back.h"
#include "model/state.h"
#include "support/scratch_dir.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

// One CA atom per residue, residues first..first + count - 1, 1.5 A apart.
std::vector<AtomLine> caChain(int first, int count, float shift = 0) {
    // Atom i sits at (1.5i + shift, 0.3i², 0.1i), so the chain is not straight; for i = 2 and no
    // shift that is (3.0, 1.2, 0.2).
    std::vector<AtomLine> atoms;
    for (int i = 0; i < count; ++i)
        atoms.push_back({"ATOM  ", " CA  ", "ALA", "A", first + i, 1.5f * i + shift, 0.3f * i * i, 0.1f * i});
    return atoms;
}

class KernwellTasks : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
    void TearDown() override { ResetAllStateForTests(); }

    // Three models of `atoms` CA atoms each, slightly apart, as the analysis holds them.
    void threeModels(int atoms) {
        // held is sized before any address is taken, because growing it later could move the Pdbs
        // and leave the pointers in models dangling.
        held.resize(3);
        for (int m = 1; m <= 3; ++m) {
            // Model m is shifted by 0.1·m along x, so the three models differ slightly.
            BuildModel(m, caChain(5, atoms, 0.1f * m));
            GetLineKernwell(m, held[m - 1]);
            models.push_back(&held[m - 1]);
        }
    }

    std::vector<Pdb> held;
    PdbList models;

    // Model 1's atoms in domains, written back.
    void writeDomains(const std::vector<unsigned>& domains) {
        // Model 1 is rebuilt on every call, one CA per entry from residue 5 on, so earlier calls
        // leave no atoms behind.
        BuildModel(1, caChain(5, static_cast<int>(domains.size())));
        Pdb p;
        GetLineKernwell(1, p);
        for (size_t k = 0; k < domains.size(); ++k) p.atoms()[k]->domain = domains[k];
        // The domain tables are cleared first, so each call's counts start fresh.
        ClearDomainTables();
        BackToQuillon(p, p);
    }
};

std::string fileText(const std::string& name) {
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_F(KernwellTasks, DomainTablesFollowTheAtomsWrittenBack) {
    // Residues 5..9 get domains 1, 1, 0, 2, 2, so domain 1 spans 5..6 and domain 2 spans 8..9;
    // record 4 (residue 8) carries its domain as occupancy 2.0, printed in the occupancy columns.
    writeDomains({1, 1, 0, 2, 2});
    EXPECT_EQ(FirsD[1], 5);
    EXPECT_EQ(LastD[1], 6);
    EXPECT_EQ(FirsD[2], 8);
    EXPECT_EQ(LastD[2], 9);
    EXPECT_EQ(Ndomains, 2);
    EXPECT_EQ(Multidomain, 1);
    EXPECT_FLOAT_EQ(MODELS[1].PDB[4].occupancy, 2.0f);
    EXPECT_EQ(MODELS[1].PDB[4].inDomain, 1);
    EXPECT_EQ(MODELS[1].PDB[3].inDomain, 0);
    EXPECT_EQ(MODELS[1].atomLine[4].substr(54, 6), "  2.00");

    // A domain that starts again sets its first residue anew.
    writeDomains({1, 1, 2, 1});
    EXPECT_EQ(FirsD[1], 8);
    EXPECT_EQ(LastD[1], 6);

    // A run of one domain after one of two leaves one domain.
    writeDomains({1, 1, 1});
    EXPECT_EQ(Ndomains, 1);
    EXPECT_EQ(Multidomain, 0);
    // Domain 2's first residue is back to 0 after the tables are cleared.
    EXPECT_EQ(FirsD[2], 0);
}

// Model 1 covers residues 5..7 and model 2 covers 5..9. Writing model 2 back with model 1 as the
// reference gives the shared atoms model 1's domain 1 and B factor 20. Residue 9, which has no
// match in model 1, keeps its own domain 3 and B factor 7.5.
TEST_F(KernwellTasks, OtherModelsTakeTheFirstModelsDomainsWhereTheyShareAtoms) {
    BuildModel(1, caChain(5, 3));
    BuildModel(2, caChain(5, 5, 0.25f));
    Pdb first, second;
    GetLineKernwell(1, first);
    GetLineKernwell(2, second);
    second.atoms()[0]->xyz[0] = 12.3456f;
    for (atom* a : first.atoms()) {
        a->domain = 1;
        a->bFactor = 20.0f;
    }
    second.atoms()[4]->domain = 3;
    second.atoms()[4]->bFactor = 7.5f;
    ClearDomainTables();
    BackToQuillon(first, first);
    BackToQuillon(second, first);
    const ModelRecord& m = MODELS[2];
    // The coordinate comes back from the printed line, so 12.3456 is rounded to three decimals.
    EXPECT_FLOAT_EQ(m.PDB[1].xyz[0], 12.346f);  // as printed, to the nearest thousandth
    EXPECT_FLOAT_EQ(m.PDB[2].occupancy, 1.0f);
    EXPECT_FLOAT_EQ(m.PDB[2].bFactor, 20.0f);
    // Atom 5 has no counterpart in model 1: its own domain and B factor.
    EXPECT_FLOAT_EQ(m.PDB[5].occupancy, 3.0f);
    EXPECT_FLOAT_EQ(m.PDB[5].bFactor, 7.5f);
    EXPECT_EQ(Ndomains, 3);
}

TEST(KernwellJoint, RootOfTheSumOverEveryDomainAtom) {
    // The square root of the sum over the count: (25 + 50) / 150 = 0.5, whose root is about
    // 0.7071. A count of 0 gives 0 instead of dividing by zero.
    EXPECT_NEAR(JointRmsd(100 * 0.25f + 50 * 1.0f, 150), 0.7071, 1e-4);
    EXPECT_FLOAT_EQ(JointRmsd(3.0f, 0), 0.0f);
}

TEST(KernwellChiSquare, TailOfTheLastValue) {
    // The last value is measured against the earlier ones: {-1, 0, 1} have mean 0 and sample
    // spread 1, so a last value of 2 gives an upper tail of 0.02275 and -2 gives 0.97725. With no
    // earlier values, or only one, the result is 0.5.
    EXPECT_FLOAT_EQ(NormSample2pValue({-1, 0, 1, 0}), 0.5f);
    EXPECT_NEAR(NormSample2pValue({-1, 0, 1, 2}), 0.02275, 2e-6);
    EXPECT_NEAR(NormSample2pValue({-1, 0, 1, -2}), 0.97725, 2e-6);
    EXPECT_FLOAT_EQ(NormSample2pValue({1.5f}), 0.5f);
    EXPECT_FLOAT_EQ(NormSample2pValue({2.0f, 3.0f}), 0.5f);  // no spread from one value
}

TEST_F(KernwellTasks, LocalPValuesGoToTheirFileAndTheBFactors) {
    threeModels(4);
    // Each listed atom gets the values {-1, 0, 1, z}, so the z values -2, 0 and 1 give p-values
    // 0.97725, 0.5 and about 0.159; the fourth atom has no entry and gets 0.5.
    ensemble e(KW_ALL, models, held[0].atoms(), 0.33f, 0.37f);
    local_X2s.clear();
    const std::vector<float> zs = {-2.0f, 0.0f, 1.0f};  // atom 4 has no values
    for (size_t k = 0; k < zs.size(); ++k) local_X2s[held[1].atoms()[k]->GetAtomDescription()] = {-1, 0, 1, zs[k]};

    quillon_test::ScratchDir dir("kernwell-pvalues");
    e.WriteLocalpValues("ens", 1);
    std::istringstream lines(fileText("ens.local_pValues"));
    std::string line;
    std::vector<std::pair<std::string, float>> written;
    while (std::getline(lines, line)) {
        // The last double space splits the key, which holds single spaces, from its value.
        const size_t gap = line.rfind("  ");
        written.push_back({line.substr(0, gap), std::stof(line.substr(gap + 2))});
    }
    ASSERT_EQ(written.size(), 4u);
    // The lines are sorted by atom description, and residue 5's atom comes first with z = -2.
    for (size_t k = 1; k < written.size(); ++k) EXPECT_LT(written[k - 1].first, written[k].first);
    EXPECT_EQ(written[0].first, "A C CA 5");
    EXPECT_NEAR(written[0].second, 0.97725, 1e-5);
    EXPECT_FLOAT_EQ(written[3].second, 0.5f);

    std::istringstream model(fileText("ens_b.pdb"));
    int atoms = 0;
    while (std::getline(model, line)) {
        if (line.rfind("ATOM", 0) != 0) continue;
        // The B factor is 90 - 90p, so p = 0.97725 gives about 2.05; the tolerance allows for
        // two-decimal printing.
        const float expected = 90.0f - 90.0f * written[atoms].second;
        EXPECT_NEAR(std::stof(line.substr(60, 6)), expected, 0.011) << line;
        ++atoms;
    }
    EXPECT_EQ(atoms, 4);
    EXPECT_EQ(fileText("ens_b.pdb").substr(fileText("ens_b.pdb").size() - 4), "END\n");
}

TEST_F(KernwellTasks, AnUnwritablePValueFileIsReportedAndTheModelStillWritten) {
    threeModels(3);
    ensemble e(KW_ALL, models, held[0].atoms(), 0.33f, 0.37f);
    quillon_test::ScratchDir dir("kernwell-unwritable");
    // A directory under the p-value file's name makes that file impossible to open.
    std::filesystem::create_directory("ens.local_pValues");
    testing::internal::CaptureStderr();
    e.WriteLocalpValues("ens", 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write p-values to separate file"), std::string::npos);
    EXPECT_NE(fileText("ens_b.pdb").find("ATOM"), std::string::npos);
}
