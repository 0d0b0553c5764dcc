#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "model/atom_index.h"
#include "model/library.h"
#include "model/resolve.h"
#include "model/state.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::AtomLine;
using quillon_test::BuildModel;

namespace {

// Model 1: chain A residues 1 ALA (N-terminal), 2 LYS, 3 VAL, 9 ALA (45
// carbons), then chain B residue 2 LYS. Model 2: LYS 2 with the XPLOR amide
// name HN. Model 1 atom indices by "A2 CA" (chain, residue, name).
class ResolveTest : public ::testing::Test {
protected:
    std::map<std::string, int> at;
    std::vector<AtomLine> one, two;

    void SetUp() override {
        ResetAllStateForTests();
        ClearLibrariesForTests();
        std::FILE* f = std::fopen((std::string(QUILLON_TEST_DATA) + "/nameslib/GenCons.Lib").c_str(), "r");
        ASSERT_NE(f, nullptr);
        GetLibraryData(f);
        std::fclose(f);

        add(one, "A", 1, "ALA",
            {" N   ", "1H   ", "2H   ", "3H   ", " CA  ", " HA  ", " CB  ", "1HB  ", "2HB  ", "3HB  ", " C   "});
        add(one, "A", 2, "LYS", {" N   ", " H   ", " CA  ", " CB  ", "2HB  ", "3HB  ", " C   "});
        add(one, "A", 3, "VAL",
            {" N   ", " H   ", " CA  ", "1HG1 ", "2HG1 ", "3HG1 ", "1HG2 ", "2HG2 ", "3HG2 ", " C   "});
        std::vector<std::string> carbons;
        for (int i = 1; i <= 45; ++i) {
            char n[8];
            std::snprintf(n, sizeof n, " C%-3d", i);
            carbons.push_back(n);
        }
        add(one, "A", 9, "ALA", carbons);
        add(one, "B", 2, "LYS", {" N   ", " H   ", " CA  ", "2HB  ", "3HB  "});
        add(two, "A", 2, "LYS", {" N   ", " HN  ", " CA  "});
        BuildModel(1, one);
        BuildModel(2, two);
    }
    void TearDown() override { ClearLibrariesForTests(); }

    static std::string trimmed(const std::string& n) {
        const size_t b = n.find_first_not_of(' '), e = n.find_last_not_of(' ');
        return n.substr(b, e - b + 1);
    }
    // Appends a residue's atoms; the atoms of model 1 are noted by name.
    void add(std::vector<AtomLine>& model, const char* chain, int res, const char* resName,
             const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            model.push_back({"ATOM", n, resName, chain, res});
            if (&model == &one)
                at[std::string(chain) + std::to_string(res) + " " + trimmed(n)] = static_cast<int>(model.size());
        }
    }
    std::vector<int> idx(std::initializer_list<const char*> keys) {
        std::vector<int> v;
        for (const char* k : keys) {
            EXPECT_TRUE(at.count(k)) << k;
            v.push_back(at[k]);
        }
        return v;
    }
};

AtomDesc describe(const char* chain, int res, const char* resName, const char* name, int order = 0) {
    AtomDesc d;
    d.chain = chain;
    d.resNum = d.resNumRead = res;
    d.resName = resName;
    d.atomName = name;
    d.resOrder = order;
    return d;
}

std::vector<int> listOf(const AtomDesc& d) { return d.iat.atoms(); }

std::vector<int> resolveNoe(const AtomDesc& d, int model = 1) {
    NoeRecord r;
    r.atom1[0] = d;
    r.atom2[0] = d;
    iatNoe(r, model);
    EXPECT_EQ(listOf(r.atom1[0]), listOf(r.atom2[0]));
    return listOf(r.atom1[0]);
}

