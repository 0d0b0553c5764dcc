/*
 * Tests the clean-up passes over a restraint list: merging repeated restraints, deactivating those
 * that a table of known distances shows to carry no restriction, and keeping or removing a class
 * of restraints chosen by a word. listOf builds each list as a 1-based vector with an empty record
 * at both ends, the shape the functions under test take. The fixture sets aside the loaded
 * DistKnown table so each test builds its own with addKnown, then restores it. The passes mark
 * records through active, duplicate and annotation, and the Eliminate passes return how many
 * restraints they counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/library.h"
#include "model/state.h"
#include "restraints/list_cleaning.h"
#include "support/restraint_builders.h"

using namespace quillon;

namespace {

// Each test makes its own table of known distances; the one loaded is put back after.
class ListCleaningTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        // The swap leaves DistKnown empty, and MaxDistKnown is zeroed, so only records added by
        // the test are seen.
        loaded_.swap(DistKnown);
        loadedCount_ = MaxDistKnown;
        MaxDistKnown = 0;
    }
    void TearDown() override {
        // Swapping back restores the loaded table and its count, also after a test that failed
        // midway.
        loaded_.swap(DistKnown);
        MaxDistKnown = loadedCount_;
        ResetAllStateForTests();
    }

private:
    std::vector<KnownDistanceRecord> loaded_;
    int loadedCount_ = 0;
};

// The single name serves as both the model name and the NOM_DYANA name; a test that needs them to
// differ edits atomName afterwards.
struct G {
    int res;
    const char* resName;
    const char* name;  // the DYANA name too
    const char* chain = "A";
};

AtomDesc desc(const G& g) {
    AtomDesc d;
    d.chain = g.chain;
    // resNum and resOrder get the same value.
    d.resNum = d.resOrder = g.res;
    d.resName = g.resName;
    d.atomName = g.name;
    d.nameColumns[NOM_DYANA] = g.name;
    return d;
}

std::vector<AtomDesc> descs(const std::vector<G>& groups) {
    std::vector<AtomDesc> side;
    for (const G& g : groups) side.push_back(desc(g));
    return side;
}

NoeRecord restraint(const std::vector<G>& s1, const std::vector<G>& s2, float lower, float upper) {
    NoeRecord r = quillon_test::RestraintOfGroups(descs(s1), descs(s2));
    r.lower = lower;
    r.upper = upper;
    r.target = (lower + upper) / 2;
    r.targetMinusLower = r.target - lower;
    r.upperMinusTarget = upper - r.target;
    return r;
}

// A 1-based list of the restraints, numbered in order, with its end record.
std::vector<NoeRecord> listOf(std::vector<NoeRecord> restraints) {
    // Slot 0 is an empty record and each restraint's number equals its index, so list[2].number is
    // 2. The trailing empty record ends the list.
    std::vector<NoeRecord> list(1);
    for (NoeRecord& r : restraints) {
        r.number = static_cast<int>(list.size());
        list.push_back(std::move(r));
    }
    list.emplace_back();
    return list;
}

// Groups in residues 5 and 6, reused by several tests.
const G kHA5{5, "ALA", "HA"}, kHN6{6, "GLY", "HN"}, kHB5{5, "ALA", "HB"};

// Appends a known-distance record that applies either within one residue or between neighbours,
// numbered one past MaxDistKnown.
void addKnown(const char* a1, const char* a2, const char* res, float lo, float hi, bool intra) {
    KnownDistanceRecord k;
    k.present = true;
    k.number = MaxDistKnown + 1;
    k.atom1 = a1;
    k.atom2 = a2;
    k.resName = res;
    k.shortest = lo;
    k.longest = hi;
    (intra ? k.intra : k.sequential) = 1;
    k.textAbove = "never_violated";
    k.textBelow = "never_satisfied";
    // On the first call the table becomes slot 0 plus an end record. Each call overwrites the end
    // with the new record and appends a fresh end, so the records sit at 1..MaxDistKnown.
    if (DistKnown.size() < 2) DistKnown.assign(2, KnownDistanceRecord());  // slot 0 unused, then the end
    DistKnown.back() = k;
    DistKnown.emplace_back();
    MaxDistKnown = k.number;
}

}  // namespace

// Two restraints joining the same atoms, either way round: the first takes
// the smaller bounds (its margins made from them), the second goes with a
// note naming the first.
TEST_F(ListCleaningTest, RepeatedRestraintsMergeIntoTheFirst) {
    // count is the return value, the number of restraints marked duplicate; lower and upper are
    // what restraint 1 holds afterwards. For "other lower", 1.8/4.0 and 2.0/3.5 merge to 1.8 and
    // 3.5, the smaller of each pair, and because the bounds differed the note reads "Same
    // atoms-diff bounds" instead of "Duplicated".
    struct Case {
        const char* what;
        std::vector<NoeRecord> restraints;
        int count;
        float lower, upper;
        const char* note;  // of restraint 2
    } cases[] = {
        {"stricter upper",
         {restraint({kHA5}, {kHN6}, 1.8f, 4.0f), restraint({kHA5}, {kHN6}, 1.8f, 3.5f)},
         1,
         1.8f,
         3.5f,
         " Duplicated (   1)"},
        {"other lower",
         {restraint({kHA5}, {kHN6}, 1.8f, 4.0f), restraint({kHA5}, {kHN6}, 2.0f, 3.5f)},
         1,
         1.8f,
         3.5f,
         " Same atoms-diff bounds (   1)"},
        {"sides exchanged",
         {restraint({kHA5}, {kHN6}, 1.8f, 4.0f), restraint({kHN6}, {kHA5}, 1.8f, 4.0f)},
         1,
         1.8f,
         4.0f,
         " Duplicated (   1)"},
        {"three copies",
         {restraint({kHA5}, {kHN6}, 1.8f, 4.0f), restraint({kHA5}, {kHN6}, 1.8f, 4.0f),
          restraint({kHN6}, {kHA5}, 1.8f, 4.0f)},
         2,
         1.8f,
         4.0f,
         " Duplicated (   1)"},
        {"ambiguous, sides exchanged",
         {restraint({kHA5, kHB5}, {kHN6}, 1.8f, 5.0f), restraint({kHN6}, {kHB5, kHA5}, 1.8f, 5.0f)},
         1,
         1.8f,
         5.0f,
         " Duplicated (   1) Ambiguous NOE"},
        {"other atoms",
         {restraint({kHA5}, {kHN6}, 1.8f, 4.0f), restraint({kHB5}, {kHN6}, 1.8f, 4.0f)},
         0,
         1.8f,
         4.0f,
         ""},
        {"ambiguous and not",
         {restraint({kHA5}, {kHN6}, 1.8f, 4.0f), restraint({kHA5, kHA5}, {kHN6}, 1.8f, 4.0f)},
         0,
         1.8f,
         4.0f,
         ""},
    };
    // Restraint 2 stays active only in the cases without a merge. "ambiguous and not" shows that a
    // side with two groups, even two of the same atom, does not match a side with one.
    for (Case& c : cases) {
        std::vector<NoeRecord> list = listOf(c.restraints);
        EXPECT_EQ(EliminateDuplicatedNoes(list), c.count) << c.what;
        EXPECT_TRUE(list[1].active) << c.what;
        EXPECT_FLOAT_EQ(list[1].lower, c.lower) << c.what;
        EXPECT_FLOAT_EQ(list[1].upper, c.upper) << c.what;
        EXPECT_FLOAT_EQ(list[1].upperMinusTarget, list[1].upper - list[1].target) << c.what;
        EXPECT_FLOAT_EQ(list[1].targetMinusLower, list[1].target - list[1].lower) << c.what;
        EXPECT_EQ(list[2].active, c.count == 0) << c.what;
        EXPECT_EQ(list[2].duplicate, c.count > 0) << c.what;
        EXPECT_EQ(list[2].annotation, c.note) << c.what;
    }
}

// An inactive restraint absorbs nothing: the next active copy does.
TEST_F(ListCleaningTest, AnInactiveRestraintIsNoEarlierOne) {
    // Restraint 1 is inactive, so restraint 3 (upper 5.0) merges into restraint 2 (upper 4.0).
    // Restraint 2 keeps 4.0, and the note names 2.
    std::vector<NoeRecord> list = listOf({restraint({kHA5}, {kHN6}, 1.8f, 3.0f), restraint({kHA5}, {kHN6}, 1.8f, 4.0f),
                                          restraint({kHA5}, {kHN6}, 1.8f, 5.0f)});
    list[1].active = 0;
    EXPECT_EQ(EliminateDuplicatedNoes(list), 1);
    EXPECT_FLOAT_EQ(list[2].upper, 4.0f);
    EXPECT_EQ(list[3].annotation, " Same atoms-diff bounds (   2)");
}

// The known-distance checks: intra-residue records inclusive, sequential
// ones strict, patterns in either order, "***" any residue, a residue text
// found inside the name, the first record that applies deciding.
TEST_F(ListCleaningTest, MeaninglessRestraintsByTheirKnownRange) {
    // Records in order: HN/HA* in any residue, a residue text GL, a single star, two LEU records
    // with different ranges, and a sequential HN/HN record.
    addKnown("HN", "HA*", "***", 2.20f, 3.00f, true);
    addKnown("HE1", "HE2", "GL", 1.00f, 2.00f, true);
    addKnown("HD1", "HD2", "*", 1.00f, 2.00f, true);
    addKnown("HB*", "HG", "LEU", 1.00f, 9.00f, true);
    addKnown("HB*", "HG", "LEU", 2.00f, 3.00f, true);
    addKnown("HN", "HN", "***", 2.60f, 4.70f, false);
    const G hn5{5, "ALA", "HN"}, ha5{5, "ALA", "HA"}, hn6{6, "GLY", "HN"};
    // A restraint between two atoms of residue 7 of the given type, for checking residue matching.
    auto pair = [](const char* res, const char* a, const char* b, float upper) {
        return restraint({{7, res, a}}, {{7, res, b}}, 1.8f, upper);
    };
    // Record 1 spans 2.20-3.00. An upper of 3.00 equals the longest and is flagged never violated,
    // 2.90 stays, and 2.20 equals the shortest and is flagged never satisfied. The sequential
    // record is strict: 4.70 stays and 4.80 is flagged. GL matches GLN, GLU and GLY but not ALA,
    // and a lone "*" does not match PHE. The LEU pair with upper 5.0 falls inside record 4
    // (1.00-9.00) and stays, though record 5 (2.00-3.00) would flag it.
    struct Case {
        const char* what;
        NoeRecord r;
        const char* note;  // "" when it stays active
    } cases[] = {
        {"at the longest", restraint({ha5}, {hn5}, 1.8f, 3.00f), " never_violated I [2.20 3.00] -- intra "},
        {"inside", restraint({hn5}, {ha5}, 1.8f, 2.90f), ""},
        {"at the shortest", restraint({hn5}, {ha5}, 1.8f, 2.20f), " never_satisfied I [2.20 3.00] -- intra"},
        {"sequential at the longest", restraint({hn5}, {hn6}, 1.8f, 4.70f), ""},
        {"sequential beyond", restraint({hn6}, {hn5}, 1.8f, 4.80f), " never_violated S [2.60 4.70] -- sequential"},
        {"GLN", pair("GLN", "HE1", "HE2", 2.5f), " never_violated I [1.00 2.00] -- intra "},
        {"GLU", pair("GLU", "HE2", "HE1", 2.5f), " never_violated I [1.00 2.00] -- intra "},
        {"GLY", pair("GLY", "HE1", "HE2", 2.5f), " never_violated I [1.00 2.00] -- intra "},
        {"ALA", pair("ALA", "HE1", "HE2", 2.5f), ""},
        {"one star", pair("PHE", "HD1", "HD2", 2.5f), ""},
        {"first record", pair("LEU", "HB2", "HG", 5.0f), ""},
        {"ambiguous", restraint({ha5, {5, "ALA", "HA2"}}, {hn5}, 1.8f, 3.5f),
         " never_violated I [2.20 3.00] -- intra ambiguous constraint "},
    };
    for (Case& c : cases) {
        std::vector<NoeRecord> list = listOf({c.r});
        // Each case is a one-restraint list, so the count is 1 when the note is non-empty and 0
        // otherwise.
        const bool meaningless = *c.note != '\0';
        EXPECT_EQ(EliminateNoRestriction(list), meaningless ? 1 : 0) << c.what;
        EXPECT_EQ(list[1].active, !meaningless) << c.what;
        EXPECT_EQ(list[1].annotation, meaningless ? c.note : "") << c.what;
    }
}

// The DYANA name decides: a model's H is the library's HN.
TEST_F(ListCleaningTest, NamesAreComparedInDyanaNames) {
    addKnown("HN", "HA*", "***", 2.20f, 3.00f, true);
    NoeRecord r = restraint({{5, "ALA", "HN"}}, {{5, "ALA", "HA"}}, 1.8f, 3.5f);
    // The model name becomes H while the NOM_DYANA column keeps HN. The HN record still applies,
    // and upper 3.5 is at least 3.00, so the restraint is flagged.
    r.atom1[0].atomName = "H";
    std::vector<NoeRecord> list = listOf({r});
    EXPECT_EQ(EliminateNoRestriction(list), 1);
    // In these cases GetLen gives the number of characters before a '*' or '#', or the whole
    // length when there is neither: 2, 2, 3.
    EXPECT_EQ(GetLen("HB*"), 2);
    EXPECT_EQ(GetLen("HB#1"), 2);
    EXPECT_EQ(GetLen("HB2"), 3);
}

TEST_F(ListCleaningTest, WordsSelectTheirClassByTheirFirstLetters) {
    // keep is the class KeepNoeSelected gets and remove the one EliminateNoeSelected gets.
    // Prefixes select a class with case ignored. "in" and "inter" resolve to Intra, and "i"
    // resolves to None. InterChain is chosen only when keeping; when removing, "interc" gives
    // Intra.
    struct Case {
        const char* word;
        RestraintClass keep, remove;
    } cases[] = {
        {"intra", RestraintClass::Intra, RestraintClass::Intra},
        {"in", RestraintClass::Intra, RestraintClass::Intra},
        {"inter", RestraintClass::Intra, RestraintClass::Intra},
        {"InterChain", RestraintClass::InterChain, RestraintClass::Intra},
        {"interc", RestraintClass::InterChain, RestraintClass::Intra},
        {"LONG", RestraintClass::LongRange, RestraintClass::LongRange},
        {"me", RestraintClass::MediumRange, RestraintClass::MediumRange},
        {"side", RestraintClass::SideChain, RestraintClass::SideChain},
        {"seq", RestraintClass::Sequential, RestraintClass::Sequential},
        {"ilv", RestraintClass::ILV, RestraintClass::ILV},
        {"ba", RestraintClass::Backbone, RestraintClass::Backbone},
        {"amb", RestraintClass::Ambiguous, RestraintClass::Ambiguous},
        {"i", RestraintClass::None, RestraintClass::None},
        {"xyz", RestraintClass::None, RestraintClass::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassOfWord(c.word, true), c.keep) << c.word;
        EXPECT_EQ(ClassOfWord(c.word, false), c.remove) << c.word;
    }
}

// Keep: the class and the inter-chain restraints active (also those an
// earlier clean-up took out), every other inactive. Remove: the class
// inactive, counted again when already so; inter-chain ones passed over.
TEST_F(ListCleaningTest, KeepAndRemoveOneClass) {
    // Restraint 1 is intra-residue, restraints 2 and 4 join residues 5 and 20, and restraint 3
    // joins chains A and B. Restraint 4 starts inactive.
    const G hn5{5, "ALA", "HN"}, ha5{5, "ALA", "HA"}, hn20{20, "LEU", "HN"}, hnB{5, "ALA", "HN", "B"};
    std::vector<NoeRecord> list = listOf({restraint({hn5}, {ha5}, 1.8f, 3.0f), restraint({hn5}, {hn20}, 1.8f, 5.0f),
                                          restraint({hn5}, {hnB}, 1.8f, 5.0f), restraint({ha5}, {hn20}, 1.8f, 5.0f)});
    list[4].active = 0;
    // Keeping "long" reactivates restraint 4, keeps restraint 3 as inter-chain and deactivates
    // restraint 1.
    KeepNoeSelected(list, "long");
    EXPECT_FALSE(list[1].active);
    EXPECT_TRUE(list[2].active);
    EXPECT_EQ(list[2].annotation, " LongRange   -- keep by user");
    EXPECT_TRUE(list[3].active);
    EXPECT_EQ(list[3].annotation, " InterChain -- keep by user");
    EXPECT_TRUE(list[4].active);
    // Keeping InterChain leaves only restraint 3 active.
    KeepNoeSelected(list, "InterChain");
    EXPECT_EQ(list[1].active + list[2].active + list[4].active, 0);
    EXPECT_TRUE(list[3].active);

    // Restraint 1 is already inactive yet is counted, and it is counted again on the repeated
    // call.
    EXPECT_EQ(EliminateNoeSelected(list, "intra"), 1);
    EXPECT_EQ(list[1].annotation, " Intra       -- removed by user");
    EXPECT_EQ(EliminateNoeSelected(list, "intra"), 1);
    // All four restraints join backbone atoms. Three are counted, and restraint 3, the inter-chain
    // one, stays active.
    EXPECT_EQ(EliminateNoeSelected(list, "backbone"), 3);  // the inter-chain one passed over
    EXPECT_TRUE(list[3].active);
}
