// What the benchmarks of a reader against gemmi share: the best wall and
// processor times of repeated calls, and calls whose output is silenced.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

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
    std::fflush(stdout);
    int saved = dup(1);
    if (!std::freopen("/dev/null", "w", stdout)) return;
    f();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
}

}  // namespace quillon_bench
