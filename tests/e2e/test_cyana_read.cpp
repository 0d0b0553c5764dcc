// CYANA files read and written again by the program: the depositors' upper
// and lower limits and dihedral restraints of 1BRV come back as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const std::string kLibData = std::string(QUILLON_TEST_DATA) + "/../lib_data/";

// The restraint lines of a CYANA file as residue numbers, residue names (as
// the program keeps them, three characters), names and numbers rounded to
// two decimals (angles modulo 360).
std::vector<std::string> rowsOf(const std::string& text, size_t numberFrom, size_t numbers) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> f;
        for (std::string w; words >> w;) f.push_back(w);
        if (f.empty() || f[0][0] == '#') continue;
        std::string row;
        for (size_t i = 0; i < f.size() && i < numberFrom + numbers; ++i) {
            if (i < numberFrom) {
                row += (i % 3 == 1 ? f[i].substr(0, 3) : f[i]) + " ";
            } else {
                double v = std::stod(f[i]);
                if (numberFrom == 3) v = std::fmod(v + 720.0, 360.0);
                char number[32];
                std::snprintf(number, sizeof number, "%.2f ", v);
                row += number;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// The files a text joins after "# Restraints file N: NAME" lines, by NAME.
std::map<std::string, std::string> joinedParts(const std::string& text) {
    std::map<std::string, std::string> parts;
    std::istringstream in(text);
    std::string line, name;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        if (line.rfind("# Restraints file ", 0) == 0 && colon != std::string::npos) name = line.substr(colon + 2);
        else
            parts[name] += line + "\n";
    }
    return parts;
}

// A file that joins files of tests/data as the PDB joins restraint files,
// each after a line "# Restraints file N: NAME", and the lines each takes
// in it ("15 to 16", its NAME line first).
struct Joined {
    std::string text;
    std::map<std::string, std::string> lines;
};
Joined joinedFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    Joined joined;
    int line = 1;
    for (const auto& [name, text] : files) {
        const int last = line + CountOf(text, "\n");
        joined.lines[name] = std::to_string(line) + " to " + std::to_string(last);
        joined.text += "# Restraints file " + std::to_string(joined.lines.size()) + ": " + name + "\n" + text;
        line = last + 1;
    }
    return joined;
}

}  // namespace

TEST(CyanaRead, LimitsAndDihedralsOf1brvAreWrittenBackAsRead) {
    RunOptions options;
    options.inputs = {kLibData + "1brv.upl", kLibData + "1brv.aco", DataFile("cyana/1brv.lol")};
    RunResult r = run("read pdb pdb1brv.ent\nread upl cyana 1brv.upl\nread lol cyana 1brv.lol\n"
                      "write upl cyana out.upl\nwrite lol cyana out.lol\n"
                      "read aco cyana 1brv.aco\nwrite aco cyana out.aco\nquit\n",
                      {"pdb1brv.ent"}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r, "  > CNSTR_rdr:   264 NOE read (0 ambiguous) \n"));
    EXPECT_TRUE(has(r, "  > CNSTR_rdr:    29 constraints read \n"));
    EXPECT_FALSE(has(r, "UPL not found"));
    EXPECT_FALSE(has(r, "gave no restraint"));

    // Upper and lower limits: residue, name, atom of each side and bound
    // (the old glycine names HA1/HA2 are written as read).
    const std::vector<std::string> upper = rowsOf(ReadFile(kLibData + "1brv.upl"), 6, 1);
    ASSERT_EQ(upper.size(), 264u);
    EXPECT_EQ(rowsOf(r.file("out.upl"), 6, 1), upper);
    EXPECT_EQ(rowsOf(r.file("out.lol"), 6, 1), rowsOf(ReadFile(DataFile("cyana/1brv.lol")), 6, 1));
    // Dihedrals: residue, name, angle and bounds of every line but the one
    // commented out.
    const std::vector<std::string> angles = rowsOf(ReadFile(kLibData + "1brv.aco"), 3, 2);
    ASSERT_EQ(angles.size(), 29u);
    EXPECT_EQ(rowsOf(r.file("out.aco"), 3, 2), angles);
}

