/*
 * Tests the range classes that AssignRestraints writes into records of the global NOE list (intra
 * geminal, sequential, medium range hbond, ambiguous and so on), the Is* predicates on single
 * records, and the contact codes of do_codes_for_constraints. Restraints are built from (chain,
 * residue, residue name, atom name) groups through a test builder. classOf places each one in slot
 * 1 of a fresh three-slot NOE list and runs the classifier on it. The tests change shared globals
 * such as NOE, noecount, MODELS and Cyclic, so the fixture resets all state before each test.
 */
#include <gtest/gtest.h>

#include "model/state.h"
#include "restraints/classify.h"
#include "support/restraint_builders.h"

using namespace quillon;

namespace {

class ClassifyTest : public ::testing::Test {
protected:
    // Without this reset, values such as Cyclic = 1 or the resized MODELS from one test would
    // change the classes seen in the next.
    void SetUp() override { ResetAllStateForTests(); }
};

struct G {
    const char* chain;
    int res;
    const char* resName;
    const char* name;
};

AtomDesc desc(const G& g) {
    AtomDesc d;
    d.chain = g.chain;
    d.resNum = g.res;
    // resOrder is set to the residue number, so any test that uses residue order sees the same
    // neighbours as the numbers given.
    d.resOrder = g.res;
    d.resName = g.resName;
    d.atomName = g.name;
    return d;
}

// A restraint of the given groups: pairwise when both sides have as many
// groups, else every with every.
std::vector<AtomDesc> descs(const std::vector<G>& groups) {
    std::vector<AtomDesc> side;
    for (const G& g : groups) side.push_back(desc(g));
    return side;
}

// The combination argument goes straight to the builder; -1 is the default, and the table uses 2
// for the case where nothing is paired.
NoeRecord restraint(const std::vector<G>& s1, const std::vector<G>& s2, int combination = -1) {
    return quillon_test::RestraintOfGroups(descs(s1), descs(s2), combination);
}

std::string classOf(const NoeRecord& r) {
    // The list is rebuilt on every call, so no earlier record or class carries over into this one.
    NOE.assign(3, NoeRecord());
    NOE[1] = r;
    AssignRestraints(NOE, 1);
    return NOE[1].rangeClass.str();
}

}  // namespace

TEST_F(ClassifyTest, ClassTable) {
    struct Case {
        NoeRecord r;
        const char* cls;
    } cases[] = {
        {restraint({{"A", 5, "SER", "HB2"}}, {{"A", 5, "SER", "HB3"}}), "intra geminal"},
        {restraint({{"A", 5, "ILE", "HG12"}}, {{"A", 5, "ILE", "HG13"}}), "intra geminal"},
        {restraint({{"A", 5, "SER", "HA"}}, {{"A", 5, "SER", "HB2"}}), "intra residue"},
        {restraint({{"A", 5, "SER", "HN"}}, {{"A", 6, "GLY", "HN"}}), "sequential"},
        {restraint({{"A", 10, "ALA", "HN"}}, {{"A", 14, "ALA", "O"}}), "medium range hbond"},
        {restraint({{"A", 10, "ALA", "HN"}}, {{"A", 30, "ALA", "HA"}}), "long range"},
        {restraint({{"A", 10, "ALA", "HN"}}, {{"B", 14, "ALA", "O"}}), "inter chain hbond"},
        // Alternatives in residues 5 and 6 against residue 5: neither intra nor sequential.
        {restraint({{"A", 5, "SER", "HA"}, {"A", 6, "GLY", "HA2"}}, {{"A", 5, "SER", "HN"}}), "ambiguous"},
        // All alternatives sequential: still sequential.
        {restraint({{"A", 40, "ALA", "HN"}, {"A", 79, "ALA", "HN"}}, {{"A", 41, "ALA", "HN"}, {"A", 80, "ALA", "HN"}}),
         "sequential"},
        // Mode 2 pairs nothing: only the first-group classes remain.
        {restraint({{"A", 5, "SER", "HA"}}, {{"A", 5, "SER", "HB2"}}, 2), "ambiguous"},
        {restraint({{"A", 5, "SER", "HA"}}, {{"A", 12, "SER", "HB2"}}, 2), "long range"},
    };
    // Streaming the expected class names the failing row when an expectation fails.
    for (const Case& c : cases) EXPECT_EQ(classOf(c.r), c.cls) << c.cls;
}

