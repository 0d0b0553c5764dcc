// NEF and NMR-STAR text at the prompt on 1BRV: write nef|star, see
// nef|star, the NEF forms of the distance and RDC writers, and parse.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const char* const kRead1brv = "read pdb pdb1brv.ent\n";

// A command that only prints a line: it marks places in the output.
const char* const kMark = "set nefstyle off\n";
const char* const kMarkLine = "NEFstyle is off ";

// The text between two marks of the output.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const size_t a = text.find(from);
    const size_t b = text.find(to, a == std::string::npos ? 0 : a + from.size());
    if (a == std::string::npos || b == std::string::npos) return std::string();
    return text.substr(a + from.size(), b - a - from.size());
}

}  // namespace

TEST(NefStarCommands, SeeShowsTheKindsAsked) {
    RunResult r = run(std::string(kRead1brv) + "see nef\nsee nef all\nsee star seq\nsee star rdc\nquit\n",
                      {"pdb1brv.ent"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r.out, "Quillon> Please use 'see [nef|star]  [seq|pea|shi|aco|rdc ...]' "));
    EXPECT_EQ(CountOf(r.out, "data_Quillon_converted_file \n\n"), 3);
    EXPECT_TRUE(has(r.out, "    _nef_nmr_meta_data.format_version        0.91 \n"));
    EXPECT_EQ(CountOf(r.out, "save_nef_molecular_system\n"), 1);
    EXPECT_TRUE(has(r.out, "\n       1        A      171      VAL    start        .        . \n"));
    // The entity frame made from the sequence read with the coordinates.
    EXPECT_EQ(CountOf(r.out, "    _Entry.ID                     entity_1 \n"), 2);
    EXPECT_EQ(CountOf(r.out, "save_entity_1 \n"), 1);
    EXPECT_TRUE(has(r.out, "\n    1   171     1   VAL \n    1   172     2   PRO \n"));
    EXPECT_TRUE(has(r.out, "    _Entry.Title                  . \nsave_ \n\n"));
}

// The duplicates view lists the repeated restraint; the whole view, as the
// files written, holds it beside the restraint it repeats.
TEST(NefStarCommands, DuplicatesViewShowsOnlyTheRepeatedRows) {
    RunResult r = run(std::string(kRead1brv) + "read constraints xplor repeat.tbl\nsee nef noe du\n" + kMark +
                          "see nef noe\n" + kMark + "quit\n",
                      {"pdb1brv.ent", "nef/repeat.tbl"});
    const std::string duplicates = between(r.out, "** Showing only duplicates ** ", kMarkLine);
    const std::string kept = between(r.out.substr(r.out.find(kMarkLine)), kMarkLine, kMarkLine);
    ASSERT_FALSE(duplicates.empty());
    const char* repeated = "HA      A       176     CYS     H ";
    const char* other = "HA      A       178     GLY     H ";
    EXPECT_EQ(CountOf(duplicates, repeated), 1);
    EXPECT_EQ(CountOf(duplicates, other), 0);
    EXPECT_EQ(CountOf(kept, repeated), 2);
    EXPECT_EQ(CountOf(kept, other), 1);
    EXPECT_FALSE(has(kept, "Showing only duplicates"));
}

