// Times the Ramachandran statistics (`evaluate ramachandran`) on a large
// ensemble built from real data: the models of a PDB file repeated up to the
// model count. Timed in process from the command to its last line, after the
// models are read: phi and psi of every residue of every model, their bins
// and regions, the lines per model and the summary. MDTraj and numpy
// counting the same regions (ramachandran_peer.py) give the ratio.
// Run outside the command loop, every run walks every model's atoms to
// check their layout, as the first such command after a change of labels
// does in a session; as_user.py times a session's repeats, which do not.
//
//   ramachandran_bench [MODELS=100 [RUNS=5 [FILE.pdb]]]
// Without a file it uses the 6QF8 ensemble (20 models, 76 residues) of the test data.
#include <cstdio>
#include <string>

#include "model/state.h"
#include "core/tokens.h"
#include "ensemble_bench.h"
#include "interpreter/cmd_evaluate.h"
#include "peer.h"

using namespace quillon;

int main(int argc, char** argv) {
    EnsembleBench b;
    if (!StartEnsembleBench(argc, argv, 5, b)) return 1;
    const std::vector<double> seconds = CpuSecondsOfRuns(b.runs, [] {
        Cmnd = "evaluate ramachandran";
        EvaluateCommand(TOKEN_EVALUATE);
    });
    std::printf("%d models (%d read, %d residues each)\n", total_models, b.modelsRead, MODELS[1].nres);
    PrintCpuTimes("evaluate ramachandran", seconds);
    PrintPeerRatio("MDTraj + numpy, the same regions",
                   RunPeer("ramachandran_peer.py", {b.pdb, b.modelsText(), b.runsText()}), seconds);
    return 0;
}
