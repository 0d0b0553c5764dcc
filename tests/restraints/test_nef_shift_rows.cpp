/*
 * Checks how chemical shifts become NEF shift rows and how their ambiguity codes are corrected.
 * Table cases each store shifts on residue 5 of chain A and run BuildNEFshiftrecords or
 * CheckAmbiguities. Each case then compares names, duplicate marks, codes or the printed report,
 * shift by shift, in the order the shifts were added. PairCandidates, which picks the later names
 * an atom can pair with, is checked on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state.h"
#include "restraints/nef_shift_rows.h"
#include "restraints/shift_ambiguity.h"
#include "support/restraint_builders.h"

using namespace quillon;

namespace {

struct Shift {
    const char* name;
    float value;
    int code;
};

struct NamingCase {
    const char* what;
    const char* residue;
    std::vector<Shift> shifts;
    bool nefStyle;
    // The NEF name of each shift; a name after "=" marks the row duplicate.
    std::vector<std::string> names;
};

// Equal values on a pair merge into one wildcard row with the second row a duplicate, for code 1
// as for code 2. GLY HA2 and HA3 at 3.9 give HA% and =HA%. With 3.9 and 4.1 they give HAx and HAy
// under code 2, but HA2 and HA3 under code 1.
const NamingCase kNaming[] = {
    {"GLY pair, code 2, one shift", "GLY", {{"HA2", 3.9f, 2}, {"HA3", 3.9f, 2}}, false, {"HA%", "=HA%"}},
    {"GLY pair, code 2, two shifts", "GLY", {{"HA2", 3.9f, 2}, {"HA3", 4.1f, 2}}, false, {"HAx", "HAy"}},
    {"GLY pair, code 1, two shifts", "GLY", {{"HA2", 3.9f, 1}, {"HA3", 4.1f, 1}}, false, {"HA2", "HA3"}},
    {"GLY pair, code 1, one shift", "GLY", {{"HA2", 3.9f, 1}, {"HA3", 3.9f, 1}}, false, {"HA%", "=HA%"}},
    {"SER pair, code 0", "SER", {{"HB2", 3.85f, 0}, {"HB3", 3.92f, 0}}, false, {"HBx", "HBy"}},
    {"SER pair, code 1", "SER", {{"HB2", 3.85f, 1}, {"HB3", 3.92f, 1}}, false, {"HB2", "HB3"}},
    {"VAL methyl protons, code 0",
     "VAL",
     {{"HG11", 0.9f, 0}, {"HG12", 0.9f, 0}, {"HG13", 0.9f, 0}, {"HG21", 0.8f, 0}, {"CG1", 21.0f, 0}, {"CG2", 20.0f, 0}},
     false,
     {"HGx%", "=HGx%", "=HGx%", "HGy%", "CGx", "CGy"}},
    {"VAL methyl protons, code 1", "VAL", {{"HG11", 0.9f, 1}, {"HG21", 0.8f, 1}}, false, {"HG1%", "HG2%"}},
    {"VAL methyl groups, code 4",
     "VAL",
     {{"HG1%", 0.9f, 4}, {"HG2%", 0.8f, 4}, {"CG1", 21.0f, 4}, {"CG2", 20.0f, 4}},
     false,
     {"HGx%", "HGy%", "CGx", "CGy"}},
    {"VAL methyl groups, code 4, NEF style", "VAL", {{"HG1%", 0.9f, 4}, {"HG2%", 0.8f, 4}}, true, {"HG1%", "HG2%"}},
    {"LEU methyls with one shift", "LEU", {{"HD1%", 0.85f, 1}, {"HD2%", 0.85f, 1}}, false, {"HD%", "=HD%"}},
    {"ARG NH2 and HH", "ARG", {{"HH11", 6.9f, 0}, {"HH", 7.0f, 1}}, false, {"HH1x", "HH%"}},
    {"ASN NH2, code 0",
     "ASN",
     {{"HD21", 8.10f, 0}, {"HD22", 7.40f, 0}, {"ND2", 112.0f, 0}, {"OD1", 0.0f, 0}},
     false,
     {"HD2x", "HD2y", "ND2", "OD1"}},
    {"TRP ring atoms are no pair",
     "TRP",
     {{"HZ2", 7.4f, 0}, {"HZ3", 7.1f, 0}, {"CZ2", 114.0f, 0}, {"CZ3", 114.0f, 0}},
     false,
     {"HZ2", "HZ3", "CZ2", "CZ3"}},
    {"ILE CG1 and CG2 are no pair", "ILE", {{"CG1", 27.0f, 1}, {"CG2", 27.0f, 1}}, false, {"CG1", "CG2"}},
    {"HIS ring protons are no pair", "HIS", {{"HD1", 7.0f, 0}, {"HD2", 7.0f, 0}}, false, {"HD1", "HD2"}},
    {"CYANA names",
     "ILE",
     {{"MG", 0.8f, 1}, {"MD", 0.7f, 1}, {"QG1", 1.2f, 1}, {"HN", 8.1f, 1}},
     false,
     {"HG2%", "HD1%", "HG1%", "H"}},
    {"LEU pseudo-atoms and wildcards",
     "LEU",
     {{"QD1", 0.8f, 0}, {"HD2*", 0.7f, 0}, {"QB", 1.5f, 1}},
     false,
     {"HDx%", "HDy%", "HB%"}},
    {"ALA methyl protons",
     "ALA",
     {{"HB1", 1.3f, 1}, {"HB2", 1.3f, 1}, {"HB3", 1.3f, 1}},
     false,
     {"HB%", "=HB%", "=HB%"}},
    {"ALA CYANA methyl", "ALA", {{"MB", 1.4f, 1}}, false, {"HB%"}},
};

class NefShiftRowsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
};

TEST_F(NefShiftRowsTest, NamesFollowShiftsAndCodes) {
    for (const NamingCase& c : kNaming) {
        SCOPED_TRACE(c.what);
        // TEST_F runs SetUp once per test, so each case resets the state itself.
        SetUp();
        // With NEFstyle set, VAL HG1% and HG2% under code 4 keep their names instead of becoming
        // HGx% and HGy%.
        NEFstyle = c.nefStyle ? 1 : 0;
        for (const Shift& s : c.shifts) quillon_test::AddShift("A", 5, c.residue, s.name, s.value, s.code);
        testing::internal::CaptureStdout();
        BuildNEFshiftrecords(0);
        testing::internal::GetCapturedStdout();
        for (size_t i = 0; i < c.names.size(); ++i) {
            const bool duplicate = c.names[i][0] == '=';
            const std::string name = duplicate ? c.names[i].substr(1) : c.names[i];
            // The name is checked both on the shift and in the row's fourth value, the atom name
            // column.
            EXPECT_EQ(CS[i].nefAtomName.str(), name) << "shift " << i;
            EXPECT_EQ(CS[i].nef[0].value(3), name) << "shift " << i;
            EXPECT_EQ(CS[i].nef[0].duplicate != 0, duplicate) << "shift " << i;
        }
    }
}

TEST_F(NefShiftRowsTest, RowCarriesTheSixValues) {
    // The CA shift's negative error is expected to come out as "." in value_uncertainty.
    quillon_test::AddShift(" ", 7, "ALA", "HA", 4.25f, 1).error = 0.02f;
    quillon_test::AddShift(" ", 7, "ALA", "CA", 52.5f, 1).error = -0.001f;
    // Both shifts name their source file, and the list takes its name from it, in lower case and
    // without the directory.
    for (int i = 0; i < 2; ++i) CS[i].sourceFile = "lists/My.str";
    // The list takes the name of the file its shifts came from, not of a
    // file read later.
    NoF_shf = "later/Other.str";
    NamFile = "seq.seq";
    testing::internal::CaptureStdout();
    BuildNEFshiftrecords(0);
    testing::internal::GetCapturedStdout();
    const NefDesc& row = CS[0].nef[0];
    ASSERT_EQ(row.ntags, 6);
    EXPECT_EQ(row.tag(0), "_nef_chemical_shift.chain_code");
    EXPECT_EQ(row.tag(5), "_nef_chemical_shift.value_uncertainty");
    // Chain, sequence code, residue, atom, value and uncertainty; the blank chain is written as A
    // and numbers get three decimals.
    const std::vector<std::string> values{"A", "7", "ALA", "HA", "4.250", "0.020"};
    for (int t = 0; t < 6; ++t) EXPECT_EQ(row.value(t), values[t]);
    EXPECT_EQ(CS[1].nef[0].value(5), ".");
    EXPECT_EQ(CS[0].listName, "my.str");
}

struct CodeCase {
    const char* what;
    const char* residue;
    std::vector<Shift> shifts;
    std::vector<int> codes;
    const char* report;
};

// GLY HA2 and HA3 given code 1 with different values become code 2, even with other rows between
// them, and the report counts the pair once; equal values leave code 1. ASN HD21 and HD22 given
// code 0 become 2. PHE HD1 and HD2 with one shift become 3. Atoms that only share a stem, such as
// TRP HZ2 and HZ3, keep their codes.
const CodeCase kCodes[] = {
    {"GLY pair with two shifts",
     "GLY",
     {{"HA2", 4.10f, 1}, {"HA3", 3.95f, 1}},
     {2, 2},
     "\n            1 HA2/3 shifts were updated the ambiguity to 2"},
    {"GLY pair apart, among other atoms and a group",
     "GLY",
     {{"HA2", 4.10f, 1}, {"N", 110.0f, 1}, {"HA%", 4.0f, 1}, {"CA", 45.0f, 1}, {"HA3", 3.95f, 1}},
     {2, 1, 1, 1, 2},
     "\n            1 HA2/3 shifts were updated the ambiguity to 2"},
    {"GLY pair with one shift",
     "GLY",
     {{"HA2", 4.10f, 1}, {"HA3", 4.10f, 1}},
     {1, 1},
     "Good!, no provided ambiguities have been changed for general methylenes"},
    {"ASN NH2 assigned",
     "ASN",
     {{"HD21", 7.5f, 1}, {"HD22", 6.9f, 1}},
     {1, 1},
     "Good!, no provided ambiguities have been changed for ILE,THR,ASN,GLN"},
    {"ASN NH2 not given",
     "ASN",
     {{"HD21", 7.5f, 0}, {"HD22", 6.9f, 0}},
     {2, 2},
     "\n            1 HD21/2 of ASN shifts were updated the ambiguity to 2"},
    {"PHE ring with one shift",
     "PHE",
     {{"HD1", 7.2f, 1}, {"HD2", 7.2f, 1}},
     {3, 3},
     "Good!, no provided ambiguities have been changed for general methylenes"},
    {"TRP HZ2/HZ3 are different atoms", "TRP", {{"HZ2", 7.4f, 0}, {"HZ3", 7.1f, 0}}, {0, 0}, "Good!"},
    {"HIS HD1/HD2 are different atoms", "HIS", {{"HD1", 7.0f, 1}, {"HD2", 7.3f, 1}}, {1, 1}, "Good!"},
    {"THR HG1/HG2 are different atoms", "THR", {{"HG1", 5.0f, 1}, {"HG2", 1.2f, 1}}, {1, 1}, "Good!"},
};

TEST_F(NefShiftRowsTest, AmbiguityCodesOfRealPairs) {
    for (const CodeCase& c : kCodes) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (const Shift& s : c.shifts) quillon_test::AddShift("A", 5, c.residue, s.name, s.value, s.code);
        testing::internal::CaptureStdout();
        CheckAmbiguities();
        const std::string out = testing::internal::GetCapturedStdout();
        for (size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(CS[i].ambiguityCode, c.codes[i]) << "shift " << i;
        // The report is matched as a substring of everything printed.
        EXPECT_NE(out.find(c.report), std::string::npos) << out;
    }
}

// The names a residue's atoms can pair with are found by the part the names
// share: no other name is tried, and of an atom given twice only the first
// later row is.
TEST(PairCandidatesTest, OnlyNamesThatCanPairAndTheFirstOfEachName) {
    using Later = std::vector<std::vector<size_t>>;
    // Each entry lists the later indexes a name can pair with: HB2 at 0 pairs with HB3 at 2, and
    // HG2% at 3 with HG1% at 4; HA and QB have none.
    EXPECT_EQ(PairCandidates({"HB2", "HA", "HB3", "HG2%", "HG1%", "QB"}), (Later{{2}, {}, {}, {4}, {}, {}}));
    // HB% pairs with HB2 and HB3 as its own name is unlike both.
    EXPECT_EQ(PairCandidates({"HB%", "HB2", "HB3"}), (Later{{1, 2}, {2}, {}}));
    // With repeats, each name takes only the first later row of its partner. HB2 at 0 takes HB3 at
    // 1 and not the HB3 at 3 or 4, and the last HB3 has no HB2 after it.
    EXPECT_EQ(PairCandidates({"HB2", "HB3", "HB2", "HB3", "HB3"}), (Later{{1}, {2}, {3}, {}, {}}));
}

}  // namespace
