// DISCOVER restraint files laid out as deposited ones are: sections between
// lone "!" lines, restraints commented out with "!", a #chiral section, the
// chain letter after the residue number and the residue names with
// DISCOVER's charge and terminus marks. The model is model 1 of 1BRV cut in
// two chains both numbered from 1 (tests/data/1brv_two_chains.pdb): chain A
// VAL PRO CYS SER THR CYS GLU GLY ASN LEU, chain B ALA CYS LEU SER LEU CYS
// HIS ILE GLU, so that a restraint put in the wrong chain lands on a
// residue of another name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const std::vector<std::string> kTwoChains = {"1brv_two_chains.pdb", "1brv_two_chains.dsc"};
const char* const kReadModel = "read pdb 1brv_two_chains.pdb\n";
// A file as deposited ones are: every distance line begins with the lower
// bound -1.000, HN names the amide protons, and line 16 (restraint 10) names
// an atom HQ1 that no residue has.
const std::vector<std::string> kDeposited = {"1brv_two_chains.pdb", "1brv_two_chains_deposited.dsc"};
const char* const kReadDeposited =
    "read pdb 1brv_two_chains.pdb\nread constraints discover 1brv_two_chains_deposited.dsc\n";

// The upper bounds of the distance lines of a DISCOVER file, in file order.
std::vector<float> upperBounds(const std::string& text) {
    std::vector<float> uppers;
    bool distances = false;
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        const std::string line = text.substr(at, text.find('\n', at) - at);
        if (line[0] == '#') distances = line.rfind("#NOE_distance", 0) == 0;
        float lower = 0, upper = 0;
        if (distances && line[0] != '!' && std::sscanf(line.c_str(), "%*s %*s %f %f", &lower, &upper) == 2)
            uppers.push_back(upper);
        if (text.find('\n', at) == std::string::npos) break;
    }
    return uppers;
}

// The numbers among the words of each line of `text` that holds `mark`.
std::vector<std::vector<float>> numbersOfLines(const std::string& text, const std::string& mark) {
    std::vector<std::vector<float>> lines;
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        const size_t begin = text.rfind('\n', at) + 1;
        std::istringstream words(text.substr(begin, text.find('\n', at) - begin));
        std::vector<float> numbers;
        for (std::string w; words >> w;) {
            char* end = nullptr;
            const float v = std::strtof(w.c_str(), &end);
            if (end && *end == '\0' && end != w.c_str()) numbers.push_back(v);
        }
        lines.push_back(numbers);
    }
    return lines;
}

// The lines of `see aco rec` up to the weight (a DISCOVER file gives force
// constants instead): residue, angle, atoms and bounds.
std::vector<std::string> dihedralListing(const std::string& out) {
    std::vector<std::string> lines;
    for (size_t at = out.find("-> ["); at != std::string::npos; at = out.find("-> [", at + 1))
        lines.push_back(out.substr(at, out.find("   weight:", at) - at));
    return lines;
}

}  // namespace