// The same through ResolveNoeGroups, in a pass: the atoms of both sides
// alike, the name converted as iatNoe converts it, and the restraint's own
// atom lists and chain numbers left as they were.
std::vector<int> resolveNoeInPass(const AtomDesc& d, int model = 1) {
    NoeRecord r;
    r.atom1[0] = r.atom2[0] = d;
    r.atom1[0].iat = r.atom2[0].iat = {1, 99};
    r.atom1[0].chainNumber = r.atom2[0].chainNumber = 7;
    ResolvedGroups groups;
    EXPECT_TRUE(ResolveNoeGroups(r, model, groups));
    if (groups.side1.size() != 1 || groups.side2.size() != 1) {
        ADD_FAILURE() << "groups " << groups.side1.size() << " and " << groups.side2.size();
        return {};
    }
    NoeRecord resolved;
    resolved.atom1[0] = d;
    iatNoe(resolved, model);
    for (const AtomDesc& own : {r.atom1[0], r.atom2[0]}) {
        EXPECT_EQ(listOf(own), std::vector<int>{99});
        EXPECT_EQ(own.chainNumber, 7);
        EXPECT_EQ(own.atomName, resolved.atom1[0].atomName);
    }
    EXPECT_EQ(groups.side1[0]->atoms(), groups.side2[0]->atoms());
    return groups.side1[0]->atoms();
}

std::vector<int> resolveRdc(AtomDesc d, int model) {
    RdcRecord r;
    r.atom1[0] = d;
    r.atom2[0] = describe("A", 2, "LYS", "N");
    iatRdc(r, model);
    return listOf(r.atom1[0]);
}

}  // namespace

