// Times `rmsd coords backbone FIRST-LAST average FILE` on a large ensemble:
// the models of a PDB file repeated up to the model count, read before the
// clock starts. The time covers the command from its start to its end: the
// average built (every model fitted onto model 1), every model fitted onto
// the average and measured, the report written and the atom lines updated.
// numpy doing the same fits and RMSDs (rmsd_average_peer.py) gives the ratio.
//
//   rmsd_average_bench [MODELS=100 [RUNS=5 [FILE.pdb [FIRST=1 [LAST=76]]]]]
// Without a file it uses the 20 models of 6QF8 of the test data.
#include <cstdio>
#include <string>

#include "model/state.h"
#include "ensemble_bench.h"
#include "interpreter/cmd_fit.h"
#include "peer.h"

int main(int argc, char** argv) {
    using namespace quillon;
    ScratchFolder scratch;
    EnsembleBench b;
    if (!scratch.ok() || !StartEnsembleBench(argc, argv, 5, b)) return 1;
    const std::string first = RestOr(b, 0, "1"), last = RestOr(b, 1, "76");
    const std::string command = "rmsd coords backbone " + first + "-" + last + " average";
    const std::vector<double> seconds = CpuSecondsOfRuns(b.runs, [&] {
        Cmnd = command + " rmsd.out";
        RmsdCommand(0);
    });
    std::printf("%d models (%d read, %d atoms each)\n", total_models, b.modelsRead, MODELS[1].natoms);
    PrintCpuTimes(command, seconds);
    PrintPeerRatio("numpy, the same fits and RMSDs",
                   RunPeer("rmsd_average_peer.py", {b.pdb, b.modelsText(), b.runsText(), first, last}), seconds);
    return 0;
}
