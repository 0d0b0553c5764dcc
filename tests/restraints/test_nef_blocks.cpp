/*
 * Checks how restraint, shift, dihedral, RDC and sequence data held in the shared global lists are
 * turned into NEF rows. Each test fills the globals through the builder helpers, sets NamFile to
 * the name of the file being read, calls one Build function and then reads the NefDesc rows each
 * record carries: tag and value pairs plus the key, the bounds, and the kept and duplicate marks.
 * Where a builder prints, stdout is captured so its messages can be counted. Restraint lists are
 * read from index 1, the shift list from index 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/libnames.h"
#include "model/state.h"
#include "restraints/nef_blocks.h"
#include "restraints/nef_duplicates.h"
#include "support/e2e.h"
#include "support/restraint_builders.h"

using namespace quillon;
using quillon_test::CountOf;

namespace {

// Resets the global lists, counters and file names before each test, because the builders work on
// that shared state and a test must see only the records it adds.
class NefBlocksTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
};

AtomDesc Atom(const char* chain, int resNum, const char* resName, const char* name) {
    return quillon_test::RestraintAtom(chain, resNum, resName, name);
}

// A shift (the list starts at element 0) with its ambiguity code.
void AddShift(const char* chain, int resNum, const char* resName, const char* name, int code) {
    // Every shift gets the value 1.0 because the tests that use this helper look only at names and
    // ambiguity codes.
    quillon_test::AddShift(chain, resNum, resName, name, 1.0f, code);
}

// Appends one restraint with a single atom on each side. It numbers the restraint by
// pre-incrementing count, so the first one added gets number 1 and is read back as NOE[1]. The
// default target of 0 is used for restraints given without one.
NoeRecord& AddNoe(std::vector<NoeRecord>& list, int& count, const AtomDesc& a1, const AtomDesc& a2, float lower,
                  float upper, float target = 0) {
    NoeRecord& r = AppendRecord(list, count);
    r.present = true;
    r.number = ++count;
    r.atom1 = {a1};
    r.atom2 = {a2};
    r.lower = lower;
    r.upper = upper;
    r.target = target;
    return r;
}

// Returns the value of the first tag ending in tagEnd, so one call works under any category
// prefix. For example, ".target_value" matches "_nef_distance_restraint.target_value" but not
// "target_value_uncertainty". A missing tag gives "<no such tag>", which no expected value equals.
std::string Value(const NefDesc& row, const std::string& tagEnd) {
    for (int i = 0; i < row.ntags; ++i)
        if (row.tag(i).size() >= tagEnd.size() &&
            row.tag(i).compare(row.tag(i).size() - tagEnd.size(), tagEnd.size(), tagEnd) == 0)
            return row.value(i);
    return "<no such tag>";
}

}  // namespace

// Each case gets its own residue number, counting up from 1, so cases never share a shift, and a
// shift is stored only for codes of 0 or more. VAL HG11 shows the code choosing the name: with
// code 0 it becomes HGx%, with code 1 HG1%.
TEST_F(NefBlocksTest, NefAtomNames) {
    struct Case {
        const char* res;
        const char* name;
        int code;  // -1: the shift list does not hold the atom
        const char* want;
    } cases[] = {
        {"ALA", "HN", -1, "H"},
        {"SER", "HB#", -1, "HB%"},
        {"VAL", "QQG", -1, "HG%"},
        {"LEU", "QQD", -1, "HD%"},
        {"ILE", "QG1", -1, "HG1%"},
        {"LYS", "QB", -1, "HB%"},
        {"VAL", "HG11", 0, "HGx%"},
        {"VAL", "HG11", 1, "HG1%"},
        {"VAL", "HG2#", -1, "HGy%"},
        {"LEU", "MD2", 0, "HDy%"},
        {"LEU", "MD2", 1, "HD2%"},
        {"LEU", "CD1", 2, "CDx"},
        {"THR", "HG1", 0, "HG1"},
        {"THR", "HG1", 1, "HG1"},
        {"ALA", "HB1", 0, "HB1"},  // a methyl proton, never a
                                   // geminal HBy
        {"ALA", "HB1", 1, "HB1"},
        {"ILE", "HD1", 0, "HD1%"},
        {"PHE", "HD1", 0, "HD1"},
        {"GLY", "HA3", 2, "HAy"},
        {"GLY", "HA3", 1, "HA3"},
        {"GLY", "HA1", 1, "HA3"},
        {"GLY", "HA2", 0, "HAx"},
        {"SER", "HB3", 4, "HB3"},
        {"GLU", "HG2", 0, "HGx"},
        {"CYSS", "QB", -1, "HB%"},  // residues are matched by their code
        {"ASN", "HD21", 0, "HD2x"},
        {"ASN", "HD21", 1, "HD21"},
        {"GLN", "HE22", 0, "HE2y"},
        {"MET", "ME", -1, "HE%"},
        {"THR", "MG", -1, "HG2%"},
        {"HIS", "HA", -1, "HA"},
        {"DA", "H2''", -1, "H2y"},
        {"DA", "H2'", 1, "H2'"},  // an assigned sugar proton keeps its name
        {"A", "H2'", -1, "H2'"},  // RNA's C2' holds one proton
        {"U", "H5'", -1, "H5x"},
        {"ADE", "H5'", -1, "H5'"},
        {"ILE", "HB#", -1, "HB"},  // a group of one atom is that atom
        {"ARG", "HE#", -1, "HE"},
        {"DC", "H5'*", -1, "H5'*"},  // H5' and H5'' differ by a prime, not by digits
        {"DG", "H2#", -1, "H2%"},    // the amino protons H21, H22
    };
    int resNum = 0;
    for (const Case& c : cases) {
        ++resNum;
        // Shifts are stored under chain A, while the lookups below use a blank chain.
        if (c.code >= 0) AddShift("A", resNum, c.res, c.name, c.code);
    }
    AddShift("A", 999, "ALA", "CA", 1);  // a shift list is loaded for every case
    resNum = 0;
    for (const Case& c : cases) {
        // The same numbering is replayed so each atom meets the shift added for its case; the
        // blank chain has to find those chain A shifts.
        AtomDesc a = Atom(" ", ++resNum, c.res, c.name);
        // convertnoe2nef also stores the code it finds in the atom, which is checked next; an atom
        // without a shift must come back with code 0.
        EXPECT_EQ(convertnoe2nef(a, 1), c.want) << c.res << " " << c.name << " code " << c.code;
        EXPECT_EQ(a.ambiguityCode, c.code < 0 ? 0 : c.code) << c.res << " " << c.name;
    }
}

// A group a NEF row names with a wildcard goes out under the name a row made
// from any other form gives it: "%" for digits, "*" for atoms that differ
// otherwise, the atom's own name for one.
TEST_F(NefBlocksTest, WildcardNamesAreNamedByTheirAtoms) {
    const struct {
        const char* res;
        const char* name;
        const char* want;
    } cases[] = {
        {"DC", "H5'%", "H5'*"},  // H5' and H5'': no digits follow the stem
        {"DA", "H5'*", "H5'*"},  {"DA", "H2'%", "H2'*"},  {"C", "H2'%", "H2'"},  // RNA's C2' holds one proton
        {"DT", "H7*", "H7%"},    {"LEU", "HD1*", "HD1%"}, {"LEU", "HD%", "HD%"},
        {"LEU", "HDx%", "HDx%"}, {"SER", "HB*", "HB%"},   {"ALA", "HB#", "HB%"},
        {"ILE", "HB%", "HB"},    {"TYR", "HD%", "HD%"},   {"ARG", "HH1%", "HH1%"},
        {"GLY", "HA%", "HA%"},   {"LYS", "HZ%", "HZ%"},   {"DA", "H5''", "H5''"},
        {"SER", "HB2", "HB2"},   {"HOH", "H*", "H%"},     {"GLY", "H%", "H%"},
        {"MET", "H%", "H%"},  // a residue the rules do not know: NEF's own wildcard
        {"G", "H2*", "H2*"},  // NEF's '*' takes any characters: H2' beside H21 and H22
        {"G", "H2%", "H2%"},     {"ALA", "H*", "H*"},
    };
    // Stops the test when the atom library yields no entries, since the expected names depend on
    // which atoms each residue has.
    ASSERT_GT(LoadAtomLibrary("", "", ""), 0);
    for (const auto& c : cases) EXPECT_EQ(NefWildcardName(c.res, c.name), c.want) << c.res << " " << c.name;
}

// Three shifts are stored. Each case changes one of chain, residue number, residue name or atom
// name, and only a whole-name match, or a match through a wildcard on either side, returns the
// stored code; anything else gives 0.
TEST_F(NefBlocksTest, AmbiguityCodeComparesWholeNames) {
    AddShift("A", 5, "SER", "HA", 1);
    AddShift("A", 5, "SER", "HB2", 3);
    AddShift("A", 6, "LEU", "HD1%", 1);
    struct Case {
        const char* chain;
        int resNum;
        const char* res;
        const char* name;
        int want;
    } cases[] = {
        {"A", 5, "SER", "HN", 0},                               // H is not HA
        {"A", 5, "SER", "HB2", 3}, {" ", 5, "SER", "HB2", 3},   // a blank chain is chain A
        {"A", 5, "SER", "HB#", 3},                              // a wildcard covers its stem
        {"A", 5, "SER", "HB", 0},  {"A", 6, "LEU", "HD11", 1},  // so does a wildcard in the shift list
        {"B", 5, "SER", "HB2", 0}, {"A", 5, "ALA", "HB2", 0},
    };
    for (const Case& c : cases) {
        AtomDesc a = Atom(c.chain, c.resNum, c.res, c.name);
        // FindAmbiguity both returns the code and stores it in the atom.
        EXPECT_EQ(FindAmbiguity(a, 1), c.want) << c.chain << c.resNum << " " << c.name;
        EXPECT_EQ(a.ambiguityCode, c.want);
    }
}

TEST_F(NefBlocksTest, DistanceRowsFollowTheRestraint) {
    // The list name and category are expected as this file name in lower case, while NoF_rst keeps
    // it as given; "hbond" is the origin expected for this name, "noe" for "noes.tbl" further
    // down.
    NamFile = "HBONDS.tbl";
    AddNoe(NOE, noecount, Atom(" ", 3, "ALA", "HN"), Atom(" ", 7, "SER", "HB#"), 1.8f, 5.0f);
    // No shifts are loaded, so the build prints the missing-shift message that is counted below.
    testing::internal::CaptureStdout();
    BuildNEFnoerecords(NOE);
    std::string out = testing::internal::GetCapturedStdout();

    // A restraint without a target is written without one: none is made
    // from the bounds, in the row or in the record.
    const NoeRecord& r = NOE[1];
    EXPECT_FLOAT_EQ(r.target, kNoTarget);
    const NefDesc& row = r.nef[0];
    // Distance rows carry these 16 tags in this order.
    ASSERT_EQ(row.ntags, 16);
    const char* tags[] = {"index",
                          "restraint_id",
                          "restraint_combination_id",
                          "chain_code_1",
                          "sequence_code_1",
                          "residue_name_1",
                          "atom_name_1",
                          "chain_code_2",
                          "sequence_code_2",
                          "residue_name_2",
                          "atom_name_2",
                          "weight",
                          "target_value",
                          "target_value_uncertainty",
                          "lower_limit",
                          "upper_limit"};
    // The blank chain becomes A, HN becomes H and HB# becomes HB%. The combination id, target and
    // target uncertainty are ".", the weight has one decimal and the bounds three.
    const char* values[] = {"1", "1",   ".",   "A",   "3", "ALA", "H",     "A",
                            "7", "SER", "HB%", "1.0", ".", ".",   "1.800", "5.000"};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(row.tag(i), std::string("_nef_distance_restraint.") + tags[i]);
        EXPECT_EQ(row.value(i), values[i]) << tags[i];
    }
    // The key used to find repeats puts each side's chain, residue name, number and NEF atom name
    // in fixed-width fields; the bounds string keeps two decimals.
    EXPECT_EQ(row.key, "A  ALA     3    H   A  SER     7  HB%");
    EXPECT_EQ(row.bounds, " 1.80  5.00");
    // A restraint with no earlier match is kept and is not marked duplicate.
    EXPECT_EQ(row.kept, 1);
    EXPECT_EQ(row.duplicate, 0);
    // The rows carry chain A; the atom descriptions keep what was read.
    EXPECT_STREQ(r.atom1[0].chain.c_str(), " ");
    EXPECT_STREQ(r.atom2[0].nefName.c_str(), "HB%");
    EXPECT_EQ(r.listName, "hbonds.tbl");
    EXPECT_EQ(r.category, "hbonds.tbl");
    EXPECT_EQ(r.origin, "hbond");
    EXPECT_EQ(NoF_rst, "HBONDS.tbl");

    // Without shifts the message comes once for the pass.
    EXPECT_EQ(CountOf(out, "No chemical shift data"), 1);

    // A refill after another file was read keeps the list's name.
    NamFile = "shifts.str";
    // The second pass rebuilds the same records; its output is not checked.
    testing::internal::CaptureStdout();
    BuildNEFnoerecords(NOE);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(NOE[1].listName, "hbonds.tbl");
    EXPECT_EQ(NOE[1].origin, "hbond");
}

// Three alternatives on the second side must give three rows. The rows share restraint_id 1, are
// indexed 1 to 3, and carry the same first atom and target.
TEST_F(NefBlocksTest, EveryAlternativeHasItsRow) {
    NamFile = "noes.tbl";
    NoeRecord& r = AddNoe(NOE, noecount, Atom("A", 3, "ALA", "HA"), Atom("A", 9, "LEU", "HD1#"), 1.8f, 6.0f, 4.0f);
    r.nalt = 3;
    r.ngroups2 = 3;
    r.atom2 = {Atom("A", 9, "LEU", "HD1#"), Atom("A", 9, "LEU", "HD2#"), Atom("A", 12, "VAL", "HG1#")};
    r.nef.resize(1);  // the builder gives every alternative its block
    testing::internal::CaptureStdout();
    BuildNEFnoerecords(NOE);
    testing::internal::GetCapturedStdout();

    ASSERT_GE(NOE[1].nef.size(), 3u);
    // No shifts are loaded, so the methyl groups get x/y names: LEU HD1# and HD2# become HDx% and
    // HDy%, and VAL HG1# becomes HGx%.
    const char* side2[] = {"HDx%", "HDy%", "HGx%"};
    for (int k = 0; k < 3; ++k) {
        const NefDesc& row = NOE[1].nef[k];
        EXPECT_EQ(Value(row, ".index"), std::to_string(k + 1));
        EXPECT_EQ(Value(row, ".restraint_id"), "1");
        EXPECT_EQ(Value(row, ".atom_name_1"), "HA");
        EXPECT_EQ(Value(row, ".sequence_code_1"), "3");
        EXPECT_EQ(Value(row, ".atom_name_2"), side2[k]);
        EXPECT_EQ(Value(row, ".target_value"), "4.000");
    }
    EXPECT_EQ(NOE[1].origin, "noe");
}

// Four restraints go into a.tbl and one into b.tbl. Record 2 repeats record 1 with H for HN,
// record 3 repeats its atoms with a smaller upper bound, and record 4 gives the same GLY HA2 twice
// as alternatives.
TEST_F(NefBlocksTest, RepeatedRowsAreMarkedAndRowsNumberedPerList) {
    NamFile = "a.tbl";
    AddNoe(NOE, noecount, Atom("A", 3, "ALA", "HA"), Atom("A", 5, "SER", "HN"), 1.8f, 5.0f);
    AddNoe(NOE, noecount, Atom("A", 3, "ALA", "HA"), Atom("A", 5, "SER", "H"), 1.8f, 5.0f);   // same atoms
    AddNoe(NOE, noecount, Atom("A", 3, "ALA", "HA"), Atom("A", 5, "SER", "HN"), 1.8f, 4.0f);  // other bounds
    NoeRecord& amb = AddNoe(NOE, noecount, Atom("A", 4, "GLY", "HA2"), Atom("A", 8, "LYS", "HN"), 1.8f, 5.0f);
    amb.nalt = amb.ngroups1 = 2;
    amb.atom1 = {Atom("A", 4, "GLY", "HA2"), Atom("A", 4, "GLY", "HA2")};
    testing::internal::CaptureStdout();
    BuildNEFnoerecords(NOE);
    std::string out = testing::internal::GetCapturedStdout();
    NamFile = "b.tbl";
    // first is the number the next AddNoe assigns, 5. The second pass gets it as its starting
    // record, and b.tbl is expected to be numbered as a list of its own.
    int first = noecount + 1;
    AddNoe(NOE, noecount, Atom("A", 3, "ALA", "HA"), Atom("A", 5, "SER", "HN"), 1.8f, 5.0f);  // another list
    testing::internal::CaptureStdout();
    BuildNEFnoerecords(NOE, first);
    testing::internal::GetCapturedStdout();

    // Repeated restraints are marked and still written (the other bounds may
    // be the stricter); a repeated alternative of one restraint is not.
    EXPECT_EQ(NOE[2].nef[0].duplicate, 1);
    EXPECT_EQ(NOE[2].nef[0].kept, 1);
    EXPECT_EQ(NOE[3].nef[0].duplicate, 1);
    EXPECT_EQ(NOE[3].nef[0].kept, 1);
    // The repeated alternative is marked and left out of the written rows, while the first
    // alternative of the same restraint stays unmarked.
    EXPECT_EQ(NOE[4].nef[1].duplicate, 1);
    EXPECT_EQ(NOE[4].nef[1].kept, 0);
    EXPECT_EQ(NOE[4].nef[0].duplicate, 0);
    // Only the first pass's output was captured; it must hold one message of each kind.
    EXPECT_EQ(CountOf(out, "\n Duplicate,  "), 1);
    EXPECT_EQ(CountOf(out, "\n Same atoms, "), 1);
    EXPECT_EQ(CountOf(out, "\n DupAmbig,   "), 1);

    // Rows written: restraints 1 to 3 and the first alternative of restraint 4
    // in a.tbl, numbered 1 to 4; b.tbl starts again at 1.
    EXPECT_EQ(Value(NOE[1].nef[0], ".index"), "1");
    EXPECT_EQ(Value(NOE[3].nef[0], ".restraint_id"), "3");
    EXPECT_EQ(Value(NOE[4].nef[0], ".index"), "4");
    EXPECT_EQ(Value(NOE[4].nef[0], ".restraint_id"), "4");
    EXPECT_EQ(NOE[5].nef[0].duplicate, 0);
    EXPECT_EQ(Value(NOE[5].nef[0], ".index"), "1");
    EXPECT_EQ(Value(NOE[5].nef[0], ".restraint_id"), "1");
    EXPECT_EQ(NOE[5].category, "b.tbl");
}

// Keys are set by hand, so only their order matters. The third row repeats the first key, and it
// alone is marked and not kept.
TEST_F(NefBlocksTest, ShiftRowsWithAnEarlierKeyAreDuplicates) {
    for (const char* name : {"HA", "HB2", "HA"}) AddShift("A", 4, "SER", name, 1);
    for (int i = 0; i < cshiftcount; ++i) CS[i].nef[0].key = std::string("4 SER ") + CS[i].atomName.c_str();
    RemoveNEFshiftduplicates();
    EXPECT_EQ(CS[0].nef[0].duplicate, 0);
    EXPECT_EQ(CS[1].nef[0].duplicate, 0);
    EXPECT_EQ(CS[2].nef[0].duplicate, 1);
    EXPECT_EQ(CS[2].nef[0].kept, 0);
}

// One dihedral restraint has two alternatives over four single-atom groups; the first atom "C-"
// sits on residue 11 and the others on residue 12.
TEST_F(NefBlocksTest, DihedralRows) {
    NamFile = "Talos.ACO";
    AcoRecord& r = AppendRecord(ACO, acocount);
    r.present = true;
    r.number = ++acocount;
    r.nalt = 2;
    const char* names[] = {"C-", "N", "CA", "C"};
    int resNums[] = {11, 12, 12, 12};
    // group(g) and alt(k) are both indexed from 1.
    for (int g = 1; g <= 4; ++g) r.group(g) = {Atom(" ", resNums[g - 1], "ALA", names[g - 1])};
    r.alt(1).number = 1;
    r.alt(1).weight = 1.0f;
    r.alt(1).lower = -80.0f;
    r.alt(1).upper = -40.0f;
    r.alt(1).target = -60.0f;
    r.alt(1).uncertainty = 20.0f;
    r.alt(1).angleName = "PHI";
    r.alt(2).number = 2;
    r.alt(2).weight = 2.5f;
    r.alt(2).lower = 40.0f;
    r.alt(2).upper = 80.0f;
    r.alt(2).angleName = "PHI";  // target left unset
    BuildNEFacorecords();

    ASSERT_GE(r.nef.size(), 2u);
    const NefDesc& row = r.nef[0];
    EXPECT_EQ(row.ntags, 25);
    EXPECT_EQ(Value(row, ".index"), "1");
    // "C-" is written as atom C with sequence code 11, as it was given.
    EXPECT_EQ(Value(row, ".atom_name_1"), "C");
    EXPECT_EQ(Value(row, ".sequence_code_1"), "11");
    EXPECT_EQ(Value(row, ".atom_name_4"), "C");
    EXPECT_EQ(Value(row, ".chain_code_3"), "A");
    // Dihedral weights have two decimals, where distance and RDC weights have one.
    EXPECT_EQ(Value(row, ".weight"), "1.00");
    EXPECT_EQ(Value(row, ".target_value"), "-60.000");
    EXPECT_EQ(Value(row, ".lower_limit"), "-80.000");
    EXPECT_EQ(Value(row, ".name"), "PHI");
    EXPECT_EQ(row.tag(24), "_nef_dihedral_restraint.name");
    const NefDesc& second = r.nef[1];
    EXPECT_EQ(Value(second, ".index"), "2");
    // The second alternative gets its own row, numbered 2 in both index and restraint_id, and its
    // unset target is written as ".".
    EXPECT_EQ(Value(second, ".restraint_id"), "2");
    EXPECT_EQ(Value(second, ".weight"), "2.50");
    EXPECT_EQ(Value(second, ".target_value"), ".");
    EXPECT_EQ(Value(second, ".upper_limit"), "80.000");
    // The list name and category are the lower-cased file name, while NoF_aco keeps the name as
    // given.
    EXPECT_EQ(r.listName, "talos.aco");
    EXPECT_EQ(r.category, "talos.aco");
    EXPECT_EQ(NoF_aco, "Talos.ACO");
}

// Five RDCs are added, three in medium 1 and then two in medium 2. The row index restarts for each
// medium, and the list name is the lower-cased file name followed by "_" and the medium number.
TEST_F(NefBlocksTest, RdcRowsAreNumberedPerMedium) {
    NamFile = "Tensor.RDC";
    int media[] = {1, 1, 1, 2, 2};
    for (int medium : media) {
        RdcRecord& r = AppendRecord(RDC, sanicount);
        r.present = true;
        r.number = ++sanicount;
        r.medium = medium;
        // sanicount is already incremented here, so the residues are numbered 11 to 15.
        r.atom1 = {Atom(" ", 10 + sanicount, "ALA", "HN")};
        r.atom2 = {Atom(" ", 10 + sanicount, "ALA", "N")};
        r.value = -5.25f;
        r.error = 0.5f;
    }
    BuildNEFrdcrecords();
    const char* index[] = {"1", "2", "3", "1", "2"};
    for (int i = 1; i <= 5; ++i) {
        const RdcRecord& r = RDC[i];
        EXPECT_EQ(Value(r.nef[0], ".index"), index[i - 1]) << i;
        EXPECT_EQ(r.listName, media[i - 1] == 1 ? "tensor.rdc_1" : "tensor.rdc_2");
        EXPECT_EQ(r.category, r.listName);
    }
    const NefDesc& row = RDC[1].nef[0];
    EXPECT_EQ(row.ntags, 14);
    // The row holds H, while the atom description keeps HN as it was read.
    EXPECT_EQ(Value(row, ".atom_name_1"), "H");
    EXPECT_STREQ(RDC[1].atom1[0].atomName.c_str(), "HN");
    EXPECT_EQ(Value(row, ".weight"), "1.0");
    EXPECT_EQ(Value(row, ".target_value"), "-5.250");
    EXPECT_EQ(Value(row, ".target_value_uncertainty"), "0.500");
    EXPECT_EQ(row.tag(13), "_nef_rdc_restraint.target_value_uncertainty");
}

// For each chain pattern, one model of n residues is built by hand. Rows are expected to be start,
// middle and end within a chain, and single for a chain of one residue; for example, "AAAB" gives
// start, middle, end for A and single for B.
TEST_F(NefBlocksTest, SequenceLinkingPerChain) {
    struct Case {
        const char* chains;  // one chain letter per residue
        std::vector<const char*> linking;
    } cases[] = {
        {"AAAAA", {"start", "middle", "middle", "middle", "end"}},
        {"AAAB", {"start", "middle", "end", "single"}},
        {"A", {"single"}},
        {"ABB", {"single", "start", "end"}},
        {"  ", {"start", "end"}},
    };
    const char* names[] = {"MET", "GLY", "SER", "LYS", "ALA"};
    for (const Case& c : cases) {
        ResetAllStateForTests();
        int n = static_cast<int>(std::string(c.chains).size());
        // Models and residues are read from index 1, so MODELS and DIH are sized past their
        // counts.
        MODELS.resize(3);
        total_models = 1;
        MODELS[1].nres = n;
        MODELS[1].DIH.assign(n + 2, DihedralRecord());
        int chainNumber = 1;
        for (int r = 1; r <= n; ++r) {
            // chainNumber rises whenever the chain letter differs from the previous residue's, so
            // two blank chains stay one chain.
            if (r > 1 && c.chains[r - 1] != c.chains[r - 2]) ++chainNumber;
            DihedralRecord& d = MODELS[1].DIH[r];
            d.present = true;
            d.resNum = 100 + r;
            d.resName = names[r - 1];
            d.chain = std::string(1, c.chains[r - 1]);
            d.chainNumber = static_cast<uint16_t>(chainNumber);
        }
        BuildNEFseqrecords();
        ASSERT_EQ(NEFseqrecords, 1);
        // seqnef[0] is a row of its own, with the same 7 tags, ahead of one row per residue.
        ASSERT_EQ(seqnef.size(), static_cast<size_t>(n + 1));
        EXPECT_EQ(seqnef[0].row.ntags, 7);
        for (int r = 1; r <= n; ++r) {
            const NefDesc& row = seqnef[r].row;
            ASSERT_EQ(row.ntags, 7);
            // Values are, in order: row number, chain (blank written as A), residue number,
            // residue name and linking; the last two are ".".
            EXPECT_EQ(row.value(4), c.linking[r - 1]) << c.chains << " residue " << r;
            EXPECT_EQ(row.value(0), std::to_string(r));
            EXPECT_EQ(row.value(1), c.chains[r - 1] == ' ' ? "A" : std::string(1, c.chains[r - 1]));
            EXPECT_EQ(row.value(2), std::to_string(100 + r));
            EXPECT_EQ(row.value(3), names[r - 1]);
            EXPECT_EQ(row.tag(6), "_nef_sequence.cis_peptide");
            EXPECT_EQ(row.value(5), ".");
            EXPECT_EQ(row.value(6), ".");
        }
    }
}

TEST_F(NefBlocksTest, SequenceRowsWithoutResiduesAreEmpty) {
    // With no residues only seqnef[0] remains, and NEFseqrecords is still 1.
    BuildNEFseqrecords();
    EXPECT_EQ(seqnef.size(), 1u);
    EXPECT_EQ(NEFseqrecords, 1);
}
