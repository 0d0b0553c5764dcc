// Times the order command (`order 0.9`) on a large ensemble built from real
// data: the models of a PDB file repeated up to the model count. Timed in
// process from the command to its last line, after the models are read;
// gnuplot is kept off the path, so the plot is not part of the figure.
// MDTraj and numpy computing the same angles and order parameters
// (order_peer.py) give the ratio.
//
//   order_bench [MODELS=100 [RUNS=5 [FILE.pdb]]]
// Without a file it uses the 6QF8 ensemble (20 models, 76 residues) of the test data.
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/state.h"
#include "interpreter/cmd_analysis.h"
#include "peer.h"
#include "quiet.h"
#include "repeat_models.h"

using namespace quillon;

int main(int argc, char** argv) {
    const int models = argc > 1 ? std::atoi(argv[1]) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string pdb = std::filesystem::absolute(argc > 3 ? argv[3] : QUILLON_TEST_DATA "/6qf8_upload.pdb");
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    setenv("PATH", "/nonexistent", 1);
    char scratch[] = "/tmp/quillon-order-bench-XXXXXX";
    if (!::mkdtemp(scratch) || ::chdir(scratch) != 0) return 1;
    const int modelsRead = ReadRepeatedModels(pdb, models);
    if (modelsRead < 1) return 1;

    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        Quiet q;
        const std::clock_t t0 = std::clock();
        Cmnd = "order 0.9";
        OrderCommand(33);
        std::fflush(stdout);
        seconds.push_back(static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC);
    }
    std::filesystem::remove_all(scratch);
    std::sort(seconds.begin(), seconds.end());
    std::printf("%d models (%d read, %d residues, %d atoms each), ranges %s\n", total_models, modelsRead,
                MODELS[1].nres, MODELS[1].natoms, BestSupRes.c_str());
    std::printf("order 0.9, CPU median of %d runs: %.4f s (fastest %.4f s)\n", runs, seconds[runs / 2],
                seconds.front());
    const double peer = std::atof(
        RunPeer("order_peer.py", {pdb, std::to_string(models), std::to_string(runs)}).c_str());
    if (peer > 0)
        std::printf("MDTraj + numpy, the same angles: CPU median %.4f s; ratio %.1f\n", peer, seconds[runs / 2] / peer);
    return 0;
}
