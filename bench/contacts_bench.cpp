// Times the close-contact search of every model (`close all`, answered 4.0
// and heavy) on a large ensemble built from real data: the models of a PDB
// file repeated up to the model count. Timed in process from the command to
// the last contact file closed, after the models are read.
//
//   contacts_bench [MODELS=100 [RUNS=5 [FILE.pdb]]]
// Without a file it uses the 6QF8 ensemble (20 models, 1231 atoms each) of the test data.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "model/state.h"
#include "core/tokens.h"
#include "ensemble_bench.h"
#include "interpreter/cmd_contacts.h"

using namespace quillon;

int main(int argc, char** argv) {
    ScratchFolder scratch;
    EnsembleBench b;
    if (!scratch.ok() || !StartEnsembleBench(argc, argv, 5, b)) return 1;
    {
        std::ofstream answers("answers");
        for (int run = 0; run < b.runs; ++run) answers << "4.0\nheavy\n";
    }
    if (!std::freopen("answers", "r", stdin)) return 1;
    const std::vector<double> seconds = CpuSecondsOfRuns(b.runs, [] {
        Cmnd = "close all";
        CloseCommand(TOKEN_CLOSE);
    });
    long lines = 0;
    for (int m = 1; m <= total_models; ++m) {
        std::ifstream in(CloseContactFileName(m));
        lines += std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n') - 4;
    }
    std::printf("%d models (%d read, %d atoms each), %ld contact lines\n", total_models, b.modelsRead, MODELS[1].natoms,
                lines);
    PrintCpuTimes("close all 4.0 heavy", seconds);
    return 0;
}
