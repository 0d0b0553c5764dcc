// Times `fitt 1 CLASS` on a large ensemble: the models of a PDB file
// repeated up to the model count, read before the clock starts. The time
// covers the command from its start to its last line: the centring, the
// atom pairing, every fit, the rotation of every atom of each moved model
// and the update of every model's atom lines. Prints the median CPU time and,
// for the backbone, its ratio to numpy doing the same work (fit_peer.py).
//
//   fit_bench [MODELS=100 [RUNS=3 [FILE.pdb [CLASS=heavy]]]]
// Without a file it uses the 20 models of 6QF8 of the test data.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/state.h"
#include "interpreter/cmd_fit.h"
#include "peer.h"
#include "quiet.h"
#include "repeat_models.h"

int main(int argc, char** argv) {
    using namespace quillon;
    const int models = argc > 1 ? std::atoi(argv[1]) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string pdb = argc > 3 ? argv[3] : QUILLON_TEST_DATA "/6qf8_upload.pdb";
    const std::string atomClass = argc > 4 ? argv[4] : "heavy";
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    const int modelsRead = ReadRepeatedModels(pdb, models);
    if (modelsRead < 1) return 1;

    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        Quiet q;
        Cmnd = "fitt 1 " + atomClass;
        const std::clock_t t0 = std::clock();
        FitCommand(28);
        seconds.push_back(static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%d models (%d read, %d atoms each)\n", total_models, modelsRead, MODELS[1].natoms);
    std::printf("fitt 1 %s, CPU median of %d runs: %.4f s (fastest %.4f s)\n", atomClass.c_str(), runs,
                seconds[runs / 2], seconds.front());
    if (atomClass != "backbone") return 0;
    const double peer = std::atof(RunPeer("fit_peer.py", {pdb, std::to_string(models), std::to_string(runs)}).c_str());
    if (peer > 0)
        std::printf("numpy, the same fit moving every atom: CPU median %.4f s; ratio %.1f\n", peer,
                    seconds[runs / 2] / peer);
    return 0;
}
