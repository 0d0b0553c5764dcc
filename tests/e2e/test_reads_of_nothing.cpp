// A read gives something or fails saying why; a shift loop that shift
// uploads give outside every save frame is read; a NEF or NMR-STAR loop
// that no stop_ closes is read whole and named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// An NMR-STAR shift frame with the tags of its loop and `rows`; `stop`
// closes the loop.
std::string StarShiftFrame(const std::string& rows, bool stop = true) {
    return "data_upload\n"
           "save_shifts\n"
           "   _Assigned_chem_shift_list.Sf_category   assigned_chemical_shifts\n"
           "   _Assigned_chem_shift_list.Sf_framecode  shifts\n"
           "   loop_\n"
           "      _Atom_chem_shift.ID\n"
           "      _Atom_chem_shift.Comp_index_ID\n"
           "      _Atom_chem_shift.Comp_ID\n"
           "      _Atom_chem_shift.Atom_ID\n"
           "      _Atom_chem_shift.Atom_type\n"
           "      _Atom_chem_shift.Val\n"
           "      _Atom_chem_shift.Ambiguity_code\n" +
           rows + (stop ? "   stop_\n" : "") + "save_\n";
}

// A NEF shift list of two rows; `stop` closes its loop.
std::string NefShiftFrame(bool stop = true) {
    return std::string("data_nef_two_shifts\n"
                       "save_nef_chemical_shift_list_a\n"
                       "   _nef_chemical_shift_list.sf_category nef_chemical_shift_list\n"
                       "   _nef_chemical_shift_list.sf_framecode nef_chemical_shift_list_a\n"
                       "   loop_\n"
                       "      _nef_chemical_shift.chain_code\n"
                       "      _nef_chemical_shift.sequence_code\n"
                       "      _nef_chemical_shift.residue_name\n"
                       "      _nef_chemical_shift.atom_name\n"
                       "      _nef_chemical_shift.value\n"
                       "      A 1 ASN H 8.30\n"
                       "      A 2 LEU H 8.10\n") +
           (stop ? "   stop_\n" : "") + "save_\n";
}

const char* const kTwoStarRows = "      1 1 ASN H H 8.30 1\n      2 2 LEU H H 8.10 1\n";

// A read of a file written from `text`, and what it must say.
struct ReadCase {
    const char* script;
    const char* file;
    std::string text;
    const char* said;
};

}  // namespace

// The shift upload of 6QEU gives its 538 shifts in a loop of the data block,
// outside every save frame: read star reads them all, as read shifts does.
TEST(ReadsOfNothing, AShiftLoopOutsideEverySaveFrameIsRead) {
    for (const char* reader :
         {"read star 6qeu_shifts.str shi", "read star 6qeu_shifts.str", "read shifts 6qeu_shifts.str"}) {
        SCOPED_TRACE(reader);
        RunResult r = run(std::string(reader) + "\nquit\n", {"star/6qeu_shifts.str"});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(has(r, "538 Chemical shifts read")) << r.out;
    }
}

