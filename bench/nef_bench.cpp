// Times `read nef` and then `write nef` of a large NEF file as the commands
// do them, in process from each command's start to its end (the read's
// summary line; the written file closed): the distance rows of a real NEF
// file repeated with new restraint ids until about 30,000 restraints, after
// the file's own sequence and shifts. The write is set against gemmi writing
// the document it reads from the same file (nef_write_peer.py), in three
// rounds of our runs then the peer's; the ratio is the median of the rounds.
//
//   nef_bench FILE.nef [COPIES=20] [RUNS=5]
// OrvelPATH must name the library directory (lib/).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "model/library.h"
#include "model/state.h"
#include "interpreter/cmd_read_write.h"
#include "peer.h"
#include "reader_timing.h"
#include "repeat_models.h"

namespace {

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
    const std::string big = enlarged(quillon_bench::ReadWholeFile(argv[1]), copies, restraints);
    const std::string path = quillon_bench::WriteTemporaryFile(big);
    if (path.empty()) return 1;
    StartQuietly();
    const std::string written = path + ".out";
    // Rounds of our runs then the peer's: the load of a shared machine
    // drifts, and a ratio is taken within a round.
    constexpr int kRounds = 3;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        const quillon_bench::ReadWriteMs ms = quillon_bench::TimeReadThenWrite(
            runs,
            [&] {
                ForgetRestraints();
                unlink(written.c_str());
            },
            [&] {
                Cmnd = "read nef " + path;
                ReadCommand(100);
            },
            [&] {
                Cmnd = "write nef " + written;
                WriteCommand(101);
            });
        const double gemmiMs = 1000 *
                               std::atof(RunPeer("nef_write_peer.py", {path, written, std::to_string(runs)}).c_str());
        if (round == 0)
            std::printf("%d distance restraints in the file (%zu bytes), %d held after the read; medians of %d runs:\n",
                        restraints, big.size(), noecount, runs);
        std::printf("  round %d: read nef %6.0f ms cpu (%.1f us per restraint); write nef %4.0f ms cpu", round + 1,
                    ms.readCpu, 1000.0 * ms.readCpu / std::max(noecount, 1), ms.writeCpu);
        if (gemmiMs <= 0) {
            std::printf("; gemmi write_file: the peer did not run\n");
            continue;
        }
        ratios.push_back(ms.writeCpu / gemmiMs);
        std::printf(", gemmi write_file %4.0f ms cpu: ratio %.2f\n", gemmiMs, ratios.back());
    }
    unlink(written.c_str());
    unlink(path.c_str());
    if (!ratios.empty())
        std::printf("  ratio write nef/gemmi, median of the rounds: %.2f\n", quillon_bench::Median(ratios));
    return 0;
}
