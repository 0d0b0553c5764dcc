// Times `evaluate expect` (the expected NOEs of an ensemble, from the
// observable atoms of Observable.nmr to the finished list) on the models of a
// PDB file repeated up to the model count, against the same computation in
// numpy and scipy (expected_noes_peer.py), both timed once the models are in
// memory.
//
//   expected_noes_bench [MODELS=100 [CUTOFF=5.0 [RUNS=3 [FILE.pdb]]]]
// Without a file it uses the 6QF8 ubiquitin ensemble (20 models) of the test data.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/expected_noes.h"
#include "model/library.h"
#include "model/resolve.h"
#include "model/state.h"
#include "peer.h"
#include "quiet.h"
#include "peer.h"
#include "repeat_models.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace quillon;

// The command up to its "created a set of" line.
double timeOneRun(float cutoff) {
    Quiet q;
    const Clock::time_point t0 = Clock::now();
    std::vector<ObservableLine> lines;
    ReadObservableAtoms(lines);
    PrepareObservableTable();
    AssignExpectedNoeAtoms(lines);
    iatExpectedAtoms(NoeAt, 1);
    FindExpectedNoes("sum", cutoff);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int models = argc > 1 ? std::atoi(argv[1]) : 100;
    const float cutoff = argc > 2 ? static_cast<float>(std::atof(argv[2])) : 5.0f;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const std::string pdb = argc > 4 ? argv[4] : QUILLON_TEST_DATA "/6qf8_upload.pdb";
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    const int read = ReadRepeatedModels(pdb, models);
    if (read < 1) return 1;
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) seconds.push_back(timeOneRun(cutoff));
    std::sort(seconds.begin(), seconds.end());
    std::printf("%d models (%d read, %d atoms each), cut-off %.1f\n", total_models, read, MODELS[1].natoms, cutoff);
    std::printf("evaluate expect: %d expected NOEs, median of %d runs %.3f s\n", countnoexpected, runs,
                seconds[runs / 2]);
    // The peer, on the same file, models and cut-off.
    int pairs = 0;
    double peerSeconds = 0;
    const std::string peer = RunPeer("expected_noes_peer.py", {pdb, std::to_string(models), std::to_string(cutoff),
                                                               QUILLON_LIB_DIR, std::to_string(runs)});
    if (std::sscanf(peer.c_str(), "%d %lf", &pairs, &peerSeconds) == 2)
        std::printf("numpy/scipy: %d expected NOEs, median %.3f s; ratio %.2f\n", pairs, peerSeconds,
                    seconds[runs / 2] / peerSeconds);
    return 0;
}
