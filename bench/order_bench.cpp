// Times the order command (`order 0.9`) on a large ensemble built from real
// data: the models of a PDB file repeated up to the model count. Timed in
// process from the command to its last line, after the models are read;
// gnuplot is kept off the path, so the plot is not part of the figure.
// MDTraj and numpy computing the same angles and order parameters
// (order_peer.py) give the ratio.
// Run outside the command loop, every run walks every model's atoms to
// check their layout, as the first such command after a change of labels
// does in a session; as_user.py times a session's repeats, which do not.
//
//   order_bench [MODELS=100 [RUNS=5 [FILE.pdb]]]
// Without a file it uses the 6QF8 ensemble (20 models, 76 residues) of the test data.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/state.h"
#include "ensemble_bench.h"
#include "interpreter/cmd_analysis.h"
#include "peer.h"

using namespace quillon;

int main(int argc, char** argv) {
    setenv("PATH", "/nonexistent", 1);
    ScratchFolder scratch;
    EnsembleBench b;
    if (!scratch.ok() || !StartEnsembleBench(argc, argv, 5, b)) return 1;
    const std::vector<double> seconds = CpuSecondsOfRuns(b.runs, [] {
        Cmnd = "order 0.9";
        OrderCommand(33);
    });
    std::printf("%d models (%d read, %d residues, %d atoms each), ranges %s\n", total_models, b.modelsRead,
                MODELS[1].nres, MODELS[1].natoms, BestSupRes.c_str());
    PrintCpuTimes("order 0.9", seconds);
    PrintPeerRatio("MDTraj + numpy, the same angles", RunPeer("order_peer.py", {b.pdb, b.modelsText(), b.runsText()}),
                   seconds);
    return 0;
}