// Each read below gives nothing: it says why, fails, and the next command runs.
TEST(ReadsOfNothing, AReadThatGivesNothingSaysWhyAndFails) {
    const ReadCase cases[] = {
        {"read nef f.nef seq", "f.nef", NefShiftFrame(),
         "NEF scanner: nothing read: the file holds no frame of the kinds asked for (sequence) \n"},
        {"read star f.str shifts", "f.str", StarShiftFrame(""),
         "NMR-STAR scanner: nothing read: its frames of the kinds asked for hold no rows \n"},
        {"read star f.str noe", "f.str", StarShiftFrame(kTwoStarRows),
         "NMR-STAR scanner: nothing read: the file holds no frame of the kinds asked for (distance restraints) \n"},
        {"read shifts f.nef", "f.nef", NefShiftFrame(),
         "** nothing read: a NEF file: read its shifts with read shifts nef FILE \n"},
        {"read shifts f.prot", "f.prot", "   1 999.000 0.000 H 12\n   2 999.000 0.000 N 12\n",
         "** nothing read: no row of the list gives a shift value \n"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult r = run(std::string(c.script) + "\nversion\nquit\n", {}, WithText(c.file, c.text));
        EXPECT_TRUE(has(r, c.said)) << r.out;
        EXPECT_TRUE(has(r, "1 command failed, the first at line 1 of the script")) << r.out;
        EXPECT_TRUE(has(r, "Max. Number of models")) << "the next command ran";
        EXPECT_EQ(r.status, 1);
    }
}

// NEF and NMR-STAR close every loop by stop_; a loop the frame's save_ ends
// instead is read whole, and both readers name it.
TEST(ReadsOfNothing, ALoopWithoutStopIsReadWholeAndNamed) {
    const ReadCase cases[] = {
        {"read nef f.nef", "f.nef", NefShiftFrame(false),
         "NEF scanner: loop '_nef_chemical_shift' of frame 'nef_chemical_shift_list_a' is not closed by stop_: it "
         "ends at line     13 \n"},
        {"read star f.str", "f.str", StarShiftFrame(kTwoStarRows, false),
         "NMR-STAR scanner: loop '_Atom_chem_shift' of frame 'shifts' is not closed by stop_: it ends at line     15 "
         "\n"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult r = run(std::string(c.script) + "\nquit\n", {}, WithText(c.file, c.text));
        EXPECT_TRUE(has(r, c.said)) << r.out;
        EXPECT_TRUE(has(r, "2 Chemical shifts read")) << r.out;
        EXPECT_EQ(r.status, 0);

        RunResult closed = run(std::string(c.script) + "\nquit\n", {},
                               WithText(c.file, c.file == std::string("f.nef") ? NefShiftFrame()
                                                                               : StarShiftFrame(kTwoStarRows)));
        EXPECT_FALSE(has(closed, "is not closed by stop_")) << closed.out;
    }
}

namespace {

// The rows of the shift loop of a written NEF file.
std::string NefShiftRows(const std::string& nef) {
    const size_t from = nef.find("_nef_chemical_shift.value_uncertainty");
    const size_t to = nef.find("stop_", from);
    return from == std::string::npos || to == std::string::npos ? "" : nef.substr(from, to - from);
}

}  // namespace

// No atom holds two shifts: a second save frame of the name of a frame
// before it is named and its shifts replace those of the same atoms (the
// shift frame of 2L9R twice: 806 shifts, not 1612), and a list read again
// replaces the shifts it gave (538 shifts of 6QEU, written as after one read).
TEST(ReadsOfNothing, AShiftForAnAtomHeldReplacesTheShiftHeld) {
    const std::string star = ReadFile(DataFile("star/2l9r.str"));
    const size_t frame = star.find("save_nef_chemical_shift_list_17484");
    ASSERT_NE(frame, std::string::npos);
    const size_t end = star.find("\nsave_\n", frame) + 7;
    const std::string twice = star.substr(0, end) + star.substr(frame, end - frame) + star.substr(end);
    RunResult r = run("read star f.str shifts\nquit\n", {}, WithText("f.str", twice));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "NMR-STAR scanner: save frame 'nef_chemical_shift_list_17484' has the name of a frame before "
                       "it, line "))
        << r.out;
    EXPECT_TRUE(has(r, "        806 shifts replaced the shifts held for their atoms \n")) << r.out;
    // The file read its frame twice: 1612 shifts, 806 of them held.
    EXPECT_TRUE(has(r, "    > NMR-STAR parser:  1612 Chemical shifts read \n")) << r.out;
    EXPECT_TRUE(has(r, "    > NMR-STAR parser:   806 chemical shifts held in all \n")) << r.out;

    const std::string nef = NefShiftFrame();
    RunResult n = run("read nef f.nef shifts\nquit\n", {}, WithText("f.nef", nef + nef.substr(nef.find("save_"))));
    EXPECT_TRUE(has(n, "NEF scanner: save frame 'nef_chemical_shift_list_a' has the name of a frame before it"))
        << n.out;
    EXPECT_TRUE(has(n, "          2 Chemical shifts read \n")) << n.out;

    RunResult once = run("read shifts s.str\nwrite shifts nef o.nef\nquit\n", {"star/6qeu_shifts.str"},
                         WithText("s.str", ReadFile(DataFile("star/6qeu_shifts.str"))));
    RunResult again = run("read shifts s.str\nread shifts s.str\nwrite shifts nef o.nef\nquit\n", {},
                          WithText("s.str", ReadFile(DataFile("star/6qeu_shifts.str"))));
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(has(again, "        538 shifts replaced the shifts held for their atoms \n")) << again.out;
    EXPECT_TRUE(has(again, "  ** shift of A 1 HA held already: 4.283 replaced by 4.283")) << again.out;
    EXPECT_FALSE(NefShiftRows(once.file("o.nef")).empty());
    EXPECT_EQ(NefShiftRows(again.file("o.nef")), NefShiftRows(once.file("o.nef")));
}

