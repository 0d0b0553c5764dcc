// Times `noes clear dup` over about 30,000 restraints, in process, from the
// command's start to its end, after the reads: a CYANA upper-limit file
// repeated COPIES times, copy k with its residue numbers raised by 162 k,
// read after a sequence of as many copies of its residues, so that every
// restraint lies in the sequence and only the file's own repeats repeat.
//
//   noes_clear_bench FILE.seq FILE.upl [COPIES=16] [RUNS=5]
// The sequence is read as residue names only, numbered from 101 as the
// CYANA files of 2HM9 number them (the answer to the read's question).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "model/state.h"
#include "interpreter/cmd_noes.h"
#include "interpreter/cmd_read_write.h"
#include "reader_timing.h"
#include "repeat_models.h"

namespace {

constexpr int kResidues = 162;

// The lines of the file `copies` times, the residue numbers of copy k
// (the words at `numbered`) raised by 162 k, the first `kept` words of each
// line; comment lines left out.
std::string repeated(const std::string& text, int copies, const std::vector<size_t>& numbered, size_t kept) {
    std::string out;
    for (int c = 0; c < copies; ++c) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string x; words >> x;) w.push_back(x);
            if (w.size() < kept || w[0][0] == '#') continue;
            for (size_t k : numbered) w[k] = std::to_string(std::atoi(w[k].c_str()) + kResidues * c);
            w.resize(std::min(w.size(), kept));
            for (const std::string& x : w) out += x + " ";
            out += "\n";
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillon;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE.seq FILE.upl [COPIES] [RUNS]\n", argv[0]);
        return 2;
    }
    const int copies = argc > 3 ? std::max(1, std::atoi(argv[3])) : 16;
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    const std::string seq = quillon_bench::WriteTemporaryFile(repeated(quillon_bench::ReadWholeFile(argv[1]), copies,
                                                                       {}, 1),
                                                              ".seq");
    const std::string upl = quillon_bench::WriteTemporaryFile(repeated(quillon_bench::ReadWholeFile(argv[2]), copies,
                                                                       {0, 3}, 7),
                                                              ".upl");
    if (seq.empty() || upl.empty()) return 1;
    const std::string answer = quillon_bench::WriteTemporaryFile("101\n");
    if (answer.empty() || !std::freopen(answer.c_str(), "r", stdin)) return 1;
    StartQuietly();
    quillon_bench::Quietly([&] {
        Cmnd = "read sequence " + seq;
        ReadCommand(100);
    });
    int found = 0;
    const quillon_bench::ReadWriteMs ms = quillon_bench::TimeReadThenWrite(
        runs, [] { ForgetRestraints(); },
        [&] {
            Cmnd = "read upl cyana " + upl;
            ReadCommand(100);
        },
        [&] { CleanRestraintList("dup"); });
    for (size_t i = 1; i < NOE.size() && NOE[i].present; ++i) found += NOE[i].duplicate;
    std::printf("%d restraints read, %d repeats found; median of %d runs: read upl %.0f ms, noes clear dup %.1f ms\n",
                noecount, found, runs, ms.read, ms.write);
    unlink(answer.c_str());
    unlink(seq.c_str());
    unlink(upl.c_str());
    return 0;
}
