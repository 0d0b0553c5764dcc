#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// Model 1 of the 2L9R ensemble and the two RDC lists (36 and 37 couplings)
// of its NEF file.
const char* const kRead2l9r = "read mmCIF 2l9r_model1.cif\nread nef 2l9r_docr.nef rdc\n";
const std::vector<std::string> k2l9r = {"2l9r_model1.cif", "nef/2l9r_docr.nef"};

// Two couplings of 1BRV residues in an XPLOR SANI table.
const char* const kSani =
    "assign (resid 500 and name OO) (resid 500 and name Z) (resid 500 and name X) (resid 500 and name Y)\n"
    "       (resid 175 and name N) (resid 175 and name HN) -4.25 0.2\n"
    "assign (resid 500 and name OO) (resid 500 and name Z) (resid 500 and name X) (resid 500 and name Y)\n"
    "       (resid 176 and name N) (resid 176 and name HN) 11.5 0.2\n";

}  // namespace

// One tensor residue per medium; the file read back in a fresh run gives the
// same couplings in the same media (XPLOR holds no tensor magnitude and
// rhombicity: the CYANA table of the couplings read back has no orientation
// lines); a medium word writes that medium alone.
TEST(RdcWriters, XplorFormReadsBackMediumByMedium) {
    RunResult r = run(std::string(kRead2l9r) +
                          "write rdc xplor out.tbl\nwrite rdc xplor m2.tbl 2\nwrite rdc cyana before.cya\nquit\n",
                      k2l9r);
    EXPECT_EQ(r.status, 0);
    const std::string all = r.file("out.tbl");
    EXPECT_EQ(CountOf(all, "assign (resid 900 and name OO)"), 36);
    EXPECT_EQ(CountOf(all, "assign (resid 901 and name OO)"), 37);
    EXPECT_EQ(CountOf(all, "(resid  11 and name HN  ) (resid  11 and name N   )    3.745    4.000 \n"), 1);
    const std::string second = r.file("m2.tbl");
    EXPECT_EQ(CountOf(second, "assign (resid 901 and name OO)"), 37);
    EXPECT_EQ(CountOf(second, "assign"), 37);

    RunResult back = run(
        "read mmCIF 2l9r_model1.cif\nread constraints xplor out.tbl\nwrite rdc cyana after.cya\nquit\n",
        {"2l9r_model1.cif"}, WithText("out.tbl", all));
    EXPECT_TRUE(has(back, "      73 SANI-RDC constraints read \n"));
    std::string couplings = r.file("before.cya");
    const std::string orientations = "           1      13.28       0.252         76\n"
                                     "           2     -1.255       0.336         82\n";
    ASSERT_TRUE(has(couplings, orientations));
    couplings.erase(couplings.find(orientations), orientations.size());
    EXPECT_EQ(back.file("after.cya"), couplings);
}

