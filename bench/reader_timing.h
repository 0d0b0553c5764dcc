// What the benchmarks of a reader share: the best wall and processor times
// of repeated calls, calls whose output is silenced, the medians of runs,
// and for a reader timed against gemmi the file both read and the report.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/state.h"
#include "quiet.h"

namespace quillon_bench {

inline double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Best wall time and best processor time of the calls, in seconds. On a
// machine shared with other work the processor time is the steadier figure.
struct Times {
    double wall = 1e30, cpu = 1e30;

    template <typename F>
    void time(F f) {
        auto t0 = std::chrono::steady_clock::now();
        const double c0 = CpuSeconds();
        f();
        cpu = std::min(cpu, CpuSeconds() - c0);
        wall = std::min(wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
};

// Runs f with standard output sent to /dev/null.
template <typename F>
void Quietly(F f) {
    Quiet q;
    f();
}

inline double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The median of the times of the runs.
inline double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The medians, in milliseconds, of a read and the write that follows it:
// wall times, and processor times.
struct ReadWriteMs {
    double read = 0, write = 0;
    double readCpu = 0, writeCpu = 0;
};

// Runs `runs` times: `prepare` untimed, then `read` and `write` timed one
// after the other, with standard output silenced.
template <typename Prepare, typename Read, typename Write>
ReadWriteMs TimeReadThenWrite(int runs, Prepare prepare, Read read, Write write) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> readMs, writeMs, readCpuMs, writeCpuMs;
    for (int run = 0; run < runs; ++run) {
        prepare();
        Clock::time_point t0, t1, t2;
        double c0, c1, c2;
        {
            Quiet q;
            t0 = Clock::now();
            c0 = CpuSeconds();
            read();
            t1 = Clock::now();
            c1 = CpuSeconds();
            write();
            t2 = Clock::now();
            c2 = CpuSeconds();
        }
        readMs.push_back(Milliseconds(t1 - t0));
        writeMs.push_back(Milliseconds(t2 - t1));
        readCpuMs.push_back(1000 * (c1 - c0));
        writeCpuMs.push_back(1000 * (c2 - c1));
    }
    return {Median(readMs), Median(writeMs), Median(readCpuMs), Median(writeCpuMs)};
}

// The whole text of a file; empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A new temporary file holding the text, its name ending in `suffix` (gemmi
// knows a format by the extension); empty after a line when it could not
// be written.
inline std::string WriteTemporaryFile(const std::string& text, const char* suffix = "") {
    std::string path = std::string("/tmp/quillon-bench-XXXXXX") + suffix;
    const int fd = mkstemps(&path[0], static_cast<int>(std::strlen(suffix)));
    const bool written = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) close(fd);
    if (written) return path;
    std::fprintf(stderr, "cannot write the file to read\n");
    if (fd >= 0) unlink(path.c_str());
    return std::string();
}

// What a reader made of the file.
struct Held {
    size_t models = 0, atoms = 0;
};

// The models and atoms of a gemmi structure.
template <typename Structure>
Held HeldBy(const Structure& st) {
    Held h;
    h.models = st.models.size();
    for (const auto& m : st.models)
        for (const auto& c : m.chains)
            for (const auto& r : c.residues) h.atoms += r.atoms.size();
    return h;
}

// The models and atoms the program holds.
inline Held HeldModels() {
    Held h;
    h.models = static_cast<size_t>(quillon::total_models);
    for (int m = 1; m <= quillon::total_models; ++m) h.atoms += quillon::MODELS[m].natoms;
    return h;
}

// The lines of a comparison against gemmi; the exit status: 0 when both
// hold the same models and atoms, else 2.
inline int ReportAgainstGemmi(const std::string& gemmiCall, const std::string& command, const Times& gemmi,
                              const Times& quillon, const Held& byGemmi, const Held& byQuillon, int runs) {
    const std::string g = "gemmi   " + gemmiCall, q = "quillon " + command, ratio = "ratio quillon/gemmi";
    const int width = static_cast<int>(std::max({g.size(), q.size(), ratio.size()}));
    std::printf("%-*s: %8.3f s wall %8.3f s cpu  (%zu models, %zu atoms)\n", width, g.c_str(), gemmi.wall, gemmi.cpu,
                byGemmi.models, byGemmi.atoms);
    std::printf("%-*s: %8.3f s wall %8.3f s cpu  (%zu models, %zu atoms)\n", width, q.c_str(), quillon.wall,
                quillon.cpu, byQuillon.models, byQuillon.atoms);
    std::printf("%-*s: %8.2f wall %8.2f cpu  (best of %d runs each)\n", width, ratio.c_str(), quillon.wall / gemmi.wall,
                quillon.cpu / gemmi.cpu, runs);
    return byGemmi.models == byQuillon.models && byGemmi.atoms == byQuillon.atoms ? 0 : 2;
}

}  // namespace quillon_bench