// Every restraint line of each section is read, in the chain its letter
// names; the restraints commented out are counted, the #chiral section is
// named, and a residue whose name is not the model's is named at the read.
TEST(DiscoverFiles, DepositedLayoutReadsEverySectionInItsChains) {
    RunResult r = run(std::string(kReadModel) +
                          "read constraints discover 1brv_two_chains.dsc\nnoes iat\nsee noes iat iat.txt\n"
                          "see aco rec\nquit\n",
                      kTwoChains);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "  > CNSTR_rdr: ** line 3 of the DISCOVER file: section #chiral not read\n")) << r.out;
    EXPECT_TRUE(has(r, "  > CNSTR_rdr: 2 restraints commented out with '!' in the DISCOVER file, not read\n"));
    EXPECT_TRUE(has(r, "       2 ACO (dihedral) constraints read \n       6 NOE-distance constraints \n"));
    EXPECT_TRUE(has(r, "  > CNSTR_rdr: ** line 15 of the DISCOVER file: residue SER 5B is LEU in the model\n"));
    EXPECT_EQ(CountOf(r.out, "in the model\n"), 1) << r.out;
    EXPECT_FALSE(has(r, "passed over"));
    // Each side's atoms, the list ended by a backspace.
    const std::string iat = r.file("iat.txt");
    for (const char* group : {"(VAL A1 HA) [9 \b]", "(PRO A2 HD*) [29 30 \b]", "(CYS B2 HA) [149 \b]",
                              "(LEU B3 HN) [160 \b]", "(LEU B3 HD1*) [165 166 167 \b]", "(GLU B9 HA) [257 \b]",
                              "(ILE B8 HN) [236 \b]", "(LEU A10 HA) [122 \b]", "(ALA B1 HN) [137 \b]"})
        EXPECT_TRUE(has(iat, group)) << group << "\n" << iat;
    // The two numbers of a dihedral line are its lower and upper angle:
    // 180 180 is a trans omega, -130 -20 a phi of chain B.
    EXPECT_EQ(dihedralListing(r.out),
              (std::vector<std::string>{"-> [VAL  A   1] OMEGA {CA   C    N    CA  }  180.0  180.0",
                                        "-> [CYS  B   2] PHI   {C    N    CA   C   } -130.0  -20.0"}))
        << r.out;
}

// `read aco discover` takes the dihedral section alone, also after the
// distances of the same file were read.
TEST(DiscoverFiles, DihedralReadTakesTheDihedralSectionOnly) {
    RunResult r = run(std::string(kReadModel) + "read aco discover 1brv_two_chains.dsc\nsee aco rec\nquit\n",
                      kTwoChains);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r, "NOE-distance constraints")) << r.out;
    EXPECT_TRUE(has(r, "section #NOE_distance not read by a read of dihedral restraints\n"));
    EXPECT_EQ(dihedralListing(r.out).size(), 2u) << r.out;

    RunResult both = run(std::string(kReadModel) + "read constraints discover 1brv_two_chains.dsc\nnoes iat\n"
                                                   "read aco discover 1brv_two_chains.dsc\nquit\n",
                         kTwoChains);
    EXPECT_FALSE(has(both, "Duplicate")) << both.out;
    // The second read says what it read: the two dihedral restraints.
    EXPECT_EQ(CountOf(both.out, "       6 NOE-distance constraints \n"), 1) << both.out;
    EXPECT_TRUE(
        has(both, "       2 ACO (dihedral) constraints read \n       4 ACO (dihedral) constraints held in all \n"))
        << both.out;
}

// The program's own DISCOVER dihedral file, lower and upper angle in
// degrees, reads back to the same restraints: the two of the fixture (two
// chains) and the 29 of 1BRV, ranges through 180 among them.
TEST(DiscoverFiles, WrittenDihedralsReadBackToTheSameBounds) {
    const struct {
        std::vector<std::string> files;
        const char *model, *read;
        size_t count;
    } cases[] = {
        {kTwoChains, kReadModel, "read aco discover 1brv_two_chains.dsc\n", 2},
        {{"pdb1brv.ent", "1brv_dih.tbl"}, "read pdb pdb1brv.ent\n", "read aco xplor 1brv_dih.tbl\n", 29},
    };
    for (const auto& c : cases) {
        RunResult r = run(std::string(c.model) + c.read + "see aco rec\nwrite aco discover o.dsc\nquit\n", c.files);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::vector<std::string> source = dihedralListing(r.out);
        ASSERT_EQ(source.size(), c.count) << r.out;
        EXPECT_FALSE(has(r.file("o.dsc"), "0.0174")) << r.file("o.dsc");
        RunResult back = run(std::string(c.model) + "read aco discover o.dsc\nsee aco rec\nquit\n", {c.files[0]},
                             WithText("o.dsc", r.file("o.dsc")));
        EXPECT_EQ(back.status, 0) << back.out;
        EXPECT_EQ(dihedralListing(back.out), source) << r.file("o.dsc");
    }
}

