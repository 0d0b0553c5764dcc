// Times the conversion of an XPLOR/CNS restraint file to CYANA upper limits
// as the commands do it: `read constraints xplor FILE` (reading, resolving
// in model 1, NEF rows, library names, classes) and `write upl cyana`.
// The models are read once, before the timing.
//
//   xplor_cyana_bench MODELS.pdb RESTRAINTS.tbl [RUNS=5]
// OrvelPATH must name the library directory (lib/).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/library.h"
#include "model/state.h"
#include "interpreter/cmd_read_write.h"
#include "interpreter/read_driver.h"
#include "reader_timing.h"
#include "repeat_models.h"
#include "restraints/distance_writers.h"

int main(int argc, char** argv) {
    using namespace quillon;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MODELS.pdb RESTRAINTS.tbl [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string pdb = argv[1], restraints = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    if (ReadModels(pdb) < 1) return 1;
    std::printf("%d models, %d atoms each\n", total_models, MODELS[1].natoms);

    const quillon_bench::ReadWriteMs ms = quillon_bench::TimeReadThenWrite(
        runs, [] { ForgetRestraints(); },
        [&] {
            std::string format = "xplor";
            reading("constraints", format, restraints);
        },
        [] {
            std::FILE* out = std::fopen("/dev/null", "w");
            write_constraints_dyana(out, "noes");
            std::fclose(out);
        });
    std::printf("%d distance restraints; median of %d runs: read %.1f ms, write CYANA %.1f ms\n", noecount, runs,
                ms.read, ms.write);
    return 0;
}