// The two tensors of 2L9R's lists (13.28, 0.252 for residue 76; -1.255,
// 0.336 for 82) in every RDC form: written where the form has a place
// (NEF items, CYANA orientation lines, read back with the couplings),
// written as a comment and said for XPLOR/CNS, whose table has none (the
// sani statement takes them), said as left out by every other form.
// Before, every form but NEF and CYANA left them out without a word.
TEST(RdcWriters, EveryFormWritesOrSaysTheTensors) {
    struct Form {
        const char* word;
        const char* inFile;    // the tensor of medium 2 as the file holds it
        const char* readBack;  // the read that takes the file back, "" for none
        const char* said;      // the form's name in the warning of a tensor left out
    };
    const Form forms[] = {
        {"xplor", "!   sani: coefficients 0.0 -1.255 0.336\n", "", ""},
        {"cns", "!   sani: coefficients 0.0 -1.255 0.336\n", "", ""},
        {"cyana", "           2     -1.255       0.336         82\n", "read rdc cyana", ""},
        {"nef", "_nef_rdc_restraint_list.tensor_magnitude       -1.255\n", "read nef", ""},
        {"pales", "", "", "PALES"},
        {"gromacs", "", "", "GROMACS"},
        {"rosetta", "", "", "ROSETTA"},
        {"rosetta2", "", "", "ROSETTA 2"},
        {"amber", "", "", "AMBER &align"},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.word);
        RunResult r = run(std::string(kRead2l9r) + "write rdc " + f.word + " out.txt\nquit\n", k2l9r);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string written = r.file("out.txt");
        if (*f.inFile) {
            EXPECT_TRUE(has(written, f.inFile)) << written.substr(0, 600);
        }
        if (std::string(f.word) == "xplor" || std::string(f.word) == "cns") {
            EXPECT_TRUE(has(written, "! alignment tensor of medium 1 (residue 900): magnitude 13.28, rhombicity 0.252, "
                                     "given for residue 76\n!   sani: coefficients 0.0 13.28 0.252\n"));
            EXPECT_TRUE(has(r, "  > WRITER: the alignment tensor of medium 2 (magnitude -1.255, rhombicity 0.336) "
                               "written as a comment: XPLOR takes it in the sani statement that reads the table "
                               "(coefficients)\n"));
        }
        for (const char* tensor :
             {"medium 1 (magnitude 13.28, rhombicity 0.252)", "medium 2 (magnitude -1.255, rhombicity 0.336)"}) {
            const std::string leftOut = std::string("  > WRITER: *WARN* the alignment tensor of ") + tensor +
                                        " not written: the " + f.said + " form has no place for it\n";
            EXPECT_EQ(CountOf(r.out, leftOut), *f.said ? 1 : 0) << r.out;
        }
        if (!*f.readBack) continue;
        RunResult back = run("read mmCIF 2l9r_model1.cif\n" + std::string(f.readBack) +
                                 " back.txt\nwrite rdc nef again.nef\nquit\n",
                             {"2l9r_model1.cif"}, WithText("back.txt", written));
        ASSERT_EQ(back.status, 0) << back.out;
        EXPECT_TRUE(has(back.file("again.nef"), "_nef_rdc_restraint_list.tensor_rhombicity      0.336\n"));
    }
}

// A PALES table has no column for the medium: the two media written as one
// table say so at the write; written one medium a file, each reads back
// whole.
TEST(RdcWriters, PalesTablesOfTwoMedia) {
    RunResult r = run(std::string(kRead2l9r) +
                          "write rdc pales both.tab\nwrite rdc pales m1.tab 1\nwrite rdc pales m2.tab 2\nquit\n",
                      k2l9r);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(CountOf(r.out, "  > WRITER: *WARN* the RDCs of 2 alignment media written as one PALES table, which "
                             "holds one medium: `write rdc pales FILE MEDIUM' writes one\n"),
              1)
        << r.out;
    for (const auto& [file, count] : {std::pair<const char*, int>{"m1.tab", 36}, {"m2.tab", 37}}) {
        RunResult back = run("read mmCIF 2l9r_model1.cif\nread rdc pales t.tab\nquit\n", {"2l9r_model1.cif"},
                             WithText("t.tab", r.file(file)));
        EXPECT_EQ(back.status, 0) << back.out;
        char line[64];
        std::snprintf(line, sizeof line, "  > CNSTR_rdr:  %4d RDC read \n", count);
        EXPECT_TRUE(has(back, line)) << file << back.out;
    }
}

// No writer changes a record: a CYANA table after the PALES and GROMACS
// forms (which print bond-type factors) is the one before them.
TEST(RdcWriters, AWriteLeavesTheRecordsAsTheyAre) {
    RunResult r = run(std::string(kRead2l9r) +
                          "write rdc cyana a.txt\nwrite rdc pales p.txt\nwrite rdc gromacs g.itp\nwrite rdc amber "
                          "am.txt\nwrite rdc cyana b.txt\nquit\n",
                      k2l9r);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.file("a.txt").empty());
    EXPECT_EQ(r.file("a.txt"), r.file("b.txt"));
}

// A word of no form, or of a form without RDCs, opens no file and fails
// the script; so does a medium that is no number.
TEST(RdcWriters, WordsOfNoFormWriteNothing) {
    RunOptions keep = WithText("f.txt", "keep me\n");
    RunResult r = run(std::string(kRead2l9r) +
                          "write rdc xyz f.txt\nwrite rdc congen c.txt\nwrite rdc xplor x.tbl two\nquit\n",
                      k2l9r, keep);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.err, "      **error** Specified format 'xyz' *NOT* recognized \n"));
    EXPECT_EQ(r.file("f.txt"), "keep me\n");
    EXPECT_TRUE(has(r, "  > WRITER: ** the CONGEN form holds no RDCs: nothing written\n"));
    EXPECT_FALSE(r.exists("c.txt"));
    EXPECT_FALSE(r.exists("x.tbl"));
    EXPECT_TRUE(has(r, "Quillon> 3 commands failed, the first at line 3 of the script\n"));
}