// A negative lower bound is none: the read says so once, with the number of
// such restraints, and each form written gives its own "no lower bound":
// XPLOR a minus margin that is the whole distance, NEF no lower limit,
// DISCOVER -1.000 as deposited, a lower-limit file no line. The upper
// bounds are the file's.
TEST(DiscoverFiles, NegativeLowerBoundsAreNoLowerBound) {
    RunResult r = run(std::string(kReadDeposited) +
                          "write upl xplor o.tbl\n\n\nwrite upl nef o.nef\nwrite upl discover o.dsc\n"
                          "write lol cyana o.lol\nquit\n",
                      kDeposited);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<float> uppers = upperBounds(ReadFile(DataFile("1brv_two_chains_deposited.dsc")));
    ASSERT_EQ(uppers.size(), 19u);
    EXPECT_TRUE(has(r, "  > CNSTR_rdr: 19 distance restraints with a negative lower bound in the DISCOVER file, "
                       "held without a lower bound\n"))
        << r.out;
    EXPECT_FALSE(has(r, "negative distance")) << r.out;

    // assign (...) (...) d dminus dplus
    const std::vector<std::vector<float>> xplor = numbersOfLines(r.file("o.tbl"), " assign ");
    ASSERT_EQ(xplor.size(), uppers.size()) << r.file("o.tbl");
    for (size_t k = 0; k < uppers.size(); ++k) {
        ASSERT_GE(xplor[k].size(), 3u);
        const float d = xplor[k][xplor[k].size() - 3 - 3];  // before the comment's three numbers
        EXPECT_NEAR(d - xplor[k][xplor[k].size() - 5], 0.0f, 0.001f) << k;
        EXPECT_NEAR(d + xplor[k][xplor[k].size() - 4], uppers[k], 0.001f) << k;
    }
    // index id . chain seq res atom chain seq res atom weight target . lower upper
    const std::string nef = r.file("o.nef");
    int rows = 0;
    for (size_t at = nef.find("_nef_distance_restraint.upper_limit"); at != std::string::npos && rows < 19;) {
        at = nef.find('\n', at);
        if (at == std::string::npos) break;
        std::istringstream words(nef.substr(at + 1, nef.find('\n', at + 1) - at - 1));
        ++at;
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.size() != 16) continue;
        EXPECT_EQ(w[14], ".") << rows;
        EXPECT_NEAR(std::strtof(w[15].c_str(), nullptr), uppers[rows], 0.001f) << rows;
        ++rows;
    }
    EXPECT_EQ(rows, 19) << nef;
    const std::string discover = r.file("o.dsc");
    EXPECT_EQ(CountOf(discover, "\t-1.000 "), 19) << discover;
    EXPECT_EQ(upperBounds(discover), uppers);
    EXPECT_TRUE(has(r, "  > WRITER: 19 restraints without a lower bound left out of the lower-limit file\n"));
    EXPECT_EQ(CountOf(r.file("o.lol"), "\n"), CountOf(r.file("o.lol"), "#")) << r.file("o.lol");  // comments only
}

// The name check after the read counts only the atoms that no mapping of
// names finds: DISCOVER's HN is every form's amide proton and HDRX a methyl
// group, all of them measured in the model; HQ1 is no atom of a cysteine.
TEST(DiscoverFiles, TheNameCheckCountsOnlyNamesNothingFinds) {
    RunResult r = run(std::string(kReadDeposited) + "quit\n", kDeposited);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "  ** WARNING ** of 19 restraints, 0 name residues the sequence held lacks and 1 atoms its "
                       "residues lack (listed in `ErrorsInNoes')\n"))
        << r.out;
    EXPECT_TRUE(has(r, "       1 restraint atom groups not found in model 1\n")) << r.out;
    EXPECT_EQ(r.file("ErrorsInNoes"),
              " CheckNOELibraryNames(): *** Error in Atom1 name in NOE #   10  Atom: 'HQ1 '  Res: CYS  ResNo:   6 \n");
}
