// Shift lists, RDCs and sequences on their way through the program: the
// shifts met by the restraint atoms, and the files written read back whole.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// 1BRV: XPLOR restraints (HN, HB1/HB2, HG2*) against the XEASY list of the
// same entry, which names its atoms as CYANA does (HN, HB2/HB3, QG2).
const char* const kRestraintsAndXeasyList = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n"
                                            "read shifts xeasy 1brv.prot\n";

std::string ListingLine(const std::string& out, const std::string& start) {
    const size_t at = out.find(start);
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

}  // namespace

TEST(ShiftAssignment, RestraintAtomsMeetTheShiftsOfAnXeasyListByTheirNefNames) {
    RunResult r = run(std::string(kRestraintsAndXeasyList) + "see noes shi\nquit\n",
                      {"pdb1brv.ent", "1brv_noe.tbl", "1brv.prot"});
    // HN and QG2 of THR 175 are the amide proton H and the methyl group HG2%.
    EXPECT_TRUE(has(ListingLine(r.out, "    8-> THR A 175 HN   [   7.790"), "HG2* [   1.280")) << r.out;
    // XPLOR HB2 and HB1 are IUPAC HB2 and HB3 (CYS 176: 2.980 and 3.230).
    EXPECT_TRUE(has(ListingLine(r.out, "    5-> CYS A 173 HN   [   8.860"), "HB2  [   2.850")) << r.out;
    EXPECT_TRUE(has(ListingLine(r.out, "    9-> CYS A 176 HA   [   4.690"), "HB1  [   3.230")) << r.out;
    // The list's old glycine HA1/HA2 are IUPAC HA2/HA3, XPLOR's HA2/HA1.
    EXPECT_TRUE(has(r.out, "   78-> GLY A 178 HA2  [   3.560")) << r.out;
    EXPECT_TRUE(has(r.out, "   79-> GLY A 178 HA1  [   4.100")) << r.out;
    EXPECT_TRUE(has(r.out, "converting old style GLY HA1/2 to HA2/HA3")) << r.out;
    // A methyl group takes its protons' shift, not a carbon's (CG1 21.300).
    EXPECT_FALSE(has(r.out, "[  21.300")) << r.out;
    EXPECT_FALSE(has(r.out, "[  20.400")) << r.out;
}

// An XEASY list's atom numbers are those its peak lists point at: the list
// written keeps them (the unassigned atoms 1, 3 and 4 are not written).
TEST(ShiftWrites, AnXeasyListKeepsTheAtomNumbersItWasReadWith) {
    const std::string list = "   1 999.000 0.000 N     171\n"
                             "   2   8.460 0.005 HN    171\n"
                             "   3 999.000 0.000 CA    171\n"
                             "   7   4.420 0.005 HA    171\n"
                             "  12   1.950 0.005 HB    171\n";
    RunResult r = RunQuillon("read shifts xeasy in.prot\nwrite shifts xeasy out.prot\nquit\n",
                             WithText("in.prot", list));
    EXPECT_EQ(r.file("out.prot"), "   2   8.460 0.005 HN    171\n"
                                  "   7   4.420 0.005 HA    171\n"
                                  "  12   1.950 0.005 HB    171\n")
        << r.out;
}

// Shifts read without numbers (a NEF list) follow the highest number held:
// 1..748 alone, 13..760 after an XEASY list numbered up to 12; the other
// protons of its 29 methyl groups, a line each, follow them.
TEST(ShiftWrites, ShiftsReadWithoutNumbersAreNumberedAfterTheHighestHeld) {
    RunResult r = run("read shifts nef 2l9r_docr.nef\nwrite shifts xeasy out.prot\nquit\n", {"nef/2l9r_docr.nef"});
    std::string prot = r.file("out.prot");
    EXPECT_EQ(prot.substr(0, 5), "   1 ") << r.out;
    EXPECT_EQ(CountOf(prot, "\n"), 806) << r.out;
    EXPECT_TRUE(has(prot, "\n 806 ")) << prot;

    RunOptions held = WithText("in.prot", "   2   8.460 0.005 HN    171\n  12   1.950 0.005 HB    171\n");
    r = run("read shifts xeasy in.prot\nread shifts nef 2l9r_docr.nef\nwrite shifts xeasy out.prot\nquit\n",
            {"nef/2l9r_docr.nef"}, held);
    prot = r.file("out.prot");
    EXPECT_EQ(prot.rfind("   2   8.460 0.005 HN    171\n  12   1.950 0.005 HB    171\n  13 ", 0), 0u) << r.out;
    EXPECT_EQ(CountOf(prot, "\n"), 808) << r.out;
    EXPECT_TRUE(has(prot, "\n 760 ")) << prot;
    EXPECT_TRUE(has(prot, "\n 818 ")) << prot;
    EXPECT_FALSE(has(prot, "\n   1 ")) << prot;
}

