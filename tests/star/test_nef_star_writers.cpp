// The NEF and NMR-STAR writers on restraints built in memory: STAR values and
// frame names, writers that leave the records as they were, rows made for
// NMR-STAR, and dihedral values printed as stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/library.h"
#include "model/state.h"
#include "restraints/restraint_builder.h"
#include "star/nef_writer.h"
#include "star/shift_writer.h"
#include "star/star_output.h"
#include "star/star_writer.h"
#include "support/e2e.h"
#include "support/lib_fixture.h"
#include "support/restraint_builders.h"
#include "support/written_text.h"

using namespace quillon;
using quillon_test::CountOf;
using quillon_test::RestraintAtom;

namespace {

std::string Written(const std::function<void(std::FILE*)>& write) { return quillon_test::WrittenText(write); }

std::string WholeNef() {
    return Written([](std::FILE* f) { WriteNefText(f, "1.1", StarTextRequest()); });
}
std::string WholeStar() {
    return Written([](std::FILE* f) { WriteNmrStarText(f, StarTextRequest()); });
}

class NefStarWriters : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllStateForTests();
        nf_time = "2023-07-13_17:35:26";
        nf_uuid = "1689269726";
    }
    void TearDown() override { ResetAllStateForTests(); }

    static void addDistance(int res1, const char* name1, int res2, const char* name2, float upper) {
        quillon_test::AppendDistanceRestraint({RestraintAtom("A", res1, "ALA", name1)},
                                              {RestraintAtom("A", res2, "GLY", name2)}, 1.8f, upper, upper);
    }

    // A file of distance restraints read as NAME: its records get their rows.
    static void readDistances(const char* name, const std::function<void()>& add) {
        const int first = noecount + 1;
        NamFile = name;
        add();
        testing::internal::CaptureStdout();
        CloseDistanceRead(first, true);
        testing::internal::GetCapturedStdout();
    }

    static AcoRecord& addDihedral(int res, float lower, float upper) {
        AcoRecord& r = AppendDihedralRestraint(
            {RestraintAtom("A", res - 1, "ALA", "C"), RestraintAtom("A", res, "ALA", "N"),
             RestraintAtom("A", res, "ALA", "CA"), RestraintAtom("A", res, "ALA", "C")});
        SetDihedralValues(r, {1.0f, -999.9f, -999.9f, lower, upper});
        return r;
    }
};

}  // namespace