TEST_F(ResolveTest, DistanceRestraintAtoms) {
    struct Case {
        AtomDesc desc;
        std::vector<int> expected;
    } cases[] = {
        {describe("A", 2, "LYS", "HB*"), idx({"A2 2HB", "A2 3HB"})},
        {describe("A", 2, "LYS", "HB#"), idx({"A2 2HB", "A2 3HB"})},
        {describe("A", 2, "LYS", "QB"), idx({"A2 2HB", "A2 3HB"})},
        {describe("A", 2, "LYS", "hb2"), idx({"A2 2HB"})},
        {describe("A", 3, "VAL", "QQG"), idx({"A3 1HG1", "A3 2HG1", "A3 3HG1", "A3 1HG2", "A3 2HG2", "A3 3HG2"})},
        {describe("A", 3, "VAL", "QG2"), idx({"A3 1HG2", "A3 2HG2", "A3 3HG2"})},
        {describe("A", 3, "VAL", "HG2*"), idx({"A3 1HG2", "A3 2HG2", "A3 3HG2"})},
        {describe("A", 1, "ALA", "HN", 1), idx({"A1 1H"})},  // N-terminal amide
        {describe("A", 1, "ALA", "QB", 1), idx({"A1 1HB", "A1 2HB", "A1 3HB"})},
        {describe("A", 2, "LYS", "HN", 2), idx({"A2 H"})},
        {describe("A", 2, "LYS", "CA"), idx({"A2 CA"})},
        {describe("A", 2, "LYS", "3HB"), idx({"A2 3HB"})},  // column form taken as it is
        {describe("*", 2, "LYS", "HB*"), idx({"A2 2HB", "A2 3HB", "B2 2HB", "B2 3HB"})},
        {describe(" ", 2, "LYS", "CA"), idx({"A2 CA", "B2 CA"})},
        {describe("", 2, "LYS", "CA"), idx({"A2 CA", "B2 CA"})},
        {describe("B", 2, "LYS", "HB*"), idx({"B2 2HB", "B2 3HB"})},
        {describe("C", 2, "LYS", "CA"), {}},
        {describe("A", 4, "LYS", "CA"), {}},
        {describe("A", 2, "LYS", "HB1"), {}},  // no library name known yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveNoe(c.desc), c.expected)
            << c.desc.chain.c_str() << " " << c.desc.resNum << " " << c.desc.atomName.c_str();
}

TEST_F(ResolveTest, ResolutionLeavesTheChainNumberOfTheLastMatch) {
    NoeRecord r;
    r.atom1[0] = describe("*", 2, "LYS", "CA");
    iatNoe(r, 1);
    EXPECT_EQ(r.atom1[0].chainNumber, 2);
    EXPECT_EQ(r.atom1[0].atomName, "CA");
}

// Names of another convention: the IUPAC library name is tried when the
// name as stored finds nothing (XPLOR HB1 of LYS is IUPAC HB3).
TEST_F(ResolveTest, LibraryNameIsTheSecondAttempt) {
    AtomDesc d = describe("A", 2, "LYS", "HB1");
    d.nameColumns[NOM_IUPAC] = "3HB";
    EXPECT_EQ(resolveNoe(d), idx({"A2 3HB"}));
    d.atomName = "HB2";  // found as stored: the library name is not used
    EXPECT_EQ(resolveNoe(d), idx({"A2 2HB"}));
    d.atomName = "HB1";
    d.nameColumns[NOM_IUPAC] = "xx";
    EXPECT_EQ(resolveNoe(d), std::vector<int>{});
}

TEST_F(ResolveTest, AmideAliasHoldsForRdcsOnly) {
    const std::vector<int> hn{2};  // model 2: " N  ", " HN ", " CA "
    EXPECT_EQ(resolveRdc(describe("A", 2, "LYS", "H"), 2), hn);
    EXPECT_EQ(resolveRdc(describe("A", 2, "LYS", "HN"), 2), hn);
    EXPECT_EQ(resolveRdc(describe("A", 2, "LYS", "HN"), 1), idx({"A2 H"}));
    EXPECT_EQ(resolveNoe(describe("A", 2, "LYS", "H"), 2), std::vector<int>{});
    EXPECT_EQ(resolveNoe(describe("A", 2, "LYS", "HN"), 2), std::vector<int>{});

    RdcRecord r;
    r.atom1[0] = describe("A", 3, "ILE", "CD");
    iatRdc(r, 1);
    EXPECT_EQ(r.atom1[0].atomName, "CD1");
}

TEST_F(ResolveTest, RepeatedAlternativeGetsNoAtomsButItsChain) {
    NoeRecord r;
    r.ngroups1 = 2;
    r.atom1.resize(2);
    r.atom1[0] = describe("A", 2, "LYS", "CA");
    r.atom1[1] = describe("B", 2, "LYS", "CA");
    r.atom1[1].firstOccurrence = 0;
    r.atom1[1].chainNumber = 9;
    r.atom2[0] = describe("A", 3, "VAL", "CA");
    iatNoe(r, 1);
    EXPECT_EQ(listOf(r.atom1[0]), idx({"A2 CA"}));
    EXPECT_EQ(r.atom1[1].iat[0], 0);
    EXPECT_EQ(r.atom1[1].chainNumber, 2);

    RdcRecord rdc;  // the RDC resolver does not honour the flag
    rdc.atom1[0] = r.atom1[1];
    iatRdc(rdc, 1);
    EXPECT_EQ(listOf(rdc.atom1[0]), idx({"B2 CA"}));
}

// Reported once; after a full reset and the model read again, once more.
TEST_F(ResolveTest, WildcardBeyondTheListCapacityKeepsTheFirst39) {
    const char* report = "  > iatNoe(): ** 45 atoms match [A 9 C*] of restraint 0, only the first 39 are kept\n";
    testing::internal::CaptureStdout();
    const std::vector<int> got = resolveNoe(describe("A", 9, "ALA", "C*"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), report);
    ASSERT_EQ(got.size(), 39u);
    EXPECT_EQ(got.front(), at["A9 C1"]);
    EXPECT_EQ(got.back(), at["A9 C39"]);

    testing::internal::CaptureStdout();
    resolveNoe(describe("A", 9, "ALA", "C*"));
    haz_ceros(99999);
    testing::internal::GetCapturedStdout();
    BuildModel(1, one);
    testing::internal::CaptureStdout();
    EXPECT_EQ(resolveNoe(describe("A", 9, "ALA", "C*")).size(), 39u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), report);
}