// NMR-STAR 2.1 shift loops are known by their _Atom_shift_assign_ID
// column: a list read without identifiers (NEF) is written with them and
// read back whole, its 29 methyl groups as a row per proton (806 rows, as
// the entry's deposited NMR-STAR list gives them).
TEST(ShiftWrites, AnNmrStar21FileOfShiftsReadWithoutIdentifiersReadsBackWhole) {
    RunResult r = run("read shifts nef 2l9r_docr.nef\nwrite shifts bmrb2 out.str\nread shifts out.str\nquit\n",
                      {"nef/2l9r_docr.nef"});
    EXPECT_TRUE(has(r.file("out.str"), "\n        _Atom_shift_assign_ID\n")) << r.file("out.str");
    EXPECT_TRUE(has(r.out, "Chemical shifts (NMR-STAR v2.1) being read")) << r.out;
    EXPECT_EQ(CountOf(r.out, "\n        806 Chemical shifts read"), 1) << r.out;
}

// NEF and NMR-STAR frames written into a file of their own make a file of
// their form: its data block and header frame first, so that any NEF or
// NMR-STAR reader takes it; on the terminal the frames stand alone.
TEST(ShiftWrites, FramesWrittenIntoANewFileBeginWithTheDataBlockAndHeader) {
    RunResult r = run("read nef 2l9r_docr.nef\n"
                      "write shifts nef shifts.nef\nwrite rdc nef rdc.nef\nwrite sequence seq.nef nef\n"
                      "write sequence seq.str star\nwrite aco nef aco.nef\nwrite upl nef upl.nef\n"
                      "write sequence stdout nef\nquit\n",
                      {"nef/2l9r_docr.nef"});
    for (const char* nef : {"shifts.nef", "rdc.nef", "seq.nef", "aco.nef", "upl.nef"}) {
        SCOPED_TRACE(nef);
        EXPECT_EQ(r.file(nef).rfind("data_Quillon_converted_file \n\nsave_nef_nmr_meta_data \n", 0), 0u);
        EXPECT_EQ(CountOf(r.file(nef), "data_"), 1);
    }
    EXPECT_EQ(r.file("seq.str").rfind("data_Quillon_converted_file \n\nsave_entry_information \n", 0), 0u);
    EXPECT_TRUE(has(r.file("seq.str"), "save_entity_1 \n"));
    EXPECT_EQ(CountOf(r.out, "data_"), 0) << r.out;
    RunResult back = RunQuillon("read nef shifts.nef\nread nef rdc.nef\nquit\n", [&] {
        RunOptions o;
        o.texts = {{"shifts.nef", r.file("shifts.nef")}, {"rdc.nef", r.file("rdc.nef")}};
        return o;
    }());
    EXPECT_TRUE(has(back.out, "748 Chemical shifts read")) << back.out;
    EXPECT_TRUE(has(back.out, "73 RDC read")) << back.out;
}