// Across reads a shift replaces one held only when both came from the list
// of one name of the same file: BMRB entries all name their list
// assigned_chem_shift_list_1, so a second entry's shifts are kept beside the
// first's, while the first entry read again replaces its own 912.
TEST(ReadsOfNothing, AFileReadAgainReplacesItsOwnShiftsOnly) {
    const std::vector<std::string> entries = {"star/bmr15381_v3.0.str", "star/bmr15000_v3.1.str"};
    RunResult same = run("read star bmr15381_v3.0.str shifts\nread star bmr15381_v3.0.str shifts\nquit\n", entries);
    EXPECT_EQ(same.status, 0);
    EXPECT_TRUE(has(same, "        912 shifts replaced the shifts held for their atoms \n")) << same.out;
    EXPECT_FALSE(has(same, "  1824 Chemical shifts read")) << same.out;

    RunResult two = run("read star bmr15381_v3.0.str\nread star bmr15000_v3.1.str\nread star bmr15381_v3.0.str\nquit\n",
                        entries);
    EXPECT_EQ(two.status, 0);
    EXPECT_EQ(CountOf(two.out, "    > NMR-STAR parser:   912 Chemical shifts read \n"), 2) << two.out;
    EXPECT_EQ(CountOf(two.out, "    > NMR-STAR parser:  1252 chemical shifts held in all \n"), 2) << two.out;
    EXPECT_TRUE(has(two, "        912 shifts replaced the shifts held for their atoms \n")) << two.out;
}