TEST(StarValues, QuotedWhereStarNeedsIt) {
    struct Case {
        const char* text;
        const char* written;
    } cases[] = {
        {"", "."},
        {"HB%", "HB%"},
        {"O5'", "O5'"},
        {"5.23.08 6000 models", "'5.23.08 6000 models'"},
        {" **Sin tiempo** ", "' **Sin tiempo** '"},
        {"_tag", "'_tag'"},
        {"#1", "'#1'"},
        {"$frame", "'$frame'"},
        {"[x]", "'[x]'"},
        {"data_x", "'data_x'"},
        {"STOP_", "'STOP_'"},
        {"it' s", "\"it' s\""},
        {"a' \"b\" c", "\n;a' \"b\" c\n;\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(StarValue(c.text), c.written) << c.text;
}

// The rows of a loop are laid out without printf: each value must come out
// as printf prints its STAR form through the form the layout picks, padded
// either side, cut at a NUL, past its width, and in forms of other shapes.
const char* TestValueForm(const std::string& tag, std::string_view value) {
    if (tag == "a") return " %-7s";
    if (tag == "b") return value.size() > 4 ? "%8s " : "%5s ";
    if (tag == "c") return "[%3s]";
    return " %-6.2s";  // a precision: left to snprintf
}

TEST(StarValues, LoopRowsPrintEachValueAsPrintfThroughItsForm) {
    const LoopLayout layout{"  %s\n", "   ", TestValueForm};
    const std::vector<std::vector<std::string>> values = {
        {"HB2", "1.8", "x", "abc"},
        {"", "longer than any width", "Loop_", "save_frame"},
        {"it' s", std::string("ab\0cd", 5), "SER", "global_"},
        {"-0.000", "12345", "#1", "."},
    };
    const char* tags[] = {"a", "b", "c", "d"};
    std::vector<NefDesc> blocks(values.size());
    std::vector<const NefDesc*> rows;
    std::string expected = "  a\n  b\n  c\n  d\n\n";
    for (size_t r = 0; r < values.size(); ++r) {
        expected += layout.rowLead;
        for (size_t t = 0; t < 4; ++t) {
            ASSERT_TRUE(blocks[r].add(tags[t], values[r][t]));
            const std::string written = StarValue(values[r][t]);
            char buf[256];
            std::snprintf(buf, sizeof buf, TestValueForm(tags[t], written), written.c_str());
            expected += buf;
        }
        expected += "\n";
        rows.push_back(&blocks[r]);
    }
    EXPECT_EQ(quillon_test::WrittenText([&](std::FILE* f) { PrintLoopBody(f, rows, layout); }), expected);
}

TEST(StarValues, FrameNamesAreOneTextWithoutBlanks) {
    struct Case {
        const char* category;
        const char* list;
        const char* name;
    } cases[] = {
        {"nef_distance_restraint_list", "hbonds.tbl", "nef_distance_restraint_list_hbonds.tbl"},
        {"nef_distance_restraint_list", "hbonds.tbl ", "nef_distance_restraint_list_hbonds.tbl"},
        {"nef_distance_restraint_list", "nef_distance_restraint_list_hbonds", "nef_distance_restraint_list_hbonds"},
        {"nef_dihedral_restraint_list", "my dihedrals", "nef_dihedral_restraint_list_my_dihedrals"},
        {"nef_rdc_restraint_list", "", "nef_rdc_restraint_list_1"},
        {"", " my entity ", "my_entity"},
    };
    for (const Case& c : cases) EXPECT_EQ(StarFrameName(c.category, c.list), c.name) << c.list;
    FrameNameBook book;
    EXPECT_EQ(book.Unique("a"), "a");
    EXPECT_EQ(book.Unique("b"), "b");
    EXPECT_EQ(book.Unique("a"), "a_2");
    EXPECT_EQ(book.Unique("a"), "a_3");
}

// Writing twice, or after writing single frames, gives the same text, and the
// records keep the frame values and rows they had.
TEST_F(NefStarWriters, WritingChangesNoRecordAndNoLaterText) {
    readDistances("Test.tbl", [] {
        addDistance(2, "HN", 3, "HA2", 5.0f);
        addDistance(2, "HB*", 3, "HN", 4.0f);
    });
    NamFile = "test.aco";
    addDihedral(3, -80.0f, -40.0f);
    addDihedral(4, -179.0f, 179.0f);
    testing::internal::CaptureStdout();
    CloseDihedralRead(1, true);
    testing::internal::GetCapturedStdout();
    NOE[1].origin.clear();
    NOE[1].potentialType.clear();
    ACO[1].origin.clear();
    ACO[1].potentialType.clear();
    std::vector<std::vector<std::string>> rowsBefore;
    for (int i = 1; i <= noecount; ++i) rowsBefore.push_back(NOE[i].nef[0].values());

    const std::string nef = WholeNef(), star = WholeStar();
    Written([](std::FILE* f) { write_aco_nef(f); });
    Written([](std::FILE* f) { write_constraints_star(f, "du"); });
    EXPECT_EQ(WholeNef(), nef);
    EXPECT_EQ(WholeStar(), star);

    EXPECT_TRUE(NOE[1].origin.empty());
    EXPECT_TRUE(NOE[1].potentialType.empty());
    EXPECT_TRUE(ACO[1].origin.empty());
    EXPECT_TRUE(ACO[1].potentialType.empty());
    for (int i = 1; i <= noecount; ++i) EXPECT_EQ(NOE[i].nef[0].values(), rowsBefore[i - 1]);
    // The frame values the records lack are filled in the text only.
    EXPECT_NE(nef.find("    _nef_distance_restraint_list.potential_type    undefined\n"
                       "    _nef_distance_restraint_list.restraint_origin  .\n"),
              std::string::npos);
    EXPECT_NE(nef.find("save_nef_dihedral_restraint_list_test.aco\n"), std::string::npos);
    EXPECT_NE(nef.find("    _nef_nmr_meta_data.creation_date         2023-07-13_17:35:26 \n"), std::string::npos);
}

// A residue 999 or a bound 179.999 is a value like any other; only unset
// values are ".".
TEST_F(NefStarWriters, DihedralValuesPrintAsStored) {
    NamFile = "phi.tbl";
    addDihedral(999, 179.999f, -179.999f);
    testing::internal::CaptureStdout();
    CloseDihedralRead(1, true);
    testing::internal::GetCapturedStdout();
    const std::string nef = Written([](std::FILE* f) { write_aco_nef(f); });
    EXPECT_NE(nef.find("    A   998   ALA     C     A   999   ALA     N     A   999   ALA    CA     A   999   ALA"
                       "     C  1.00     .     .  179.999 -179.999     . \n"),
              std::string::npos)
        << nef;
    const std::string star = Written([](std::FILE* f) { write_aco_star(f); });
    EXPECT_NE(star.find("  999   ALA     C  179.999 -179.999     .     .  1.00 \n"), std::string::npos) << star;
}

// Rows made for NMR-STAR from the NEF rows: one ID for the rows of a
// restraint, OR between them; the selection of the NEF writer.
TEST_F(NefStarWriters, NmrStarDistanceRowsFollowTheNefRows) {
    readDistances("amb.tbl", [] {
        quillon_test::AppendDistanceRestraint({RestraintAtom("A", 2, "ALA", "HN"), RestraintAtom("A", 5, "ALA", "HN")},
                                              {RestraintAtom("A", 3, "GLY", "HN"), RestraintAtom("A", 6, "GLY", "HN")},
                                              1.8f, 4.0f, 4.0f);
        addDistance(7, "HN", 8, "HN", 3.0f);
        addDistance(7, "HN", 8, "HN", 3.0f);  // a repeat: marked, and written
    });
    const std::string star = Written([](std::FILE* f) { write_constraints_star(f, "*"); });
    EXPECT_NE(star.find("save_general_distance_constraints_amb.tbl\n"), std::string::npos);
    EXPECT_EQ(CountOf(star, " OR      A  "), 2);
    EXPECT_NE(star.find("         1       1       .       OR      A       2       ALA     H       A       3 "),
              std::string::npos)
        << star;
    EXPECT_NE(star.find("         2       1       .       OR      A       5 "), std::string::npos);
    EXPECT_NE(star.find("         3       2       .       .       A       7 "), std::string::npos);
    EXPECT_NE(star.find("         4       3       .       .       A       7 "), std::string::npos);
    EXPECT_EQ(CountOf(star, "       A       7 "), 2);
    const std::string duplicates = Written([](std::FILE* f) { write_constraints_nef(f, "duplicates"); });
    EXPECT_EQ(CountOf(duplicates, "       A       7 "), 1);
    EXPECT_EQ(CountOf(duplicates, "       A       2 "), 0);
}

// Lists that are not neighbours in memory keep frames of their own names.
TEST_F(NefStarWriters, EveryFrameOfAFileHasItsOwnName) {
    readDistances("a.tbl", [] { addDistance(2, "HN", 3, "HN", 4.0f); });
    readDistances("b.tbl", [] { addDistance(3, "HN", 4, "HN", 4.0f); });
    readDistances("a.tbl", [] { addDistance(4, "HN", 5, "HN", 4.0f); });
    const std::string nef = Written([](std::FILE* f) { write_constraints_nef(f, "*"); });
    EXPECT_EQ(CountOf(nef, "save_nef_distance_restraint_list_a.tbl\n"), 1);
    EXPECT_EQ(CountOf(nef, "save_nef_distance_restraint_list_b.tbl\n"), 1);
    EXPECT_EQ(CountOf(nef, "save_nef_distance_restraint_list_a.tbl_2\n"), 1);
    EXPECT_EQ(CountOf(nef, "_framecode      nef_distance_restraint_list_a.tbl_2\n"), 1);
}

// _Entry.ID names the entity frame of the same text: the frame of the
// NMR-STAR sequence read, else the frame made from the sequence.
TEST_F(NefStarWriters, EntryIdNamesTheEntityFrame) {
    seqnef.resize(3);
    for (int r = 1; r <= 2; ++r) {
        NefDesc& row = seqnef[r].row;
        row.add("_nef_sequence.index", std::to_string(r));
        row.add("_nef_sequence.chain_code", "B");
        row.add("_nef_sequence.sequence_code", std::to_string(170 + r));
        row.add("_nef_sequence.residue_name", r == 1 ? "VAL" : "PRO");
    }
    std::string star = Written([](std::FILE* f) { WriteNmrStarText(f, StarTextRequest()); });
    EXPECT_NE(star.find("    _Entry.ID                     entity_1 \n"), std::string::npos);
    EXPECT_NE(star.find("save_entity_1 \n"), std::string::npos);
    EXPECT_NE(star.find("\n    2   171     1   VAL \n    2   172     2   PRO \n    stop_\n"), std::string::npos)
        << star;

    seqstar.resize(2);
    seqstar[1].frameCode = "my entity";
    seqstar[1].row.add("_Entity_poly_seq.Mon_ID", "ALA");
    star = Written([](std::FILE* f) { WriteNmrStarText(f, StarTextRequest()); });
    EXPECT_NE(star.find("    _Entry.ID                     my_entity \n"), std::string::npos);
    EXPECT_NE(star.find("save_my_entity \n"), std::string::npos);
    EXPECT_NE(star.find("\n  ALA \n    stop_\n"), std::string::npos) << star;
}

// Lists read from NEF files: the whole frame name kept as frame code, or
// only the NEF category with the list's name apart (a trailing blank too).
TEST_F(NefStarWriters, ListsReadFromNefKeepTheirFrameName) {
    readDistances("x.tbl", [] { addDistance(2, "HN", 3, "HN", 4.0f); });
    readDistances("y.tbl", [] { addDistance(3, "HN", 4, "HN", 4.0f); });
    NOE[1].category = "nef_distance_restraint_list_distance_constraint_list";
    NOE[1].listName = "distance_constraint_list";
    NOE[2].category = "nef_distance_restraint_list";
    NOE[2].listName = "hBond_constraint_list ";
    const std::string nef = Written([](std::FILE* f) { write_constraints_nef(f, "*"); });
    EXPECT_EQ(CountOf(nef, "save_nef_distance_restraint_list_distance_constraint_list\n"), 1) << nef;
    EXPECT_EQ(CountOf(nef, "save_nef_distance_restraint_list_hBond_constraint_list\n"), 1) << nef;
    const std::string star = Written([](std::FILE* f) { write_constraints_star(f, "*"); });
    EXPECT_EQ(CountOf(star, "save_general_distance_constraints_distance_constraint_list\n"), 1) << star;
    EXPECT_EQ(CountOf(star, "save_general_distance_constraints_hBond_constraint_list\n"), 1) << star;
}

namespace {

// Shifts as a list without NMR-STAR columns gives them: 8.25 ppm for H of
// residue 5 ALA without an error, 4.10 for its HA with error 0.02, and a
// missing error (negative) on its CB.
void AddAlanineShifts() {
    CSRecord& h = quillon_test::AddShift("A", 5, "ALA", "H", 8.25f, 1);
    h.shiftNumber = 1;
    h.atomType = "H";
    CSRecord& ha = quillon_test::AddShift("A", 5, "ALA", "HA", 4.10f, 1);
    ha.shiftNumber = 2;
    ha.atomType = "H";
    ha.error = 0.02f;
    CSRecord& cb = quillon_test::AddShift("A", 5, "ALA", "CB", 19.0f, 1);
    cb.atomType = "C";
    cb.error = -0.001f;
}

std::string Shifts(ShiftForm form) {
    return Written([form](std::FILE* f) { write_shifts(f, form); });
}

}  // namespace

// The shift writers name residues by their one-letter codes from the
// residue library.
class ShiftWriters : public NefStarWriters {
protected:
    void SetUp() override {
        NefStarWriters::SetUp();
        quillon_test::LoadLibrariesQuietly();
    }
    void TearDown() override {
        ClearLibrariesForTests();
        NefStarWriters::TearDown();
    }
};

TEST_F(ShiftWriters, ShiftListsInThePlainForms) {
    AddAlanineShifts();
    EXPECT_EQ(Shifts(ShiftForm::Table), "NUM,RES,ATOMNAME,SHIFT\n5,A,H,8.2500\n5,A,HA,4.1000\n5,A,CB,19.0000\n");
    const std::string list = Shifts(ShiftForm::List);
    EXPECT_NE(list.find("\n     1     5 ALA H     H    8.2500    ?    1 "), std::string::npos) << list;
    EXPECT_NE(list.find("\n     2     5 ALA HA    H    4.1000  0.020  1 "), std::string::npos) << list;
    EXPECT_EQ(Shifts(ShiftForm::Xeasy),
              "   1   8.250 0.000 H       5\n   2   4.100 0.020 HA      5\n   3  19.000 0.000 CB      5\n");
}

TEST_F(ShiftWriters, NmrStarShiftFilesHoldTheirSequenceAndOneColumnListForEveryRow) {
    AddAlanineShifts();
    // Without a sequence: no entity or polymer frame.
    const std::string fixed = Shifts(ShiftForm::NmrStarFixed);
    EXPECT_EQ(fixed.compare(0, 30, "data_Quillon_converted_file \n\n"), 0);
    EXPECT_EQ(CountOf(fixed, "_Entity.Sf_category"), 0);
    EXPECT_EQ(CountOf(fixed, "\n       _Atom_chem_shift."), 11);
    // The unnumbered shift is numbered in the output only; a missing error is "?".
    EXPECT_NE(fixed.find("         3   1      5      5  ALA   CB     C    19.000      ?     1   1 \n"),
              std::string::npos)
        << fixed;
    EXPECT_EQ(CS[2].shiftNumber, -1111);
    EXPECT_EQ(CS[2].entityNumber, -1111);
    // NMR-STAR 2.1: a 25-residue sequence, ten to a line, and the 2.1 columns.
    HaveSequence = 1;
    SeqRes.assign(26, "ALA");
    const std::string v21 = Shifts(ShiftForm::NmrStar21);
    EXPECT_NE(v21.find("\n   _Saveframe_category           polymer\n"), std::string::npos);
    EXPECT_NE(v21.find("    10 ALA\n       11 ALA"), std::string::npos) << v21;
    EXPECT_NE(v21.find("    25 ALA\n\n    stop_"), std::string::npos);
    EXPECT_EQ(CountOf(v21, "\n        _"), 2 + 9);
    EXPECT_EQ(CountOf(v21, "Entity_ID"), 0);
    EXPECT_NE(v21.find("         2      .      5  ALA   HA     H     4.100    0.02  1 \n"), std::string::npos) << v21;
}