TEST(CyanaRead, CouplingsRdcsAndDismanLimitsGoThroughTheReadCommand) {
    RunOptions options;
    options.texts = {{"j.txt", "# J\n3 ALA HN HA 7.2 1.0\n3 ALA HN HB2 6.0 1.0\n"},
                     {"r.tab", "# RDC\n 173 CYS HN 173 CYS N -6.47 1.00 1.00 1\n"},
                     {"empty.lol", "# nothing\n"}};
    options.inputs = {kLibData + "1brv.upl", DataFile("cyana/1brv.lol")};
    RunResult r = run("read jcoup dyana j.txt\nread pdb pdb1brv.ent\nread rdc cyana r.tab\n"
                      "read upl dyana 1brv.upl\nread lol dyana 1brv.lol\nread lol disman empty.lol\n"
                      "read jcoup dyana empty.lol\nquit\n",
                      {"pdb1brv.ent"}, options);
    EXPECT_EQ(r.status, 1);  // the empty files
    EXPECT_TRUE(has(r, "2 commands failed, the first at line 6 of the script")) << r.out;
    EXPECT_TRUE(has(r, "  > READING_all: ** Warning: file `empty.lol' gave no J coupling\n")) << r.out;
    EXPECT_TRUE(has(r, "  > CNSTR_rdr: Reading JCOUP file in DYANA format ...\n"));
    EXPECT_TRUE(has(r, "       2 JCOUP constraints in DYANA format read \n"));
    EXPECT_TRUE(has(r, "  > CNSTR_rdr:  Converting CYANA/PALES RDC input file \n"));
    EXPECT_TRUE(has(r, "  > CNSTR_rdr:     1 RDC read \n"));
    EXPECT_TRUE(has(r, "  > CNSTR_rdr:  Converting DIANA/CYANA UPL input file \n"));
    EXPECT_TRUE(has(r, "  > CNSTR_rdr:   264 constraints read \n"));
    EXPECT_TRUE(has(r, "  > CNSTR_rdr:  Converting DYANA LOL input file \n"));
    EXPECT_FALSE(has(r, "UPL not found"));
    EXPECT_TRUE(has(r, "  > READING_all: ** Warning: file `empty.lol' gave no restraint\n"));
    EXPECT_EQ(CountOf(r.out, "gave no restraint"), 1);
}

