// check and delete on real ensembles, in batch mode. The models that remain
// are told by the model numbers they were read under, which `see model N`
// prints beside their places.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// 1l2y models 4 to 7: models 5 and 6 (slots 2 and 3) put LEU 2 in the
// forbidden Ramachandran region.
const char* const kEnsemble = "1l2y_models4to7.pdb";

// The model numbers as read of the models held, in slot order, from "see
// model k".
std::vector<int> modelNumbers(const RunResult& r) {
    std::vector<int> numbers;
    const std::string label = "], Model No.: ";
    for (size_t at = r.out.find(label); at != std::string::npos; at = r.out.find(label, at + 1))
        numbers.push_back(std::atoi(r.out.c_str() + at + label.size()));
    return numbers;
}

std::string showEveryModel(int count) {
    std::string script;
    for (int k = 1; k <= count; ++k) script += "see model " + std::to_string(k) + "\n";
    return script;
}

}  // namespace

TEST(CheckCommand, ListsBadModelsAndBridges) {
    RunResult r = runOn(kEnsemble, "check\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "  > CheckGeometry__models: --- Bad model/s are ..  \n" + std::string(51, ' ') +
                           "   2   3\n  > CheckGeometry__models: --- Good model/s are .. \n" + std::string(51, ' ') +
                           "   1   4\n"));
    EXPECT_TRUE(has(r, "  > CheckGeometry__Ramach: >>> BAD Ramachandran detected <<<\n"));
    EXPECT_TRUE(has(r, "\n  > Looking for SS bridges (if any, cutoff used: 3.000) \n"));

    // A cis bond before a proline is reported and leaves the model good; one
    // before a glycine makes it bad.
    r = runOn("2hm9.pdb", "check\n");
    EXPECT_TRUE(has(r, "  > CheckGeometry__cstrns: *** Model  1( 1), residue `ARG'   52 is CIS, omega=   -0.9"));
    EXPECT_TRUE(has(r, "  > CheckGeometry__cstrns: >>> Model  1( 1), residue `GLY A   98' is CIS, omega=    1.7"));
    EXPECT_TRUE(has(r, "   -- next: GLY\n"));
    EXPECT_TRUE(has(r, "  > CheckGeometry__omega : >>> BAD. CIS omega detected <<<\n"));

    // Atoms sorted by name within each residue: the cis bond before PRO 24 is
    // still found, and it leaves both models good.
    r = runOn("6qeu_2models.pdb", "check\n");
    EXPECT_TRUE(has(r, "  > CheckGeometry__cstrns: *** Model  1( 1), residue `LYS'   23 is CIS, omega=   -6.733"));
    EXPECT_TRUE(has(
        r,
        "  > CheckGeometry__models: --- Bad model/s are ..  \n  > CheckGeometry__models: --- Good model/s are .. \n" +
            std::string(51, ' ') + "   1   2\n"));
    EXPECT_EQ(CountOf(r.out, "  >   Model   1  CYS A "), 6);
    EXPECT_TRUE(has(r, "  >   Model   1  CYS A    8  SG  -  CYS A   38  SG    distance  2.151\n"));
}

TEST(DeleteCommand, OneModelMovesTheLaterOnesDown) {
    RunResult r = runOn(kEnsemble, "delete 2\nsee all\n" + showEveryModel(3));
    EXPECT_TRUE(has(r, "  > DELETE_MDL: *** Deleting  1 models from  2 to  2 \n"
                       "  > DELETE_MDL: --- Moving model  3( 6) to  2( 5) [of  3 total models]\n"
                       "  > DELETE_MDL: --- Moving model  4( 7) to  3( 6) [of  3 total models]\n"));
    EXPECT_EQ(modelNumbers(r), (std::vector<int>{4, 6, 7}));
    EXPECT_EQ(CountOf(r.out, "  > Models in memory:  "), 3);
    EXPECT_TRUE(has(r, "Serial:   3, Orig:   3 atoms:    304"));
}

