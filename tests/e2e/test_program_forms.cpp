// Distance and dihedral restraints written for other programs (CONGEN,
// CHARMM, AMBER, GROMACS, DISCOVER, ECEPP, IMPACT, AMMP, ROSETTA) and the
// CONGEN, DISCOVER and IMPACT files read back, on 1BRV.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const char* const kReadNoes = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n";
const std::vector<std::string> k1brv = {"pdb1brv.ent", "1brv_noe.tbl", "1brv_dih.tbl"};

// The restraint lines of a NEF distance loop: those that begin with a
// restraint index after blanks.
int nefDistanceRows(const std::string& nef) {
    const size_t loop = nef.find("_nef_distance_restraint.index");
    const size_t end = nef.find("stop_", loop);
    if (loop == std::string::npos || end == std::string::npos) return -1;
    int rows = 0;
    size_t at = nef.find('\n', loop);
    while (at != std::string::npos && at < end) {
        const size_t next = nef.find('\n', at + 1);
        const std::string line = nef.substr(at + 1, next - at - 1);
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && std::isdigit(static_cast<unsigned char>(line[first]))) ++rows;
        at = next;
    }
    return rows;
}

}  // namespace

// Each form read back in a fresh run and written again gives its file:
// the same residues, atoms and bounds at the precision it prints; the
// restraints read are written in NEF, one row each. The file saved by an
// old Mac editor, each line ended by a carriage return alone, reads the same.
TEST(ProgramForms, CongenDiscoverAndImpactFilesReadBack) {
    RunResult r = run(std::string(kReadNoes) +
                          "write upl congen c.cst\nwrite upl discover d.rst\nwrite upl impact i.txt\nquit\n",
                      k1brv);
    ASSERT_EQ(r.status, 0) << r.out;
    const struct {
        const char *word, *file;
    } forms[] = {{"congen", "c.cst"}, {"discover", "d.rst"}, {"impact", "i.txt"}};
    for (const auto& f : forms) {
        const std::string written = r.file(f.file);
        ASSERT_FALSE(written.empty()) << f.word;
        RunResult back = run(std::string("read pdb pdb1brv.ent\nread constraints ") + f.word + " " + f.file +
                                 "\nwrite upl " + f.word + " again\nwrite nef n.nef\nquit\n",
                             {"pdb1brv.ent"}, WithText(f.file, written));
        EXPECT_EQ(back.status, 0) << f.word << back.out;
        EXPECT_EQ(back.file("again"), written) << f.word;
        const int lines = CountOf(written, f.word == std::string("congen") ? "CONS ATOM" : "\n") -
                          (f.word == std::string("discover") ? 2 : 0);
        EXPECT_EQ(nefDistanceRows(back.file("n.nef")), lines) << f.word;

        std::string mac = written;
        std::replace(mac.begin(), mac.end(), '\n', '\r');
        RunResult fromMac = run(std::string("read pdb pdb1brv.ent\nread constraints ") + f.word + " " + f.file +
                                    "\nwrite upl " + f.word + " again\nquit\n",
                                {"pdb1brv.ent"}, WithText(f.file, mac));
        EXPECT_EQ(fromMac.status, 0) << f.word << fromMac.out;
        EXPECT_EQ(fromMac.file("again"), written) << f.word;
    }
}

TEST(ProgramForms, CongenDihedralFileReadsBack) {
    RunResult r = run("read pdb pdb1brv.ent\nread aco xplor 1brv_dih.tbl\nwrite aco congen a.cst\nquit\n", k1brv);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string written = r.file("a.cst");
    ASSERT_GT(CountOf(written, "CONS DIHE"), 10);
    RunResult back = run("read pdb pdb1brv.ent\nread aco congen a.cst\nwrite aco congen again\nquit\n", {"pdb1brv.ent"},
                         WithText("a.cst", written));
    EXPECT_EQ(back.status, 0) << back.out;
    EXPECT_EQ(back.file("again"), written);
}

// A CONGEN file replaces the restraints held: read after the XPLOR file it
// is a good read, every restraint resolved, and the list is the file's.
TEST(ProgramForms, CongenFileReplacesTheList) {
    RunResult r = run(std::string(kReadNoes) + "write upl congen c.cst\nquit\n", k1brv);
    const std::string written = r.file("c.cst");
    RunResult again = run(std::string(kReadNoes) + "read constraints congen c.cst\nwrite upl congen again\nquit\n",
                          k1brv, WithText("c.cst", written));
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_FALSE(has(again, "gave no restraint"));
    EXPECT_EQ(CountOf(again.out, "       0 restraint atom groups not found in model 1\n"), 2) << again.out;
    EXPECT_EQ(again.file("again"), written);
}