// Within a pass, a description that differs from one resolved before in any
// field the resolution reads is resolved on its own: each case resolves in
// the pass as it does alone, and differently from the one before it.
TEST_F(ResolveTest, APassCopiesOnlyDescriptionsAlikeInEverythingRead) {
    AtomDesc iupacNamed = describe("A", 2, "LYS", "HB2");
    iupacNamed.nameColumns[NOM_IUPAC] = "3HB";
    AtomDesc libraryNamed = iupacNamed;
    libraryNamed.libAssigned = 1;
    AtomDesc otherIupac = libraryNamed;
    otherIupac.nameColumns[NOM_IUPAC] = "2HB";
    AtomDesc repeated = describe("A", 2, "LYS", "CA");
    repeated.firstOccurrence = 0;
    // A named case differs from the one before it in that field only.
    struct Case {
        const char* field;
        AtomDesc desc;
        int model;
    } cases[] = {
        {"", describe("A", 2, "LYS", "CA"), 1},
        {"chain", describe("B", 2, "LYS", "CA"), 1},
        {"name", describe("B", 2, "LYS", "H"), 1},
        {"model", describe("B", 2, "LYS", "H"), 2},
        {"", describe("A", 2, "LYS", "H"), 1},
        {"residue number", describe("A", 3, "LYS", "H"), 1},
        {"", describe("A", 3, "VAL", "QG2"), 1},
        {"residue name", describe("A", 3, "XYZ", "QG2"), 1},
        {"", iupacNamed, 1},
        {"library names", libraryNamed, 1},
        {"IUPAC name", otherIupac, 1},
        {"", describe("A", 1, "ALA", "HN", 2), 1},
        {"order", describe("A", 1, "ALA", "HN", 1), 1},
        {"", describe("A", 2, "LYS", "CA"), 1},
        {"first occurrence", repeated, 1},
    };
    std::vector<std::vector<int>> alone;
    for (const Case& c : cases) alone.push_back(resolveNoe(c.desc, c.model));
    const ResolutionPass pass;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(resolveNoe(c.desc, c.model), alone[i]) << i << " " << c.field;
        EXPECT_EQ(resolveNoeInPass(c.desc, c.model), alone[i]) << i << " " << c.field << " by groups";
        EXPECT_EQ(resolveNoe(c.desc, c.model), alone[i]) << i << " " << c.field << " again";
        if (i > 0 && *c.field) {
            EXPECT_NE(alone[i], alone[i - 1]) << i << " " << c.field << " does not matter here";
        }
    }
    AtomDesc hn = describe("A", 2, "LYS", "H");  // the amide alias: RDCs only
    EXPECT_EQ(resolveNoe(hn, 2), std::vector<int>{});
    EXPECT_EQ(resolveRdc(hn, 2), std::vector<int>{2});
}

// Groups first met by ResolveNoeGroups are held by the pass for iatNoe as
// well; a group whose resolution says something is never held (more atoms
// than a list keeps, an N-terminal proton's name), nor outside a pass.
TEST_F(ResolveTest, ResolveNoeGroupsSharesThePassAndLeavesOutGroupsThatSaySomething) {
    ResolvedGroups groups;
    NoeRecord r;
    r.atom1[0] = describe("A", 2, "LYS", "HB*");
    r.atom2[0] = describe("A", 3, "VAL", "QG2");
    EXPECT_FALSE(ResolveNoeGroups(r, 1, groups));
    {
        const ResolutionPass pass;
        NoeRecord saying = r;
        saying.atom2[0] = describe("A", 1, "ALA", "HT1", 1);
        EXPECT_FALSE(ResolveNoeGroups(saying, 1, groups));
        saying.atom2[0] = describe("A", 9, "ALA", "C*");
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ResolveNoeGroups(saying, 1, groups));
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ResolveNoeGroups(r, 1, groups));
        BuildModel(1, two);  // the pass holds what it resolved: copied, not looked up again
        iatNoe(r, 1);
        EXPECT_EQ(listOf(r.atom1[0]), idx({"A2 2HB", "A2 3HB"}));
    }
    BuildModel(1, one);
}

