// Times `see rmsd table 1-76` on a large ensemble: the models of a PDB file
// repeated up to the model count, read before the clock starts. The time
// covers the command from its start to its last table line: the centring of
// every model, the pairing of the ensemble's atoms, the superposition of
// every pair of models over the backbone and over the heavy atoms, and the
// printing of the table. Where gemmi's headers are found, its peer times
// the same superposed RMSDs (backbone N, CA, C above the diagonal, heavy
// atoms below, of the residues in 1-76) with gemmi's quaternion fit (QCP)
// over the same coordinates gathered beforehand.
//
//   rmsd_table_bench [MODELS=100 [RUNS=5 [FILE.pdb [RANGES=1-76]]]]
// Without a file it uses the 20 models of 6QF8 of the test data.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/state.h"
#include "core/tokens.h"
#include "interpreter/cmd_see.h"
#include "ensemble_bench.h"

#ifdef QUILLON_BENCH_GEMMI
#include <gemmi/qcp.hpp>

namespace {

using Positions = std::vector<gemmi::Position>;

// The atoms of residues 1-76 of a model, in file order, that `keep` takes.
template <typename Keep>
Positions positionsOf(const quillon::ModelRecord& m, Keep keep) {
    Positions out;
    for (int i = 1; i <= m.natoms; ++i) {
        const quillon::PDBRecord& a = m.PDB[i];
        if (a.resNum >= 1 && a.resNum <= 76 && keep(a)) out.emplace_back(a.xyz[0], a.xyz[1], a.xyz[2]);
    }
    return out;
}

// CPU seconds for every pair of models superposed by QCP, backbone above the
// diagonal and heavy atoms below; the largest RMSD seen goes to `largest`.
double peerSeconds(double& largest) {
    using namespace quillon;
    std::vector<Positions> backbone, heavy;
    for (int k = 1; k <= total_models; ++k) {
        backbone.push_back(positionsOf(MODELS[k], [](const PDBRecord& a) { return a.atomClass == "backbone"; }));
        heavy.push_back(positionsOf(MODELS[k], [](const PDBRecord& a) { return a.atomType == "heavy"; }));
    }
    const std::clock_t t0 = std::clock();
    largest = 0;
    for (size_t i = 0; i < backbone.size(); ++i)
        for (size_t j = 0; j < backbone.size(); ++j) {
            if (i == j) continue;
            const Positions& a = i < j ? backbone[i] : heavy[i];
            const Positions& b = i < j ? backbone[j] : heavy[j];
            const size_t n = std::min(a.size(), b.size());
            largest = std::max(largest, gemmi::superpose_positions(a.data(), b.data(), n, nullptr).rmsd);
        }
    return static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
}

}  // namespace
#endif

int main(int argc, char** argv) {
    using namespace quillon;
    EnsembleBench b;
    if (!StartEnsembleBench(argc, argv, 5, b)) return 1;
    const std::string ranges = RestOr(b, 0, "1-76");
    const std::vector<double> seconds = CpuSecondsOfRuns(b.runs, [&] {
        Cmnd = "see rmsd table " + ranges;
        SeeCommand(TOKEN_SEE);
    });
    std::printf("%d models (%d read, %d atoms each)\n", total_models, b.modelsRead, MODELS[1].natoms);
    PrintCpuTimes("see rmsd table " + ranges, seconds);
#ifdef QUILLON_BENCH_GEMMI
    std::vector<double> peer;
    double largest = 0;
    for (int run = 0; run < b.runs; ++run) peer.push_back(peerSeconds(largest));
    std::sort(peer.begin(), peer.end());
    const double median = peer[b.runs / 2];
    std::printf("gemmi QCP, %d superposed RMSDs (largest %.3f A): CPU median %.4f s; ratio %.1f\n",
                total_models * (total_models - 1), largest, median, seconds[b.runs / 2] / median);
#endif
    return 0;
}
