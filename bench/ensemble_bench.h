// What the benches of a command on a large ensemble share: their first
// arguments (MODELS, RUNS, FILE.pdb), the models of the file read quietly and
// repeated up to the model count, a scratch folder for the files a command
// writes, and the CPU times of the runs.
//
//   NAME [MODELS=100 [RUNS [FILE.pdb [...]]]]
// Without a file a bench uses the 6QF8 ensemble (20 models, 1231 atoms each) of the test data.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "model/state.h"
#include "quiet.h"
#include "repeat_models.h"

struct EnsembleBench {
    int models = 100;  // the model count wanted
    int runs = 5;
    std::string pdb;  // absolute, so that a scratch folder may be entered
    int modelsRead = 0;
    std::vector<std::string> rest;  // the arguments after the file

    std::string modelsText() const { return std::to_string(models); }
    std::string runsText() const { return std::to_string(runs); }
};

// The arguments with their defaults, OrvelPATH set to the library of the
// checkout unless given, the models read and repeated. False after a line
// when nothing was read.
inline bool StartEnsembleBench(int argc, char** argv, int defaultRuns, EnsembleBench& b) {
    b.models = argc > 1 ? std::atoi(argv[1]) : 100;
    b.runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : defaultRuns;
    b.pdb = std::filesystem::absolute(argc > 3 ? argv[3] : QUILLON_TEST_DATA "/6qf8_upload.pdb");
    for (int k = 4; k < argc; ++k) b.rest.emplace_back(argv[k]);
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    b.modelsRead = ReadRepeatedModels(b.pdb, b.models);
    return b.modelsRead >= 1;
}

// The argument after the file numbered `n` (from 0), else `otherwise`.
inline std::string RestOr(const EnsembleBench& b, size_t n, const std::string& otherwise) {
    return n < b.rest.size() ? b.rest[n] : otherwise;
}

// A new folder under /tmp, the working folder while it lives; removed with
// what the commands wrote into it.
class ScratchFolder {
public:
    ScratchFolder() {
        char name[] = "/tmp/quillon-bench-XXXXXX";
        if (::mkdtemp(name) && ::chdir(name) == 0) path_ = name;
        else
            std::fprintf(stderr, "no scratch folder under /tmp\n");
    }
    ~ScratchFolder() {
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    bool ok() const { return !path_.empty(); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    std::string path_;
};

// The CPU seconds of the runs of `work`, its standard output silenced, sorted
// (median at [runs / 2], fastest at the front).
template <typename Work>
std::vector<double> CpuSecondsOfRuns(int runs, Work work) {
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        Quiet q;
        const std::clock_t t0 = std::clock();
        work();
        std::fflush(stdout);
        seconds.push_back(static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC);
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds;
}

// The line of the command's times: "WHAT, CPU median of N runs: ...".
inline void PrintCpuTimes(const std::string& what, const std::vector<double>& seconds) {
    std::printf("%s, CPU median of %zu runs: %.4f s (fastest %.4f s)\n", what.c_str(), seconds.size(),
                seconds[seconds.size() / 2], seconds.front());
}

// The line of the peer's CPU median and the ratio; nothing when the peer did
// not run (its output not a time).
inline void PrintPeerRatio(const std::string& peer, const std::string& peerOutput, const std::vector<double>& seconds) {
    const double peerSeconds = std::atof(peerOutput.c_str());
    if (peerSeconds > 0)
        std::printf("%s: CPU median %.4f s; ratio %.1f\n", peer.c_str(), peerSeconds,
                    seconds[seconds.size() / 2] / peerSeconds);
    else
        std::printf("%s: did not run\n", peer.c_str());
}