// A sequence file numbered from 101, as the CYANA files of 2HM9 number it:
// every restraint lies in the sequence.
TEST(CyanaRead, RestraintsOf2hm9OnItsSequence) {
    RunResult r = run("read sequence 2hm9.seq\n101\nread upl cyana 2hm9.upl\nread aco cyana 2hm9.aco\n"
                      "write upl cyana out.upl\nwrite aco cyana out.aco\nquit\n",
                      {"cyana/2hm9.seq", "cyana/2hm9.upl", "cyana/2hm9.aco"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r, "  > CNSTR_rdr:  1850 NOE read (64 ambiguous) \n"));
    EXPECT_TRUE(has(r, "  > CNSTR_rdr:   325 constraints read \n"));
    EXPECT_FALSE(has(r, "*not* matched in seq."));
    int outside = 0;
    for (const std::string& row : rowsOf(r.file("out.upl"), 6, 1)) {
        std::istringstream words(row);
        int a = 0, b = 0;
        std::string name, atom;
        words >> a >> name >> atom >> b;
        outside += a < 101 || a > 262 || b < 101 || b > 262;
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(rowsOf(r.file("out.aco"), 3, 2), rowsOf(ReadFile(DataFile("cyana/2hm9.aco")), 3, 2));
}

// A homodimer model that numbers its second chain 201 on, as the CYANA
// files do: a restraint to a residue the model holds under its number is
// taken as it is, not moved to chain B and number n - 200.
TEST(CyanaRead, DimerModelNumberedAsTheRestraints) {
    std::string pdb;
    int serial = 0;
    for (const auto& res :
         {std::make_pair('A', 1), std::make_pair('A', 2), std::make_pair('B', 201), std::make_pair('B', 202)}) {
        const double x = res.first == 'A' ? 0.0 : 10.0, y = (res.second % 100) * 3.8;
        const struct {
            const char* name;
            double dx, dy, dz;
            char element;
        } atoms[] = {{" N  ", 0, 0, 0, 'N'},       {" CA ", 1.4, 0, 0, 'C'},     {" C  ", 2, 1.4, 0, 'C'},
                     {" O  ", 1.3, 2.4, 0, 'O'},   {" CB ", 2, -0.8, -1.2, 'C'}, {" H  ", -0.5, 0.8, 0, 'H'},
                     {" HA ", 1.8, -0.5, 0.9, 'H'}};
        for (const auto& a : atoms) {
            char line[96];
            std::snprintf(line, sizeof line, "ATOM  %5d %s ALA %c%4d    %8.3f%8.3f%8.3f  1.00  0.00           %c\n",
                          ++serial, a.name, res.first, res.second, x + a.dx, y + a.dy, a.dz, a.element);
            pdb += line;
        }
    }
    pdb += "END\n";
    RunOptions options = WithText("dimer.pdb", pdb);
    options.texts["dimer.upl"] = "  1 ALA  HA    201 ALA  H      5.00\n201 ALA  HA    202 ALA  H      4.00\n";
    RunResult r = RunQuillon("read pdb dimer.pdb\nread upl cyana dimer.upl\nsee noes iat\nquit\n", options);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(has(r, "*not* matched in seq")) << r.out;
    EXPECT_TRUE(has(r, "(ALA B201 H) [20 \b]")) << r.out;
    EXPECT_TRUE(has(r, "(ALA B201 HA) [21 \b]"));
}

// DISMAN numbers methylene protons 1/2 (HB1 is IUPAC HB2): a read holds them
// under their IUPAC names, so NEF gets the proton meant, the lower limit
// finds its upper limit, and the DISMAN names come back with noes to disman.
TEST(CyanaRead, DismanMethyleneProtonsTakeTheirIupacNames) {
    RunOptions options;
    options.texts = {{"d.upl", "180 LEU  HB1   180 LEU  HA      3.0\n"
                               "180 LEU  HB2   180 LEU  HA      4.0\n"
                               "178 GLY  HA1   188 ILE  HG11    5.0\n"
                               "172 PRO  HD2   188 ILE  HG12    5.0\n"},
                     {"d.lol", "180 LEU  HB2   180 LEU  HA      2.0\n"}};
    RunResult r = run("read pdb pdb1brv.ent\nread upl disman d.upl\nread lol disman d.lol\n"
                      "write nef out.nef\nnoes to disman\nwrite upl disman back.upl\nquit\n",
                      {"pdb1brv.ent"}, options);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r, "UPL not found"));
    EXPECT_FALSE(has(r, "not found in Lib"));
    const std::string nef = r.file("out.nef");
    for (const char* row : {"A       180     LEU     HBx     A       180     LEU     HA",
                            "A       180     LEU     HBy     A       180     LEU     HA",
                            "A       178     GLY     HAx     A       188     ILE     HG1x",
                            "A       172     PRO     HDy     A       188     ILE     HG1y"})
        EXPECT_TRUE(has(nef, row)) << row << "\n" << nef;
    const std::string back = r.file("back.upl");
    for (const char* row : {"HB1    180 LEU  HA      3.0", "HB2    180 LEU  HA      4.0", "HA1    188 ILE  HG11    5.0",
                            "HD2    188 ILE  HG12    5.0"})
        EXPECT_TRUE(has(back, row)) << row << "\n" << back;
}

