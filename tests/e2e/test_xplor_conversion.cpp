// Restraint conversion through the real program: XPLOR/CNS files of real
// entries read and written as CYANA and XPLOR.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const char* kRead1brv = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n";

}  // namespace

// The first lines of a typical run: read the models, the XPLOR restraints,
// write CYANA upper limits.
TEST(XplorConversion, TypicalRunWritesCyanaUpperLimits) {
    RunResult r = run(std::string(kRead1brv) + "write upl cyana out.upl\nquit\n", {"pdb1brv.ent", "1brv_noe.tbl"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("   261 TOTAL constraints read \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" > write_constraints_dyana():    261 Final NOEs (    0 ambiguous) written \n"),
              std::string::npos);
    std::string upl = r.file("out.upl");
    size_t end = 0;
    for (int line = 0; line < 4; ++line) end = upl.find('\n', end) + 1;
    EXPECT_EQ(upl.substr(0, end),
              "#\n# UPL file -- produced by Quillon [5.23.08 6000 models Thu Jul 13 17:35:26 UTC 2023] \n#\n"
              "179 ASN  HB3   180 LEU  HA      4.33    # tgt:  4.33  lo:  1.80  up:  4.33\n");
    EXPECT_EQ(CountOf(upl, "\n"), 3 + 261);
    EXPECT_EQ(r.out.find("*WARN*"), std::string::npos) << r.out;
}

// XPLOR statements written by the program read back to the same restraints:
// the CYANA lists of the original and of the re-read file are equal, and so
// are the XPLOR files written from both.
TEST(XplorConversion, WrittenXplorReadsBackToTheSameRestraints) {
    RunResult first = run(std::string(kRead1brv) + "write upl xplor out.tbl\n\n\nwrite upl cyana a.upl\nquit\n",
                          {"pdb1brv.ent", "1brv_noe.tbl"});
    ASSERT_EQ(first.status, 0);
    ASSERT_TRUE(first.exists("out.tbl"));
    RunOptions written;
    written.inputs = {first.dir + "/out.tbl"};
    RunResult again = run(
        "read pdb pdb1brv.ent\nread constraints xplor out.tbl\nwrite upl xplor out2.tbl\n\n\nwrite upl cyana b.upl\n"
        "quit\n",
        {"pdb1brv.ent"}, written);
    EXPECT_NE(again.out.find("   261 TOTAL constraints read \n"), std::string::npos) << again.out;
    EXPECT_EQ(first.file("a.upl"), again.file("b.upl"));
    EXPECT_EQ(first.file("out.tbl"), again.file("out2.tbl"));
}

// 6qeu.mr: hydrogen bonds, "not resid" disulfides, phi/psi restraints and
// ARIA ambiguous restraints, each file of it counted.
TEST(XplorConversion, ConcatenatedCnsFilesOf6qeu) {
    RunResult r = run("read pdb 6qeu_2models.pdb\nread constraints xplor 6qeu.mr\nwrite upl cyana out.upl\nquit\n",
                      {"6qeu_2models.pdb", "6qeu.mr"});
    EXPECT_NE(r.out.find("     129 ACO (dihedral) constraints read \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    1646 NOE-distance constraints"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  1775 TOTAL constraints read \n"), std::string::npos) << r.out;
    // The disulfide restraints of residues 88 and 89, which the entry's
    // sequence does not hold, are left out of the written list.
    EXPECT_NE(r.out.find("1644 Final NOEs (  655 ambiguous) written"), std::string::npos) << r.out;
}

namespace {

// An alanine and a residue the atom library does not know (a beta-alanine
// with an extra NZ), with the restraints that name its atoms.
const char* const kBetaAlanine = "ATOM      1  N   ALA A   1       0.000   0.000   0.000  1.00  0.00           N\n"
                                 "ATOM      2  CA  ALA A   1       1.458   0.000   0.000  1.00  0.00           C\n"
                                 "ATOM      3  C   ALA A   1       2.009   1.420   0.000  1.00  0.00           C\n"
                                 "ATOM      4  O   ALA A   1       1.251   2.390   0.000  1.00  0.00           O\n"
                                 "ATOM      5  CB  ALA A   1       1.988  -0.773  -1.199  1.00  0.00           C\n"
                                 "ATOM      6  H   ALA A   1      -0.500   0.800   0.000  1.00  0.00           H\n"
                                 "ATOM      7  HA  ALA A   1       1.800  -0.500   0.900  1.00  0.00           H\n"
                                 "HETATM    8  N   BAL A   2       3.332   1.536   0.000  1.00  0.00           N\n"
                                 "HETATM    9  CB  BAL A   2       3.988   2.840   0.000  1.00  0.00           C\n"
                                 "HETATM   10  CA  BAL A   2       5.500   2.700   0.000  1.00  0.00           C\n"
                                 "HETATM   11  C   BAL A   2       6.100   4.100   0.000  1.00  0.00           C\n"
                                 "HETATM   12  O   BAL A   2       5.400   5.100   0.000  1.00  0.00           O\n"
                                 "HETATM   13  HN  BAL A   2       3.900   0.700   0.000  1.00  0.00           H\n"
                                 "HETATM   14  HB1 BAL A   2       3.700   3.400   0.900  1.00  0.00           H\n"
                                 "HETATM   15  HB2 BAL A   2       3.700   3.400  -0.900  1.00  0.00           H\n"
                                 "HETATM   16  HA1 BAL A   2       5.800   2.100   0.900  1.00  0.00           H\n"
                                 "HETATM   17  HA2 BAL A   2       5.800   2.100  -0.900  1.00  0.00           H\n"
                                 "HETATM   18  NZ  BAL A   2       7.400   4.200   0.000  1.00  0.00           N\n"
                                 "END\n";

const char* const kBetaAlanineRestraints = "assign (resid 1 and name HA) (resid 2 and name HN) 3.0 1.2 0.5\n"
                                           "assign (resid 1 and name HA) (resid 2 and name N) 3.0 1.2 0.5\n"
                                           "assign (resid 1 and name HA) (resid 2 and name HB*) 3.0 1.2 0.5\n"
                                           "assign (resid 1 and name HA) (resid 2 and name HA1) 3.0 1.2 0.5\n";

}  // namespace

// In a residue the library does not know a name is the atom of that name
// (HN is not every proton, N is not NZ), a wildcard only where written; its
// NEF name is the one it holds. (see noes iat lists the atoms found.)
TEST(XplorConversion, NamesOfAResidueTheLibraryDoesNotKnow) {
    RunOptions options = WithText("bal.pdb", kBetaAlanine);
    options.texts["bal.tbl"] = kBetaAlanineRestraints;
    RunResult r = RunQuillon(
        "read pdb bal.pdb\nread constraints xplor bal.tbl\nsee noes iat\nwrite nef out.nef\nquit\n", options);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "(BAL A2 HN) [13 \b]")) << r.out;
    EXPECT_TRUE(has(r, "(BAL A2 N) [8 \b]"));
    EXPECT_TRUE(has(r, "(BAL A2 HB*) [14 15 \b]"));
    EXPECT_TRUE(has(r, "(BAL A2 HA1) [16 \b]"));
    const std::string nef = r.file("out.nef");
    EXPECT_TRUE(has(nef, "A       2       BAL     HN      ")) << nef;
    EXPECT_TRUE(has(nef, "A       2       BAL     HB%     "));
}

// XPLOR's N-terminal names HT1..HT3 and HT# name the NH3+ protons of the
// first residue, whether the model file calls them H1..H3 or 1H..3H.
TEST(XplorConversion, TerminalProtonsOfTheFirstResidue) {
    const std::string restraints = "assign (resid 1 and name HT1) (resid 2 and name HN) 3.0 1.2 0.5\n"
                                   "assign (resid 1 and name HT2) (resid 2 and name HN) 3.0 1.2 0.5\n"
                                   "assign (resid 1 and name HT3) (resid 2 and name HN) 3.0 1.2 0.5\n"
                                   "assign (resid 1 and name HT#) (resid 2 and name HN) 3.0 1.2 0.5\n";
    std::string model = ReadFile(DataFile("1l2y_3models.pdb"));
    std::string oldNames = model;
    for (const char* n : {"1", "2", "3"}) {
        const std::string from = std::string(" H") + n + "  ASN A   1", to = std::string(" ") + n + "H  ASN A   1";
        for (size_t at = 0; (at = oldNames.find(from, at)) != std::string::npos; at += to.size())
            oldNames.replace(at, from.size(), to);
    }
    ASSERT_NE(oldNames, model);
    for (const std::string& pdb : {model, oldNames}) {
        RunOptions options = WithText("m.pdb", pdb);
        options.texts["ht.tbl"] = restraints;
        RunResult r = RunQuillon("read pdb m.pdb\nread constraints xplor ht.tbl\nsee noes iat\nquit\n", options);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(has(r, "(ASN A1 HT1) [9 \b]")) << r.out;
        EXPECT_TRUE(has(r, "(ASN A1 HT2) [10 \b]"));
        EXPECT_TRUE(has(r, "(ASN A1 HT3) [11 \b]"));
        EXPECT_TRUE(has(r, "(ASN A1 HT#) [9 10 11 \b]"));
        EXPECT_TRUE(has(r, "0 restraint atom groups not found in model 1"));
    }
}

// XPLOR to NEF and back keeps every restraint, those that repeat an earlier
// one's atoms with other bounds too (the stricter may be the later one).
TEST(XplorConversion, NefRoundTripKeepsRepeatedRestraints) {
    const std::string restraints = "assign (resid 175 and name HA) (resid 176 and name HN) 3.0 1.2 0.5\n"
                                   "assign (resid 175 and name HA) (resid 176 and name HN) 2.5 0.7 0.2\n"
                                   "assign (resid 177 and name HA) (resid 178 and name HN) 3.0 1.2 0.5\n"
                                   "assign (resid 175 and name HA) (resid 176 and name HN) 3.0 1.2 0.5\n";
    RunOptions options = WithText("rep.tbl", restraints);
    RunResult first = run("read pdb pdb1brv.ent\nread constraints xplor rep.tbl\nwrite nef out.nef\nquit\n",
                          {"pdb1brv.ent"}, options);
    ASSERT_EQ(first.status, 0);
    EXPECT_TRUE(has(first, "Same atoms,"));  // still said
    const std::string nef = first.file("out.nef");
    EXPECT_EQ(CountOf(nef, "A       175     THR     HA      A       176     CYS     H "), 3) << nef;
    EXPECT_TRUE(has(nef, "1.800   2.700"));
    RunOptions again;
    again.inputs = {first.dir + "/out.nef"};
    RunResult back = run("read pdb pdb1brv.ent\nread nef out.nef\nwrite upl xplor back.tbl\n\n\nquit\n",
                         {"pdb1brv.ent"}, again);
    ASSERT_EQ(back.status, 0);
    const std::string tbl = back.file("back.tbl");
    EXPECT_EQ(CountOf(tbl, "assign"), 4) << tbl;
    EXPECT_TRUE(has(tbl, "2.500  0.700  0.200"));
}

// What a writer prints depends on what was read, not on the analysis run
// before it: measuring leaves the restraints as they were.
TEST(XplorConversion, WrittenFileDoesNotDependOnAnAnalysisBefore) {
    RunResult r = run("read pdb 1brv_unequal.pdb\nread constraints xplor 1brv_noe.tbl\nwrite upl xplor a.tbl\n\n\n"
                      "see violation noe v.txt\nwrite upl xplor b.tbl\n\n\nsee noes iat i.txt\nquit\n",
                      {"1brv_unequal.pdb", "1brv_noe.tbl"});
    ASSERT_EQ(r.status, 0);
    ASSERT_FALSE(r.file("a.tbl").empty());
    EXPECT_EQ(r.file("a.tbl"), r.file("b.tbl"));
    EXPECT_FALSE(has(r.file("a.tbl"), "idx:    0    0]")) << r.file("a.tbl").substr(0, 400);
}

// One restraint read alone gets its library names and classes as a list
// does: the first line of 1brv_noe.tbl is written with its IUPAC names.
TEST(XplorConversion, OneRestraintReadAloneIsNamed) {
    const std::string all = ReadFile(DataFile("1brv_noe.tbl"));
    const std::string firstAssign = all.substr(all.find("assi"));
    RunOptions options = WithText("one.tbl", firstAssign.substr(0, firstAssign.find("\n") + 1));
    RunResult r = run("read pdb pdb1brv.ent\nread constraints xplor one.tbl\nwrite upl cyana one.upl\nquit\n",
                      {"pdb1brv.ent"}, options);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(has(r, "group not found")) << r.out;
    EXPECT_TRUE(has(r.file("one.upl"), "179 ASN  HB3   180 LEU  HA ")) << r.file("one.upl");
}

namespace {

// The atoms and numbers of each distance statement of an XPLOR text, as
// "A2CA-A3CB 5.000 4.000 3.500", whichever order its selection words take.
std::vector<std::string> distanceRows(const std::string& text) {
    static const std::regex selection(R"(\(\s*(?:(segid|resid|name)\s+(\w+)\s*(?:and)?\s*)+\))");
    static const std::regex word(R"((segid|resid|name)\s+(\w+))");
    static const std::regex numbers(R"(\)\s*(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+))");
    std::vector<std::string> rows;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        if (line.find("assign") == std::string::npos) continue;
        std::string row;
        for (std::sregex_iterator s(line.begin(), line.end(), selection), e; s != e; ++s) {
            std::string seg, res, name;
            const std::string sel = s->str();
            for (std::sregex_iterator w(sel.begin(), sel.end(), word); w != e; ++w)
                ((*w)[1] == "segid" ? seg : (*w)[1] == "resid" ? res : name) = (*w)[2];
            row += (row.empty() ? "" : "-") + seg + res + name;
        }
        std::smatch n;
        if (std::regex_search(line, n, numbers))
            for (int k = 1; k <= 3; ++k) row += " " + std::to_string(std::stod(n[k])).substr(0, 5);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

// A deposited XPLOR-NIH file that writes "assign" before each selection,
// parts apart by tabs, CRLF lines, two chains: each statement is the one
// restraint it is, counted in one line, and written back as the file has it.
TEST(XplorConversion, AssignWrittenBeforeEachSelection) {
    RunResult r = run("read pdb 1brv_two_chains.pdb\nread constraints xplor xplor_assign_twice.tbl\n"
                      "write upl xplor out.tbl\n\n\nquit\n",
                      {"1brv_two_chains.pdb", "xplor_assign_twice.tbl"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r.err, "only one atom description")) << r.err;
    EXPECT_TRUE(has(r, "       8 NOE-distance constraints (0 Ambiguous descriptions) read \n")) << r.out;
    EXPECT_TRUE(has(r, "       8 statements write assign again before a selection (the first at line 5): each read "
                       "as one statement\n"));
    const std::vector<std::string> deposited = distanceRows(ReadFile(DataFile("xplor_assign_twice.tbl")));
    ASSERT_EQ(deposited.size(), 8u);
    EXPECT_EQ(deposited[5], "A4CA-B4CA 4.500 2.500 0.500");
    EXPECT_EQ(distanceRows(r.file("out.tbl")), deposited) << r.file("out.tbl");
}

// Statements of two selections and no numbers are left out and counted in
// one line, instead of restraints of bounds 0 that every model violates by
// its whole distance; numbers on the line after their selections still
// belong to them.
TEST(XplorConversion, DistanceStatementsWithoutNumbersLeftOut) {
    RunResult r = run("read pdb pdb1brv.ent\nread constraints xplor xplor_without_numbers.tbl\n"
                      "write upl xplor out.tbl\n\n\nquit\n",
                      {"pdb1brv.ent", "xplor_without_numbers.tbl"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "       4 NOE-distance constraints (0 Ambiguous descriptions) read \n")) << r.out;
    EXPECT_TRUE(has(r, "       3 distance statements without numbers (the first at line 3) left out\n")) << r.out;
    EXPECT_EQ(distanceRows(r.file("out.tbl")),
              (std::vector<std::string>{"173HA-174HN 4.192 2.392 0.000", "175HA-176HN 3.870 2.070 0.000",
                                        "179HA-180HN 2.597 0.797 0.000", "182HA-183HN 3.781 1.981 0.000"}))
        << r.file("out.tbl");
}