TEST_F(ResolveTest, DihedralAtomsWithNeighbourMarks) {
    AcoRecord r;
    r.nalt = 2;
    const char* names[2][4] = {{"C-", "N", "CA", "C"}, {"N", "CA", "C", "N+"}};
    const int res[2][4] = {{1, 2, 2, 2}, {2, 2, 2, 3}};
    for (int a = 0; a < 2; ++a)
        for (int k = 1; k <= 4; ++k) {
            r.group(k).resize(2);
            r.group(k)[a] = describe("A", res[a][k - 1], a == 0 && k == 1 ? "ALA" : "LYS", names[a][k - 1]);
        }
    r.group(4)[1].resName = "VAL";
    iatACO(r, 1);
    EXPECT_EQ(listOf(r.group(1)[0]), idx({"A1 C"}));
    EXPECT_EQ(listOf(r.group(2)[0]), idx({"A2 N"}));
    EXPECT_EQ(listOf(r.group(4)[0]), idx({"A2 C"}));
    EXPECT_EQ(listOf(r.group(4)[1]), idx({"A3 N"}));

    // The first column is never compared; wildcards are plain characters.
    AcoRecord h;
    h.atom1[0] = describe("A", 2, "LYS", "HB1");
    h.atom2[0] = describe("A", 2, "LYS", "HB*");
    h.atom3[0] = describe("*", 2, "LYS", "CA");
    h.atom4[0] = describe("A", 3, "VAL", "CA!");
    iatACO(h, 1);
    EXPECT_EQ(listOf(h.atom1[0]), idx({"A2 2HB", "A2 3HB"}));
    EXPECT_EQ(listOf(h.atom2[0]), std::vector<int>{});
    EXPECT_EQ(listOf(h.atom3[0]), idx({"A2 CA", "B2 CA"}));
    EXPECT_EQ(listOf(h.atom4[0]), idx({"A3 CA"}));
}

TEST_F(ResolveTest, ObservableAtomsNeedTheirOwnChain) {
    NoeAt.assign(4, NoeAtRecord());
    auto fill = [](NoeAtRecord& rec, const char* chain, int res, int order, std::vector<const char*> names) {
        rec.present = true;
        rec.chain = chain;
        rec.resNum = res;
        rec.resOrder = order;
        rec.resName = res == 1 ? "ALA" : "LYS";
        rec.nobs = static_cast<int>(names.size());
        for (size_t k = 0; k < names.size(); ++k) rec.obsName[k] = names[k];
    };
    fill(NoeAt[1], "A", 1, 1, {"HN", "QB"});
    fill(NoeAt[2], "B", 2, 4, {"HB2", "CA"});
    fill(NoeAt[3], "*", 2, 2, {"CA"});
    NoeAt[3].obsIat[0][0] = 5;
    iatExpectedAtoms(NoeAt, 7);
    auto list = [](const NoeAtRecord& rec, int k) {
        return std::vector<int>(rec.obsIat[k].begin() + 1, rec.obsIat[k].begin() + 1 + rec.obsIat[k][0]);
    };
    EXPECT_EQ(list(NoeAt[1], 0), idx({"A1 1H"}));
    EXPECT_EQ(list(NoeAt[1], 1), idx({"A1 1HB", "A1 2HB", "A1 3HB"}));
    EXPECT_EQ(list(NoeAt[2], 0), idx({"B2 2HB"}));
    EXPECT_EQ(list(NoeAt[2], 1), idx({"B2 CA"}));
    EXPECT_EQ(NoeAt[2].chainNumber, 2);
    EXPECT_EQ(NoeAt[3].obsIat[0][0], 0);
}

TEST_F(ResolveTest, EmptyModelIsReportedAndNothingChanges) {
    NoeRecord r;
    r.atom1[0] = describe("A", 2, "LYS", "CA");
    r.atom1[0].iat[0] = 3;
    testing::internal::CaptureStdout();
    iatNoe(r, 5);
    AcoRecord aco;
    iatACO(aco, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "   iatNoe(): ** No model (or atoms), jumping back, nothing is done\n"
              "   iatACO(): ** No model (or atoms), jumping back, nothing is done\n");
    EXPECT_EQ(r.atom1[0].iat[0], 3);
}

