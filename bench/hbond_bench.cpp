// Times the hydrogen-bond search (`hydro all`) and the backbone energies
// (`kabsch all`) on a large ensemble built from real data: the models of a
// PDB file repeated up to the model count. Each is timed in process from the
// command to its last output, its file written, after the models are read.
//
//   hbond_bench [MODELS=100 [RUNS=5 [FILE.pdb]]]
// Without a file it uses the 6QF8 ensemble (20 models, 1231 atoms each) of the test data.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/state.h"
#include "core/tokens.h"
#include "interpreter/cmd_analysis.h"
#include "quiet.h"
#include "repeat_models.h"

using Clock = std::chrono::steady_clock;
using namespace quillon;

namespace {

// The median and the fastest of `runs` runs of a command line, in seconds.
std::pair<double, double> timeCommand(const char* line, void (*command)(int), int token, int runs) {
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        Quiet q;
        const Clock::time_point t0 = Clock::now();
        Cmnd = line;
        command(token);
        std::fflush(stdout);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return {seconds[runs / 2], seconds.front()};
}

}  // namespace

int main(int argc, char** argv) {
    const int models = argc > 1 ? std::atoi(argv[1]) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string pdb = std::filesystem::absolute(argc > 3 ? argv[3] : QUILLON_TEST_DATA "/6qf8_upload.pdb");
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    char scratch[] = "/tmp/quillon-hbond-bench-XXXXXX";
    if (!::mkdtemp(scratch) || ::chdir(scratch) != 0) return 1;
    const int modelsRead = ReadRepeatedModels(pdb, models);
    if (modelsRead < 1) return 1;
    const auto kabsch = timeCommand("kabsch all", KabschCommand, TOKEN_KABSCH, runs);
    const auto hydro = timeCommand("hydro all", HbondCommand, TOKEN_HBOND, runs);
    std::filesystem::remove_all(scratch);
    std::printf("%d models (%d read, %d atoms each)\n", total_models, modelsRead, MODELS[1].natoms);
    std::printf("kabsch all, median of %d runs: %.4f s (fastest %.4f s)\n", runs, kabsch.first, kabsch.second);
    std::printf("hydro all,  median of %d runs: %.4f s (fastest %.4f s)\n", runs, hydro.first, hydro.second);
    return 0;
}