// No writer changes a record: each form written twice is the same file, and
// a CYANA file after them is the CYANA file alone.
TEST(ProgramForms, WritingTwiceGivesTheSameFile) {
    const std::vector<std::string> words = {"congen", "charmm", "amber", "gromacs",  "discover",
                                            "ecepp",  "impact", "ammp",  "rosetta2", "rosetta"};
    std::string script = std::string(kReadNoes) + "read aco xplor 1brv_dih.tbl\nwrite upl cyana alone.upl\n";
    for (const std::string& w : words) script += "write upl " + w + " " + w + ".1\nwrite upl " + w + " " + w + ".2\n";
    script += "write upl cyana after.upl\nquit\n";
    RunResult r = run(script, k1brv);
    EXPECT_EQ(r.status, 0) << r.out;
    for (const std::string& w : words) {
        EXPECT_FALSE(r.file(w + ".1").empty()) << w;
        EXPECT_EQ(r.file(w + ".1"), r.file(w + ".2")) << w;
    }
    EXPECT_EQ(r.file("after.upl"), r.file("alone.upl"));
}

// The forms that number atoms of model 1 want a model: without one they
// open no file and fail the command.
TEST(ProgramForms, AtomNumbersNeedAModel) {
    RunResult r = run("read sequence 1brv.seq\n158\nread constraints xplor 1brv_noe.tbl\n"
                      "write upl gromacs g.itp\nwrite upl ammp a.txt\nwrite upl impact i.txt\nquit\n",
                      {"1brv.seq", "1brv_noe.tbl"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "** Warning: NO model read; the GROMACS form numbers the atoms of model 1\n")) << r.out;
    EXPECT_FALSE(r.exists("g.itp"));
    EXPECT_FALSE(r.exists("a.txt"));
    EXPECT_FALSE(r.file("i.txt").empty());
    EXPECT_TRUE(has(r, "Quillon> 2 commands failed, the first at line 4 of the script\n"));
}

// ROSETTA and ECEPP files read back in a fresh run: the 6QEU restraints,
// ARIA alternatives included, resolve to the same atom pairs (the GROMACS
// form of both runs is one file); the 1BRV ECEPP file, distances and phi
// restraints, is written again as it was read, and its restraints replace
// those held.
TEST(ProgramForms, RosettaAndEceppFilesReadBack) {
    const std::vector<std::string> files = {"6qeu_2models.pdb", "golden/6qeu_excerpt.tbl"};
    RunResult r = run("read pdb 6qeu_2models.pdb\nread constraints xplor 6qeu_excerpt.tbl\n"
                      "write upl rosetta r.cst\nwrite upl gromacs g.itp\nquit\n",
                      files);
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_GT(CountOf(r.file("r.cst"), "AmbiguousNMRConstraint\n"), 2);
    RunResult back = run("read pdb 6qeu_2models.pdb\nread constraints rosetta r.cst\nwrite upl gromacs g.itp\nquit\n",
                         {"6qeu_2models.pdb"}, WithText("r.cst", r.file("r.cst")));
    EXPECT_EQ(back.status, 0) << back.out;
    EXPECT_EQ(back.file("g.itp"), r.file("g.itp"));

    RunResult e = run(std::string(kReadNoes) + "read aco xplor 1brv_dih.tbl\nwrite upl ecepp e.txt\nquit\n", k1brv);
    const std::string written = e.file("e.txt");
    ASSERT_EQ(CountOf(written, "DIHEDRAL"), 2);
    RunResult again = run(std::string(kReadNoes) + "read constraints ecepp e.txt\nwrite upl ecepp again\nquit\n", k1brv,
                          WithText("e.txt", written));
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.file("again"), written);
    EXPECT_TRUE(has(again, "       2 ACO constraints read\n     261 NOE-distance constraints read\n")) << again.out;
}