TEST(DeleteCommand, RangesToTheLastModelAndWrongRanges) {
    RunResult r = runOn(kEnsemble, "delete 2 last\nsee all\nsee model 1\n");
    EXPECT_TRUE(has(r, "  > DELETE_MDL: *** Deleting  3 models from  2 to  4 \n"));
    EXPECT_EQ(CountOf(r.out, "  > Models in memory:  "), 1);
    EXPECT_EQ(modelNumbers(r), (std::vector<int>{4}));

    r = runOn(kEnsemble, "delete 4\n" + showEveryModel(3));  // the last model alone
    EXPECT_EQ(modelNumbers(r), (std::vector<int>{4, 5, 6}));

    r = runOn(kEnsemble, "delete 3 2\nsee all\n");
    EXPECT_TRUE(has(r, "  > DELETE_MDL: ============================================\n"
                       "  > DELETE_MDL: *** Wrong selection!, Play it again Sam! ***\n"
                       "  > DELETE_MDL: *** when trying to delete from 3 to 2  ***\n"
                       "  > DELETE_MDL: *** This time with the right number, OK? ***\n"
                       "  > DELETE_MDL: Total: 4, Avge: 5 \n"
                       "  > DELETE_MDL: ============================================\n"));
    EXPECT_EQ(CountOf(r.out, "  > Models in memory:  "), 4);

    // Without a number the range is asked for.
    r = runOn(kEnsemble, "delete\n2 3\n" + showEveryModel(2));
    EXPECT_TRUE(has(r, "  > DELETE_MDL: Which model/s (no. [or range, two numbers])? : \n"));
    EXPECT_EQ(modelNumbers(r), (std::vector<int>{4, 7}));
}

TEST(DeleteCommand, BadAndGoodModelsOfTheScreen) {
    RunResult r = runOn(kEnsemble, "check\ndelete bad\n" + showEveryModel(2));
    EXPECT_TRUE(has(r, "  > DELETE_MDL: ... Removing bad models .. \n     \n        3   2\n"));
    EXPECT_EQ(modelNumbers(r), (std::vector<int>{4, 7}));

    r = runOn(kEnsemble, "check\ndelete good\n" + showEveryModel(2));
    // The last slot is reset on its way out.
    EXPECT_TRUE(
        has(r, "  > DELETE_MDL: ... Removing good models .. \n     \n       4\n  ** Initializing with 4 \n   1\n"));
    EXPECT_EQ(modelNumbers(r), (std::vector<int>{5, 6}));

    // Energies never read count as 9999: above any cut-off.
    r = runOn(kEnsemble, "delete bad energy\n100\nsee all\n");
    EXPECT_TRUE(has(r, "  > DELETE_MDL: Energy cutoff : ?_ "));
    EXPECT_TRUE(has(r, "  > DELETE_MDL: Using ENERGY_CUTOFF of 100.000\n"));
    EXPECT_EQ(CountOf(r.out, "  > Models in memory:  "), 0);
}

TEST(CheckCommand, AModelTooLargeForTheAngleTableEndsTheCommandOnly) {
    // One residue of 10,002 carbonyl carbons: one phi value more than the table holds.
    RunOptions options;
    options.prepare = [](const std::string& dir) {
        std::FILE* f = std::fopen((dir + "/big.pdb").c_str(), "w");
        for (int i = 1; i <= 10002; ++i)
            std::fprintf(f, "HETATM%5d  C   UNK A   1    %8.3f%8.3f%8.3f  1.00  0.00           C\n", i % 100000,
                         (i % 100) * 1.5, (i / 100) * 1.5, 0.0);
        std::fprintf(f, "END\n");
        std::fclose(f);
    };
    RunResult r = run("read pdb big.pdb\ncheck\nwrite coordinates pdb all out.pdb\nquit\n", {}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "  > PHI_PSI_CHI_eval: * Error in phi "));
    EXPECT_TRUE(has(r, "\nQuillon> 1 command failed, the first at line 2 of the script\n"));
    EXPECT_EQ(CountOf(r.file("out.pdb"), " C   UNK A   1"), 10002);  // the model is still held
}
