// Times `fitt table` on a large ensemble: the models of a PDB file repeated
// up to the model count, read before the clock starts. The time covers the
// command from its start to its last table line: every model centred, the
// RMSD of every pair of models over the backbone and over the heavy atoms as
// they stand, and the table printed. gemmi in Python doing the same pairs
// (fit_table_peer.py: calculate_current_rmsd over the main chain, and over
// every atom of the models without hydrogens) gives the ratio.
//
//   fit_table_bench [MODELS=30 [RUNS=5 [FILE.pdb]]]
// Without a file it uses the 20 models of 6QF8 of the test data.
#include <cstdio>
#include <string>

#include "model/state.h"
#include "ensemble_bench.h"
#include "interpreter/cmd_fit.h"
#include "peer.h"

int main(int argc, char** argv) {
    using namespace quillon;
    EnsembleBench b;
    if (!StartEnsembleBench(argc, argv, 5, b)) return 1;
    const std::vector<double> seconds = CpuSecondsOfRuns(b.runs, [] {
        Cmnd = "fitt table";
        FitCommand(28);
    });
    std::printf("%d models (%d read, %d atoms each)\n", total_models, b.modelsRead, MODELS[1].natoms);
    PrintCpuTimes("fitt table", seconds);
    PrintPeerRatio("gemmi (Python), the same RMSDs of every pair",
                   RunPeer("fit_table_peer.py", {b.pdb, b.modelsText(), b.runsText()}), seconds);
    return 0;
}