TEST_F(ClassifyTest, ClassIsRebuiltOnEveryRun) {
    NOE.assign(3, NoeRecord());
    NOE[1] = restraint({{"A", 10, "ALA", "HN"}}, {{"A", 14, "ALA", "O"}});
    AssignRestraints(NOE, 1);
    // A second run must give the same class and an hbond of 1, not add to the first run's result.
    AssignRestraints(NOE, 1);
    EXPECT_STREQ(NOE[1].rangeClass.c_str(), "medium range hbond");
    EXPECT_EQ(NOE[1].hbond, 1);
}

TEST_F(ClassifyTest, PairTestsNeedPairs) {
    NoeRecord none = restraint({{"A", 5, "SER", "HA"}}, {{"A", 5, "SER", "HB2"}});
    // With no second groups there is nothing to pair, so each pair predicate must answer false
    // even for atoms that would otherwise be intra residue.
    none.ngroups2 = 0;
    none.combination = 1;
    EXPECT_FALSE(IsIntra(none));
    EXPECT_FALSE(IsSequential(none));
    EXPECT_FALSE(IsHbond(none));
    NoeRecord twoAlternatives = restraint({{"A", 5, "SER", "HA"}}, {{"A", 5, "SER", "HB2"}});
    // Setting nalt to 2 alone is enough for IsAmbiguous, even though both sides name a single
    // atom.
    twoAlternatives.nalt = 2;
    EXPECT_TRUE(IsAmbiguous(twoAlternatives));
}

TEST_F(ClassifyTest, CyclicChainsCloseTheRing) {
    // The chain length is read from nres of MODELS[0]; with Cyclic set, residues 1 and 12 of a
    // 12-residue chain count as neighbours.
    MODELS.resize(2);
    MODELS[0].nres = 12;
    Cyclic = 1;
    EXPECT_EQ(classOf(restraint({{"A", 1, "GLY", "HN"}}, {{"A", 12, "GLY", "HA2"}})), "sequential");
    EXPECT_EQ(classOf(restraint({{"A", 4, "GLY", "HN"}}, {{"A", 5, "GLY", "HA2"}})), "sequential");
}

TEST_F(ClassifyTest, IlvAndBackbonePredicates) {
    EXPECT_TRUE(IsILV(restraint({{"A", 3, "GLY", "HN"}}, {{"A", 40, "SER", "HN"}})));
    EXPECT_TRUE(IsILV(restraint({{"A", 3, "LEU", "HD1"}}, {{"A", 40, "ILE", "HG2"}})));
    EXPECT_FALSE(IsILV(restraint({{"A", 3, "LEU", "HD1"}}, {{"A", 40, "THR", "HG1"}})));
    EXPECT_TRUE(IsBackbone(restraint({{"A", 3, "LEU", "HA"}}, {{"A", 40, "THR", "HG1"}})));
    EXPECT_FALSE(IsSideChain(restraint({{"A", 3, "LEU", "HA"}}, {{"A", 40, "THR", "HN"}})));
}

TEST_F(ClassifyTest, ContactCodes) {
    NOE.assign(6, NoeRecord());
    noecount = 4;
    NOE[1] = restraint({{"A", 5, "SER", "HA"}}, {{"A", 5, "SER", "HB2"}});
    NOE[2] = restraint({{"A", 5, "SER", "N"}}, {{"A", 9, "SER", "O"}});
    NOE[3] = restraint({{"A", 5, "SER", "CB"}}, {{"A", 9, "HIS", "HD1"}});
    // The trailing blank in "CA " still gives code "a", the same as the N to O restraint above.
    NOE[4] = restraint({{"A", 5, "SER", "CA "}}, {{"A", 9, "SER", "HN"}});
    do_codes_for_constraints(NOE, 1);
    EXPECT_STREQ(NOE[1].bbCode.c_str(), "b");
    EXPECT_STREQ(NOE[2].bbCode.c_str(), "a");
    EXPECT_STREQ(NOE[3].bbCode.c_str(), "c");
    EXPECT_STREQ(NOE[4].bbCode.c_str(), "a");
    // One restraint is coded too; no restraint at all is said.
    noecount = 1;
    // The code is cleared so that the check below sees a fresh coding of this single restraint,
    // not the value left from the run above.
    NOE[1].bbCode.clear();
    do_codes_for_constraints(NOE, 1);
    EXPECT_STREQ(NOE[1].bbCode.c_str(), "b");
    noecount = 0;
    // With noecount at 0, nothing is coded; only the printed message is checked.
    testing::internal::CaptureStdout();
    do_codes_for_constraints(NOE, 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("no constraints (NOE, any) to do codes"), std::string::npos);
}
