// The rmsd and average commands and the average model of the write command,
// in batch mode. The values themselves are checked against numpy by
// tests/py/test_rmsd_analysis.py.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "support/e2e.h"
#include "support/reference_figures.h"

using namespace quillon_test;

namespace {

// The numbers of the lines of a text holding `modelAfter` and then
// `valueAfter`, by model: the whole number after the first, the number after
// the second.
std::map<int, double> valuesByModel(const std::string& text, const std::string& modelAfter,
                                    const std::string& valueAfter) {
    std::map<int, double> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t model = line.find(modelAfter);
        if (model == std::string::npos) continue;
        const size_t value = line.find(valueAfter, model + modelAfter.size());
        if (value == std::string::npos) continue;
        values[std::stoi(line.substr(model + modelAfter.size()))] = std::stod(line.substr(value + valueAfter.size()));
    }
    return values;
}

}  // namespace

TEST(RmsdCommand, BestAfterOrderWritesTheBackboneAndHeavyBlocksOfTheWellOrderedRanges) {
    RunResult r = runWithoutPlots("read pdb 6qf8_upload.pdb\norder 0.9\nrmsd best\nquit\n", "6qf8_upload.pdb");
    EXPECT_EQ(r.status, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    const std::string report = r.file("rmsd_best.quillon");
    EXPECT_EQ(report.rfind(" > \n > Kabsch RMSD data for family `6qf8_upload.pdb' \n > \n", 0), 0u) << report;
    EXPECT_EQ(CountOf(report, "Kabsch RMSD data for family"), 1);
    EXPECT_EQ(CountOf(report, " > Kabsch RMSD of backbone atoms in res. A[2..71],for model "), 20);
    EXPECT_EQ(CountOf(report, " > Kabsch RMSD of heavy atoms in res. A[2..71],for model "), 20);
    const size_t gap = report.find("reference struct. is ");
    ASSERT_NE(gap, std::string::npos);
    EXPECT_EQ(report.find("\n\n\n > Kabsch RMSD of heavy", gap), report.find(" \n\n\n > Kabsch") + 1) << report;
    EXPECT_EQ(CountOf(report, "Mean RMSD using as refer. str. `average' for res.[2..71], is: "), 2);
}

TEST(RmsdCommand, AskedWordsAndAReferenceOutOfRange) {
    // Empty ranges leave the whole chain; an empty reference is model 1.
    RunResult r = run("read pdb 1l2y_3models.pdb\nrmsd\ncoords\nheavy\n\n\n\nquit\n", {"1l2y_3models.pdb"});
    EXPECT_EQ(r.status, 0);
    for (const char* prompt :
         {"  > RMSD : Coordinates or dihedrals ?_ :  ", "  > RMSD : backbone, backO, backCB, heavy, all ?_ :  ",
          "  > RMSD_coords : Enter ranges [3-20,25,30-67] ?_ : ",
          "  > RMSD_coords : Reference structure (1-3) or (average) ?_  ",
          "  > RMSD_coords : File name for RMSDs (def. `rmsd.quillon')?_ : "})
        EXPECT_TRUE(has(r, prompt)) << prompt;
    EXPECT_TRUE(
        has(r.file("rmsd.quillon"), " > Kabsch RMSD of heavy atoms in res. *[1..20],for model  1 is: 0.000 (*)\n"))
        << r.file("rmsd.quillon");
    // A reference that is not held is refused: nothing is measured or written.
    r = run("read pdb 1l2y_3models.pdb\nrmsd\ncoords\nheavy\n\n7\nsee vars\n", {"1l2y_3models.pdb"});
    EXPECT_TRUE(has(r, "  > `7' names no model: models 1 to 3 are held\n"));
    EXPECT_TRUE(has(r, "\nQuillon> 1 command failed, the first at line 2 of the script\n"));
    EXPECT_FALSE(r.exists("rmsd.quillon"));
    EXPECT_TRUE(has(r, "Show Vars -> Total models on memory:    3\n"));
}

TEST(RmsdCommand, DihedralReferenceOutOfRangeIsRefused) {
    const std::string answers = "\n1\n0 0\nquit\n";
    RunResult first = run("read pdb 1l2y_3models.pdb\nrmsd backbone\n1" + answers, {"1l2y_3models.pdb"});
    RunResult wrong = run("read pdb 1l2y_3models.pdb\nrmsd backbone\n9" + answers, {"1l2y_3models.pdb"});
    const std::string line = "  > RMSD_dih: rmsd for backbone dihedrals is ";
    EXPECT_EQ(first.status, 0);
    EXPECT_TRUE(has(first, line + "23.390 for 3 models\n"));
    EXPECT_TRUE(has(wrong, "  > `9' names no model: models 1 to 3 are held\n"));
    EXPECT_FALSE(has(wrong, line));
    EXPECT_EQ(wrong.status, 1);
}

TEST(RmsdCommand, FailuresEndTheCommandOnly) {
    RunResult none = run("rmsd coords backbone 1-5 1 out.txt\naverage backbone\nquit\n");
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(has(none, "  > RMSD: ** First read some models with coordinates **\n"));
    EXPECT_FALSE(none.exists("out.txt"));

    RunResult unopened = run(
        "read pdb 1l2y_3models.pdb\nrmsd coords backbone 1-20 1 no/such/dir/out.txt\nwhich\nquit\n",
        {"1l2y_3models.pdb"});
    EXPECT_EQ(unopened.status, 1);
    EXPECT_FALSE(has(unopened, "Kabsch RMSD of"));
    EXPECT_TRUE(has(unopened, "Quillon> "));

    RunResult noTarget = run("read pdb 1l2y_3models.pdb\nset target 9\nwrite coordinates pdb average avg.pdb\n"
                             "average heavy\nquit\n",
                             {"1l2y_3models.pdb"});
    EXPECT_EQ(noTarget.status, 1);
    EXPECT_EQ(CountOf(noTarget.out, "  > do_average_coords(): no model 9 to average onto (1-3): nothing built\n"), 2);
    EXPECT_FALSE(noTarget.exists("avg.pdb"));
}

TEST(AverageCommand, AsksForTheAtomsAndTheWriterWritesTheAverageModel) {
    RunResult r = run("read pdb 1l2y_3models.pdb\naverage\nheavy\nwrite coordinates pdb average avg.pdb\nquit\n",
                      {"1l2y_3models.pdb"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "Quillon> Backbone, heavy or all ?_: "));
    EXPECT_TRUE(has(r, "  > do_average_coords(): Making average for heavy atoms \n"));
    EXPECT_TRUE(has(r, "  > do_average_coords(): Making average for backbone atoms \n"));
    const std::string written = r.file("avg.pdb");
    EXPECT_EQ(CountOf(written, "\nMODEL        4"), 1) << written.substr(0, 400);
    EXPECT_EQ(CountOf(written, "\nMODEL "), 1);
}

TEST(RmsdCommand, SeeRmsdListsTheResiduesAgainstTheModelNamed) {
    RunResult r = runWithoutPlots("read pdb 1l2y_3models.pdb\nsee rmsd 2\nquit\n", "1l2y_3models.pdb");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, " CalcRmsdByRes(): using model  2 as reference\n"));
    EXPECT_TRUE(has(r, "\n [ASN A   1]"));
    EXPECT_EQ(CountOf(r.out, "\n [TRP A   6]   "), 1);
}

