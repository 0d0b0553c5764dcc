// Times the conversion of an XPLOR/CNS restraint file to CYANA upper limits
// as the commands do it: `read constraints xplor FILE` (reading, resolving
// in model 1, NEF rows, library names, classes) and `write upl cyana`.
// The models are read once, before the timing.
//
//   xplor_cyana_bench MODELS.pdb RESTRAINTS.tbl [RUNS=5]
// OrvelPATH must name the library directory (lib/).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/library.h"
#include "core/state.h"
#include "interpreter/cmd_read_write.h"
#include "interpreter/read_driver.h"
#include "restraints/distance_writers.h"
#include "quiet.h"

namespace {

using Clock = std::chrono::steady_clock;

void forgetRestraints() {
    using namespace quillon;
    NOE.assign(2, NoeRecord());
    ACO.assign(2, AcoRecord());
    RDC.assign(2, RdcRecord());
    noecount = acocount = sanicount = jcoupcount = 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillon;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MODELS.pdb RESTRAINTS.tbl [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string pdb = argv[1], restraints = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    Interactive = 0;
    {
        Quiet q;
        LoadLibraries();
        Cmnd = "read pdb " + pdb;
        ReadCommand(100);
    }
    std::printf("%d models, %d atoms each\n", total_models, MODELS[1].natoms);

    std::vector<double> readMs, writeMs;
    int restraintsRead = 0;
    for (int run = 0; run < runs; ++run) {
        forgetRestraints();
        Clock::time_point t0, t1, t2;
        {
            Quiet q;
            t0 = Clock::now();
            std::string format = "xplor";
            reading("constraints", format, restraints);
            t1 = Clock::now();
            std::FILE* out = std::fopen("/dev/null", "w");
            write_constraints_dyana(out, "noes");
            std::fclose(out);
            t2 = Clock::now();
        }
        restraintsRead = noecount;
        readMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        writeMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    std::sort(readMs.begin(), readMs.end());
    std::sort(writeMs.begin(), writeMs.end());
    std::printf("%d distance restraints; median of %d runs: read %.1f ms, write CYANA %.1f ms\n", restraintsRead,
                runs, readMs[runs / 2], writeMs[runs / 2]);
    return 0;
}