// A file of forms its reader does not take says what it holds, each form
// with its count and its first line, and fails; a form not taken beside
// those read is said the same way, and the rest is read.
TEST(ReadsOfNothing, AFormTheReaderDoesNotTakeIsNamedWithItsFirstLine) {
    struct Case {
        const char* script;
        const char* file;  // of tests/data
        const char* said;
    } cases[] = {
        {"read sequence 1brv.seq\n\nread constraints rosetta 1brv_atompair.rosetta", "1brv_atompair.rosetta",
         "> CNSTR_rdr: ** 4 lines of the form `AtomPair', which this reader does not take (it takes "
         "AmbiguousNMRDistance, AmbiguousNMRConstraint and Dihedral), passed over; the first at line 2: AtomPair HA  "
         "171 H   172 BOUNDED 1.80 3.50 0.3 NOE\n"},
        {"read sequence 1brv.seq\n\nread constraints xplor 1brv_hbonds_three.tbl", "1brv_hbonds_three.tbl",
         " ** 3 statements of the form assign (three selections: an angle, or an XPLOR-NIH hydrogen bond), which "
         "this reader does not take (it takes two, four and six selections), passed over; the first at line 4: "
         "assign (resid 176 and name O) (resid 180 and name HN) (resid 180 and name N)\n"},
        {"read sequence 1brv.seq\n\nread star 15381_homonuclear_noe_v2.1.str", "star/15381_homonuclear_noe_v2.1.str",
         "NMR-STAR scanner: the file holds loop _Homonucl_NOE_ID: 4 rows, its first loop at line 48, which this "
         "reader does not take \n"},
        {"read sequence 1brv.seq\n\nread star 15381_homonuclear_noe_v3.0.str", "star/15381_homonuclear_noe_v3.0.str",
         "NMR-STAR scanner: the file holds loop _Homonucl_NOE: 4 rows, its first loop at line 38, which this reader "
         "does not take \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult r = run(std::string(c.script) + "\nversion\nquit\n", {"1brv.seq", c.file});
        EXPECT_TRUE(has(r, c.said)) << r.out;
        EXPECT_TRUE(has(r, "1 command failed, the first at line 3 of the script")) << r.out;
        EXPECT_TRUE(has(r, "Max. Number of models")) << "the next command ran";
        EXPECT_EQ(r.status, 1);
    }

    RunResult mixed = run("read sequence 1brv.seq\n\nread constraints rosetta mixed.rosetta\nquit\n", {"1brv.seq"},
                          WithText("mixed.rosetta", "AmbiguousNMRDistance HA 171 H 172 BOUNDED 1.80 3.50 0.3 NOE\n"
                                                    "AtomPair HA 172 H 173 BOUNDED 1.80 3.50 0.3 NOE\n"));
    EXPECT_TRUE(has(mixed, "** 1 lines of the form `AtomPair'")) << mixed.out;
    EXPECT_TRUE(has(mixed, "the first at line 2: AtomPair HA 172 H 173")) << mixed.out;
    EXPECT_TRUE(has(mixed, "    1 constraints read")) << mixed.out;
    EXPECT_EQ(mixed.status, 0);

    // Loops of a kind the reader takes, not asked for, are named so.
    RunResult notAsked = run("read star f.str noe\nquit\n", {}, WithText("f.str", StarShiftFrame(kTwoStarRows)));
    EXPECT_TRUE(has(notAsked, "the file holds loop _Atom_chem_shift: 2 rows, its first loop at line 5, not asked for"))
        << notAsked.out;
}

// NEF keeps every loop in a save frame: a shift loop outside every frame is
// not read, and the reader says where it is instead of "not asked for",
// whether or not the file gave anything else.
TEST(ReadsOfNothing, ANefLoopOutsideEverySaveFrameIsNamed) {
    const std::string loose = "   loop_\n"
                              "      _nef_chemical_shift.chain_code\n"
                              "      _nef_chemical_shift.sequence_code\n"
                              "      _nef_chemical_shift.residue_name\n"
                              "      _nef_chemical_shift.atom_name\n"
                              "      _nef_chemical_shift.value\n"
                              "      A 3 HIS H 8.20\n"
                              "   stop_\n";
    const std::string alone = "data_nef_loose\n" + loose;
    RunResult none = run("read nef f.nef\nquit\n", {}, WithText("f.nef", alone));
    EXPECT_TRUE(has(none, "NEF scanner: the file holds loop _nef_chemical_shift: 1 rows, its first loop at line 2, "
                          "outside every save frame, where this reader reads no loop"))
        << none.out;
    EXPECT_FALSE(has(none, "not asked for"));
    EXPECT_EQ(none.status, 1);

    RunResult some = run("read nef f.nef\nquit\n", {}, WithText("f.nef", NefShiftFrame() + loose));
    EXPECT_TRUE(has(some, "2 Chemical shifts read")) << some.out;
    EXPECT_TRUE(has(some, "NEF scanner: the file holds loop _nef_chemical_shift: 1 rows, its first loop at line 15, "
                          "outside every save frame, where this reader reads no loop"))
        << some.out;
    EXPECT_EQ(CountOf(some.out, "the file holds loop"), 1);
    EXPECT_EQ(some.status, 0);
}