// The commands that pair the atoms of models and fit them, one after the
// other on a real ensemble: the sanitizer build runs them through every
// pairing and fit (fitt onto a model, rmsd coords, the representative model,
// the average and the hydrogen bonds of the average), each to its last line.
TEST(RmsdCommand, FitsAndAveragesOfARealEnsembleRunWhole) {
    RunResult r = run("read pdb 1l2y_3models.pdb\nfitt 1\nrmsd coords backbone 1-20 1 rmsd.txt\nrepresent all heavy\n"
                      "average heavy\nhbond average\n3.5\n120\nquit\n",
                      {"1l2y_3models.pdb"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Every model's fit onto model 1 and its RMSD in the report are numpy's.
    const ReferenceRmsds reference = ComputeReferenceRmsds(DataFile("1l2y_3models.pdb"), 1, 20, 1);
    ASSERT_TRUE(reference.ok);
    const std::string report = r.file("rmsd.txt");
    const std::map<int, double> fits = valuesByModel(r.out, " ... calling optimal rotate for", "-- RMSD backbone");
    const std::map<int, double> reported = valuesByModel(report, ",for model", " is:");
    ASSERT_EQ(fits.size(), 3u) << r.out;
    ASSERT_EQ(reported.size(), 3u) << report;
    double sum = 0, sumSquares = 0;
    for (int m = 1; m <= 3; ++m) {
        EXPECT_NEAR(fits.at(m), reference.fitted.at(m), 0.0011) << m;
        EXPECT_NEAR(reported.at(m), reference.fitted.at(m), 0.0011) << m;
        if (m > 1) sum += reference.fitted.at(m), sumSquares += reference.fitted.at(m) * reference.fitted.at(m);
    }
    // The statistics leave the reference out: the mean and spread of models 2 and 3.
    const double mean = sum / 2, spread = std::sqrt(sumSquares / 2 - mean * mean);
    const std::map<int, double> stats = valuesByModel(report, "reference struct.", " for res.[1..20], is:");
    const std::map<int, double> deviation = valuesByModel(report, "reference struct.", "StdDev:");
    ASSERT_EQ(stats.count(1), 1u) << report;
    EXPECT_NEAR(stats.at(1), mean, 0.0011);
    EXPECT_NEAR(deviation.at(1), spread, 0.0011);
    EXPECT_TRUE(has(report, " > Kabsch RMSD statistics for 3 structures: \n")) << report;
    EXPECT_TRUE(has(r, "     Most representative model: "));
    EXPECT_TRUE(has(r, "  > do_average_coords(): Calc. average coordinates heavy \n"));
    EXPECT_TRUE(has(r, "Possible hydrogen bonds written to `HydrogenBondData_1l2y_3models.pdb'\n"));
    EXPECT_TRUE(has(r, " *END* of program detected, BYE!"));
}
