#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// Chain id and residue number of every ATOM line of a PDB text.
std::vector<std::pair<char, int>> residuesOf(const std::string& pdb) {
    std::vector<std::pair<char, int>> out;
    std::istringstream in(pdb);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 4, "ATOM") == 0 && line.size() > 26)
            out.emplace_back(line[21], std::stoi(line.substr(22, 4)));
    return out;
}

// The coordinate columns of every ATOM line.
std::multiset<std::string> coordinatesOf(const std::string& pdb) {
    std::multiset<std::string> out;
    std::istringstream in(pdb);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 4, "ATOM") == 0 && line.size() > 54) out.insert(line.substr(30, 24));
    return out;
}

std::set<int> residueNumbers(const std::string& text) {
    std::set<int> numbers;
    for (const auto& r : residuesOf(text)) numbers.insert(r.second);
    return numbers;
}

// The residue numbers of a CYANA upper-limit file (column 1).
std::set<int> uplResidues(const std::string& upl) {
    std::set<int> numbers;
    std::istringstream in(upl);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        int a = 0, b = 0;
        std::string r1, n1, r2;
        if (words >> a >> r1 >> n1 >> b) {
            numbers.insert(a);
            numbers.insert(b);
        }
    }
    return numbers;
}

const char* const kRead1brv = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n";

}  // namespace

TEST(ToCommand, DyanaAndCyanaOnAMonomerBlankTheChains) {
    RunResult r = run("read pdb pdb1brv.ent\nto dyana\nwrite coordinates pdb all dyana.pdb\n", {"pdb1brv.ent"});
    ASSERT_FALSE(residuesOf(r.file("dyana.pdb")).empty()) << r.out;
    for (const auto& res : residuesOf(r.file("dyana.pdb"))) ASSERT_EQ(res.first, ' ');
    RunResult c = run("read pdb 1gya_2models.pdb\nto cyana\nwrite coordinates pdb all cyana.pdb\n",
                      {"1gya_2models.pdb"});
    ASSERT_FALSE(residuesOf(c.file("cyana.pdb")).empty()) << c.out;
    for (const auto& res : residuesOf(c.file("cyana.pdb"))) ASSERT_EQ(res.first, ' ');
}

namespace {

// "residue name" and residue number of the THR and HIS protons of a PDB
// text, in file order.
std::vector<std::pair<std::string, int>> threonineAndHistidineProtons(const std::string& pdb) {
    std::vector<std::pair<std::string, int>> out;
    std::istringstream in(pdb);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 4, "ATOM") != 0 || line.size() < 27) continue;
        const std::string res = line.substr(17, 3);
        std::istringstream name(line.substr(12, 4));
        std::string trimmed;
        name >> trimmed;
        if ((res == "THR" || res == "HIS") && trimmed.find('H') != std::string::npos)
            out.emplace_back(res + " " + trimmed, std::stoi(line.substr(22, 4)));
    }
    return out;
}

// The names that a column of the public nomenclature table gives THR HG1
// and the HIS ring protons.
std::set<std::string> ringAndHydroxylNames(const std::string& column) {
    std::ifstream in(DataFile("../lib_data/nomenclature.tsv"));
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    std::stringstream hs(line);
    for (std::string cell; std::getline(hs, cell, '\t');) header.push_back(cell);
    std::set<std::string> names;
    while (std::getline(in, line)) {
        std::map<std::string, std::string> row;
        std::stringstream ss(line);
        size_t k = 0;
        for (std::string cell; std::getline(ss, cell, '\t') && k < header.size(); ++k) row[header[k]] = cell;
        const std::string iupac = row["residue"] + " " + row["IUPAC"];
        for (const char* n : {"THR HG1", "HIS HD1", "HIS HD2", "HIS HE1", "HIS HE2"})
            if (iupac == n) names.insert(row["residue"] + " " + row[column]);
    }
    return names;
}

}  // namespace