// Atoms of one residue need not be contiguous, and a later chain may come
// first: the lists still follow the model's order.
TEST_F(ResolveTest, ListsFollowModelOrderWhateverTheLayout) {
    BuildModel(3, {{"ATOM", " CA  ", "LYS", "B", 5},
                   {"ATOM", " CA  ", "LYS", "A", 5},
                   {"ATOM", " CA  ", "LYS", "B", 6},
                   {"ATOM", " CB  ", "LYS", "A", 5},
                   {"ATOM", " CB  ", "LYS", "B", 5}});
    NoeRecord r;
    r.atom1[0] = describe("*", 5, "LYS", "C*");
    r.atom2[0] = describe("A", 5, "LYS", "C*");
    iatNoe(r, 3);
    EXPECT_EQ(listOf(r.atom1[0]), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(listOf(r.atom2[0]), (std::vector<int>{2, 4}));
}

TEST_F(ResolveTest, IndexFollowsRenumbering) {
    ModelRecord& m = MODELS[1];
    const uint64_t before = ModelGeneration(1);
    for (int i = 1; i <= m.natoms; ++i)
        if (m.PDB[i].resNum == 3) m.PDB[i].resNum = 30;
    ModelAtomsChanged(1);
    EXPECT_NE(ModelGeneration(1), before);
    EXPECT_EQ(resolveNoe(describe("A", 30, "VAL", "CA")), idx({"A3 CA"}));

    // A renumbering nobody reported is noticed when its residue is looked up.
    for (int i = 1; i <= m.natoms; ++i)
        if (m.PDB[i].resNum == 2) m.PDB[i].resNum = 20;
    EXPECT_EQ(resolveNoe(describe("A", 2, "LYS", "CA")), std::vector<int>{});
    EXPECT_EQ(resolveNoe(describe("A", 20, "LYS", "CA")), idx({"A2 CA"}));

    do_copy_model(1, 0);  // copying reports the change of slot 0 itself
    EXPECT_EQ(resolveNoe(describe("A", 20, "LYS", "CA"), 0), idx({"A2 CA"}));
}

// Residue numbers close together are found by their offset from the first,
// numbers spread apart by a search: both give every atom and residue of a
// number, in model order, and nothing for a number the model lacks.
TEST_F(ResolveTest, IndexFindsNumbersCloseTogetherOrSpreadApart) {
    const std::vector<std::vector<int>> layouts = {
        {-2, 0, 1, 1, 5, 1},    // close together, 1 in three places
        {-9999, 0, 3, 999999},  // spread apart
        {7},
    };
    for (size_t l = 0; l < layouts.size(); ++l) {
        std::vector<AtomLine> atoms;
        for (size_t i = 0; i < layouts[l].size(); ++i) {
            const char* chain = i % 2 ? "B" : "A";
            atoms.push_back({"ATOM", " CA  ", "ALA", chain, layouts[l][i]});
            atoms.push_back({"ATOM", " CB  ", "ALA", chain, layouts[l][i]});
        }
        BuildModel(3, atoms);
        const ModelRecord& m = MODELS[3];
        std::vector<int> asked = {-2147483647 - 1, -3, -1, 2, 4, 6, 8, 2147483647};
        asked.insert(asked.end(), layouts[l].begin(), layouts[l].end());
        for (int number : asked) {
            std::vector<int> atomsExpected, residuesExpected;
            for (int i = 1; i <= m.natoms; ++i)
                if (m.PDB[i].resNum == number) atomsExpected.push_back(i);
            for (int r = 1; r <= m.nres; ++r)
                if (m.DIH[r].resNum == number) residuesExpected.push_back(r);
            const IndexSpan atomsFound = AtomsOfResidue(3, number), residuesFound = ResiduesNumbered(3, number);
            EXPECT_EQ(std::vector<int>(atomsFound.begin(), atomsFound.end()), atomsExpected) << l << " " << number;
            EXPECT_EQ(std::vector<int>(residuesFound.begin(), residuesFound.end()), residuesExpected)
                << l << " " << number;
        }
    }
}

TEST_F(ResolveTest, ResidueOrderFromModelOne) {
    NoeRecord r;
    r.atom1[0] = describe(" ", 2, "LYS", "CA");
    r.atom2[0] = describe("B", 2, "LYS", "CA");
    SetNoeOrden(r);
    EXPECT_EQ(r.atom1[0].resOrder, 2);
    EXPECT_EQ(r.atom1[0].chain, "A");
    EXPECT_EQ(r.atom2[0].resOrder, 5);

    RdcRecord rdc;
    rdc.atom1[0] = describe("*", 2, "LYS", "CA");
    SetRdcOrden(rdc);
    EXPECT_EQ(rdc.atom1[0].resOrder, 2);
    EXPECT_EQ(rdc.atom1[0].chain, "*");

    AcoRecord aco;
    aco.atom1[0] = describe("*", 2, "LYS", "C");
    aco.atom2[0] = describe("B", 2, "LYS", "N");
    aco.atom3[0] = describe("B", 2, "LYS", "CA");
    aco.atom4[0] = describe("A", 3, "VAL", "N");
    SetAcoOrden(aco);
    EXPECT_EQ(aco.atom1[0].resOrder, 0);  // any-chain marks match nothing here
    EXPECT_EQ(aco.atom2[0].resOrder, 5);
    EXPECT_EQ(aco.resOrders[3], 3);
    EXPECT_EQ(aco.chains[1], "B");
    EXPECT_EQ(aco.resOrder, 5);

    ResetAllStateForTests();
    testing::internal::CaptureStdout();
    SetNoeOrden(r);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "   SetNoeOrden(): ** No model (or atoms), jumping back, orden not set\n");
}

