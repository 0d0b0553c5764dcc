// Times the interatomic variance matrix of the well-defined-core analysis
// against numpy and scipy computing the same variances in the same run. The
// program's side: the ensemble of every atom (mode 'a') built from the
// models in memory, its rows filled (from the kept atoms' coordinates to the
// filled variance array). numpy's side, in a python3 run started here: the
// same coordinates loaded into an array, then pdist per model and the
// variance over the models with ddof 1. Both as processor time, best of RUNS.
// Then, for scale, the time of both passes of the analysis (core and
// domains) on that ensemble.
//
//   kernwell_variance_bench [FILE.pdb [RUNS=3]]
// Without a file it uses 1gya.pdb of the shared data (18 models, 1,976 atoms).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Kernwell/ensemble.h"
#include "reader_timing.h"
#include "repeat_models.h"

using namespace quillon;

namespace {

// numpy's time for the same matrix, and its largest difference from ours.
const char* kNumpy = R"(
import sys, time
import numpy as np
from scipy.spatial.distance import pdist
models, atoms = int(sys.argv[2]), int(sys.argv[3])
xyz = np.fromfile(sys.argv[1], dtype=np.float32).reshape(models, atoms, 3).astype(np.float64)
ours = np.fromfile(sys.argv[4], dtype=np.float32)
best = 1e30
for run in range(int(sys.argv[5])):
    t0 = time.process_time()
    d = np.array([pdist(m) for m in xyz])
    v = d.var(axis=0, ddof=1)
    best = min(best, time.process_time() - t0)
print("%.4f %.3g" % (best, np.abs(v - ours).max()))
)";

}  // namespace

int main(int argc, char** argv) {
    const std::string pdb = std::filesystem::absolute(argc > 1 ? argv[1] : QUILLON_SHARED_DATA "/pdb_archive/1gya.pdb");
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    if (ReadModels(pdb) < 2) return 1;

    std::vector<std::unique_ptr<Pdb>> held;
    PdbList models;
    for (int m = 1; m <= total_models; ++m) {
        held.push_back(std::make_unique<Pdb>());
        GetLineKernwell(static_cast<size_t>(m), *held.back());
        models.push_back(held.back().get());
    }
    quillon_bench::Times ours;
    std::unique_ptr<ensemble> last;
    for (int run = 0; run < runs; ++run)
        ours.time([&] { last = std::make_unique<ensemble>(KW_ALL, models, models.front()->atoms(), 0.33f, 0.37f); });

    // The same coordinates and our variances, for numpy.
    const size_t n = last->atoms.size();
    std::vector<float> xyz, variances;
    for (const std::vector<atom*>& model : last->perModel)
        for (const atom* a : model) xyz.insert(xyz.end(), a->xyz, a->xyz + 3);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) variances.push_back(last->Variance(i, j));
    char dir[] = "/tmp/quillon-kernwell-bench-XXXXXX";
    if (!::mkdtemp(dir)) return 1;
    const std::string coordinates = std::string(dir) + "/xyz", ourValues = std::string(dir) + "/ours",
                      script = std::string(dir) + "/variances.py";
    auto save = [](const std::string& name, const void* data, size_t bytes) {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        const bool ok = f && std::fwrite(data, 1, bytes, f) == bytes;
        return f && std::fclose(f) == 0 && ok;
    };
    if (!save(coordinates, xyz.data(), xyz.size() * 4) || !save(ourValues, variances.data(), variances.size() * 4) ||
        !save(script, kNumpy, std::string(kNumpy).size()))
        return 1;
    const std::string command = "/usr/bin/python3 " + script + " " + coordinates + " " +
                                std::to_string(last->models.size()) + " " + std::to_string(n) + " " + ourValues + " " +
                                std::to_string(runs);
    std::FILE* p = ::popen(command.c_str(), "r");
    double numpyCpu = 0, difference = 0;
    const bool read = p && std::fscanf(p, "%lf %lf", &numpyCpu, &difference) == 2;
    if (p) ::pclose(p);
    std::filesystem::remove_all(dir);
    if (!read) {
        std::fprintf(stderr, "the numpy side did not run\n");
        return 1;
    }
    std::printf("%zu models, %zu atoms, %zu pairs (%.1f MB of variances)\n", last->models.size(), n, variances.size(),
                variances.size() * 4.0 / 1e6);
    std::printf("quillon ensemble rows: %.4f s cpu (%.4f s wall), numpy pdist + var: %.4f s cpu\n", ours.cpu, ours.wall,
                numpyCpu);
    std::printf("ratio quillon/numpy (cpu): %.2f; largest difference %.3g A^2\n", ours.cpu / numpyCpu, difference);

    quillon_bench::Times passes;
    unsigned domains = 0;
    float epsilon = 0, pSingle = 1;
    passes.time([&] { quillon_bench::Quietly([&] { domains = last->Kernwell(KW_ALL, epsilon, pSingle); }); });
    std::printf("both passes: %.4f s cpu (%.4f s wall): epsilon %g, %zu core atoms, %u domains\n", passes.cpu,
                passes.wall, epsilon, last->coreRows.size(), domains);
    return 0;
}