// A relabelling for a CONGEN write between two switches to one convention
// changes none of the THR hydroxyl or HIS ring protons (HE1 and HE2 stay
// apart), and each has the name the public table gives in that convention.
TEST(ToCommand, WritingForCongenBetweenSwitchesKeepsThreonineAndHistidineProtons) {
    const std::set<std::string> charmm = ringAndHydroxylNames("CHARMM");
    ASSERT_EQ(charmm.size(), 5u);
    for (const auto& c : std::vector<std::pair<std::string, std::string>>{
             {"iupac", "IUPAC"}, {"pdb", "PDB_v2"}, {"xplor", "XPLOR"}, {"cyana", "CYANA"}}) {
        SCOPED_TRACE(c.first);
        RunResult r = run("read pdb 6qeu_2models.pdb\nto " + c.first +
                              "\nwrite coordinates pdb all a.pdb\n"
                              "write coordinates congen all congen.pdb\nto " +
                              c.first + "\nwrite coordinates pdb all b.pdb\n",
                          {"6qeu_2models.pdb"});
        const auto before = threonineAndHistidineProtons(r.file("a.pdb"));
        ASSERT_FALSE(before.empty()) << r.out;
        EXPECT_EQ(threonineAndHistidineProtons(r.file("b.pdb")), before);
        const std::set<std::string> wanted = ringAndHydroxylNames(c.second);
        for (const auto& [file, names] : {std::make_pair("a.pdb", wanted), std::make_pair("congen.pdb", charmm)}) {
            std::set<std::string> found;
            for (const auto& atom : threonineAndHistidineProtons(r.file(file)))
                if (names.count(atom.first)) found.insert(atom.first);
            EXPECT_EQ(found, names) << file;
            EXPECT_EQ(CountOf(r.file(file), " HE2 HIS"), 6) << file;  // three HIS in each of two models
        }
    }
}

TEST(ToCommand, AnUnknownConventionIsNamed) {
    RunResult r = run("read pdb pdb1brv.ent\nto foo\n", {"pdb1brv.ent"});
    EXPECT_TRUE(has(r, "Quillon> [to foo] is not understood\n"
                       " You will need to provide one of the following \n"
                       "Quillon> keywords: iupac, pdb, xplor, diana, dyana\n"))
        << r.out;
}

TEST(ToCommand, DimerSplitsTheCyanaNumbering) {
    RunResult r = run("read pdb cyana_dimer_numbers.pdb\nto dimer\nwrite coordinates pdb all dimer.pdb\n",
                      {"cyana_dimer_numbers.pdb"});
    std::set<std::pair<char, int>> residues;
    for (const auto& res : residuesOf(r.file("dimer.pdb"))) residues.insert(res);
    EXPECT_EQ(residues, (std::set<std::pair<char, int>>{{'A', 1}, {'A', 150}, {'A', 200}, {'B', 1}, {'B', 50}}))
        << r.out;
}

TEST(RenumberCommand, CoordinatesMoveAndRestoreBringsThemBack) {
    RunResult r = run(std::string(kRead1brv) +
                          "renumber coordinates 101\nwrite coordinates pdb all moved.pdb\nrestore\n"
                          "write coordinates pdb all back.pdb\n",
                      {"pdb1brv.ent", "1brv_noe.tbl"});
    EXPECT_TRUE(has(r, " Renumberig '*' chains at    -70 \n")) << r.out;
    const std::set<int> moved = residueNumbers(r.file("moved.pdb"));
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(*moved.begin(), 101);
    EXPECT_EQ(*moved.rbegin(), 119);
    const std::set<int> back = residueNumbers(r.file("back.pdb"));
    EXPECT_EQ(*back.begin(), 171);
    EXPECT_EQ(*back.rbegin(), 189);
}