// Every list a frame of its own name and origin, a list of one restraint too;
// the writes leave the rows in memory as they were.
TEST(NefStarCommands, EveryListReadIsAFrame) {
    RunResult r = run(std::string(kRead1brv) +
                          "read constraints xplor 1brv_noe.tbl\nread constraints xplor HBonds.tbl\n"
                          "read constraints xplor one.tbl\n" +
                          kMark + "see noes nef\n" + kMark +
                          "write nef out.nef\nwrite star out.str\nwrite upl nef upl.nef\n" + kMark + "see noes nef\n" +
                          kMark + "quit\n",
                      {"pdb1brv.ent", "1brv_noe.tbl", "nef/HBonds.tbl", "nef/one.tbl"});
    EXPECT_EQ(r.status, 0);
    const std::string nef = r.file("out.nef");
    for (const char* list : {"1brv_noe.tbl", "hbonds.tbl", "one.tbl"}) {
        const std::string name = std::string("nef_distance_restraint_list_") + list;
        EXPECT_EQ(CountOf(nef, "save_" + name + "\n"), 1) << list;
        EXPECT_EQ(CountOf(nef, "    _nef_distance_restraint_list.sf_framecode      " + name + "\n"), 1) << list;
    }
    EXPECT_EQ(CountOf(nef, "_nef_distance_restraint_list.restraint_origin  noe\n"), 2);
    EXPECT_EQ(CountOf(nef, "_nef_distance_restraint_list.restraint_origin  hbond\n"), 1);
    EXPECT_TRUE(
        has(nef, "         1       1       .       A       176     CYS     O       A       180     LEU     H "));
    EXPECT_TRUE(
        has(nef, "         1       1       .       A       175     THR     HA      A       178     GLY     H "));
    const std::string star = r.file("out.str");
    EXPECT_EQ(CountOf(star, "save_general_distance_constraints_hbonds.tbl\n"), 1);
    EXPECT_EQ(CountOf(star, "save_general_distance_constraints_one.tbl\n"), 1);
    // The NEF form of the distance writer: the frames in a NEF file of their own.
    const std::string upl = r.file("upl.nef");
    EXPECT_EQ(CountOf(upl, "save_nef_distance_restraint_list_"), 3);
    EXPECT_EQ(upl.rfind("data_Quillon_converted_file \n\nsave_nef_nmr_meta_data \n", 0), 0u);
    EXPECT_EQ(CountOf(upl, "data_"), 1);
    const size_t first = r.out.find(kMarkLine), third = r.out.find(kMarkLine, r.out.find(kMarkLine, first + 1) + 1);
    ASSERT_NE(third, std::string::npos);
    const std::string before = between(r.out.substr(first), kMarkLine, kMarkLine);
    EXPECT_TRUE(has(before, " ------------------ NOE:   264   ambiguity: 0\n"));
    EXPECT_EQ(between(r.out.substr(third), kMarkLine, kMarkLine), before);
}

TEST(NefStarCommands, RdcListsAreFramesOfTheirOwn) {
    RunResult r = run(std::string(kRead1brv) +
                          "write rdc nef none.nef\nread constraints xplor rdc1.tbl\nread constraints xplor rdc2.tbl\n"
                          "write rdc nef rdc.nef\nwrite rdc cyana rdc.tbl\nwrite nef all.nef\nquit\n",
                      {"pdb1brv.ent", "nef/rdc1.tbl", "nef/rdc2.tbl"});
    EXPECT_TRUE(has(r.out, "  > WRITER_rdc: ** Warning: NO RDC file read\n"));
    EXPECT_FALSE(r.exists("none.nef"));
    // The CYANA table numbers the two lists as media 1 and 2.
    const std::string cyana = r.file("rdc.tbl");
    EXPECT_TRUE(has(cyana, "  176    CYS      N    176    CYS    HN      11.500     0.200   1.000  1\n")) << cyana;
    EXPECT_TRUE(has(cyana, "  181    ALA      N    181    ALA    HN      11.500     0.200   1.000  2\n")) << cyana;
    const std::string rdc = r.file("rdc.nef");
    EXPECT_EQ(CountOf(rdc, "save_nef_rdc_restraint_list_rdc1.tbl_1\n"), 1);
    EXPECT_EQ(CountOf(rdc, "save_nef_rdc_restraint_list_rdc2.tbl_2\n"), 1);
    EXPECT_EQ(CountOf(rdc, "\n        stop_\nsave_\n"), 2);
    EXPECT_TRUE(
        has(rdc, "\n       2     2     .     A   181   ALA     N     A   181   ALA     H   1.0   11.500    0.200\n"));
    // The frames are those of the whole NEF file, after a header of their own.
    EXPECT_TRUE(has(r.file("all.nef"), rdc.substr(rdc.find("save_nef_rdc_restraint_list_"))));
}

