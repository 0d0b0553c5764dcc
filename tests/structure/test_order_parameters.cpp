/*
 * Tests the order-parameter analysis: S of phi, psi and chi1 from the dihedrals stored in each
 * model, the well-ordered backbone and side-chain ranges picked by a cut-off, the table and
 * gnuplot script files, and the marking of atoms inside the ranges. Most tests fill the global
 * model state directly through residues() and given(), then call SetWellOrderedRanges. That call
 * fills RNG, SCRNG, ResRanges, ScResRanges, BestSupRes and the range tables of models 0 to
 * total_models. The file tests build models from a PDB file and run calc_order_parameters end to
 * end. Whatever the code prints is captured, to be checked or thrown away.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/state.h"
#include "structure/order_parameters.h"
#include "support/e2e.h"
#include "support/residue_library.h"
#include "support/scratch_dir.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;

namespace {

class OrderParameters : public quillon_test::ResidueLibraryTest {};

// Shorthand for the value an order parameter takes when its angle gives none, used both in inputs
// and in expected results.
constexpr float U = kUndefinedOrder;

// Model 1 with one residue record per (chain, number), every other model
// with as many records; angles undefined. Each model holds an atom, as a
// model read does: one without atoms takes no part.
void residues(int models, const std::vector<std::pair<const char*, int>>& list) {
    total_models = models;
    // AverageModel sits one past the last model; assign below creates its slot, but the loop stops
    // at models, so that slot keeps a default record.
    AverageModel = models + 1;
    MODELS.assign(models + 2, ModelRecord());
    for (int m = 0; m <= models; ++m) {
        ModelRecord& model = MODELS[m];
        model.natoms = 1;
        // PDB and DIH are 1-based: two PDB records make index 1 the single atom, and list.size() +
        // 2 DIH records leave entries 0 and n + 1 default around residues 1..n.
        model.PDB.assign(2, PDBRecord());
        model.nres = static_cast<int>(list.size());
        model.DIH.assign(list.size() + 2, DihedralRecord());
        for (size_t k = 0; k < list.size(); ++k) {
            DihedralRecord& r = model.DIH[k + 1];
            r.present = true;
            // resOrder follows the list order, 1..n, whatever the residue number or chain.
            r.resOrder = static_cast<int>(k) + 1;
            r.chain = list[k].first;
            r.resNum = list[k].second;
            r.resName = "ALA";
        }
    }
}

// Chain A residues 1..n; chainA(3) gives A:1, A:2, A:3.
std::vector<std::pair<const char*, int>> chainA(int n) {
    std::vector<std::pair<const char*, int>> list;
    for (int i = 1; i <= n; ++i) list.push_back({"A", i});
    return list;
}

// Order parameters given as (S(phi), S(psi), S(chi1)) per residue.
std::vector<ResidueOrder> given(const std::vector<std::array<float, 3>>& rows) {
    // Entry 0 is a placeholder, so row k of the input lands at order[k] and lines up with residue
    // k of the models; the four fields after chi1 are left undefined.
    std::vector<ResidueOrder> order(1);
    for (const auto& r : rows) order.push_back({r[0], r[1], r[2], U, U, U, U});
    return order;
}

// gnuplot out of reach while the object lives.
class NoGnuplot {
public:
    // Saves PATH, empty when unset, and points it at a directory that does not exist, so a search
    // of PATH finds no gnuplot; the destructor puts the saved text back.
    NoGnuplot() : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") { ::setenv("PATH", "/nonexistent", 1); }
    ~NoGnuplot() { ::setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

// The ranges 1..count of a table of either kind (the ranges in force, or a model's).
template <typename Table>
std::string rangesOf(const Table& ranges, int count) {
    // Each range prints as chain:first-last and a space, so one range A 1..3 gives "A:1-3 " and a
    // count of 0 gives an empty string; index 0 is skipped because the tables are 1-based.
    std::string text;
    for (int k = 1; k <= count; ++k)
        text += std::string(ranges[k].chain.c_str()) + ":" + std::to_string(ranges[k].first) + "-" +
                std::to_string(ranges[k].last) + " ";
    return text;
}

void setRanges(const std::vector<ResidueOrder>& order, float cutoff) {
    // The range search prints warnings; capturing stdout keeps them out of the test log, and the
    // text is discarded.
    testing::internal::CaptureStdout();
    SetWellOrderedRanges(order, cutoff);
    testing::internal::GetCapturedStdout();
}

}  // namespace

TEST_F(OrderParameters, OrderOfTheStoredAnglesOverTheModels) {
    residues(2, chainA(4));
    const float angles[4][2] = {{10, 10}, {0, 90}, {-170, 170}, {0, 180}};
    for (int k = 1; k <= 4; ++k)
        for (int m = 1; m <= 2; ++m) MODELS[m].DIH[k].phi = angles[k - 1][m - 1];
    MODELS[1].DIH[1].psi = 30;  // undefined in model 2
    MODELS[1].DIH[2].psi = MODELS[2].DIH[2].psi = 30;
    MODELS[1].DIH[3].psi = 30;
    MODELS[2].DIH[3].psi = -360.0f;  // degenerate geometry is no angle
    // The values match the length of the mean unit vector of each angle over the two models.
    // Residue 2 has 0 and 90 degrees: sqrt(1 + 1) / 2 = 0.7071. Residue 3 has -170 and 170, 20
    // degrees apart across the wrap: cos 10 = 0.9848. Residue 4 has 0 and 180, which cancel to 0.
    const std::vector<ResidueOrder> s = OrderParametersOfStoredAngles();
    // Entry 0 plus one per residue.
    ASSERT_EQ(s.size(), 5u);
    EXPECT_NEAR(s[1][0], 1.0, 1e-6);
    EXPECT_NEAR(s[2][0], 0.7071, 1e-4);
    EXPECT_NEAR(s[3][0], 0.9848, 1e-4);
    EXPECT_NEAR(s[4][0], 0.0, 1e-6);
    // Psi defined in only one of the two models gives U, not a value from that model alone;
    // residue 3 shows the same once -360 counts as no angle.
    EXPECT_EQ(s[1][1], U);
    EXPECT_NEAR(s[2][1], 1.0, 1e-6);
    EXPECT_EQ(s[3][1], U);
    EXPECT_EQ(s[4][2], U);  // chi1 never defined
}

TEST_F(OrderParameters, WellOrderedRangesByCutoff) {
    // In these cases a cut-off of 0.9 bounds S(phi) and S(psi) each, 1.8 bounds their sum, and a
    // value equal to the cut-off passes. A residue that passes alone between failing ones forms no
    // range: in the first case residue 4 passes but 3 and 5 fail.
    const struct {
        const char* what;
        std::vector<std::pair<const char*, int>> residues;
        std::vector<std::array<float, 3>> order;
        float cutoff;
        const char* backbone;
        const char* best;
    } cases[] = {
        {"a single well-ordered residue is dropped",
         chainA(5),
         {{0.95f, 0.95f, U}, {0.95f, 0.95f, U}, {0.2f, 0.9f, U}, {0.95f, 0.95f, U}, {0.1f, 0.1f, U}},
         0.9f,
         "A:1-2 ",
         "A:1..A:2"},
        {"0.9 bounds each angle: S(psi) 0.88 fails",
         chainA(3),
         {{0.95f, 0.88f, U}, {0.95f, 0.88f, U}, {0.95f, 0.88f, U}},
         0.9f,
         "",
         ""},
        {"1.8 bounds the sum: 0.95 + 0.88 passes",
         chainA(3),
         {{0.95f, 0.88f, U}, {0.95f, 0.88f, U}, {0.95f, 0.88f, U}},
         1.8f,
         "A:1-3 ",
         "A:1..A:3"},
        {"a value equal to the cut-off passes",
         chainA(2),
         {{0.9f, 0.9f, U}, {0.9f, 0.9f, U}},
         0.9f,
         "A:1-2 ",
         "A:1..A:2"},
        {"an undefined S(phi) counts as 0 under the sum test",
         chainA(3),
         {{U, 1.0f, U}, {1.0f, 1.0f, U}, {1.0f, 1.0f, U}},
         1.8f,
         "A:2-3 ",
         "A:2..A:3"},
        {"a chain boundary splits a range",
         {{"A", 1}, {"A", 2}, {"A", 3}, {"B", 4}, {"B", 5}},
         {{1, 1, U}, {1, 1, U}, {1, 1, U}, {1, 1, U}, {1, 1, U}},
         0.9f,
         "A:1-3 B:4-5 ",
         "A:1..A:3,B:4..B:5"},
    };
    // The models are rebuilt for each case, so no range from the previous case carries over. The
    // same backbone ranges must show in the globals and in models 0 to total_models, and each
    // range found must be marked good.
    for (const auto& c : cases) {
        residues(2, c.residues);
        setRanges(given(c.order), c.cutoff);
        EXPECT_EQ(rangesOf(RNG, ResRanges), c.backbone) << c.what;
        EXPECT_EQ(BestSupRes, c.best) << c.what;
        for (int m = 0; m <= total_models; ++m) {
            EXPECT_EQ(rangesOf(MODELS[m].bbRanges, MODELS[m].nbbRanges), c.backbone) << c.what << " model " << m;
            EXPECT_EQ(MODELS[m].nscRanges, ScResRanges) << c.what << " model " << m;
        }
        for (int k = 1; k <= ResRanges; ++k) EXPECT_STREQ(RNG[k].status.c_str(), "good");
    }
}

TEST_F(OrderParameters, SideChainsWithoutChi1CountAsOrderedUpToACutoffOfOne) {
    residues(2, chainA(4));
    // Residues 1 and 2 have no chi1, 3 has 0.95 and 4 has 0.5. At 0.9 the undefined ones count as
    // ordered and 0.95 passes, giving 1-3. At 1.0 they still count but 0.95 fails, giving 1-2. At
    // 1.8 they no longer count and nothing passes.
    const std::vector<ResidueOrder> order = given({{1, 1, U}, {1, 1, U}, {1, 1, 0.95f}, {1, 1, 0.5f}});
    setRanges(order, 0.9f);
    EXPECT_EQ(rangesOf(SCRNG, ScResRanges), "A:1-3 ");
    setRanges(order, 1.0f);
    EXPECT_EQ(rangesOf(SCRNG, ScResRanges), "A:1-2 ");
    setRanges(order, 1.8f);
    EXPECT_EQ(rangesOf(SCRNG, ScResRanges), "");
}

TEST_F(OrderParameters, PastTwoHundredRangesTheRestIsStillDone) {
    std::vector<std::pair<const char*, int>> list = chainA(750);
    std::vector<std::array<float, 3>> rows;
    for (int i = 0; i < 250; ++i) rows.insert(rows.end(), {{1, 1, U}, {1, 1, U}, {0, 0, U}});  // 250 runs of two
    residues(2, list);
    testing::internal::CaptureStdout();
    SetWellOrderedRanges(given(rows), 0.9f);
    const std::string out = testing::internal::GetCapturedStdout();
    // Compared whole, so the warning comes once, at the 201st range, not once for each of the 50
    // extra runs.
    EXPECT_EQ(out, " ** CalcOrderParam(): ResRanges 201 greater than MAXRANGES 200\n"
                   " ** CalcOrderParam(): increase MAXRANGES and recompile ");
    EXPECT_EQ(ResRanges, MAXRANGES);
    // The 200th run, k = 199, covers residues 3 * 199 + 1 = 598 and 599; the 50 runs after it are
    // dropped, while the model tables and BestSupRes still hold all 200.
    EXPECT_EQ(RNG[MAXRANGES].first, 598);
    EXPECT_EQ(RNG[MAXRANGES].last, 599);
    EXPECT_EQ(MODELS[2].nbbRanges, MAXRANGES);
    EXPECT_EQ(quillon_test::CountOf(BestSupRes, ".."), MAXRANGES);
}

TEST_F(OrderParameters, TableOnARealModelTwiceAndItsFiles) {
    quillon_test::ScratchDir dir("order");
    std::vector<AtomLine> atoms = quillon_test::ReadFirstPdbModel(quillon_test::DataFile("6qf8_model1.pdb"));
    for (AtomLine& a : atoms)
        if (a.resNum >= 40) a.chain = " ";  // a blank chain from residue 40 on
    quillon_test::BuildModel(1, atoms);
    quillon_test::BuildModel(2, atoms);
    // The apostrophe checks how the output name is quoted in the script, tested below.
    NoF_crd = "ubi'quitin.pdb";
    NoGnuplot noGnuplot;  // the analysis completes without it
    testing::internal::CaptureStdout();
    // Succeeds with gnuplot out of reach.
    ASSERT_TRUE(calc_order_parameters(0, 0.9f));
    const std::string screen = testing::internal::GetCapturedStdout();
    const std::string table = quillon_test::ReadFile("Order_phi_psi");
    // Both models are identical, so each defined S is 1.000 and ? marks an undefined one. Residue
    // 1 has no phi and lies in no range, so its last columns are blank. GLY 10 and LYS 48 carry
    // their number in the last two columns, and the blank chain of 48 prints as -.
    EXPECT_NE(table.find("\n   MET  A   1       ?   1.000   1.000   1.000   1.000       ?       ?                \n"),
              std::string::npos);
    EXPECT_NE(table.find("\n   GLY  A  10   1.000   1.000       ?       ?       ?       ?       ?      10       10 \n"),
              std::string::npos);
    EXPECT_NE(table.find("\n   LYS  -  48   1.000   1.000   1.000   1.000   1.000   1.000       ?      48       48 \n"),
              std::string::npos);
    EXPECT_EQ(screen.find("S(phi)"), std::string::npos);  // no listing on the screen
    // Residues 39 and 40 lose their psi and phi across the change of chain.
    EXPECT_NE(screen.find("\n   Ranges: 2\n     from:  A    2   to    A   38\n     from:      41   to        75\n\n"),
              std::string::npos);
    const std::string script = quillon_test::ReadFile("OrderScript");
    // The x axis spans residues 1 to 76 of the model.
    EXPECT_NE(script.find("set xrange [1:76]\n"), std::string::npos);
    // The apostrophe is joined in with gnuplot's . operator as a double-quoted piece between
    // single-quoted parts.
    EXPECT_NE(script.find("set out 'ubi'.\"'\".'quitin.pdb_OrderParam.ps'\n"), std::string::npos);
    EXPECT_NE(script.find("set xtics nomirror 10\nset mxtics 10\n"), std::string::npos);
}

TEST_F(OrderParameters, FilesThatCannotBeWritten) {
    quillon_test::ScratchDir dir("order-files");
    const std::vector<AtomLine> atoms = quillon_test::ReadFirstPdbModel(quillon_test::DataFile("6qf8_model1.pdb"));
    quillon_test::BuildModel(1, atoms);
    quillon_test::BuildModel(2, atoms);
    NoGnuplot noGnuplot;
    // Sentinels: a failed call must leave the results of an earlier run as they were.
    BestSupRes = "A:5..A:9";
    ResRanges = 1;
    ::mkdir("Order_phi_psi", 0755);  // the table cannot be created: nothing changes
    testing::internal::CaptureStdout();
    EXPECT_FALSE(calc_order_parameters(0, 0.9f));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot create `Order_phi_psi'"), std::string::npos);
    EXPECT_EQ(BestSupRes, "A:5..A:9");
    EXPECT_EQ(ResRanges, 1);
    ::rmdir("Order_phi_psi");
    ::mkdir("OrderScript", 0755);  // the script cannot be created: the ranges stand, no plot
    NoF_crd = "ens.pdb";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(calc_order_parameters(0, 0.9f));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot create `OrderScript'"), std::string::npos);
    // With every chain as read, the well-ordered residues form the one range 2 to 75.
    EXPECT_EQ(BestSupRes, "A:2..A:75");
    NoF_crd = "bad\nname.pdb";  // a name that could end the script's line is refused
    testing::internal::CaptureStdout();
    EXPECT_TRUE(calc_order_parameters(0, 0.9f));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("control characters: no plot"), std::string::npos);
}

TEST_F(OrderParameters, MarksTheAtomsOfTheRangesInEveryModel) {
    std::vector<AtomLine> atoms;
    for (const char* chain : {"A", "B"})
        for (int r = 1; r <= 4; ++r) atoms.push_back({"ATOM", " CA  ", "ALA", chain, r, 0, 0, 0});
    quillon_test::BuildModel(1, atoms);
    quillon_test::BuildModel(2, atoms);
    MODELS[2].PDB[8].inDaop = 1;  // an old mark goes
    ResRanges = 1;
    RNG[1].first = 2;
    RNG[1].last = 3;
    RNG[1].chain = "A";
    // Only atoms 2 and 3, A:2 and A:3, get marked. Atoms 6 and 7 have the same residue numbers in
    // chain B and stay unmarked, and the earlier mark on atom 8 is cleared.
    MarkWellOrderedAtoms();
    for (int m = 1; m <= 2; ++m)
        for (int i = 1; i <= 8; ++i) {
            const bool in = i == 2 || i == 3;
            EXPECT_EQ(MODELS[m].PDB[i].inDaop, in ? 1 : 0) << m << " " << i;
            EXPECT_EQ(MODELS[m].PDB[i].selected, in ? 1 : 0) << m << " " << i;
        }
}