// Residue numbers that the PDB columns cannot hold (the program could not
// read its own file back) or that pass an int are refused, nothing changed.
TEST(RenumberCommand, NumbersBeyondThePdbColumnsAreRefused) {
    const std::vector<std::string> files{"pdb1brv.ent", "1brv_noe.tbl"};
    RunResult r = run(std::string(kRead1brv) +
                          "renumber coordinates 2147483647\nrenumber coordinates 99999999999999999999\n"
                          "renumber coordinates 9990\nrenumber noes -1000\nwrite coordinates pdb all same.pdb\n"
                          "renumber coordinates 9981\nwrite coordinates pdb all top.pdb\nread pdb top.pdb\n",
                      files);
    EXPECT_TRUE(has(r, "  ** renumber: `2147483647' is no residue number (-999 to 9999): nothing renumbered \n"))
        << r.out;
    EXPECT_TRUE(has(r, "`99999999999999999999' is no residue number"));
    EXPECT_TRUE(has(r, "  ** renumber: residue 189 would be numbered 10008, beyond the PDB columns (-999 to 9999): "
                       "nothing renumbered \n"));
    EXPECT_TRUE(has(r, "`-1000' is no residue number"));
    EXPECT_TRUE(has(r, "\nQuillon> 4 commands failed, the first at line 3 of the script\n"));
    const std::set<int> same = residueNumbers(r.file("same.pdb"));
    ASSERT_FALSE(same.empty());
    EXPECT_EQ(*same.begin(), 171);
    const std::set<int> top = residueNumbers(r.file("top.pdb"));
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(*top.rbegin(), 9999);
    EXPECT_FALSE(has(r, "not read"));  // the file written reads back
}

TEST(RenumberCommand, NoesFormAndTypedLineAgree) {
    const std::vector<std::string> files{"pdb1brv.ent", "1brv_noe.tbl"};
    RunResult a = run(std::string(kRead1brv) + "noes renumber 101\nwrite upl cyana a.upl\n", files);
    RunResult b = run(std::string(kRead1brv) + "renumber noes 101\nwrite upl cyana b.upl\n", files);
    ASSERT_FALSE(a.file("a.upl").empty()) << a.out;
    EXPECT_EQ(a.file("a.upl"), b.file("b.upl"));
    const std::set<int> numbers = uplResidues(a.file("a.upl"));
    ASSERT_FALSE(numbers.empty());
    EXPECT_GE(*numbers.begin(), 101);
    EXPECT_LE(*numbers.rbegin(), 119);
    EXPECT_FALSE(has(a, "not available yet"));
}

TEST(RenumberCommand, AChainOrShiftsNotHeldChangeNothing) {
    RunResult r = run(
        std::string(kRead1brv) +
            "write upl cyana before.upl\nrenumber noes 1 B\nrenumber shifts 10\nwrite upl cyana after.upl\n",
        {"pdb1brv.ent", "1brv_noe.tbl"});
    EXPECT_TRUE(has(r, "  ** renumber: model 1 has no chain B, nothing renumbered \n")) << r.out;
    EXPECT_TRUE(has(r, "**NO chemical shifts present**")) << r.out;
    EXPECT_EQ(r.file("before.upl"), r.file("after.upl"));
}

TEST(ListCommands, RenumberAndRestoreFormsGoOnAsTypedLines) {
    RunResult a = run("read pdb pdb1brv.ent\nrdc renumber 5\naco restore\nshifts renumber 3\n", {"pdb1brv.ent"});
    RunResult b = run("read pdb pdb1brv.ent\nrenumber rdc 5\nrestore aco\nrenum shifts 3\n", {"pdb1brv.ent"});
    EXPECT_EQ(a.out, b.out);
    EXPECT_FALSE(has(a, "not available yet"));
}