TEST(NefStarCommands, ParseForms) {
    RunResult r = run("parse xyz f\nparse nef x.nef\nparse nef Commented_Example_v1_1.nef noe\nparse star x.str\n"
                      "parse amber\n" +
                          std::string(kRead1brv) + "parse nef Commented_Example_v1_1.nef noe\nparse cif x.cif\nquit\n",
                      {"pdb1brv.ent", "nef/Commented_Example_v1_1.nef"});
    EXPECT_TRUE(has(r.out, "  > AmberIATs(): ** NO model read, nothing numbered\n"));  // parse amber
    // xyz, the restraints with no sequence to name, amber, and the three
    // files that cannot be opened
    EXPECT_TRUE(has(r.out, "\nQuillon> 6 commands failed, the first at line 1 of the script\n"));
    EXPECT_TRUE(has(r.out, "  > READER: ** no sequence held for the restraints of `Commented_Example_v1_1.nef' to "
                           "name: nothing read"));
    // A file that cannot be opened is said and read by no parser; one that can is read.
    for (const char* file : {"x.nef", "x.str", "x.cif"})
        EXPECT_TRUE(has(r.out, "  > PARSER: cannot open `" + std::string(file) + "': No such file or directory\n"))
            << file;
    EXPECT_EQ(CountOf(r.out, "NEF parser"), 1);
    EXPECT_TRUE(has(r.out, "    > NEF parser:     7 NOE read (4 ambiguous NOE descriptons) \n"));
    EXPECT_FALSE(has(r.out, "NMR-STAR parser"));                                             // x.str does not open
    EXPECT_TRUE(has(r.out, "Quillon>  QuillonMenu(): NEF sequence records already built"));  // x.cif does not open
    EXPECT_FALSE(has(r.out, "not a valid command"));
}

TEST(NefStarCommands, AWriteThatIsLostSaysSo) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    RunResult r = run(std::string(kRead1brv) + "write nef /dev/full\nquit\n", {"pdb1brv.ent"});
    EXPECT_NE(r.err.find(" ** -> could not write file /dev/full: "), std::string::npos) << r.err;
}

// A NEF file that numbers its restraints in restraint_index alone (an
// Xplor-NIH form) is written to NMR-STAR with every restraint's number, and
// every row numbered in the loop.
TEST(NefStarCommands, RestraintIndexNumbersTheRestraintsWritten) {
    const char* nef = R"(data_x
save_nef_distance_restraint_list_d
   _nef_distance_restraint_list.sf_category   nef_distance_restraint_list
   _nef_distance_restraint_list.sf_framecode  nef_distance_restraint_list_d
   loop_
      _nef_distance_restraint.restraint_index
      _nef_distance_restraint.chain_code_1
      _nef_distance_restraint.sequence_code_1
      _nef_distance_restraint.residue_name_1
      _nef_distance_restraint.atom_name_1
      _nef_distance_restraint.chain_code_2
      _nef_distance_restraint.sequence_code_2
      _nef_distance_restraint.residue_name_2
      _nef_distance_restraint.atom_name_2
      _nef_distance_restraint.lower_limit
      _nef_distance_restraint.upper_limit
      1 A 175 THR HA A 176 CYS H 1.8 4.0
      1 A 175 THR HA A 177 GLU H 1.8 4.0
      2 A 177 GLU HA A 178 GLY H 1.8 3.5
   stop_
save_
)";
    RunResult r = run(std::string(kRead1brv) + "read nef d.nef\nwrite star out.str\nquit\n", {"pdb1brv.ent"},
                      WithText("d.nef", nef));
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string star = r.file("out.str");
    EXPECT_TRUE(has(star, "         1       1       .       OR ")) << star;
    EXPECT_TRUE(has(star, "         2       1       .       OR "));
    EXPECT_TRUE(has(star, "         3       2       .       . "));
}

// The files an analysis writes are named after the file the restraints came
// from, also a NEF file; a STAR file that gives no model leaves the models'
// source as it was, for read star and parse alike.
TEST(NefStarCommands, FilesWrittenLaterNameTheFilesRead) {
    RunResult r = run("read pdb 1l2y_3models.pdb\nread star 2l9r.str seq\nparse star 2l9r.str noe\n"
                      "write coordinates pdb models.pdb 1\nread nef Commented_Example_v1_1.nef\nnoe analysis\nno\n"
                      "quit\n",
                      {"1l2y_3models.pdb", "star/2l9r.str", "nef/Commented_Example_v1_1.nef"});
    EXPECT_TRUE(has(r.file("models.pdb"), "PDB COORDINATES FOR 1L2Y_3MODELS.PDB")) << r.file("models.pdb");
    EXPECT_TRUE(r.exists("Commented_Example_v1_1.nef_USEFUL_DATA"));
    EXPECT_FALSE(r.exists("_USEFUL_DATA"));
}
