// DISCOVER restraint files laid out as deposited ones are: sections between
// lone "!" lines, restraints commented out with "!", a #chiral section, the
// chain letter after the residue number and the residue names with
// DISCOVER's charge and terminus marks. The model is model 1 of 1BRV cut in
// two chains both numbered from 1 (tests/data/1brv_two_chains.pdb): chain A
// VAL PRO CYS SER THR CYS GLU GLY ASN LEU, chain B ALA CYS LEU SER LEU CYS
// HIS ILE GLU, so that a restraint put in the wrong chain lands on a
// residue of another name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const std::vector<std::string> kTwoChains = {"1brv_two_chains.pdb", "1brv_two_chains.dsc"};
const char* const kReadModel = "read pdb 1brv_two_chains.pdb\n";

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
    EXPECT_EQ(CountOf(both.out, "       6 NOE-distance constraints \n"), 2) << both.out;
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
