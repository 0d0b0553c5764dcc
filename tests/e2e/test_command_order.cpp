// A change of the models' chains or residue numbers gives the report that
// the same change gives before the restraints are read.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const std::vector<std::string> k1brv{"pdb1brv.ent", "1brv_noe.tbl", "1brv_dih.tbl"};
const char* const kReads = "read constraints xplor 1brv_noe.tbl\nread aco xplor 1brv_dih.tbl\n";

// Every restraint gets a row of the violation report, violated or not.
const char* const kEveryRow = "set cutupl -1\nset cutaco -1\n";

// The violation report ("see violation KIND") of `read pdb MODELS`, the
// reads and the change in the order given, a row for every restraint.
std::string orderedReport(const std::string& models, const std::string& reads, const std::string& change,
                          bool readsFirst, const std::vector<std::string>& files, RunOptions options = RunOptions(),
                          const std::string& kind = "") {
    const std::string script = "read pdb " + models + "\n" + (readsFirst ? reads + change : change + reads) +
                               kEveryRow + "see violation " + kind + " report.txt\n";
    RunResult r = run(script, files, options);
    EXPECT_TRUE(r.exists("report.txt")) << r.out;
    return r.file("report.txt");
}

// The distance and dihedral report of 1brv and its XPLOR restraints.
std::string report(const std::string& change, bool readsFirst) {
    return orderedReport("pdb1brv.ent", kReads, change, readsFirst, k1brv);
}

// Residue name by residue number of the first model of a PDB text.
std::map<int, std::string> residueNames(const std::string& pdb) {
    std::map<int, std::string> names;
    std::istringstream in(pdb);
    for (std::string line; std::getline(in, line) && line.compare(0, 6, "ENDMDL") != 0;)
        if (line.compare(0, 4, "ATOM") == 0) names[std::stoi(line.substr(22, 4))] = line.substr(17, 3);
    return names;
}

struct Label {
    std::string name, chain;
    int number;
};

// The residue labels of the report's rows: both sides of each distance
// restraint and the residue of each dihedral one.
std::vector<Label> labelsOf(const std::string& report) {
    static const std::regex distance(R"(^ *\d+ (.{3})(.{2}) *(-?\d+) .{4}- (.{3})(.{2}) *(-?\d+) .{4}\[)");
    static const std::regex dihedral(R"(^ *\d+ \[(.{3})(.{2}) +(-?\d+)\])");
    std::vector<Label> labels;
    std::istringstream in(report);
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, m, distance)) {
            labels.push_back({m[1], m[2], std::stoi(m[3])});
            labels.push_back({m[4], m[5], std::stoi(m[6])});
        } else if (std::regex_search(line, m, dihedral)) {
            labels.push_back({m[1], m[2], std::stoi(m[3])});
        }
    }
    return labels;
}

}  // namespace

// 1brv numbers its residues 171-189 in chain A; its XPLOR files name no
// segment. The counts are those of the restraints named in the report.
TEST(CommandOrder, ChainsAndNumbersChangedAfterTheReadsGiveTheReportOfTheChangeBefore) {
    struct Case {
        const char* change;
        const char* notMeasured;  // the line counting distances not measured, "" for none
    };
    const Case cases[] = {
        {"chain B\n", ""},
        // GLU 188 (ILE 188 before) holds HG1*: HG3, whose XPLOR name is HG1.
        {"renumber coordinates 170\n", "cannot be measured (an atom not found in the model): 99\n"},
        {"renumber coordinates 10\n", "cannot be measured (an atom not found in the model): 261\n"},
    };
    for (const Case& c : cases) {
        const std::string after = report(c.change, true), before = report(c.change, false);
        ASSERT_FALSE(after.empty()) << c.change;
        EXPECT_EQ(after, before) << c.change;
        if (*c.notMeasured) EXPECT_TRUE(has(after, c.notMeasured)) << c.change << after;
        else
            EXPECT_FALSE(has(after, "cannot be measured")) << c.change << after;
    }
}

// Every row names the residue the renumbered models hold under its number,
// or no residue where they hold none: the restraint of a HIS chi1 angle is
// not measured on the ILE that now bears its number.
TEST(CommandOrder, RowsNameTheResidueTheRenumberedModelsHold) {
    const std::string report = ::report("renumber coordinates 170\n", true);
    std::map<int, std::string> held;
    for (const auto& [number, name] : residueNames(ReadFile(DataFile("pdb1brv.ent")))) held[number - 1] = name;
    const std::vector<Label> labels = labelsOf(report);
    ASSERT_GT(labels.size(), 100u) << report;
    for (const Label& l : labels) {
        const auto found = held.find(l.number);
        EXPECT_EQ(l.name, found == held.end() ? "   " : found->second) << l.number;
        EXPECT_EQ(l.chain, found == held.end() ? "  " : " A") << l.number;
    }
    EXPECT_FALSE(has(report, "[HIS A 187]"));
    const std::vector<Label> chained = labelsOf(::report("chain B\n", true));
    ASSERT_FALSE(chained.empty());
    for (const Label& l : chained) EXPECT_EQ(l.chain, " B") << l.number;
}