// GROMACS files name atoms of model 1. The lines of one label are the
// alternatives of one restraint; CR LF line ends, comments and a last line
// without line end are read; an atom beyond model 1 passes its line over;
// lines of other sections are not distances. Written and read again, the
// 1BRV restraints keep their atoms, labels and bounds, their names known.
TEST(ProgramForms, GromacsDistancesByAtomNumber) {
    const std::string fixture = "; restraints\r\n[ distance_restraints ]\r\n"
                                "  9  11  1  1  1  1.8  5.0  5.5  1.0\r\n  9  12  1  1  1  2.0  5.2  5.7  1.0\r\n\r\n"
                                " 37  38  1  2  1  1.8  3.0  3.5  1.0\r\n 37 999  1  3  1  1.8  3.0  3.5  1.0\r\n"
                                "[ dihedral_restraints ]\r\n  1  2  3  4  1  -60  0  10  1  2\r\n"
                                "[ distance_restraints ]\r\n  8  38  1  4  1  1.8  4.0  4.5  1.0";
    RunResult r = run("read pdb pdb1brv.ent\nread upl gromacs g.itp\nwrite upl gromacs again.itp\nquit\n",
                      {"pdb1brv.ent"}, WithText("g.itp", fixture));
    EXPECT_TRUE(has(r, "  > CNSTR_rdr: ** line 7: atom 999 is not an atom of model 1 (1 to 262), passed over\n"))
        << r.out;
    EXPECT_TRUE(has(r, "       3 NOE-distance constraints (1 Ambiguous descriptions) read \n"));
    const std::string again = r.file("again.itp");
    EXPECT_EQ(CountOf(again, "[ 2  2  2]"), 2) << again;
    EXPECT_TRUE(has(again,
                    "      9     12  1      1   1     2.00    5.20    5.70  1.00 \t #  171 VAL  HA       171 VAL  "
                    "2HG1   [ 2  2  2]\n"))
        << again;
    EXPECT_EQ(CountOf(again, "\n"), 5);

    RunResult none = run("read pdb pdb1brv.ent\nread aco gromacs d.itp\nquit\n", {"pdb1brv.ent"},
                         WithText("d.itp", "[ dihedral_restraints ]\n  1  2  3  4  1  -60  0  10  1  2\n"));
    EXPECT_TRUE(has(none, "  > CNSTR_rdr: ** the file has no distance_restraints section: nothing read\n")) << none.out;

    RunResult w = run(std::string(kReadNoes) + "write upl gromacs g.itp\nquit\n", k1brv);
    RunResult back = run("read pdb pdb1brv.ent\nread upl gromacs g.itp\nwrite upl gromacs again.itp\nquit\n",
                         {"pdb1brv.ent"}, WithText("g.itp", w.file("g.itp")));
    EXPECT_EQ(back.status, 0) << back.out;
    EXPECT_FALSE(back.exists("ErrorsInNoes"));
    // Atoms, label and bounds: the columns before the upper bound + 0.5.
    auto columns = [](const std::string& itp) {
        std::string kept;
        for (size_t at = 0; at < itp.size(); at = itp.find('\n', at) + 1) kept += itp.substr(at, 45) + "\n";
        return kept;
    };
    EXPECT_EQ(columns(back.file("again.itp")), columns(w.file("g.itp")));
}

// A GROMACS distance line with a column missing would be read shifted: the
// second upper bound as the upper bound, the second type as the label (a
// restraint split in two). It is passed over with its number; the rest of
// the 1BRV restraints are read whole.
TEST(ProgramForms, GromacsDistanceLineWithAColumnMissingIsPassedOver) {
    std::string itp = ReadFile(DataFile("golden/1brv_noe_gromacs.itp"));
    const std::string noType = "    110    122  1      1   1     1.80";   // line 2, restraint 1
    const std::string noLabel = "      9     12  1      2   1     1.80";  // line 4, restraint 2's second pair
    ASSERT_EQ(itp.find(noType), itp.find('\n') + 1);
    itp.replace(itp.find(noType), noType.size(), "    110    122         1   1     1.80");
    itp.replace(itp.find(noLabel), noLabel.size(), "      9     12  1          1     1.80");
    RunResult r = run("read pdb pdb1brv.ent\nread upl gromacs g.itp\nwrite upl gromacs again.itp\nquit\n",
                      {"pdb1brv.ent"}, WithText("g.itp", itp));
    for (const char* line : {"line 2", "line 4"})
        EXPECT_TRUE(has(r, std::string("  > CNSTR_rdr: ** ") + line +
                               ": not the columns atom, atom, type, label, type', lower, upper, upper 2 and weight, "
                               "passed over\n"))
            << line << r.out;
    EXPECT_TRUE(has(r, "     260 NOE-distance constraints (")) << r.out;
    const std::string again = r.file("again.itp");
    EXPECT_FALSE(has(again, "179 ASN  3HB      180 LEU  HA")) << again;
    EXPECT_EQ(CountOf(again, "[ 5  5  5]"), 5) << again;
    EXPECT_TRUE(has(again, "      9     16  1      1   1     1.80    4.98    5.48  1.00 \t #  171 VAL  HA       171 "
                           "VAL  3HG2   [ 5  5  5]\n"));
}

// GROMACS couplings: each change of experiment is the next medium, and a
// second file goes on from the media held.
TEST(ProgramForms, GromacsCouplingsByExperiment) {
    const std::string fixture = "[ orientation_restraints ]\n"
                                "  1   8  1  1  1  3  6.083  -5.0  1.0\n"
                                " 31  37  1  1  2  3  6.083   4.0  1.0\n"
                                " 41  47  1  2  3  3  6.083   2.5  1.0\n";
    RunResult r = run("read pdb pdb1brv.ent\nread rdc gromacs r.itp\nread rdc gromacs r.itp\nquit\n", {"pdb1brv.ent"},
                      WithText("r.itp", fixture));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "  > read_rdc_gromacs():     3 RDCs read for alignment media  2 \n")) << r.out;
    EXPECT_TRUE(has(r, "  > read_rdc_gromacs():     3 RDCs read for alignment media  4 \n")) << r.out;
}