// Dihedral restraints whose atoms lie in the neighbouring residues (PHI: C
// of the residue before) keep all four atoms through NEF and back. The 194
// angles of residues 163 on, which the model lacks, are out of use as
// distance restraints on such residues are: left out of both writes, said.
TEST(CyanaRead, DihedralAtomsSurviveTheNefRoundTrip) {
    RunResult first = run("read pdb 2hm9.pdb\nread aco cyana 2hm9.aco\nwrite aco xplor direct.tbl\nwrite nef a.nef\n"
                          "quit\n",
                          {"2hm9.pdb", "cyana/2hm9.aco"});
    ASSERT_EQ(first.status, 0);
    RunOptions again;
    again.inputs = {first.dir + "/a.nef"};
    RunResult second = run("read nef a.nef\nwrite aco xplor back.tbl\nquit\n", {}, again);
    ASSERT_EQ(second.status, 0);
    EXPECT_TRUE(has(first, "of 325 dihedral restraints, 194 name residues the sequence held lacks")) << first.out;
    EXPECT_EQ(CountOf(first.out, "*WARN* 194 dihedral restraints left out: on a residue the sequence held lacks"), 2)
        << first.out;
    const std::string direct = first.file("direct.tbl");
    EXPECT_EQ(CountOf(direct, "assign"), 131);
    EXPECT_EQ(second.file("back.tbl"), direct);
}

// Lines not in the form of an RDC table are said once, with the first of
// them and the form expected; the one-atom list of 2HM9 (residue, name, HN,
// value, error), which no reader takes, is named and not read.
TEST(CyanaRead, AnRdcTableOfAnotherFormNamesItsFirstLine) {
    RunOptions options;
    options.texts = {{"r.tab", "# RDC\n 173 CYS HN 173 CYS N -6.47 1.00 1.00 1\n 174 HN -3.0\n 175 SER HN 1.2\n"}};
    struct Case {
        const char* script;
        std::vector<const char*> says;
        int status;
    } cases[] = {
        {"read sequence 2hm9.seq\n101\nread rdc cyana 2hm9.dip\n",
         {"  > READING_all: ** `2hm9.dip' not read: a CYANA list of couplings by one atom a line (dip), which no "
          "reader takes (read rdc cyana reads tables that name both atoms of each coupling)\n"},
         1},
        {"read pdb pdb1brv.ent\nread rdc cyana r.tab\n",
         {"  > CNSTR_rdr: ** 2 line(s) not in the form of an RDC table passed over, the first (line 3): "
          "`174 HN -3.0'\n",
          "  > CNSTR_rdr:     1 RDC read \n"},
         0},
    };
    for (const Case& c : cases) {
        RunResult r = run(std::string(c.script) + "quit\n", {"cyana/2hm9.seq", "2hm9.dip", "pdb1brv.ent"}, options);
        EXPECT_EQ(r.status, c.status) << c.script;
        for (const char* text : c.says) EXPECT_TRUE(has(r, text)) << c.script << text << "\n" << r.out;
    }
}

