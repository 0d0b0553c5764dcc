// How the benches time a command as a user runs it: whole processes, a
// batch script that runs the command K times less the same script without
// it, in processor time (user and system) of the process; and the PDB file of
// an ensemble grown from a real one, for processes to read.
#pragma once

#include "process_cpu.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quillon_bench {

// The PDB text of `source` with its models (MODEL .. ENDMDL) repeated until
// there are `wanted`, numbered 1..wanted, after the file's header and before
// what follows its models. Empty when the file holds no MODEL record.
inline std::string RepeatedEnsembleText(const std::string& source, int wanted) {
    std::ifstream in(source, std::ios::binary);
    std::string header, tail, line, model;
    std::vector<std::string> models;
    bool inModel = false, seenModel = false;
    while (std::getline(in, line)) {
        line += "\n";
        if (line.compare(0, 5, "MODEL") == 0) {
            inModel = seenModel = true;
            model.clear();
        } else if (inModel && line.compare(0, 6, "ENDMDL") == 0) {
            models.push_back(model);
            inModel = false;
        } else if (inModel) {
            model += line;
        } else {
            (seenModel ? tail : header) += line;
        }
    }
    if (models.empty()) return std::string();
    std::string out = header;
    for (int m = 1; m <= wanted; ++m) {
        char head[32];
        std::snprintf(head, sizeof head, "MODEL     %4d\n", m);
        out += head + models[(m - 1) % models.size()] + "ENDMDL\n";
    }
    return out + (tail.empty() ? "END\n" : tail);
}

}  // namespace quillon_bench

namespace quillon_bench {

// The seconds per command of ours and of the peer in each round, and the
// ratio of each round (ours / peer).
struct Rounds {
    std::vector<double> ours, peer, ratios;
};

// Rounds of ours then the peer, each a time per command in seconds (0 or
// less: it did not run, and the round is left out): the load of a shared
// machine drifts, so a ratio is taken within a round.
template <typename Ours, typename Peer>
Rounds TimeRounds(int rounds, Ours ours, Peer peer) {
    Rounds r;
    for (int round = 0; round < rounds; ++round) {
        const double o = ours(), p = peer();
        if (o <= 0 || p <= 0) continue;
        r.ours.push_back(o);
        r.peer.push_back(p);
        r.ratios.push_back(o / p);
    }
    return r;
}

// Our time per command as a user runs it: `quillon -s` reading the script
// `withCommand` (the command `times` times) less `without` (the same script
// without it), divided by the count; -1 when a process failed.
inline double UserCommandSeconds(const std::string& withCommand, const std::string& without, int times) {
    const double with = ProcessCpu({QUILLON_PROGRAM, "-s"}, withCommand);
    const double base = ProcessCpu({QUILLON_PROGRAM, "-s"}, without);
    return with < 0 || base < 0 ? -1 : (with - base) / times;
}

// "WHAT: ours X ms, PEER Y ms, ratio R (medians of N rounds; ratios ...)".
inline void PrintRounds(const std::string& what, const std::string& peer, const Rounds& r) {
    if (r.ratios.empty()) {
        std::printf("%s: no round ran (is the peer installed?)\n", what.c_str());
        return;
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("%s: ours %.1f ms, %s %.1f ms, ratio %.2f (medians of %zu rounds; ratios", what.c_str(),
                1000 * median(r.ours), peer.c_str(), 1000 * median(r.peer), median(r.ratios), r.ratios.size());
    for (double x : r.ratios) std::printf(" %.2f", x);
    std::printf(")\n");
}

}  // namespace quillon_bench
