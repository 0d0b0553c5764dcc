// Ion pairs: the class of a pair, the lysine's single nitrogen, which groups
// may pair, and which summaries are listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state.h"
#include "structure/ion_pairs.h"
#include "support/tiny_model.h"
#include "support/written_text.h"

using namespace quillon;
using quillon_test::AtomLine;

namespace {

// A lysine whose NZ sits at the origin.
std::vector<AtomLine> lysine(int resNum) {
    return {{"ATOM", " CA  ", "LYS", "A", resNum, -4, 0, 0}, {"ATOM", " NZ  ", "LYS", "A", resNum, 0, 0, 0}};
}

// A glutamate whose carboxylate centroid lies at (3, 0, 0), its oxygens
// 2.69 A from the origin.
std::vector<AtomLine> glutamate(int resNum) {
    return {{"ATOM", " CA  ", "GLU", "A", resNum, 7, 0, 0},
            {"ATOM", " CD  ", "GLU", "A", resNum, 4, 0, 0},
            {"ATOM", " OE1 ", "GLU", "A", resNum, 2.5, 0, 1},
            {"ATOM", " OE2 ", "GLU", "A", resNum, 2.5, 0, -1}};
}

std::vector<AtomLine> joined(std::vector<AtomLine> a, const std::vector<AtomLine>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

IonPairTables analysed() {
    IonPairTables t;
    t.groups = FindChargedGroups();
    AssignIonPairs(t);
    return t;
}

}  // namespace

// A lysine pairs through NZ alone: its second-nitrogen distances are 999
// and never make a bridge.
TEST(IonPairs, LysinePairsThroughNzAlone) {
    ResetAllStateForTests();
    quillon_test::BuildModel(1, joined(lysine(1), glutamate(2)));
    const IonPairTables t = analysed();
    ASSERT_EQ(t.groups.size(), 2u);
    ASSERT_EQ(t.pairs.size(), 1u);
    const IonPairRecord& p = t.pairs[0];
    EXPECT_STREQ(p.side1.resName.c_str(), "LYS");
    EXPECT_NEAR(p.rCC, 3.0f, 1e-5);
    EXPECT_NEAR(p.rO1N1, 2.6926f, 1e-4);
    EXPECT_NEAR(p.rO2N1, 2.6926f, 1e-4);
    EXPECT_EQ(p.rO1N2, 999.0f);
    EXPECT_EQ(p.rO2N2, 999.0f);
    EXPECT_NEAR(p.theta, 0.0f, 1e-4);  // the two side chains point at each other
    EXPECT_STREQ(p.type.c_str(), "Salt bridge");
}

// The four classes at the 4 A thresholds of the centroids and of the O-N
// distances; the lysine's 999 never counts as close.
TEST(IonPairs, ClassesAtFourAngstroms) {
    const struct {
        float rCC, on[4];
        const char* type;
        char letter;
    } cases[] = {
        {3.9f, {4.0f, 4.0f, 4.0f, 4.0f}, " C-C bridge", 'c'},  {4.0f, {9.0f, 3.99f, 9.0f, 9.0f}, "Salt bridge", 's'},
        {4.01f, {9.0f, 9.0f, 9.0f, 3.9f}, " N-O bridge", 'n'}, {4.01f, {4.0f, 999, 5.0f, 999}, "LR ion-pair", 'i'},
        {3.0f, {5.0f, 999, 6.0f, 999}, " C-C bridge", 'c'},
    };
    for (const auto& c : cases) {
        const char* type = GetTypeIp(c.rCC, c.on[0], c.on[1], c.on[2], c.on[3]);
        EXPECT_STREQ(type, c.type) << c.rCC;
        EXPECT_EQ(IonPairLetter(type), c.letter) << c.type;
    }
}

// An arginine and an aspartate whose centroids lie 3.9 A apart with every
// O-N distance 7.5 A: a C-C bridge, measured from the real atoms.
TEST(IonPairs, CloseCentroidsFarOxygensMakeACarbonBridge) {
    ResetAllStateForTests();
    quillon_test::BuildModel(1, {{"ATOM", " CA  ", "ARG", "A", 1, -3, 0, 0},
                                 {"ATOM", " NE  ", "ARG", "A", 1, 0, 0, 1},
                                 {"ATOM", " CZ  ", "ARG", "A", 1, 0, 0, -1},
                                 {"ATOM", " NH1 ", "ARG", "A", 1, 0, 4.5, 0},
                                 {"ATOM", " NH2 ", "ARG", "A", 1, 0, -4.5, 0},
                                 {"ATOM", " CA  ", "ASP", "A", 2, 7, 0, 0},
                                 {"ATOM", " CG  ", "ASP", "A", 2, 3.9, 0, 0},
                                 {"ATOM", " OD1 ", "ASP", "A", 2, 3.9, 0, 4.5},
                                 {"ATOM", " OD2 ", "ASP", "A", 2, 3.9, 0, -4.5}});
    const IonPairTables t = analysed();
    ASSERT_EQ(t.pairs.size(), 1u);
    EXPECT_NEAR(t.pairs[0].rCC, 3.9f, 1e-5);
    for (float d : {t.pairs[0].rO1N1, t.pairs[0].rO1N2, t.pairs[0].rO2N1, t.pairs[0].rO2N2}) EXPECT_GE(d, 4.0f);
    EXPECT_STREQ(t.pairs[0].type.c_str(), " C-C bridge");
}

// Groups of different models never pair, nor do two acids or two bases.
TEST(IonPairs, OnlyOppositeChargesOfOneModelPair) {
    ResetAllStateForTests();
    quillon_test::BuildModel(1, lysine(1));
    quillon_test::BuildModel(2, glutamate(2));
    std::vector<AtomLine> acids = glutamate(3), bases = lysine(5);
    for (AtomLine& a : glutamate(4)) acids.push_back({a.record, a.name, "ASP", "A", 4, a.x, a.y, a.z + 0.5f});
    for (AtomLine& a : lysine(6)) bases.push_back({a.record, a.name, "LYS", "A", 6, a.x, a.y + 1, a.z});
    quillon_test::BuildModel(3, acids);
    quillon_test::BuildModel(4, bases);
    const IonPairTables t = analysed();
    EXPECT_EQ(t.groups.size(), 6u);
    EXPECT_TRUE(t.pairs.empty());
}

// A residue pair is summarised when found in more than 5 models: not with
// 5, with 6, its class letter at each model's position.
TEST(IonPairs, SummaryListedAboveFiveModels) {
    for (int models : {5, 6}) {
        ResetAllStateForTests();
        for (int m = 1; m <= models; ++m) quillon_test::BuildModel(m, joined(lysine(1), glutamate(2)));
        IonPairTables t = analysed();
        ASSERT_EQ(t.summaries.size(), 1u);
        EXPECT_EQ(t.summaries[0].count, models);
        EXPECT_EQ(t.summaries[0].nSalt, models);
        const std::string text = quillon_test::WrittenText([&](std::FILE* out) { PrintPairs(out, t); });
        const bool listed = text.find("   1   [LYS A  1] [GLU A  2]  Salt bridge  " + std::string(models, 's')) !=
                            std::string::npos;
        EXPECT_EQ(listed, models > 5) << text;
        EXPECT_NEAR(t.summaries[0].rCC, 3.0f, 1e-5);  // the mean once printed
    }
}
