// Analyses that find atoms by name once for every model laid out alike must
// tell models laid out otherwise. 6qeu_reordered.pdb holds the two models of
// 6qeu_2models.pdb, model 2 with the atoms of each residue listed in reversed
// order (as many atoms as model 1, so a count tells nothing): every result
// must be the one the deposited order gives, whose numbers
// tests/py/test_restraint_violations.py and test_hydrogen_bonds.py check
// against numpy.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

const char* const kCommands =
    "read constraints xplor 6qeu.mr\nsee violation noe viol.txt\nhydro all\nevaluate packing\nkabsch all\nquit\n";

RunResult runOnEnsemble(const std::string& pdb) { return run("read pdb " + pdb + "\n" + kCommands, {pdb, "6qeu.mr"}); }

// The lines of a text that hold `marker`, from the marker on, sorted:
// results listed in the order of a model's atoms compare as sets.
std::vector<std::string> sortedLines(const std::string& text, const std::string& marker) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(marker);
        if (at != std::string::npos) lines.push_back(line.substr(at));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace

TEST(AtomOrder, ModelsWhoseResiduesListTheirAtomsInAnotherOrderGiveTheSameResults) {
    const RunResult deposited = runOnEnsemble("6qeu_2models.pdb");
    const RunResult reordered = runOnEnsemble("6qeu_reordered.pdb");
    ASSERT_EQ(deposited.status, 0) << deposited.out;
    ASSERT_EQ(reordered.status, 0) << reordered.out;

    // Restraint distances in both models, each restraint resolved by name.
    const std::string violations = deposited.file("viol.txt");
    EXPECT_GT(CountOf(violations, "\n"), 50);
    EXPECT_EQ(reordered.file("viol.txt"), violations);

    // The merged hydrogen bonds of both models (donors and acceptors by name).
    const std::vector<std::string> bonds = sortedLines(deposited.file("HydrogenBondData_6qeu_2models.pdb"), "    ");
    EXPECT_GT(bonds.size(), 40u);
    EXPECT_EQ(sortedLines(reordered.file("HydrogenBondData_6qeu_reordered.pdb"), "    "), bonds);

    // evaluate packing: the donors and acceptors of each model left unbonded;
    // kabsch: each model's backbone hydrogen-bond energy.
    for (const char* marker : {"     Mdl   1, ", "     Mdl   2, ", "  Model:   1, average", "  Model:   2, average"}) {
        const std::vector<std::string> listed = sortedLines(deposited.out, marker);
        EXPECT_FALSE(listed.empty()) << marker;
        EXPECT_EQ(sortedLines(reordered.out, marker), listed) << marker;
    }
}