TEST(SplitCommand, OneFilePerModelAndAnAxisFilePerModelWithAxes) {
    RunResult none = RunQuillon("split\n");
    EXPECT_TRUE(has(none, "  > SPLIT: **nothing to split** returning \n"));
    RunResult r = run("read pdb 6qf8_upload.pdb\nsplit\n", {"6qf8_upload.pdb"});
    for (int m = 1; m <= 20; ++m) {
        EXPECT_TRUE(r.exists("prot_" + std::to_string(m) + ".pdb")) << m;
        EXPECT_FALSE(r.exists((m < 10 ? "Axis1_prot_0" : "Axis1_prot_") + std::to_string(m) + ".pdb")) << m;
    }
    EXPECT_EQ(CountOf(r.out, "  > SPLIT: no model holds tensor axes: no Axis file written\n"), 1) << r.out;
    EXPECT_EQ(r.status, 0);
    // A model written alone reads back as that model of the ensemble.
    RunResult whole = run("read pdb 6qf8_upload.pdb\nwrite coordinates pdb model20.pdb 20\n", {"6qf8_upload.pdb"});
    RunResult back = run("read pdb " + r.dir + "/prot_20.pdb\nwrite coordinates pdb model20.pdb 1\n");
    ASSERT_FALSE(whole.file("model20.pdb").empty()) << whole.out;
    EXPECT_EQ(residuesOf(back.file("model20.pdb")), residuesOf(whole.file("model20.pdb")));
    EXPECT_EQ(coordinatesOf(back.file("model20.pdb")), coordinatesOf(whole.file("model20.pdb")));
}

// Model 1 of the fixture holds one tensor's axes, model 2 none; the prefix
// begins like a subset word of the coordinate write.
TEST(SplitCommand, AxesOfTheModelsThatHoldThem) {
    RunResult r = run("read pdb axes_2models.pdb\nsplit back\nwrite axes tensor\n", {"write/axes_2models.pdb"});
    EXPECT_EQ(CountOf(r.file("back_1.pdb"), "ATOM  "), 56) << r.out;
    EXPECT_EQ(CountOf(r.file("back_2.pdb"), "ATOM  "), 56);
    EXPECT_FALSE(r.exists("1"));
    for (const char* name : {"Axis1_back_01.pdb", "Axis_tensor_01.pdb"})
        EXPECT_EQ(r.file(name), "ATOM   9900  X   ANI   900      11.000  10.000  10.000  1.00  0.00\n"
                                "ATOM   9901  Y   ANI   900      10.000  11.000  10.000  1.00  0.00\n"
                                "ATOM   9902  Z   ANI   900      10.000  10.000  11.000  1.00  0.00\n"
                                "ATOM   9903  OO  ANI   900      10.000  10.000  10.000  1.00  0.00\nEND\n")
            << name;
    for (const char* name : {"Axis1_back_02.pdb", "Axis_tensor_02.pdb"}) EXPECT_FALSE(r.exists(name)) << name;
    EXPECT_TRUE(has(r, "  > SPLIT: 1 of 2 models hold no tensor axes: no Axis file for them\n")) << r.out;
    EXPECT_TRUE(has(r, "  > WRITER: 1 of 2 models hold no tensor axes: no Axis file for them\n"));
}

TEST(HomologyCommands, WordsDefaultsAndChecks) {
    // A template that cannot be read ends the command before the alignment.
    RunResult none = RunQuillon("homa nosuch.pdb x.aln\n");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("can't open file nosuch.pdb"), std::string::npos) << none.err;
    EXPECT_FALSE(has(none, "Tarvik/HOMA: Name of alignment file")) << none.out;
    RunResult r = run(
        "read pdb 6qf8_2models.pdb\nhoma 6qf8_2models.pdb x.aln\nhoma 6qf8_2models.pdb x.aln 100 9.5 7\nget\n"
        "rotamer 99\n",
        {"6qf8_2models.pdb"});
    EXPECT_TRUE(has(r, "\n > HOMA: Number of distances  :    5700  ")) << r.out;  // 75 x 76 residues
    EXPECT_TRUE(has(r, "\n > HOMA: Seed for random      :  -31415 "));
    EXPECT_TRUE(has(r, "\n > HOMA: Alignment file cols. :       4 \n"));
    EXPECT_TRUE(has(r, "\n > HOMA: Number of distances  :     100  "));
    // get takes the numbers of the last homa.
    EXPECT_EQ(CountOf(r.out, "\n The value of seed is 7"), 2);
    EXPECT_TRUE(has(r, "  > SELECT_mdl: ** Model should be between 1 - "));
    // The translation reads the alignment, which is missing: each homa fails there.
    EXPECT_EQ(CountOf(r.out, " Changing atoms -- translating constraints into new file ... "), 2);
}

