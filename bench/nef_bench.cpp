// Times `read nef` and then `write nef` of a large NEF file as the commands
// do them, in process from each command's start to its end (the read's
// summary line; the written file closed): the distance rows of a real NEF
// file repeated with new restraint ids until about 30,000 restraints, after
// the file's own sequence and shifts.
//
//   nef_bench FILE.nef [COPIES=20] [RUNS=5]
// OrvelPATH must name the library directory (lib/).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/library.h"
#include "core/state.h"
#include "interpreter/cmd_read_write.h"
#include "quiet.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The file up to its first distance frame's rows, those rows, and the end
// of that loop: the rows are repeated `copies` times, each copy numbering
// its restraints after the last.
std::string enlarged(const std::string& text, int copies, int& restraints) {
    const size_t frame = text.find("save_nef_distance_restraint_list");
    const size_t lastTag = text.rfind("_nef_distance_restraint.", text.find("\n\n", text.find("loop_", frame)));
    const size_t rowsBegin = text.find('\n', lastTag) + 1;
    const size_t rowsEnd = text.find("stop_", rowsBegin);
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text.substr(rowsBegin, rowsEnd - rowsBegin));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (!w.empty()) rows.push_back(w);
    }
    std::string out = text.substr(0, rowsBegin);
    int index = 0, id = 0;
    for (int c = 0; c < copies; ++c) {
        std::string previous;
        for (const std::vector<std::string>& w : rows) {
            if (w[1] != previous) ++id;
            previous = w[1];
            out += "   " + std::to_string(++index) + " " + std::to_string(id);
            for (size_t k = 2; k < w.size(); ++k) out += " " + w[k];
            out += "\n";
        }
    }
    restraints = id;
    return out + "      stop_\n   save_\n";
}

void forgetEverything() {
    using namespace quillon;
    NOE.assign(2, NoeRecord());
    ACO.assign(2, AcoRecord());
    RDC.assign(2, RdcRecord());
    CS.assign(1, CSRecord());
    noecount = acocount = sanicount = cshiftcount = Nmedia = 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillon;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.nef [COPIES] [RUNS]\n", argv[0]);
        return 2;
    }
    const int copies = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    int restraints = 0;
    const std::string big = enlarged(readAll(argv[1]), copies, restraints);
    char path[] = "/tmp/nef_bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, big.data(), big.size()) != static_cast<ssize_t>(big.size())) {
        std::fprintf(stderr, "cannot write the enlarged file\n");
        return 1;
    }
    close(fd);
    Interactive = 0;
    {
        Quiet q;
        InitialiseLists();
        LoadLibraries();
    }
    const std::string written = std::string(path) + ".out";
    std::vector<double> readMs, writeMs;
    int held = 0;
    for (int run = 0; run < runs; ++run) {
        forgetEverything();
        Clock::time_point t0, t1, t2;
        {
            Quiet q;
            Cmnd = std::string("read nef ") + path;
            t0 = Clock::now();
            ReadCommand(100);
            t1 = Clock::now();
            Cmnd = "write nef " + written;
            WriteCommand(101);
            t2 = Clock::now();
        }
        held = noecount;
        readMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        writeMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        unlink(written.c_str());
    }
    unlink(path);
    std::sort(readMs.begin(), readMs.end());
    std::sort(writeMs.begin(), writeMs.end());
    std::printf("%d distance restraints in the file (%zu bytes), %d held after the read; median of %d runs: read nef "
                "%.0f ms (%.1f us per restraint), write nef %.0f ms\n",
                restraints, big.size(), held, runs, readMs[runs / 2], 1000.0 * readMs[runs / 2] / std::max(held, 1),
                writeMs[runs / 2]);
    return 0;
}
