/*
 * Tests AssignCStoNoes, which looks up each restraint atom's chemical shift in the loaded shift
 * list. It can also replace the atom's NEF name and ambiguity code with what the list holds, and
 * it marks NEF rows that become repeats. The fixture resets global state, adds shifts with
 * AddShift, builds NOE records with one alternative per atom pair, and fills their NEF rows before
 * each run. Results are read back from the atom's shift, nefName and ambiguityCode, from the NEF
 * row's key, bounds and tag values, from MissingResShift, and from the duplicate and kept flags of
 * the rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model_listing.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/nef_blocks.h"
#include "restraints/shift_assign.h"
#include "support/e2e.h"
#include "support/restraint_builders.h"

using namespace quillon;
using quillon_test::CountOf;

namespace {

struct Shift {
    const char* name;
    float value;
    int code;
};

class ShiftAssignTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        // Cleared with the reset so each test starts with no residue listed as missing shifts.
        MissingResShift.clear();
    }

    static void addShift(const char* chain, int resNum, const char* resName, const Shift& s) {
        quillon_test::AddShift(chain, resNum, resName, s.name, s.value, s.code);
    }

    static AtomDesc atom(const char* chain, int resNum, const char* resName, const char* nefName) {
        AtomDesc a = quillon_test::RestraintAtom(chain, resNum, resName, nefName);
        // Kept here so buildRows can put this exact NEF name back after building the rows.
        a.nefName = nefName;
        return a;
    }

    // A restraint with one alternative per pair, its NEF rows built.
    NoeRecord& addRestraint(const std::vector<std::pair<AtomDesc, AtomDesc>>& pairs, float upper = 5.0f) {
        NoeRecord& r = AppendRecord(NOE, noecount);
        r.present = true;
        r.number = ++noecount;
        // Alternative k pairs atom1[k] with atom2[k], so there are as many alternatives as groups
        // on each side.
        r.nalt = r.ngroups1 = r.ngroups2 = static_cast<int>(pairs.size());
        r.atom1.clear();
        r.atom2.clear();
        for (const auto& p : pairs) {
            r.atom1.push_back(p.first);
            r.atom2.push_back(p.second);
        }
        r.lower = 1.8f;
        r.upper = upper;
        ConsTrue = 1;
        return r;
    }

    // BuildNEFnoerecords gives every atom its NEF name and ambiguity code
    // from its own name; the tests set the NEF names themselves, so the rows
    // are filled first and the names put back, the codes cleared.
    void buildRows() {
        // Names are saved per record, atom1 before atom2, and the loop below walks the same order,
        // so index k matches the same atom.
        std::vector<std::vector<std::string>> names;
        for (int i = 1; i <= noecount; ++i) {
            names.emplace_back();
            for (auto& a : NOE[i].atom1) names.back().push_back(a.nefName.str());
            for (auto& a : NOE[i].atom2) names.back().push_back(a.nefName.str());
        }
        testing::internal::CaptureStdout();
        BuildNEFnoerecords(NOE, 1);
        testing::internal::GetCapturedStdout();
        for (int i = 1; i <= noecount; ++i) {
            size_t k = 0;
            for (auto* side : {&NOE[i].atom1, &NOE[i].atom2})
                for (auto& a : *side) {
                    a.nefName = names[i - 1][k++];
                    a.ambiguityCode = 0;
                }
        }
    }

    std::string run() {
        testing::internal::CaptureStdout();
        AssignCStoNoes();
        return testing::internal::GetCapturedStdout();
    }
};

// Linear search over the row's tags. It returns an empty string when the tag is absent, which then
// fails the comparison with the expected name.
std::string RowValue(const NefDesc& row, const std::string& tag) {
    for (int i = 0; i < row.ntags; ++i)
        if (row.tag(i) == tag) return row.value(i);
    return "";
}

// One atom of residue A 5 checked against the shifts of that residue: shift is the expected value
// or one of the kNo... sentinels, nefAfter the expected NEF name afterwards, and ambiguity the
// expected code.
struct AtomCase {
    const char* what;
    const char* resName;
    const char* nefName;
    std::vector<Shift> shifts;  // shifts of the atom's residue
    bool nefStyle;
    float shift;
    const char* nefAfter;
    int ambiguity;
};

TEST_F(ShiftAssignTest, EachAtomTakesItsShiftAndName) {
    // A numbered HB2 meeting a group shift HB% takes 1.8 and code 1. HB% meeting only HB3 takes
    // 1.5 with code 0, while meeting HB2 gives code 1. A stereo pair HBx/HBy gives its first
    // shift, 1.7, and renames the atom HBx only when NEFstyle is on.
    const std::vector<AtomCase> cases = {
        {"numbered proton meets a group shift",
         "LYS",
         "HB2",
         {{"HA", 4.1f, 1}, {"HB%", 1.8f, 1}},
         false,
         1.8f,
         "HB%",
         1},
        {"group meets a stereo pair: first partner",
         "LYS",
         "HB%",
         {{"HBx", 1.7f, 2}, {"HBy", 1.9f, 2}},
         false,
         1.7f,
         "HB%",
         2},
        {"group meets a stereo pair in NEF style",
         "LYS",
         "HB%",
         {{"HBx", 1.7f, 2}, {"HBy", 1.9f, 2}},
         true,
         1.7f,
         "HBx",
         2},
        {"group meets a numbered proton", "LYS", "HB%", {{"HB2", 1.6f, 1}}, false, 1.6f, "HB%", 1},
        {"group meets a proton numbered 3", "LYS", "HB%", {{"HA", 4.1f, 1}, {"HB3", 1.5f, 1}}, false, 1.5f, "HB%", 0},
        {"the same name", "LYS", "HA", {{"HB%", 1.8f, 1}, {"HA", 4.1f, 1}}, false, 4.1f, "HA", 0},
        {"oxygen of a residue with shifts", "LYS", "O", {{"HA", 4.1f, 1}}, false, kNoShiftOfItsOwn, "O", 0},
        {"cysteine SG", "CYS", "SG", {{"HA", 4.5f, 1}}, false, kNoShiftOfItsOwn, "SG", 0},
        {"threonine HG1", "THR", "HG1", {{"HA", 4.3f, 1}}, false, kNoShiftOfItsOwn, "HG1", 0},
        {"tyrosine ring HZ", "TYR", "HZ", {{"HA", 4.3f, 1}}, false, kNoShiftOfItsOwn, "HZ", 0},
        {"stereo partner of another kind", "LYS", "HBx", {{"HBy", 1.9f, 2}}, false, kShiftNotFound, "HBx", 0},
        {"a name its residue lacks", "LYS", "HZ%", {{"HA", 4.1f, 1}}, false, kShiftNotFound, "HZ%", 0},
        {"an XEASY amide proton", "THR", "H", {{"HA", 4.6f, 1}, {"HN", 7.79f, 1}}, false, 7.79f, "H", 0},
        {"an XEASY methyl", "THR", "HG2%", {{"CG2", 21.8f, 1}, {"QG2", 1.28f, 1}}, false, 1.28f, "HG2%", 0},
        {"a proton group passes its carbons over",
         "VAL",
         "HG%",
         {{"CG1", 21.3f, 1}, {"CG2", 20.4f, 1}, {"QQG", 0.85f, 1}},
         false,
         0.85f,
         "HG%",
         0},
        {"a proton group without a shift of its protons",
         "VAL",
         "HG%",
         {{"CG1", 21.3f, 1}, {"CG2", 20.4f, 1}},
         false,
         kShiftNotFound,
         "HG%",
         0},
    };
    for (const AtomCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the global tables, so each one starts again from a reset and an empty
        // missing list.
        ResetAllStateForTests();
        MissingResShift.clear();
        NEFstyle = c.nefStyle ? 1 : 0;
        for (const Shift& s : c.shifts) addShift("A", 5, c.resName, s);
        // A fixed partner atom with a known shift (4.0), so the second atom's result can be
        // checked the same way in every case.
        addShift("A", 9, "ALA", {"HA", 4.0f, 1});
        addRestraint({{atom("A", 5, c.resName, c.nefName), atom("A", 9, "ALA", "HA")}});
        buildRows();
        run();
        const AtomDesc& a = NOE[1].atom1[0];
        EXPECT_FLOAT_EQ(a.shift, c.shift);
        EXPECT_EQ(a.nefName.str(), c.nefAfter);
        EXPECT_EQ(RowValue(NOE[1].nef[0], "_nef_distance_restraint.atom_name_1"), c.nefAfter);
        EXPECT_EQ(a.ambiguityCode, c.ambiguity);
        EXPECT_FLOAT_EQ(NOE[1].atom2[0].shift, 4.0f);
        // The row key is rebuilt with the atom's new NEF name, while the bounds row keeps the
        // restraint's 1.8 and 5.0.
        EXPECT_EQ(NOE[1].nef[0].key, Formatted("A %4s %5d %4s   A  ALA     9   HA", c.resName, 5, c.nefAfter));
        EXPECT_EQ(NOE[1].nef[0].bounds, " 1.80  5.00");
    }
}

TEST_F(ShiftAssignTest, AtomsWithoutShiftsAreReportedOncePerResidueOxygensNever) {
    // Residue 5 LYS gets no shifts at all, and residue 7 GLU only appears through its oxygen.
    addShift("A", 9, "ALA", {"HA", 4.0f, 1});
    addShift("A", 9, "ALA", {"HB%", 1.4f, 1});
    addRestraint({{atom("A", 5, "LYS", "HA"), atom("A", 9, "ALA", "HB%")}});
    addRestraint({{atom("A", 5, "LYS", "HB%"), atom("A", 7, "GLU", "O")}});
    addRestraint({{atom("A", 9, "ALA", "QQ"), atom("A", 9, "ALA", "HA")}});
    buildRows();
    const std::string out = run();
    EXPECT_FLOAT_EQ(NOE[1].atom1[0].shift, kShiftNotFound);
    EXPECT_FLOAT_EQ(NOE[2].atom2[0].shift, kShiftNotFound);  // oxygen without shifts: no report
    // LYS 5 appears in two restraints but is listed once. GLU 7, named only by its oxygen, is not
    // listed.
    EXPECT_EQ(MissingResShift, "    5  LYS ");
    EXPECT_NE(out.find("\n   Missing residues in shifts:     5  LYS \n"), std::string::npos);
    // QQ is not in ALA 9's shifts, so exactly one missing-shift line names restraint 3.
    EXPECT_EQ(CountOf(out, "missing shift in NOE    3 for at1: A   9 ALA"), 1);
    EXPECT_NE(out.find("\n   Removing possible new NEF noe duplicates after updating shifts"), std::string::npos);
}

TEST_F(ShiftAssignTest, ChainBlankAndChainAAreOneChain) {
    addShift("A", 5, "LYS", {"HA", 4.1f, 1});
    addShift("A", 9, "ALA", {"HA", 4.0f, 1});
    // Both blank and empty chains find the shifts filed under chain A.
    addRestraint({{atom(" ", 5, "LYS", "HA"), atom("", 9, "ALA", "HA")}});
    buildRows();
    run();
    EXPECT_FLOAT_EQ(NOE[1].atom1[0].shift, 4.1f);
    EXPECT_FLOAT_EQ(NOE[1].atom2[0].shift, 4.0f);
}

// Geminal protons that the shift list holds as one group end up naming the
// same atoms: the second alternative is then a repeated row.
TEST_F(ShiftAssignTest, NamesJoinedByTheShiftListMakeRepeatedRows) {
    addShift("A", 5, "LYS", {"HB%", 1.8f, 1});
    addShift("A", 9, "ALA", {"HA", 4.0f, 1});
    // HB2 and HBy both take the group shift HB%, so the two alternatives end up naming the same
    // atom pair.
    addRestraint({{atom("A", 5, "LYS", "HB2"), atom("A", 9, "ALA", "HA")},
                  {atom("A", 5, "LYS", "HBy"), atom("A", 9, "ALA", "HA")}});
    addRestraint({{atom("A", 5, "LYS", "HB%"), atom("A", 9, "ALA", "HA")}}, 6.0f);
    buildRows();
    // Before the run the names still differ, so the second row is not yet a repeat.
    ASSERT_EQ(NOE[1].nef[1].duplicate, 0);
    const std::string out = run();
    EXPECT_EQ(NOE[1].nef[0].duplicate, 0);
    EXPECT_EQ(NOE[1].nef[1].duplicate, 1);
    // The repeated row is flagged and not kept, and exactly one DupAmbig line reports it.
    EXPECT_EQ(NOE[1].nef[1].kept, 0);
    EXPECT_EQ(CountOf(out, "\n DupAmbig,"), 1);
    EXPECT_EQ(NOE[2].nef[0].duplicate, 0);  // one alternative against two: not compared
}

}  // namespace