namespace {

// Residue number and name of every ATOM line of a PDB text, in file order.
std::vector<std::string> atomNamesOf(const std::string& pdb) {
    std::vector<std::string> out;
    std::istringstream in(pdb);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 4, "ATOM") == 0 && line.size() > 26)
            out.push_back(line.substr(22, 4) + line.substr(17, 3) + line.substr(12, 5));
    return out;
}

// The names of one residue's atoms of an element (the first letter of the
// name), in file order.
std::vector<std::string> namesOf(const std::string& pdb, int residue, char element) {
    std::vector<std::string> out;
    std::istringstream in(pdb);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 4, "ATOM") != 0 || line.size() < 27 || std::stoi(line.substr(22, 4)) != residue) continue;
        const std::string name = line.substr(12, 4);
        if (name[name.find_first_not_of(" 0123456789")] == element) out.push_back(name);
    }
    return out;
}

// The protons bound to N of a residue: H and the terminal H1-H3 in any
// convention.
std::vector<std::string> aminoProtonsOf(const std::string& pdb, int residue) {
    std::vector<std::string> out;
    for (const std::string& name : namesOf(pdb, residue, 'H'))
        if (name.find_first_not_of(" 0123456789HNT") == std::string::npos) out.push_back(name);
    return out;
}

}  // namespace

// Every switch the command offers, run twice and run there and back through
// every other: a switch to the convention the models already hold changes
// no name, a round trip gives back the names it started from, and restore
// gives back the names of the read. The C-terminal oxygens are OT1/OT2 in
// XPLOR and CHARMM names, O/OXT in the others, whether the file names them
// O/OXT, O'/O'' (IUPAC 1998) or holds no OXT; the N-terminal protons are
// HT1-HT3 in XPLOR and CHARMM names, 1H-3H in the old PDB and ROSETTA names.
TEST(ToCommand, SwitchesRepeatedOrThereAndBackGiveTheirNamesBack) {
    const std::vector<std::string> conventions = {"iupac", "pdb", "xplor", "congen", "ros", "dyana", "cyana"};
    const std::vector<std::string> ht = {" HT1", " HT2", " HT3"}, numbered = {"1H  ", "2H  ", "3H  "};
    const struct {
        const char* file;
        int firstResidue, lastResidue;
        std::vector<std::string> named, xplorNamed;
        bool aminoTerminus;
    } files[] = {
        {"6qf8_model1.pdb", 1, 76, {" O  ", " OXT"}, {" OT1", " OT2"}, true},
        {"6qeu_upload.pdb", 1, 82, {" O  ", " OXT"}, {" OT1", " OT2"}, true},
        {"pdb1brv.ent", 171, 189, {" O  ", " OE1", " OE2"}, {" O  ", " OE1", " OE2"}, false},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        std::string script = "read pdb " + std::string(f.file) + "\nwrite coordinates pdb read.pdb 1\n";
        for (const std::string& a : conventions) {
            script += "to " + a + "\nwrite coordinates pdb " + a + ".pdb 1\nto " + a + "\nwrite coordinates pdb " + a +
                      "_" + a + ".pdb 1\n";
            for (const std::string& b : conventions)
                if (b != a) script += "to " + b + "\nto " + a + "\nwrite coordinates pdb " + a + "_" + b + ".pdb 1\n";
        }
        script += "restore names\nwrite coordinates pdb restored.pdb 1\n";
        RunResult r = run(script, {f.file});
        const std::vector<std::string> read = atomNamesOf(r.file("read.pdb"));
        ASSERT_FALSE(read.empty()) << r.out;
        EXPECT_EQ(atomNamesOf(r.file("restored.pdb")), read) << "restore names";
        for (const std::string& a : conventions) {
            const std::string once = r.file(a + ".pdb");
            const bool charmmLike = a == "xplor" || a == "congen";
            EXPECT_EQ(namesOf(once, f.lastResidue, 'O'), charmmLike ? f.xplorNamed : f.named) << a;
            std::vector<std::string> amino = aminoProtonsOf(once, f.firstResidue);
            std::sort(amino.begin(), amino.end());
            const bool numberedLike = a == "pdb" || a == "ros";
            if (!f.aminoTerminus) {
                EXPECT_EQ(amino.size(), 1u) << a;
            } else if (charmmLike || numberedLike) {
                EXPECT_EQ(amino, charmmLike ? ht : numbered) << a;
            }
            for (const std::string& b : conventions)
                EXPECT_EQ(atomNamesOf(r.file(a + "_" + b + ".pdb")), atomNamesOf(once))
                    << a << " -> " << b << " -> " << a;
        }
    }
}

