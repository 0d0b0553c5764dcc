// Times `fitt 1 CLASS` on a large ensemble: the models of a PDB file
// repeated up to the model count, read before the clock starts. The time
// covers the command from its start to its last line: the centring, the
// atom pairing, every fit, the rotation of every atom of each moved model
// and the update of every model's atom lines. Prints the median CPU time and,
// for the backbone, its ratio to numpy doing the same work (fit_peer.py).
//
//   fit_bench [MODELS=100 [RUNS=3 [FILE.pdb [CLASS=heavy]]]]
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
    if (!StartEnsembleBench(argc, argv, 3, b)) return 1;
    const std::string atomClass = RestOr(b, 0, "heavy");
    const std::vector<double> seconds = CpuSecondsOfRuns(b.runs, [&] {
        Cmnd = "fitt 1 " + atomClass;
        FitCommand(28);
    });
    std::printf("%d models (%d read, %d atoms each)\n", total_models, b.modelsRead, MODELS[1].natoms);
    PrintCpuTimes("fitt 1 " + atomClass, seconds);
    if (atomClass == "backbone")
        PrintPeerRatio("numpy, the same fit moving every atom",
                       RunPeer("fit_peer.py", {b.pdb, b.modelsText(), b.runsText()}), seconds);
    return 0;
}
