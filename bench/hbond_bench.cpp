// Times the hydrogen-bond search (`hydro all`) and the backbone energies
// (`kabsch all`) on a large ensemble built from real data: the models of a
// PDB file repeated up to the model count. Each is timed in process from the
// command to its last output, its file written, after the models are read.
//
//   hbond_bench [MODELS=100 [RUNS=5 [FILE.pdb]]]
// Without a file it uses the 6QF8 ensemble (20 models, 1231 atoms each) of the test data.
#include <cstdio>
#include <string>

#include "core/state.h"
#include "core/tokens.h"
#include "ensemble_bench.h"
#include "interpreter/cmd_analysis.h"

using namespace quillon;

namespace {

// The CPU times of the runs of a command line.
std::vector<double> timeCommand(const char* line, void (*command)(int), int token, int runs) {
    return CpuSecondsOfRuns(runs, [&] {
        Cmnd = line;
        command(token);
    });
}

}  // namespace

int main(int argc, char** argv) {
    ScratchFolder scratch;
    EnsembleBench b;
    if (!scratch.ok() || !StartEnsembleBench(argc, argv, 5, b)) return 1;
    const std::vector<double> kabsch = timeCommand("kabsch all", KabschCommand, TOKEN_KABSCH, b.runs);
    const std::vector<double> hydro = timeCommand("hydro all", HbondCommand, TOKEN_HBOND, b.runs);
    std::printf("%d models (%d read, %d atoms each)\n", total_models, b.modelsRead, MODELS[1].natoms);
    PrintCpuTimes("kabsch all", kabsch);
    PrintCpuTimes("hydro all", hydro);
    return 0;
}
