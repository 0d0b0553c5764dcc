// Times the close-contact search of every model (`close all`, answered 4.0
// and heavy) on a large ensemble built from real data: the models of a PDB
// file repeated up to the model count. Timed in process from the command to
// the last contact file closed, after the models are read.
//
//   contacts_bench [MODELS=100 [RUNS=5 [FILE.pdb]]]
// Without a file it uses the 6QF8 ensemble (20 models, 1231 atoms each) of the test data.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "core/tokens.h"
#include "interpreter/cmd_contacts.h"
#include "quiet.h"
#include "repeat_models.h"

using Clock = std::chrono::steady_clock;
using namespace quillon;

int main(int argc, char** argv) {
    const int models = argc > 1 ? std::atoi(argv[1]) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string pdb = std::filesystem::absolute(argc > 3 ? argv[3] : QUILLON_TEST_DATA "/6qf8_upload.pdb");
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    char scratch[] = "/tmp/quillon-contacts-bench-XXXXXX";
    if (!::mkdtemp(scratch) || ::chdir(scratch) != 0) return 1;
    {
        std::ofstream answers("answers");
        for (int run = 0; run < runs; ++run) answers << "4.0\nheavy\n";
    }
    if (!std::freopen("answers", "r", stdin)) return 1;
    const int modelsRead = ReadRepeatedModels(pdb, models);
    if (modelsRead < 1) return 1;
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        Quiet q;
        const Clock::time_point t0 = Clock::now();
        Cmnd = "close all";
        CloseCommand(TOKEN_CLOSE);
        std::fflush(stdout);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    std::sort(seconds.begin(), seconds.end());
    long lines = 0;
    for (int m = 1; m <= total_models; ++m) {
        std::ifstream in(NamFile + "_Close_cntcts_model" + std::to_string(m));
        lines += std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n') - 4;
    }
    std::filesystem::remove_all(scratch);
    std::printf("%d models (%d read, %d atoms each), %ld contact lines\n", total_models, modelsRead, MODELS[1].natoms,
                lines);
    std::printf("close all 4.0 heavy, median of %d runs: %.4f s (fastest %.4f s)\n", runs, seconds[runs / 2],
                seconds.front());
    return 0;
}
