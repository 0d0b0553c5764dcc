// Times the read of a shift list whose one residue holds many shifts of a
// few names that share a stem (HB2, HB3, HG2 ...): the walks that pair the
// atoms of a residue must cost about the count of its shifts, not its
// square. The list is made in memory in XEASY form and read by the list
// reader, with its ambiguity codes and NEF rows, quietly.
//
//   shift_list_bench [SHIFTS=40000] [RUNS=5]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/library.h"
#include "model/state.h"
#include "reader_timing.h"
#include "restraints/shift_reader.h"

int main(int argc, char** argv) {
    const int shifts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    const char* const names[] = {"HB2", "HB3", "HG2", "HG3", "HD2", "HD3"};
    std::string list;
    char line[96];
    for (int i = 0; i < shifts; ++i) {
        std::snprintf(line, sizeof line, "%6d %8.3f 0.000 %-5s %4d\n", i + 1, 1.0 + (i % 997) * 0.001, names[i % 6], 5);
        list += line;
    }
    quillon_bench::Quietly([] { quillon::LoadLibraries(); });
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        quillon::ResetAllStateForTests();
        const auto t0 = std::chrono::steady_clock::now();
        quillon_bench::Quietly([&] { quillon::ReadShiftLines(list, "xeasy", "bench.prot"); });
        ms.push_back(quillon_bench::Milliseconds(std::chrono::steady_clock::now() - t0));
    }
    std::printf("read of %d shifts of one residue: median %.1f ms of %d runs\n", shifts, quillon_bench::Median(ms),
                runs);
    return 0;
}