TEST_F(ResolveTest, AtomSpecificationsOfTheEvaluations) {
    const ModelRecord& m = MODELS[1];
    const int hb = at["A2 2HB"];
    struct Case {
        int first;
        const char* res;
        const char* atom;
        const char* chain;
        int resNum;
        const char* name;
        int length;
    } cases[] = {
        {1, "A:12", "CA", "A", 12, " CA ", 4}, {1, "B7", "N", "B", 7, " N  ", 4},  {1, "*", "HB*", "A", 2, "2HB*", 3},
        {1, "#", "1HD2", "A", 2, "1HD2", 4},   {0, "#", "CA", "A", 2, " CA ", 4},  {0, "i1", "N", "A", 3, " N  ", 4},
        {1, ":5", "CA", " ", 5, " CA ", 4},    {1, "17", "#", "A", 17, "2   ", 4}, {1, "17", "*", "A", 17, "2   ", 4},
        {1, "17", "C*", "A", 17, " C* ", 2},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ProcessAnyAtom(c.first, c.res, c.atom, hb, m), 1) << c.res << " " << c.atom;
        EXPECT_EQ(ResAt->chain, c.chain) << c.res << " " << c.atom;
        EXPECT_EQ(ResAt->resNum, c.resNum) << c.res << " " << c.atom;
        EXPECT_EQ(ResAt->atomName, c.name) << c.res << " " << c.atom;
        EXPECT_EQ(ResAt->nameLength, c.length) << c.res << " " << c.atom;
    }
    // The pseudo-atom takes its first column from each atom under test.
    for (const char* key : {"A2 2HB", "A2 3HB"}) {
        ProcessAnyAtom(1, "A2", "HB*", at[key], m);
        EXPECT_TRUE(AtomMatchesSpec(m.PDB[at[key]])) << key;
    }
    ProcessAnyAtom(1, "A2", "HB*", at["B2 3HB"], m);
    EXPECT_FALSE(AtomMatchesSpec(m.PDB[at["B2 3HB"]]));
    ProcessAnyAtom(1, "A2", "HB*", at["A2 3HB"], m);
    EXPECT_FALSE(AtomMatchesSpec(m.PDB[hb]));

    testing::internal::CaptureStdout();
    EXPECT_EQ(ProcessAnyAtom(1, "A:1234AB", "CA", hb, m), 0);
    EXPECT_EQ(ProcessAnyAtom(1, "A:12", "HD21X", hb, m), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("too long"), std::string::npos);
}