// The upper and lower limits of one deposition (CRLF, tabs, two chains, the
// second numbered from 201, residues the atom library does not know) are
// taken by one rule: a residue that the model or the sequence holds is read
// (TPO, SEP, IAS), one that neither holds is passed over by both readers,
// counted, so every lower limit meets its upper limit. The one lower limit
// without an upper limit is named at the read, written with no upper limit
// in NEF, read back so, and left out, counted, of the upper-limit forms.
TEST(CyanaRead, UpperAndLowerLimitsTakeTheSameLines) {
    const std::string writes = "read upl cyana phospho.upl\nread lol cyana phospho.lol\nwrite upl cyana out.upl\n"
                               "write lol cyana out.lol\nwrite upl xplor out.tbl\n\n\nwrite nef out.nef\nquit\n";
    const std::vector<std::string> files = {"cyana/phospho_two_chains.pdb", "cyana/phospho.seq", "cyana/phospho.upl",
                                            "cyana/phospho.lol"};
    const std::vector<std::string> upper = rowsOf(ReadFile(DataFile("cyana/phospho.upl")), 6, 1);
    const std::vector<std::string> lower = rowsOf(ReadFile(DataFile("cyana/phospho.lol")), 6, 1);
    ASSERT_EQ(upper.size(), 12u);
    ASSERT_EQ(lower.size(), 13u);
    const char* const lowerOnly = "  > CNSTR_rdr: ** 1 lower limit(s) meet no upper limit held, the first (line 14): "
                                  "kept as restraints with a lower bound only\n";
    const char* const leftOut =
        "  > WRITER: *WARN* 1 restraints with a lower bound only left out: the form needs an upper bound\n";

    // With the model, which holds all three.
    RunResult r = run("read pdb phospho_two_chains.pdb\n" + writes, files);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "  > CNSTR_rdr:    12 NOE read (0 ambiguous) \n")) << r.out;
    EXPECT_FALSE(has(r, "passed over"));
    EXPECT_EQ(CountOf(r.out, "UPL not found"), 1);
    EXPECT_TRUE(has(r, lowerOnly));
    EXPECT_EQ(CountOf(r.out, leftOut), 2);  // CYANA and XPLOR upper limits
    EXPECT_EQ(rowsOf(r.file("out.upl"), 6, 1), upper) << r.file("out.upl");
    EXPECT_EQ(rowsOf(r.file("out.lol"), 6, 1), lower) << r.file("out.lol");
    EXPECT_EQ(CountOf(r.file("out.tbl"), "assign"), 12);
    const std::string nef = r.file("out.nef");
    EXPECT_TRUE(has(nef, "   .       .       2.400   .")) << nef;

    RunOptions again;
    again.inputs = {r.dir + "/out.nef"};
    RunResult back = run("read pdb phospho_two_chains.pdb\nread nef out.nef\nwrite upl cyana back.upl\nquit\n",
                         {"cyana/phospho_two_chains.pdb"}, again);
    EXPECT_EQ(back.status, 0) << back.out;
    EXPECT_TRUE(has(back, leftOut)) << back.out;
    EXPECT_EQ(rowsOf(back.file("back.upl"), 6, 1), upper) << back.file("back.upl");

    // With a sequence that holds TPO and SEP but not IAS: the three lines of
    // IAS are passed over by both readers alike.
    RunResult s = run("read sequence phospho.seq\n\n" + writes, files);
    EXPECT_TRUE(has(s, "  > CNSTR_rdr:     9 NOE read (0 ambiguous) \n")) << s.out;
    EXPECT_EQ(CountOf(s.out, "  > CNSTR_rdr: ** 3 line(s) passed over, the first (line 6): `IAS' is a residue neither "
                             "the atom library nor the sequence holds\n"),
              2)
        << s.out;
    EXPECT_EQ(CountOf(s.out, "UPL not found"), 1);
    EXPECT_TRUE(has(s, lowerOnly));
}