// A DISMAN file (phenylalanine 4 of 6qf8, its ring numbered round the ring as
// DISMAN names it) read, written, switched to XPLOR twice and written again:
// PDB records, the ring atoms under their names in each convention, CD1 and
// CD2 apart.
TEST(ToCommand, ADismanModelConvertsLikeAPdbRead) {
    const std::string dis = "NUMBER OF RESIDUES 1 NUMBER OF ATOMS 20\n"
                            "    1 N       1 PHE     -1.089    45.422    -2.942\n"
                            "    2 CA      1 PHE     -0.191    46.302    -2.155\n"
                            "    3 C       1 PHE      0.670    45.479    -1.239\n"
                            "    4 O       1 PHE      0.150    44.663    -0.504\n"
                            "    5 CB      1 PHE     -1.041    47.338    -1.276\n"
                            "    6 CG1     1 PHE     -1.858    48.238    -2.128\n"
                            "    7 CD2     1 PHE     -1.308    48.909    -3.204\n"
                            "    8 CD6     1 PHE     -3.217    48.470    -1.781\n"
                            "    9 CE3     1 PHE     -2.086    49.772    -3.983\n"
                            "   10 CE5     1 PHE     -4.014    49.279    -2.567\n"
                            "   11 CZ4     1 PHE     -3.476    49.956    -3.676\n"
                            "   12 H       1 PHE     -1.810    44.985    -2.470\n"
                            "   13 HA      1 PHE      0.491    46.832    -2.798\n"
                            "   14 HB2     1 PHE     -0.372    47.972    -0.691\n"
                            "   15 HB1     1 PHE     -1.733    46.857    -0.577\n"
                            "   16 HD2     1 PHE     -0.262    48.649    -3.487\n"
                            "   17 HD6     1 PHE     -3.648    47.928    -0.964\n"
                            "   18 HE3     1 PHE     -1.597    50.405    -4.713\n"
                            "   19 HE5     1 PHE     -5.084    49.304    -2.382\n"
                            "   20 HZ4     1 PHE     -4.063    50.644    -4.248\n";
    RunResult r = RunQuillon("read coordinates disman phe.dis\nwrite coordinates pdb read.pdb\nto xplor\nto xplor\n"
                             "write coordinates pdb xplor.pdb\nquit\n",
                             WithText("phe.dis", dis));
    EXPECT_FALSE(has(r, "not in lib")) << r.out;
    const std::vector<std::string> ring = {" CG ", " CD1", " CD2", " CE1", " CE2", " CZ ",
                                           " HD1", " HD2", " HE1", " HE2", " HZ "};
    for (const char* file : {"read.pdb", "xplor.pdb"}) {
        SCOPED_TRACE(file);
        std::vector<std::string> names;
        std::istringstream in(r.file(file));
        for (std::string line; std::getline(in, line);)
            if (line.find("ATOM") != std::string::npos) {
                EXPECT_EQ(line.compare(0, 6, "ATOM  "), 0) << line;
                names.push_back(line.substr(12, 4));
            }
        ASSERT_EQ(names.size(), 20u) << r.out;
        EXPECT_EQ(std::vector<std::string>(names.begin() + 5, names.begin() + 11),
                  std::vector<std::string>(ring.begin(), ring.begin() + 6));
        EXPECT_EQ(std::vector<std::string>(names.begin() + 15, names.end()),
                  std::vector<std::string>(ring.begin() + 6, ring.end()));
    }
}
