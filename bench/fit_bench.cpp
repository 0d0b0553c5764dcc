// Times `fitt 1 heavy` on a large ensemble: the models of a PDB file
// repeated up to the model count, read before the clock starts. The time
// covers the command from its start to its last line: the centring, the
// atom pairing, every fit, the rotation of every atom of each moved model
// and the update of every model's atom lines.
//
//   fit_bench [MODELS=100 [RUNS=3 [FILE.pdb]]]
// Without a file it uses the 20 models of 6QF8 of the test data.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/state.h"
#include "interpreter/cmd_fit.h"
#include "quiet.h"
#include "repeat_models.h"

int main(int argc, char** argv) {
    using namespace quillon;
    using Clock = std::chrono::steady_clock;
    const int models = argc > 1 ? std::atoi(argv[1]) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string pdb = argc > 3 ? argv[3] : QUILLON_TEST_DATA "/6qf8_upload.pdb";
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    const int modelsRead = ReadRepeatedModels(pdb, models);
    if (modelsRead < 1) return 1;

    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        Quiet q;
        Cmnd = "fitt 1 heavy";
        const Clock::time_point t0 = Clock::now();
        FitCommand(28);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%d models (%d read, %d atoms each)\n", total_models, modelsRead, MODELS[1].natoms);
    std::printf("fitt 1 heavy, median of %d runs: %.3f s (fastest %.3f s)\n", runs, seconds[runs / 2], seconds.front());
    return 0;
}