// Three CYANA files in one, as a deposition joins them ("# Restraints file
// N: NAME"): each reader reads its own file and says the lines of the
// others it passes over; none takes angles or lower limits as upper limits.
TEST(CyanaRead, EachReaderTakesItsOwnFileOfThreeInOne) {
    const std::vector<std::string> files = {"cyana/phospho_two_chains.pdb", "cyana/phospho_three_files.cyana",
                                            "cyana/phospho.upl", "cyana/phospho.lol"};
    RunResult r = run("read pdb phospho_two_chains.pdb\nread upl cyana phospho_three_files.cyana\n"
                      "read lol cyana phospho_three_files.cyana\nread aco cyana phospho_three_files.cyana\n"
                      "write upl cyana out.upl\nwrite lol cyana out.lol\nquit\n",
                      files);
    EXPECT_EQ(r.status, 0) << r.out;
    for (const char* said :
         {"  > CNSTR_rdr:    12 NOE read (0 ambiguous) \n",
          "  > CNSTR_rdr: ** lines 15 to 22, the file `Dihedral.aco' of a file of several, hold no upper limits: "
          "passed over\n",
          "  > CNSTR_rdr: ** lines 23 to 37, the file `distance.lol' of a file of several, hold no upper limits: "
          "passed over\n",
          "  > CNSTR_rdr: ** lines 1 to 14, the file `distance.upl' of a file of several, hold no lower limits: "
          "passed over\n",
          "  > CNSTR_rdr: ** lines 15 to 22, the file `Dihedral.aco' of a file of several, hold no lower limits: "
          "passed over\n",
          "  > CNSTR_rdr: ** lines 1 to 14, the file `distance.upl' of a file of several, hold no dihedral "
          "restraints: passed over\n",
          "  > CNSTR_rdr:     6 constraints read \n"})
        EXPECT_TRUE(has(r, said)) << said << r.out;
    EXPECT_FALSE(has(r, "ACO read"));
    EXPECT_EQ(CountOf(r.out, "UPL not found"), 1);
    EXPECT_EQ(rowsOf(r.file("out.upl"), 6, 1), rowsOf(ReadFile(DataFile("cyana/phospho.upl")), 6, 1));
    EXPECT_EQ(rowsOf(r.file("out.lol"), 6, 1), rowsOf(ReadFile(DataFile("cyana/phospho.lol")), 6, 1));
}

