// Times the core command from its start to its last line, its output files
// included, after the models are read: `core -all` on 1gya.pdb of the shared
// data (18 models of 1,976 atoms: the variance matrix of 1.95 million pairs,
// the threshold counts, the clustering and the per-domain fits) and
// `core -bb -x 2` on the 20 models of 6QF8 (the jackknife: the superposition
// task 19 times over and some 20 domain files). The files are written in a
// scratch folder. Best wall and processor times of RUNS.
//
//   core_command_bench [RUNS=3]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/state.h"
#include "interpreter/cmd_select.h"
#include "reader_timing.h"
#include "repeat_models.h"

namespace {

using namespace quillon;

int timeCommand(const std::string& pdb, const std::string& command, int runs) {
    if (ReadModels(pdb) < 2) return 1;
    quillon_bench::Times t;
    for (int run = 0; run < runs; ++run)
        t.time([&] {
            quillon_bench::Quietly([&] {
                Cmnd = command;
                CoreCommand(0);
            });
        });
    std::printf("%-14s on %s (%d models, %d atoms each): best wall %.3f s, processor %.3f s\n", command.c_str(),
                std::filesystem::path(pdb).filename().c_str(), total_models, MODELS[1].natoms, t.wall, t.cpu);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    const std::string gya = std::filesystem::absolute(QUILLON_SHARED_DATA "/pdb_archive/1gya.pdb");
    const std::string ubiquitin = std::filesystem::absolute(QUILLON_TEST_DATA "/6qf8_upload.pdb");
    char dir[] = "/tmp/quillon-core-bench-XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) return 1;
    const int status = timeCommand(gya, "core -all", runs) | timeCommand(ubiquitin, "core -bb -x 2", runs);
    std::filesystem::remove_all(dir);
    return status;
}