namespace {

// Three RDCs of 1BRV's chain A and one of a chain B the model lacks.
const char* const kRdcsOfTwoChains =
    "assign (resid 500 and name OO) (resid 500 and name Z) (resid 500 and name X) (resid 500 and name Y)\n"
    "       (segid A and resid 175 and name N) (segid A and resid 175 and name HN) -4.25 0.2\n"
    "assign (resid 500 and name OO) (resid 500 and name Z) (resid 500 and name X) (resid 500 and name Y)\n"
    "       (segid A and resid 176 and name N) (segid A and resid 176 and name HN) 11.5 0.2\n"
    "assign (resid 500 and name OO) (resid 500 and name Z) (resid 500 and name X) (resid 500 and name Y)\n"
    "       (segid A and resid 177 and name N) (segid A and resid 177 and name HN) 3.1 0.2\n"
    "assign (resid 500 and name OO) (resid 500 and name Z) (resid 500 and name X) (resid 500 and name Y)\n"
    "       (segid B and resid 177 and name N) (segid B and resid 177 and name HN) 3.3 0.2\n";

// One restraint with two alternatives, one without.
const char* const kAmbiguousRestraint = "assign (resid 175 and name HA) (resid 176 and name HN) 2.5 0.7 0.5\n"
                                        "assign ((resid 175 and name HA) or (resid 177 and name HA))\n"
                                        "       (resid 178 and name HN) 3.5 1.0 1.0\n";

}  // namespace

// Every write says what it wrote into which file, and how many records it
// left out and why, for every kind.
TEST(WriteReports, EveryWriteSaysWhatItWroteAndWhatItLeftOut) {
    RunOptions options;
    options.texts = {{"rdc.tbl", kRdcsOfTwoChains}, {"noe.tbl", kAmbiguousRestraint}};
    RunResult r = run("read pdb pdb1brv.ent\nread rdc xplor rdc.tbl\nread constraints xplor noe.tbl\n"
                      "read aco xplor 1brv_dih.tbl\nread shifts xeasy 1brv.prot\n"
                      "write rdc cyana rdc.cya\nwrite rdc nef rdc.nef\nwrite upl diana upl.dia\n"
                      "write constraints xplor noe.out\n0\n0\nwrite aco cyana out.aco\nwrite shifts xeasy out.prot\n"
                      "write sequence out.seq fasta\nwrite coordinates pdb all out.pdb\nwrite nef all.nef\n"
                      "write rdc cyana\nquit\n",
                      {"pdb1brv.ent", "1brv_dih.tbl", "1brv.prot"}, options);
    // The RDC of chain B is left out of every write, with a word.
    EXPECT_TRUE(has(r, "  > WRITER: 3 RDCs written to rdc.cya\n")) << r.out;
    EXPECT_EQ(CountOf(r.out, "  > WRITER: *WARN* 1 RDCs left out: inactive"), 3) << r.out;
    EXPECT_EQ(CountOf(r.file("rdc.cya"), "\n"), 5);
    EXPECT_TRUE(has(r, "  > WRITER: 3 RDCs written to rdc.nef\n"));
    // DIANA has no alternatives: the ambiguous restraint is left out, and said.
    EXPECT_TRUE(has(r, "  > WRITER: *WARN* 1 ambiguous restraints left out: the form has no alternatives\n"));
    EXPECT_TRUE(has(r, "  > WRITER: 1 distance restraints written to upl.dia\n")) << r.out;
    EXPECT_TRUE(has(r, "  > WRITER: 2 distance restraints written to noe.out\n")) << r.out;
    EXPECT_TRUE(has(r, "  > WRITER: 29 dihedral restraints written to out.aco\n")) << r.out;
    EXPECT_TRUE(has(r, "  > WRITER: 144 chemical shifts written to out.prot\n")) << r.out;
    EXPECT_TRUE(has(r, "  > WRITER: 19 residues written to out.seq\n")) << r.out;
    EXPECT_TRUE(has(r, "  > WRITER: 48 models written to out.pdb\n")) << r.out;
    // The NEF file, kind by kind; a repeated shift row is left out, and said.
    for (const char* line :
         {"19 residues", "143 chemical shifts", "2 distance restraints", "29 dihedral restraints", "3 RDCs"})
        EXPECT_TRUE(has(r, std::string("  > WRITER: ") + line + " written to all.nef\n")) << line;
    EXPECT_EQ(CountOf(r.out, "  > WRITER: *WARN* 1 shifts of a repeated NEF row left out\n"), 1) << r.out;
    // On the terminal the records are the output: no line about a file.
    EXPECT_EQ(CountOf(r.out, "RDCs written to"), 3);
}