// An AMBER file is listed, a namelist a line from "&rst" to "&end"; one
// without namelists is a failed read.
TEST(ProgramForms, AmberNamelistsAreListed) {
    RunResult r = run("read pdb pdb1brv.ent\nread constraints amber a.rst\nread constraints amber none.rst\nquit\n",
                      {"pdb1brv.ent"},
                      WithText("a.rst", "# two\n &rst\n  iat= 9,  11, r1= 1.30, r2= 1.80,\n  r3= 5.12, &end\n"
                                        " &rst iat=37, 38,\n r1=1.3, &end  \n"));
    EXPECT_TRUE(has(r, "    1 &rst  iat  9   11  r1  1.30  r2  1.80   r3  5.12  &end\n"
                       "    2 &rst iat 37  38  r1 1.3  &end\n"))
        << r.out;
    EXPECT_TRUE(has(r, "Quillon> 1 command failed, the first at line 3 of the script\n")) << r.out;
}

// What an ECEPP or AMMP write says it wrote is what its file holds: the
// ECEPP count line and the screen give the distance lines, the dihedral
// lines after them said apart; AMMP counts among those it wrote the
// restraints written by a group's first atom.
TEST(ProgramForms, WriteCountsAreTheFilesOwnLines) {
    RunResult r = run(std::string(kReadNoes) +
                          "read aco xplor 1brv_dih.tbl\nwrite upl ecepp e.txt\nwrite upl ammp a.txt\nquit\n",
                      k1brv);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string ecepp = r.file("e.txt"), ammp = r.file("a.txt");
    int distances = 0, dihedrals = 0, heading = -1;
    for (size_t at = 0; at < ecepp.size(); at = ecepp.find('\n', at) + 1) {
        const std::string line = ecepp.substr(at, ecepp.find('\n', at) - at);
        int n = 0;
        if (std::sscanf(line.c_str(), " %d %*d %*s %*d %*d %*s %*f %*f %*f", &n) == 1 && line[0] == ' ') ++distances;
        if (line.rfind("DIHEDRAL", 0) == 0) ++dihedrals;
        if (std::sscanf(line.c_str(), "! %d  -- distance bounds written", &n) == 1) heading = n;
        if (ecepp.find('\n', at) == std::string::npos) break;
    }
    EXPECT_EQ(distances, 261);
    EXPECT_EQ(heading, distances) << ecepp.substr(0, 200);
    EXPECT_TRUE(has(r, "  > WRITER: " + std::to_string(distances) + " distance restraints written to e.txt\n"))
        << r.out;
    EXPECT_TRUE(has(r, "  > WRITER: " + std::to_string(dihedrals) +
                           " dihedral restraints written after the distance restraints\n"))
        << r.out;
    EXPECT_EQ(dihedrals, 2);  // the phi and psi restraints of 1brv_dih.tbl
    EXPECT_TRUE(has(r, "  > WRITER: " + std::to_string(CountOf(ammp, "noel ")) +
                           " distance restraints written to "
                           "a.txt\n"))
        << r.out;
    EXPECT_EQ(CountOf(ammp, "noel "), 261);
}

// The program's own files of the forms whose names the check compares with
// one nomenclature, read back on the model they were written from: every
// atom comes back, and the check counts no atom as one its residue lacks.
TEST(ProgramForms, OwnFilesReadBackLackNoAtom) {
    const struct {
        const char *word, *file;
    } forms[] = {{"congen", "c.cst"}, {"ecepp", "e.txt"},    {"rosetta", "r.cst"},
                 {"nef", "n.nef"},    {"discover", "d.rst"}, {"impact", "i.txt"}};
    std::string script = kReadNoes;
    for (const auto& f : forms) script += std::string("write upl ") + f.word + " " + f.file + "\n";
    RunResult r = run(script + "quit\n", k1brv);
    ASSERT_EQ(r.status, 0) << r.out;
    for (const auto& f : forms) {
        RunResult back = run(std::string("read pdb pdb1brv.ent\nread constraints ") + f.word + " " + f.file +
                                 "\nquit\n",
                             {"pdb1brv.ent"}, WithText(f.file, r.file(f.file)));
        EXPECT_EQ(back.status, 0) << f.word << back.out;
        EXPECT_TRUE(has(back, "       0 restraint atom groups not found in model 1\n")) << f.word << back.out;
        EXPECT_FALSE(has(back, "atoms its residues lack")) << f.word << back.out;
        EXPECT_FALSE(back.exists("ErrorsInNoes")) << f.word << back.file("ErrorsInNoes").substr(0, 400);
    }
}