// The GROMACS and AMBER forms number atoms of model 1: without a model they
// warn and write nothing; the other forms write.
TEST(RdcWriters, AtomNumbersNeedAModel) {
    RunResult r = run("read sequence 1brv.seq\n158\nread constraints xplor sani.tbl\nwrite rdc gromacs g.itp\n"
                      "write\nam.txt\nrdc\namber\nwrite rdc cyana c.cya\nwrite rdc pales p.txt\nquit\n",
                      {"1brv.seq"}, WithText("sani.tbl", kSani));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "** Warning: NO model read; the GROMACS RDC form numbers the atoms of model 1\n"));
    EXPECT_TRUE(has(r, "** Warning: NO model read; the AMBER form numbers the atoms of model 1\n"));
    EXPECT_FALSE(r.exists("g.itp"));
    EXPECT_FALSE(r.exists("am.txt"));
    EXPECT_TRUE(has(r.file("c.cya"), "  176    CYS      N    176    CYS    HN      11.500     0.200   1.000  1\n"));
    // PALES takes the one-letter sequence read.
    EXPECT_EQ(r.file("p.txt").compare(0, 51, "\nDATA SEQUENCE NHQDHNNFQT LPYVPCSTCE GNLACLSLCH IE\n"), 0);
}

// The angle side file of the AMBER form cannot be written: said, the main
// file written all the same, the command failed.
TEST(RdcWriters, AnAngleFileThatCannotBeWrittenFailsTheCommand) {
    RunOptions options;
    options.prepare = [](const std::string& dir) { ::mkdir((dir + "/AngleRestraintsForRDC.rst").c_str(), 0755); };
    RunResult r = run(std::string(kRead2l9r) + "write rdc amber am.txt\nquit\n", k2l9r, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.err, "\n ** Could not open file: AngleRestraintsForRDC.rst ** \n"));
    EXPECT_TRUE(has(r.file("am.txt"), "   ndip=73,  num_datasets=2, dwt=73*0.5,\n  /\n"));
}

// scale rdc|sani: the C'-CA coupling of a residue on the N-H scale, the N-H
// and N-CA couplings as they are, and a second scale changes nothing.
TEST(ScaleCommand, RescalesOnceAndRefusesOtherWords) {
    const std::string sani =
        "assign (resid 500 and name OO) (resid 500 and name Z) (resid 500 and name X) (resid 500 and name Y)\n"
        "       (resid 175 and name C) (resid 175 and name CA) 10.0 0.2\n"
        "assign (resid 500 and name OO) (resid 500 and name Z) (resid 500 and name X) (resid 500 and name Y)\n"
        "       (resid 176 and name N) (resid 176 and name HN) 10.0 0.2\n"
        "assign (resid 500 and name OO) (resid 500 and name Z) (resid 500 and name X) (resid 500 and name Y)\n"
        "       (resid 177 and name N) (resid 177 and name CA) 10.0 0.2\n";
    RunResult r = run("scale sani\nread pdb pdb1brv.ent\nread constraints xplor sani.tbl\nscale xyz\n"
                      "scale sani\nscale rdc\nwrite rdc cyana out.cya\nquit\n",
                      {"pdb1brv.ent"}, WithText("sani.tbl", sani));
    EXPECT_TRUE(has(r, "  > scale: ** Warning: NO RDC file read: nothing scaled\n"));
    EXPECT_TRUE(has(r, "  > scale: `xyz' is neither rdc nor sani: nothing scaled\n"));
    EXPECT_TRUE(has(r, "Quillon> 2 commands failed, the first at line 1 of the script\n"));
    EXPECT_TRUE(has(r, "\n escalando C-CA: -0.198\n  > scale_rdc(): 1 RDCs scaled to the N-H scale\n"));
    EXPECT_TRUE(has(r, "  > scale_rdc(): 0 RDCs scaled to the N-H scale, 1 scaled before left as they are\n"));
    const std::string cya = r.file("out.cya");
    EXPECT_TRUE(has(cya, "  175    THR      C    175    THR    CA      -1.984")) << cya;
    EXPECT_TRUE(has(cya, "  176    CYS      N    176    CYS    HN      10.000")) << cya;
    EXPECT_TRUE(has(cya, "  177    GLU      N    177    GLU    CA      10.000")) << cya;
}
