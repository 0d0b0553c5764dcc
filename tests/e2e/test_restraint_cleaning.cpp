// Cleaning the restraints read: repeated restraints merged into the first,
// restraints meaningless by covalent geometry, one class kept or removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const char* const kRead2hm9 = "read sequence 2hm9.seq\n101\nread upl cyana 2hm9.upl\n";
const std::vector<std::string> k2hm9 = {"cyana/2hm9.seq", "cyana/2hm9.upl"};

struct Row {
    std::string atoms;  // both atoms, in a fixed order
    double upper = 0;
    bool alternative = false;  // a further alternative of the restraint above
};

// The lines of a CYANA upper-limit file; an alternative line has the bound 0.
std::vector<Row> rowsOf(const std::string& text) {
    std::vector<Row> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string r1, n1, a1, r2, n2, a2;
        double upper = 0;
        if (!(words >> r1 >> n1 >> a1 >> r2 >> n2 >> a2 >> upper) || r1[0] == '#') continue;
        std::string one = r1 + " " + a1, two = r2 + " " + a2;
        if (two < one) std::swap(one, two);
        rows.push_back({one + " - " + two, upper, upper == 0});
    }
    return rows;
}

// The unambiguous restraints of a file: each atom pair, either way round,
// with the smallest upper limit given to it, and how often it is given.
std::map<std::string, std::pair<double, int>> unambiguousPairs(const std::vector<Row>& rows) {
    std::map<std::string, std::pair<double, int>> pairs;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool ambiguous = rows[i].alternative || (i + 1 < rows.size() && rows[i + 1].alternative);
        if (ambiguous) continue;
        auto found = pairs.emplace(rows[i].atoms, std::make_pair(rows[i].upper, 0)).first;
        found->second.first = std::min(found->second.first, rows[i].upper);
        ++found->second.second;
    }
    return pairs;
}

int restraintsOf(const std::vector<Row>& rows) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return !r.alternative; }));
}

}  // namespace

// The deposited list repeats 126 restraints, 57 with the sides exchanged;
// the list written keeps the first of each, with the smallest bound.
TEST(RestraintCleaning, RepeatedRestraintsOf2hm9MergeIntoTheFirst) {
    RunResult r = run(std::string(kRead2hm9) + "noes clear dup\nwrite upl cyana out.upl\nclear noes dup\nquit\n",
                      k2hm9);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r, "  ~EliminateDuplicatedNoes(): Found    126 Duplicated NOEs  \n"));
    EXPECT_TRUE(has(r, "  ~EliminateDuplicatedNoes(): Found      0 Duplicated NOEs  \n"));  // the second time
    EXPECT_FALSE(has(r, "Meaningless"));
    const std::vector<Row> read = rowsOf(ReadFile(DataFile("cyana/2hm9.upl")));
    const std::vector<Row> written = rowsOf(r.file("out.upl"));
    EXPECT_EQ(restraintsOf(read), 1850);
    EXPECT_EQ(restraintsOf(written), 1724);
    const auto expected = unambiguousPairs(read);
    const auto kept = unambiguousPairs(written);
    ASSERT_EQ(kept.size(), expected.size());
    for (const auto& [atoms, bound] : expected) {
        auto found = kept.find(atoms);
        ASSERT_NE(found, kept.end()) << atoms;
        EXPECT_EQ(found->second.second, 1) << atoms;
        EXPECT_DOUBLE_EQ(found->second.first, bound.first) << atoms;
    }
}

namespace {

const char* const kRead1brv = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n";
const std::vector<std::string> k1brv = {"pdb1brv.ent", "1brv_noe.tbl"};

}  // namespace

// Keep long leaves active the 33 restraints the analysis counts 5 or more
// residues apart; remove counts the intra ones again when run twice; a word
// that names no class changes nothing and fails.
TEST(RestraintCleaning, KeepAndRemoveOneClassOf1brv) {
    RunResult r = run(std::string(kRead1brv) + "analysis\nn\nnoes keep xyz\nnoes summary\nnoes keep long\n" +
                          "noes summary\nreset noes\nnoes delete intra\nnoes remove intra\nnoes summary\nquit\n",
                      k1brv);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "      LONG  RANGE   RESTRAINTS   (I-J)>=5  :    33\n"));
    EXPECT_TRUE(has(r, "      INTRA-RESIDUE RESTRAINTS   (I=J)     :    74\n"));
    EXPECT_TRUE(has(r, "`xyz' selects no class of restraints; one of: InterChain, intra, ILV, sequential"));
    EXPECT_TRUE(has(r, "\nQuillon> 1 command failed, the first at line 5 of the script\n"));
    const char* active = " NOE-distance constraints (0 ambig. NOE, 0 ambig. NOE descriptions) \n";
    const size_t xyz = r.out.find("`xyz'"), removed = r.out.find("Removed");
    EXPECT_NE(r.out.find(std::string("     261") + active, xyz), std::string::npos);
    EXPECT_EQ(CountOf(r.out, std::string("      33") + active), 1);
    EXPECT_EQ(CountOf(r.out, "  Removed    74 intra \n"), 2);
    EXPECT_NE(r.out.find(std::string("     187") + active, removed), std::string::npos);
}

// Three restraints of 1BRV reach beyond the range their protons can span:
// they stay held, listed as removed with the range, and are not written.
TEST(RestraintCleaning, MeaninglessRestraintsOf1brv) {
    RunResult r = run(std::string(kRead1brv) + "noes clear\nsee noes remo\nwrite upl cyana out.upl\nquit\n", k1brv);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r, "  ~EliminateDuplicatedNoes(): Found      0 Duplicated NOEs  \n"));
    EXPECT_TRUE(has(r, "  ~~EliminateNoRestriction(): Found      3 Meaningless NOEs \n"));
    for (const char* listed :
         {"CYS A 182 HN   - CYS  A 182 HA    1.80  3.06 \t # never_violated I [2.20 3.00] -- intra",
          "CYS A 186 HA   - CYS  A 186 HB2   1.80  3.27 \t # never_violated I [2.25 3.05] -- intra",
          "LEU A 180 HA   - LEU  A 180 HB2   1.80  3.06 \t # never_violated I [2.25 3.05] -- intra"})
        EXPECT_TRUE(has(r, listed)) << listed;
    const std::string written = r.file("out.upl");
    EXPECT_EQ(restraintsOf(rowsOf(written)), 258);
    EXPECT_EQ(CountOf(written, "never_violated"), 0);
}

// Every record of the library's Distances.Lib, one line each.
TEST(RestraintCleaning, LibraryDistancesListEveryRecord) {
    RunResult r = RunQuillon("see library distances\nquit\n");
    EXPECT_EQ(r.status, 0);
    int records = 0;
    std::istringstream lib(ReadFile(std::string(QUILLON_LIB_DIR) + "/Distances.Lib"));
    for (std::string line; std::getline(lib, line);) records += line.size() > 1 && line[0] != '#';
    EXPECT_EQ(records, 49);
    EXPECT_TRUE(has(r, "     1  HA1   HA2   GLY  1.60  1.90  Intra       never_violate never_satisfi\n"));
    EXPECT_TRUE(has(r, "    49  HN    HN    ***  2.60  4.70  Sequential  never_violate never_satisfi\n"));
    EXPECT_EQ(CountOf(r.out, "  never_violate never_satisfi\n"), records);
}