// A deposited CYANA restraint file joins the depositor's files as the PDB
// joins them (ea22_joined.cyana: two NOE upper-limit files, the H-bond upper
// and lower limits and a TALOS dihedral list of BMRB 51520): every reader of
// restraints, couplings, shifts, sequences and coordinates takes the files
// of its own kind and names those it passes over, and one that finds none
// refuses the file with status 1, nothing read. (read rdc cyana took the
// limits as 957 RDCs, read shifts the angles as 81 shifts without a residue
// and read jcoup 56 angle lines as couplings, each with status 0.)
TEST(CyanaRead, EveryReaderTakesItsOwnFilesOfAJoinedFileOrRefusesIt) {
    const std::vector<std::string> files = {"cyana/ea22.seq", "cyana/ea22_joined.cyana"};
    const std::string start = "read sequence ea22.seq\n1\n";
    const std::map<std::string, std::string> parts = joinedParts(ReadFile(DataFile("cyana/ea22_joined.cyana")));
    const char* const passed =
        "  > CNSTR_rdr: ** lines %s, the file `%s' of a file of several, hold no %s: passed over\n";
    auto passedOver = [passed](const char* lines, const char* file, const char* what) {
        char text[256];
        std::snprintf(text, sizeof text, passed, lines, file, what);
        return std::string(text);
    };

    // The readers of limits and angles: the upper limits of the three .upl
    // files but the 17 lines that name one atom twice (H written HN), the
    // 36 lower limits of the .lol file, the 81 angles of the .aco file.
    for (const char* format : {"cyana", "diana", "dyana", "disman"}) {
        SCOPED_TRACE(format);
        const std::string upl = std::string("read upl ") + format + " ea22_joined.cyana\n";
        RunResult r = run(start + upl + "read lol " + format + " ea22_joined.cyana\nwrite upl cyana o.upl\nquit\n",
                          files);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(has(r, "  > CNSTR_rdr:   921 constraints read \n")) << r.out;
        EXPECT_TRUE(has(r, "  > CNSTR_rdr:    36 constraints read \n")) << r.out;
        EXPECT_TRUE(has(r, passedOver("945 to 982", "hbonds_dimer.lol", "upper limits"))) << r.out;
        EXPECT_TRUE(has(r, passedOver("983 to 1065", "talos.aco", "upper limits"))) << r.out;
        for (const char* file : {"noesyc_dimer.upl", "noesyn_dimer.upl", "hbonds_dimer.upl", "talos.aco"})
            EXPECT_TRUE(has(r, std::string("the file `") + file + "' of a file of several, hold no lower limits"));
        std::vector<std::string> upper;
        for (const char* file : {"noesyc_dimer.upl", "noesyn_dimer.upl", "hbonds_dimer.upl"})
            for (const std::string& row : rowsOf(parts.at(file), 6, 1)) {
                std::istringstream words(row);
                std::string f[7];
                for (std::string& w : f) words >> w;
                if (f[0] == f[3] && f[2] == f[5]) continue;
                for (std::string* atom : {&f[2], &f[5]})
                    if (*atom == "H") *atom = "HN";
                upper.push_back(f[0] + " " + f[1] + " " + f[2] + " " + f[3] + " " + f[4] + " " + f[5] + " " + f[6] +
                                " ");
            }
        EXPECT_EQ(upper.size(), 921u);
        EXPECT_EQ(rowsOf(r.file("o.upl"), 6, 1), upper);
    }
    RunResult angles = run(start + "read aco cyana ea22_joined.cyana\nwrite aco cyana o.aco\nwrite nef o.nef\nquit\n",
                           files);
    EXPECT_EQ(angles.status, 0) << angles.out;
    EXPECT_EQ(CountOf(angles.out, "of a file of several, hold no dihedral restraints: passed over\n"), 4);
    EXPECT_EQ(rowsOf(angles.file("o.aco"), 3, 2), rowsOf(parts.at("talos.aco"), 3, 2));
    // The list is named after the one file it was read from (was after the
    // joined file).
    EXPECT_TRUE(has(angles.file("o.nef"), "save_nef_dihedral_restraint_list_talos.aco\n")) << angles.file("o.nef");

    // Every other reader refuses the file, naming its files and the readers
    // that take them.
    const std::vector<std::string> refusing = {"read upl congen",
                                               "read upl impact",
                                               "read upl discover",
                                               "read upl xplor",
                                               "read upl ecepp",
                                               "read upl rosetta",
                                               "read upl amber",
                                               "read upl gromacs",
                                               "read rdc cyana",
                                               "read rdc pales",
                                               "read rdc xplor",
                                               "read rdc gromacs",
                                               "read aco congen",
                                               "read aco xplor",
                                               "read aco ecepp",
                                               "read aco discover",
                                               "read aco gromacs",
                                               "read jcoup dyana",
                                               "read shifts",
                                               "read shifts xeasy",
                                               "read shifts asdp",
                                               "read nef",
                                               "read star",
                                               "read sequence",
                                               "read pdb",
                                               "read mmcif",
                                               "read coordinates disman",
                                               "read coordinates congen",
                                               "read coordinates insight"};
    std::string script = start;
    for (const std::string& command : refusing) script += command + " ea22_joined.cyana\n";
    RunResult r = run(script + "quit\n", files);
    const std::string said =
        " ** `ea22_joined.cyana' not read: a file of 5 joined, none of a kind this reader takes: noesyc_dimer.upl, "
        "noesyn_dimer.upl and hbonds_dimer.upl: read upl cyana ea22_joined.cyana; hbonds_dimer.lol: read lol cyana "
        "ea22_joined.cyana; talos.aco: read aco cyana ea22_joined.cyana\n";
    EXPECT_EQ(CountOf(r.out, said), static_cast<int>(refusing.size())) << r.out;
    EXPECT_TRUE(has(r, std::to_string(refusing.size()) + " commands failed, the first at line 3 of the script"))
        << r.out;
    const std::string after = r.out.substr(r.out.find(said));
    for (const char* count :
         {"constraints read", "RDC read", "Chemical shifts read", "JCOUP constraints", "passed over"})
        EXPECT_EQ(CountOf(after, count), 0) << count << r.out;
}

