// Times `evaluate calibrate` (the proton pairs and the backbone-proton pairs
// within 9.5 down to 3.0 A, counted and written to Selected_Measurements) and
// `evaluate library` on the models of a PDB file repeated up to the model
// count, reading excluded, and checks the fourteen proton-pair counts against
// a scipy cKDTree count per cut-off (calibration_peer.py).
//
//   calibration_bench [MODELS=100 [RUNS=3 [FILE.pdb]]]
// Without a file it uses the 6QF8 ubiquitin ensemble (20 models) of the test data.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/state.h"
#include "interpreter/evaluate_driver.h"
#include "peer.h"
#include "repeat_models.h"
#include "structure/atom_distances.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace quillon;

double seconds(const std::function<void()>& work) {
    const Clock::time_point t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::vector<float> calibrationCutoffs() {
    std::vector<float> cutoffs;
    for (int k = 0; k < 14; ++k) cutoffs.push_back(9.5f - 0.5f * static_cast<float>(k));
    return cutoffs;
}

// The proton-pair counts the terminal lines of one calibration give.
std::vector<long> protonCounts(const std::string& text) {
    std::vector<long> counts;
    const char* key = " for ALL hydr. is ";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
        counts.push_back(std::atol(text.c_str() + at + std::strlen(key)));
    return counts;
}

// One calibration with its terminal lines caught in a file.
std::string calibrationText(std::FILE* out) {
    std::FILE* caught = std::tmpfile();
    std::fflush(stdout);
    const int saved = dup(1);
    dup2(fileno(caught), 1);
    CalibrationCounts(calibrationCutoffs(), out);
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string text;
    std::rewind(caught);
    for (int c; (c = std::fgetc(caught)) != EOF;) text += static_cast<char>(c);
    std::fclose(caught);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int models = argc > 1 ? std::atoi(argv[1]) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string pdb = argc > 3 ? argv[3] : QUILLON_TEST_DATA "/6qf8_upload.pdb";
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    const int read = ReadRepeatedModels(pdb, models);
    if (read < 1) return 1;
    std::vector<double> whole, finding, library;
    std::vector<long> counts;
    for (int run = 0; run < runs; ++run) {
        std::FILE* out = std::tmpfile();
        whole.push_back(seconds([&] { counts = protonCounts(calibrationText(out)); }));
        std::fclose(out);
        // The same pairs found and tallied, nothing formatted.
        finding.push_back(seconds([&] {
            long n = 0;
            ForEachAtomPair("*", "*", "h*", "*", "h*", false, 9.5f, [&](const MeasuredPair&) { ++n; });
            ForEachBackbonePair(9.5f, [&](const MeasuredPair&) { ++n; });
        }));
        Quiet q;
        library.push_back(seconds([&] { DriverEvaluate("evaluate lib"); }));
        std::remove("Selected_Measurements");
    }
    const double all = median(whole), found = median(finding);
    std::printf("%d models (%d read, %d atoms each)\n", total_models, read, MODELS[1].natoms);
    std::printf("evaluate calibrate: median of %d runs %.3f s, finding the pairs %.3f s, writing %.0f %%\n", runs, all,
                found, 100.0 * (all - found) / all);
    std::printf("evaluate library: median %.3f s\n", median(library));
    std::istringstream peer(RunPeer("calibration_peer.py", {pdb, std::to_string(models)}));
    std::vector<long> expected, ties;
    for (long n, t; peer >> n >> t;) {
        expected.push_back(n);
        ties.push_back(t);
    }
    bool agree = expected.size() == counts.size();
    for (size_t c = 0; agree && c < counts.size(); ++c) agree = std::labs(counts[c] - expected[c]) <= ties[c];
    std::printf("proton-pair counts %s scipy's (%zu cut-offs; pairs on a cut-off may fall either side)\n",
                agree ? "equal" : "DIFFER from", counts.size());
    return agree ? 0 : 1;
}
