// Times the violation analysis of distance restraints (`see violation`) on
// a large ensemble built from real data: the models of a PDB file repeated
// up to the model count, the restraints of an XPLOR file repeated up to the
// restraint count. Every restraint is resolved and measured in every model.
//
//   violations_bench [MODELS=100 [RESTRAINTS=5000 [RUNS=3 [FILE.pdb FILE.tbl]]]]
// Without files it uses the 6QEU ensemble (10 models) and its 6qeu.mr of the test data.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/violations.h"
#include "model/library.h"
#include "model/state.h"
#include "interpreter/cmd_read_write.h"
#include "quiet.h"
#include "repeat_models.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace quillon;

// Restraints 1..count, restraint k a copy of restraint ((k - 1) mod read) + 1.
void repeatRestraints(int count) {
    const int read = noecount;
    for (int k = read + 1; k <= count; ++k) {
        const NoeRecord copy = NOE[(k - 1) % read + 1];
        NoeRecord& r = AppendRecord(NOE, noecount);
        r = copy;
        r.number = k;
        ++noecount;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int models = argc > 1 ? std::atoi(argv[1]) : 100;
    const int wanted = argc > 2 ? std::atoi(argv[2]) : 5000;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const std::string pdb = argc > 5 ? argv[4] : QUILLON_TEST_DATA "/6qeu_upload.pdb";
    const std::string restraints = argc > 5 ? argv[5] : QUILLON_TEST_DATA "/6qeu.mr";
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    Interactive = 0;
    {
        Quiet q;
        LoadLibraries();
        Cmnd = "read pdb " + pdb;
        ReadCommand(100);
        Cmnd = "read constraints xplor " + restraints;
        ReadCommand(100);
    }
    const int modelsRead = total_models, restraintsRead = noecount;
    if (modelsRead < 1 || restraintsRead < 1) {
        std::fprintf(stderr, "nothing read from %s and %s\n", pdb.c_str(), restraints.c_str());
        return 1;
    }
    RepeatModels(models);
    repeatRestraints(wanted);

    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        std::string method = "ave";
        Quiet q;
        const Clock::time_point t0 = Clock::now();
        SeeResidualViol(NOE, "", method, 0.3f);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%d models (%d read, %d atoms each), %d restraints (%d read)\n", total_models, modelsRead,
                MODELS[1].natoms, noecount, restraintsRead);
    std::printf("violation analysis, median of %d runs: %.3f s (fastest %.3f s)\n", runs, seconds[runs / 2],
                seconds.front());
    return 0;
}
