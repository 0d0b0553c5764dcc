/*
 * Tests the chemical-shift list reader. Each test writes text into a temporary stream and runs
 * read_chemical_shift_bmrb on it with stdout captured. It then checks the printed messages and the
 * global shift table CS with its count cshiftcount. The fixture resets all global state before
 * each test, and that state carries over between reads within one test. The cases cover telling
 * list formats apart, where residue numbers come from, passed-over loops and rows, entity-to-chain
 * letters, UTF-16 input, and sharing shifts among chains of one held sequence.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/state.h"
#include "star/shift_list_reader.h"

using namespace quillon;

namespace {

class ShiftListTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }

    // Rewinds after writing so the reader starts at the first byte. Each call replaces out, so
    // said() only sees the messages of the latest read.
    void read(const std::string& text, const std::string& hint = "") {
        std::FILE* f = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), f);
        std::rewind(f);
        testing::internal::CaptureStdout();
        read_chemical_shift_bmrb(f, hint, NoF_shf);
        out = testing::internal::GetCapturedStdout();
        std::fclose(f);
    }

    // Plain substring search in the captured output of the last read.
    bool said(const std::string& text) const { return out.find(text) != std::string::npos; }

    std::string out;
};

// One input text with the message naming its detected form, and the fields of the single shift
// record it must produce.
struct ListCase {
    const char* form;
    const char* text;
    const char* hint;
    const char* message;
    // The one shift expected.
    char chain;
    int resNum;
    const char* resName;
    const char* atom;
    const char* atomType;
    int isotope;
    float value, error;
    int code;
};

// The Sparky text has a blank line and no final line end, and its K12 must come out as LYS 12.
// CYANA and XEASY rows carry no residue name, so resName is empty. In the XEASY text only the
// second row counts. In the NMR-STAR 3.2 text the second row has no value, the chain comes from
// Auth_asym_ID, and an error of "." is expected as -0.001.
const ListCase kLists[] = {
    {"Sparky (15N nucleus, no line end)",
     "      Group   Atom  Nuc    Shift   SDev  Assignments\n\n        K12     HN  15N  121.300  0.100    3", "",
     "(Sparky rl) being read", 'A', 12, "LYS", "HN", "N", 15, 121.3f, 0.1f, 0},
    {"ASDP, 8 columns", "# ASDP\n  1  5 ALA  HA  H  4.230  0.020 1\n", "", "(list from ASDP) being read, cols: 8", 'A',
     5, "ALA", "HA", "H", 1, 4.23f, 0.02f, 1},
    {"plain list, 7 columns", "  1 GLY  7 CA  45.100  0.100 1\n", "", "(list) being read, cols: 7", 'A', 7, "GLY", "CA",
     "C", 13, 45.1f, 0.1f, 1},
    {"CYANA, 5 columns", "   1   4.230 0.020 HA     12\n", "", "(CYANA list) being read, cols: 5", 'A', 12, "", "HA",
     "H", 1, 4.23f, 0.02f, 0},
    {"XEASY, 999 is unassigned", "   1 999.000 0.000 HB2    12\n   2   4.230 0.020 HA     12\n", "xeasy",
     "(XEASY list) being read, cols: 5", 'A', 12, "", "HA", "H", 1, 4.23f, 0.02f, 0},
    {"NMR-STAR 2.1",
     "data_x\nsave_s\n loop_\n  _Atom_shift_assign_ID\n  _Residue_author_seq_code\n  _Residue_seq_code\n"
     "  _Residue_label\n  _Atom_name\n  _Atom_type\n  _Chem_shift_value\n  _Chem_shift_value_error\n"
     "  _Chem_shift_ambiguity_code\n  1 13 3 THR HA H 4.135 0.035 1\n stop_\nsave_\n",
     "", "(NMR-STAR v2.1) being read", 'A', 13, "THR", "HA", "H", 1, 4.135f, 0.035f, 1},
    {"NMR-STAR 3.2, quoted atom, author chain",
     "data_x\nloop_\n _Atom_chem_shift.Entity_assembly_ID\n"
     " _Atom_chem_shift.Comp_index_ID\n _Atom_chem_shift.Comp_ID\n _Atom_chem_shift.Atom_ID  # name\n"
     " _Atom_chem_shift.Atom_type\n _Atom_chem_shift.Val\n _Atom_chem_shift.Val_err\n"
     " _Atom_chem_shift.Ambiguity_code\n _Atom_chem_shift.Auth_asym_ID\n"
     "1 9 G \"H5''\" H 3.900 . 1 B\n1 9 G H1 H . . 1 B\nstop_\n",
     "", "(NMR-STAR v3.2) being read", 'B', 9, "G", "H5''", "H", 1, 3.9f, -0.001f, 1},
};

TEST_F(ShiftListTest, EachFormGivesItsShift) {
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.form);
        // Resets again for every case; without it the second case would find cshiftcount at 2.
        SetUp();
        read(c.text, c.hint);
        EXPECT_TRUE(said(c.message)) << out;
        ASSERT_EQ(cshiftcount, 1) << out;
        const CSRecord& s = CS[0];
        EXPECT_EQ(s.chain[0], c.chain);
        EXPECT_EQ(s.resNum, c.resNum);
        // With no sequence held, the residue's order is its number.
        EXPECT_EQ(s.resOrder, c.resNum);
        EXPECT_STREQ(s.resName.c_str(), c.resName);
        EXPECT_STREQ(s.atomName.c_str(), c.atom);
        EXPECT_STREQ(s.atomType.c_str(), c.atomType);
        EXPECT_EQ(s.isotope, c.isotope);
        EXPECT_FLOAT_EQ(s.value, c.value);
        EXPECT_FLOAT_EQ(s.error, c.error);
        EXPECT_EQ(s.ambiguityCode, c.code);
        EXPECT_EQ(s.entityNumber, 1);
        // The slot after the one shift must stay unused.
        EXPECT_FALSE(CS[1].present);
    }
}

// Row 1 takes Auth_seq_ID 103 and keeps Seq_ID 2 as the number read. Row 2 has no author number
// and falls back to Seq_ID 2. Row 3 has neither, so it falls back to Comp_index_ID 4.
TEST_F(ShiftListTest, NumbersComeFromAuthorThenSequenceThenResidueIndex) {
    read("data_x\nloop_\n_Atom_chem_shift.ID\n_Atom_chem_shift.Comp_index_ID\n_Atom_chem_shift.Seq_ID\n"
         "_Atom_chem_shift.Auth_seq_ID\n_Atom_chem_shift.Comp_ID\n_Atom_chem_shift.Atom_ID\n_Atom_chem_shift.Val\n"
         "1 1 2 103 ALA HA 4.1\n2 1 2 . ALA HB1 1.3\n3 4 . . ALA H 8.2\nstop_\n");
    ASSERT_EQ(cshiftcount, 3);
    EXPECT_EQ(CS[0].resNum, 103);
    EXPECT_EQ(CS[0].resNumRead, 2);
    EXPECT_EQ(CS[1].resNum, 2);
    EXPECT_EQ(CS[2].resNum, 4);
    EXPECT_FALSE(said("no residue number"));
}

// Only the first of three identical loops is read. Its second row has "?" for a value, leaving one
// shift, one row without a value and two loops passed over.
TEST_F(ShiftListTest, LaterLoopsAndRowsWithoutValueAreCounted) {
    const std::string loop = "loop_\n_Atom_chem_shift.ID\n_Atom_chem_shift.Seq_ID\n_Atom_chem_shift.Comp_ID\n"
                             "_Atom_chem_shift.Atom_ID\n_Atom_chem_shift.Val\n1 1 ALA HA 4.1\n2 1 ALA CA ?\nstop_\n";
    read("data_x\n" + loop + loop + loop);
    EXPECT_EQ(cshiftcount, 1);
    EXPECT_TRUE(said("      1 rows without a shift value")) << out;
    EXPECT_TRUE(said("      2 more atom-shift loops in the file passed over")) << out;
}

// Entity_ID becomes a letter counted from A: 23 gives W and 26 gives Z. Entity 36 is refused with
// a message naming it, so only two records are kept.
TEST_F(ShiftListTest, EntityGivesChainLetterAndOneBeyondTheTableIsRefused) {
    read("data_x\nloop_\n_Atom_chem_shift.Entity_ID\n_Atom_chem_shift.Seq_ID\n_Atom_chem_shift.Comp_ID\n"
         "_Atom_chem_shift.Atom_ID\n_Atom_chem_shift.Val\n23 1 ALA HA 4.1\n26 1 ALA HA 4.1\n36 1 ALA HA 4.2\nstop_\n");
    ASSERT_EQ(cshiftcount, 2);
    EXPECT_EQ(CS[0].chain[0], 'W');
    EXPECT_EQ(CS[1].chain[0], 'Z');
    EXPECT_TRUE(said("Entity 36")) << out;
}

TEST_F(ShiftListTest, Utf16TextIsRead) {
    const std::string text = "1 ALA 1 HA 4.100 0.010 1\n";
    // Little-endian UTF-16: a byte-order mark, then each ASCII byte followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    read(utf16);
    ASSERT_EQ(cshiftcount, 1);
    EXPECT_STREQ(CS[0].atomName.c_str(), "HA");
}

// A comment line that holds the word Group must not make the reader take the list for Sparky.
TEST_F(ShiftListTest, AWordGroupIsNoSparkyHeader) {
    read("# Group of shifts\n  1 GLY  7 CA  45.100  0.100 1\n");
    EXPECT_TRUE(said("(list) being read")) << out;
    EXPECT_EQ(cshiftcount, 1);
}

// A sequence of chains A and B, both ALA 12 GLY 13, and chain C, GLY 12
// ALA 13, with no model.
void holdSequence() {
    // Model 0 holds the sequence in DIH[1..6]; DIH slots 0 and 7 stay empty. The residue number
    // alternates 12, 13 through (r - 1) % 2, and the order is r, so chain B's ALA 12 has order 3.
    MODELS.assign(2, ModelRecord());
    ModelRecord& m = MODELS[0];
    const char* chains = "AABBCC";
    const char* names[] = {"ALA", "GLY", "ALA", "GLY", "GLY", "ALA"};
    m.nres = 6;
    m.DIH.assign(8, DihedralRecord());
    for (int r = 1; r <= 6; ++r) {
        DihedralRecord& res = m.DIH[r];
        res.chain = std::string(1, chains[r - 1]);
        res.resName = names[r - 1];
        res.resNum = res.resNumRead = 12 + (r - 1) % 2;
        res.resOrder = r;
    }
    HaveSequence = 1;
}

// A list that names no chain goes to chain A, and to B, of A's sequence;
// the copies are counted, so that a later read keeps them; the same list
// read again replaces the shifts and the copies of the first read.
TEST_F(ShiftListTest, ChainsOfOneSequenceShareTheShiftsOfTheChainTheListNames) {
    // The first read gives the shift to chain A and a copy to chain B. Chain C is skipped because
    // its residue 12 is GLY, not ALA.
    holdSequence();
    const std::string list = "  1   4.230 0.020 HA     12\n";
    read(list);
    ASSERT_EQ(cshiftcount, 2);
    EXPECT_EQ(CS[0].chain[0], 'A');
    EXPECT_EQ(CS[1].chain[0], 'B');
    EXPECT_EQ(CS[1].resOrder, 3);
    EXPECT_TRUE(said("      1 Chemical shifts faked for chain B, of the sequence of chain A")) << out;
    EXPECT_TRUE(said("    no shifts for chain C: the list names chain A, whose sequence they do not share")) << out;
    // Residue 13 adds one shift to A and one copy to B, making 4. The earlier copy in slot 1 stays
    // in place.
    read("  1   4.310 0.020 HA     13\n");
    EXPECT_EQ(cshiftcount, 4);
    EXPECT_EQ(CS[1].chain[0], 'B');
    // Reading the first list again replaces its two records rather than adding two more, so the
    // count stays at 4.
    read(list);
    EXPECT_EQ(cshiftcount, 4);
    EXPECT_EQ(CS[1].chain[0], 'B');
    EXPECT_TRUE(said("      2 shifts replaced the shifts held for their atoms")) << out;

    // A list that names its chains keeps them, the entity assembly naming
    // the protomer: no copies.
    read("loop_\n_Atom_chem_shift.ID\n_Atom_chem_shift.Entity_assembly_ID\n_Atom_chem_shift.Entity_ID\n"
         "_Atom_chem_shift.Seq_ID\n_Atom_chem_shift.Comp_ID\n_Atom_chem_shift.Atom_ID\n_Atom_chem_shift.Val\n"
         "1 1 1 13 GLY CA 45.1\n2 2 1 13 GLY CA 45.3\nstop_\n");
    // Entity assembly IDs 1 and 2 give chains A and B directly, adding two records to the four
    // already held.
    ASSERT_EQ(cshiftcount, 6);
    EXPECT_EQ(CS[4].chain[0], 'A');
    EXPECT_EQ(CS[5].chain[0], 'B');
    EXPECT_TRUE(said("    no shifts for chain C: the list names chains A B")) << out;
    EXPECT_FALSE(said("faked")) << out;
}

}  // namespace
