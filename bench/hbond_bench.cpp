// Times the hydrogen-bond search (`hbond all`) and the backbone energies
// (`kabsch all`) on a large ensemble built from real data, the models of a
// PDB file repeated up to the model count, against MDTraj on one thread
// (baker_hubbard and kabsch_sander, hbond_peer.py) over the same models:
//  - as a user runs them: `quillon -s` reading the ensemble's file and
//    running the command K times, less the same script without it, divided
//    by K, in processor time; the peer's time per call after its read;
//    rounds of ours then the peer's, the ratio of each round and the medians;
//  - in process, from the command to its last output, its file written.
//
//   hbond_bench [MODELS=100 [RUNS=5 [FILE.pdb [K]]]]
// Without a file it uses the 6QF8 ensemble (20 models, 1231 atoms each) of
// the test data; K is 20 below 100 models, else 5.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/state.h"
#include "core/tokens.h"
#include "ensemble_bench.h"
#include "interpreter/cmd_analysis.h"
#include "peer.h"
#include "process_timing.h"
#include "reader_timing.h"

using namespace quillon;

namespace {

// The CPU times of the runs of a command line, in process.
std::vector<double> timeCommand(const char* line, void (*command)(int), int token, int runs) {
    return CpuSecondsOfRuns(runs, [&] {
        Cmnd = line;
        command(token);
    });
}

struct Job {
    const char* command;
    const char* peerCall;
};

// One job as a user runs it, in rounds against the peer.
void compareAsUserRunsIt(const Job& job, const std::string& ensemble, int rounds, int times) {
    std::string script = "read pdb " + ensemble + "\n";
    const std::string without = quillon_bench::WriteTemporaryFile(script + "quit\n");
    for (int k = 0; k < times; ++k) script += std::string(job.command) + "\n";
    const std::string with = quillon_bench::WriteTemporaryFile(script + "quit\n");
    const quillon_bench::Rounds r = quillon_bench::TimeRounds(
        rounds, [&] { return quillon_bench::UserCommandSeconds(with, without, times); },
        [&] {
            return std::atof(RunPeer("hbond_peer.py", {ensemble, job.peerCall, std::to_string(times)}).c_str());
        });
    quillon_bench::PrintRounds(std::string("  ") + job.command, std::string("MDTraj ") + job.peerCall, r);
    unlink(with.c_str());
    unlink(without.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    ScratchFolder scratch;
    EnsembleBench b;
    if (!scratch.ok() || !StartEnsembleBench(argc, argv, 5, b)) return 1;
    const int times = std::max(1, std::atoi(RestOr(b, 0, b.models < 100 ? "20" : "5").c_str()));
    const std::vector<double> kabsch = timeCommand("kabsch all", KabschCommand, TOKEN_KABSCH, b.runs);
    const std::vector<double> hydro = timeCommand("hbond all", HbondCommand, TOKEN_HBOND, b.runs);
    std::printf("%d models (%d read, %d atoms each)\n", total_models, b.modelsRead, MODELS[1].natoms);
    std::printf("in process:\n");
    PrintCpuTimes("  kabsch all", kabsch);
    PrintCpuTimes("  hbond all", hydro);

    const std::string ensemble = quillon_bench::WriteTemporaryFile(quillon_bench::RepeatedEnsembleText(b.pdb, b.models),
                                                                   ".pdb");
    if (ensemble.empty()) return 1;
    std::printf("as a user runs them (K = %d, CPU time, %d interleaved rounds):\n", times, b.runs);
    for (const Job& job : {Job{"hbond all", "baker_hubbard"}, Job{"kabsch all", "kabsch_sander"}})
        compareAsUserRunsIt(job, ensemble, b.runs, times);
    unlink(ensemble.c_str());
    return 0;
}