// A file of several that joins a file of each reader of STAR and PDB text
// and of XEASY shifts, a note of no kind beside them: each takes its own
// file alone, names the others passed over, and names what it read after
// its file (the shift list, the models); one given no file of its kind (a
// note is none) refuses the file. (The NEF, NMR-STAR and mmCIF readers read
// the whole file, the PDB reader called each line of the others an error; a
// note and upper limits were "no mmCIF file".)
TEST(CyanaRead, EveryReaderTakesItsOwnFileOfAMixedFile) {
    const Joined mixed = joinedFiles({{"phospho.upl", ReadFile(DataFile("cyana/phospho.upl"))},
                                      {"notes", "written by hand\n"},
                                      {"1brv.prot", ReadFile(DataFile("1brv.prot"))},
                                      {"entry.nef", ReadFile(DataFile("nef/2l9r_talos_limits.nef"))},
                                      {"shifts.str", ReadFile(DataFile("star/6qf8_shifts_unknown.str"))},
                                      {"model.pdb", ReadFile(DataFile("1l2y_noH.pdb"))},
                                      {"model.cif", ReadFile(DataFile("1l2y_two_residues.cif"))}});
    const Joined notes = joinedFiles(
        {{"phospho.upl", ReadFile(DataFile("cyana/phospho.upl"))}, {"notes", "written by hand\n"}});
    const struct {
        const char* read;  // the command, the file named last
        const char* own;   // the file it takes
        const char* lead;  // how its lines begin
        const char* what;  // what the files passed over hold none of
        const char* said;
        const char* written;  // a file written of what was read, which names it after its file
        const char* named;
    } readers[] = {
        {"read nef", "entry.nef", "      NEF scanner:", "NEF data", "    > NEF parser:     8 ACO read \n", "", ""},
        {"read star", "shifts.str", "      NMR-STAR scanner:", "NMR-STAR data",
         "    > NMR-STAR parser:    74 Chemical shifts read \n", "", ""},
        {"read pdb", "model.pdb", "  > ReadCoordsPdb():", "PDB coordinates",
         "  > ReadCoordsPdb(): -->   154 ATOM records read from file\n", "c.pdb", "PDB COORDINATES FOR MODEL.PDB"},
        {"read mmcif", "model.cif", "\n Quillon> ", "mmCIF data",
         "      2 models, each has  1 chains,    2 residues,      16 atoms", "c.pdb", "PDB COORDINATES FOR MODEL.CIF"},
        {"read sequence 1brv.seq\n1\nread shifts xeasy", "1brv.prot", "\n  > SHIFT_rdr:", "shifts",
         "        144 Chemical shifts read \n", "s.nef", "save_nef_chemical_shift_list_1brv.prot\n"},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.read);
        RunOptions options;
        options.texts = {{"mixed.mr", mixed.text}, {"notes.mr", notes.text}};
        RunResult r = run(std::string(reader.read) +
                              " mixed.mr\nwrite shifts nef s.nef\nwrite coordinates pdb c.pdb\n" + reader.read +
                              " notes.mr\nquit\n",
                          {"1brv.seq"}, options);
        EXPECT_TRUE(has(r, reader.said)) << r.out;
        const bool readsNotes = std::string(reader.what) == "shifts";
        for (const auto& [name, lines] : mixed.lines) {
            const std::string passed = std::string(reader.lead) + " ** lines " + lines + ", the file `" + name +
                                       "' of a file of several, hold no " + reader.what + ": passed over\n";
            EXPECT_EQ(has(r, passed), name != reader.own && !(name == "notes" && readsNotes)) << passed << r.out;
        }
        EXPECT_FALSE(has(r, "weird PDB line")) << r.out;
        if (*reader.written) {
            EXPECT_TRUE(has(r.file(reader.written), reader.named)) << r.file(reader.written);
        }
        EXPECT_EQ(has(r, " ** `notes.mr' not read: a file of 2 joined, none of a kind this reader takes: phospho.upl: "
                         "read upl cyana notes.mr; notes: a file of no kind known, which no reader here takes\n"),
                  !readsNotes)
            << r.out;
    }
}