// Numbers moved away and back, or the restraints' numbers moved after the
// models': the restraints left out in between are measured again.
TEST(CommandOrder, NumbersMovedBackOrFollowedBringTheRestraintsBack) {
    const std::string plain = report("", true);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(report("renumber coordinates 10\nrestore\n", true), plain);
    EXPECT_EQ(report("reset all 1\nrestore residues\n", true), plain);
    const std::string followed = report("renumber coordinates 1\nrenumber noes 1\nrenumber aco 1\n", true);
    EXPECT_EQ(followed, report("renumber noes 1\nrenumber aco 1\nrenumber coordinates 1\n", true));
    EXPECT_FALSE(has(followed, "cannot be measured")) << followed;
    EXPECT_FALSE(has(followed, "Angles not defined")) << followed;
}

namespace {

// 1brv_two_chains.pdb (A 1-10, B 1-9) with chain B numbered on from 101:
// two chains numbered apart, which one identifier may name.
std::string chainsNumberedApart() {
    std::istringstream in(ReadFile(DataFile("1brv_two_chains.pdb")));
    std::string text;
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 4, "ATOM") == 0 && line.size() > 26 && line[21] == 'B') {
            char number[12];  // room for any int; the file's numbers take four columns
            std::snprintf(number, sizeof number, "%4d", std::stoi(line.substr(22, 4)) + 100);
            line.replace(22, 4, number);
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace

// Two chains: a restraint without a segment lies in the first chain that
// numbers its residue, one with a segment in its own chain, which a
// renaming of the chains (numbered apart) or a renumbering of its chain
// (numbered alike) leaves behind.
TEST(CommandOrder, RestraintsNamingTheirChainKeepIt) {
    struct Case {
        const char* change;
        const char* models;  // in tests/data, or written by the test
        int first, second;   // chain B's residues the restraints name
    };
    const Case cases[] = {{"chain C\n", "apart.pdb", 102, 109},
                          {"renumber coordinates 101 B\n", "1brv_two_chains.pdb", 2, 9}};
    for (const Case& c : cases) {
        auto inChainB = [](int a, int b) {
            return "assign (segid B and resid " + std::to_string(a) + " and name HA) (segid B and resid " +
                   std::to_string(b) + " and name HA) 4.0 2.2 1.0\n";
        };
        const std::string restraints = "assign (resid 2 and name HA) (resid 5 and name HA) 4.0 2.2 1.0\n" +
                                       inChainB(c.first, c.first + 3) + inChainB(c.second, c.second - 1);
        RunOptions options = WithText("two.tbl", restraints);
        options.texts["apart.pdb"] = chainsNumberedApart();
        auto reportOf = [&](bool readsFirst) {
            return orderedReport(c.models, "read constraints xplor two.tbl\n", c.change, readsFirst,
                                 {"1brv_two_chains.pdb"}, options);
        };
        const std::string after = reportOf(true);
        ASSERT_FALSE(after.empty()) << c.change;
        EXPECT_EQ(after, reportOf(false)) << c.change;
        EXPECT_TRUE(has(after, "cannot be measured (an atom not found in the model): 2\n")) << c.change << after;
    }
}

// A CYANA dihedral restraint names its residue: once the renumbered models
// hold another residue under its number, it is not measured there.
TEST(CommandOrder, DihedralsOnAResidueOfAnotherKindAreNotMeasured) {
    const std::string angles = "187 HIS  CHI1  -100.0  -20.0\n180 LEU  PHI   -120.0  -60.0\n";
    auto reportOf = [&](const std::string& change, bool readsFirst) {
        return orderedReport("pdb1brv.ent", "read aco cyana t.aco\n", change, readsFirst, {"pdb1brv.ent"},
                             WithText("t.aco", angles), "aco");
    };
    const std::string held = reportOf("", true);
    ASSERT_TRUE(has(held, "[HIS A 187] CHI1")) << held;
    EXPECT_EQ(CountOf(held, "undf"), 0);
    const std::string renumbered = reportOf("renumber coordinates 170\n", true);
    EXPECT_EQ(renumbered, reportOf("renumber coordinates 170\n", false));
    EXPECT_EQ(CountOf(renumbered, "undf"), 2 * 48) << renumbered;
}

// NEF and NMR-STAR rows name the residue of every atom: a dihedral row whose
// residue the renumbered models hold as one of another kind keeps its name
// and is not measured, read before or after the renumbering.
TEST(CommandOrder, DihedralRowsOnAResidueOfAnotherKindAreNotMeasured) {
    RunResult written = run("read pdb pdb1brv.ent\nread aco xplor 1brv_dih.tbl\nwrite nef b.nef\nwrite star b.str\n",
                            {"pdb1brv.ent", "1brv_dih.tbl"});
    struct Case {
        const char *file, *read;
    };
    for (const Case& c : {Case{"b.nef", "read nef b.nef\n"}, Case{"b.str", "read star b.str aco\n"}}) {
        const std::string rows = written.file(c.file);
        ASSERT_FALSE(rows.empty()) << written.out;
        auto reportOf = [&](const std::string& change, bool readsFirst) {
            return orderedReport("pdb1brv.ent", c.read, change, readsFirst, {"pdb1brv.ent"}, WithText(c.file, rows),
                                 "aco");
        };
        ASSERT_TRUE(has(reportOf("", true), "[HIS A 187] CHI1")) << c.file;
        const std::string renumbered = reportOf("renumber coordinates 170\n", true);
        EXPECT_EQ(renumbered, reportOf("renumber coordinates 170\n", false)) << c.file;
        // 1brv has no two neighbours of one kind: no row names what the
        // models hold one number lower.
        EXPECT_EQ(CountOf(renumbered, "undf"), 29 * 48) << c.file << renumbered;
        EXPECT_TRUE(has(renumbered, "[HIS A 187] CHI1")) << c.file;
    }
}