TEST_F(ResolveTest, ResidueRanges) {
    const auto allowed = [](char chain, int number, char insertion = ' ') {
        return is_allowed(ResidueKey{number, chain, insertion}, 1);
    };
    FirstResidue = 1;
    LastResidue = 9;
    EXPECT_EQ(allowed('A', 3), 0);  // no range yet: one covering the model
    EXPECT_EQ(ResRanges, 1);
    EXPECT_EQ(MODELS[1].nbbRanges, 1);
    EXPECT_EQ(allowed('B', 10), -1);
    EXPECT_EQ(allowed('A', 9, 'C'), 0);  // the default range takes every code of its last number

    ResRanges = 2;
    RNG[1].first = 1, RNG[1].last = 3, RNG[1].chain = "A";
    RNG[2].first = 5, RNG[2].last = 6, RNG[2].chain = "*";
    EXPECT_EQ(allowed('A', 2), 0);
    EXPECT_EQ(allowed('B', 2), -1);
    EXPECT_EQ(allowed('*', 2), 0);
    EXPECT_EQ(allowed('B', 6), 0);
    EXPECT_EQ(allowed('A', 4), -1);

    // Files without chain ids leave the field blank or empty: one chain.
    ResRanges = 3;
    RNG[3].first = 20, RNG[3].last = 21, RNG[3].chain = " ";
    EXPECT_EQ(allowed('\0', 20), 0);
    EXPECT_EQ(allowed(' ', 21), 0);
    EXPECT_EQ(allowed('A', 20), -1);

    // Ends named with insertion codes: 9A to 9C, residues ordered by
    // number, then code, a blank first.
    ResRanges = 1;
    RNG[1].first = 9, RNG[1].firstInsertion = 'A', RNG[1].last = 9, RNG[1].lastInsertion = 'C', RNG[1].chain = "A";
    EXPECT_EQ(allowed('A', 9), -1);
    EXPECT_EQ(allowed('A', 9, 'A'), 0);
    EXPECT_EQ(allowed('A', 9, 'C'), 0);
    EXPECT_EQ(allowed('A', 9, 'D'), -1);
    RNG[1].first = 2, RNG[1].firstInsertion = ' ', RNG[1].last = 9, RNG[1].lastInsertion = ' ';
    EXPECT_EQ(allowed('A', 9), 0);
    EXPECT_EQ(allowed('A', 9, 'A'), -1);
}

TEST_F(ResolveTest, CounterpartsInAnotherModel) {
    // Model 4 holds model 1's first two residues, LYS 2 in another order.
    BuildModel(4,
               {{"ATOM", " CA  ", "ALA", "A", 1}, {"ATOM", " CB  ", "LYS", "A", 2}, {"ATOM", " CA  ", "LYS", "A", 2}});
    const int ca = at["A2 CA"];
    EXPECT_EQ(FindSameAtom(4, 1, ca), 3);
    EXPECT_EQ(FindSameAtom(1, 1, ca), ca);
    testing::internal::CaptureStdout();
    EXPECT_EQ(FindSameAtom(4, 1, at["A2 N"]), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " FindSameAtom(): Atom _NOT_ Found   1 LYS2   [ N   ] \n");

    // Residues are not compared: the unselected CA of ALA 1 is passed over
    // only because it is not selected.
    for (int i = 2; i <= 3; ++i) MODELS[4].PDB[i].selected = 1;
    MODELS[1].PDB[ca].selected = 1;
    EXPECT_EQ(FindSameSelectedAtom(4, 1, ca, "rms"), 3);
    EXPECT_EQ(FindSameTraceAtom(4, 1, ca, "rms"), 3);
    MODELS[4].PDB[3].written = 1;  // already paired
    testing::internal::CaptureStderr();
    EXPECT_EQ(FindSameSelectedAtom(4, 1, ca, "rms"), -1);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        " >Rmsd calcs  FindSameSelectedAtom(): *Oops* atom -- mdl: 1,  LYS2  ,  CA    _NOT_ found in Model   4\n");
    EXPECT_EQ(FindSameTraceAtom(4, 1, ca, "opt"), 3);
}
