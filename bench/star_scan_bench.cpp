// Times the STAR scanner over whole files: from opening the file to the last
// event, every value seen (as a reader streams a loop row by row). With the
// gemmi headers, gemmi's CIF reader (cif::read_file, which parses the file
// into its document) is timed on the same files in the same run as the peer.
//
//   star_scan_bench [--runs R] [--models N] FILE...
// Each file is timed R times (default 5) and the median reported. --models N
// also times a file of N models made by repeating the models of the first
// FILE (an mmCIF ensemble such as 6qf8.cif), written to /tmp.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef QUILLON_BENCH_GEMMI
#include <gemmi/cif.hpp>
#endif

#include "star/star_scanner.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Scan {
    long rows = 0, values = 0, bytes = 0;
};

double Millis(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

Scan ScanFile(const std::string& path) {
    using namespace quillon;
    Scan s;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::string text;
    if (!in || !ReadStarText(in, text)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::fclose(in);
    s.bytes = static_cast<long>(text.size());
    StarScanner scan(text);
    for (StarEvent e; (e = scan.Next()) != StarEvent::End;) {
        if (e == StarEvent::LoopRow) {
            ++s.rows;
            s.values += static_cast<long>(scan.Row().size());
        } else if (e == StarEvent::Item) {
            ++s.values;
        }
    }
    return s;
}

#ifdef QUILLON_BENCH_GEMMI
long GemmiValues(const gemmi::cif::Block& block) {
    long values = 0;
    for (const gemmi::cif::Item& item : block.items) {
        if (item.type == gemmi::cif::ItemType::Loop) values += static_cast<long>(item.loop.values.size());
        if (item.type == gemmi::cif::ItemType::Pair) ++values;
        if (item.type == gemmi::cif::ItemType::Frame) values += GemmiValues(item.frame);
    }
    return values;
}

long GemmiValues(const std::string& path) {
    long values = 0;
    for (const gemmi::cif::Block& b : gemmi::cif::read_file(path).blocks) values += GemmiValues(b);
    return values;
}
#endif

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The models of an mmCIF ensemble repeated until there are `models`: every
// atom-site line (ATOM/HETATM, one row a line) copied with a new model number.
std::string RepeatModels(const std::string& path, int models) {
    std::ifstream in(path);
    std::vector<std::string> head, atoms, tail;
    int modelColumn = -1, tagCount = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("_atom_site.", 0) == 0) {
            if (line.rfind("_atom_site.pdbx_PDB_model_num", 0) == 0) modelColumn = tagCount;
            ++tagCount;
        }
        if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) atoms.push_back(line);
        else
            (atoms.empty() ? head : tail).push_back(line);
    }
    if (modelColumn < 0 || atoms.empty()) {
        std::fprintf(stderr, "%s: no atom-site loop with model numbers\n", path.c_str());
        std::exit(1);
    }
    auto modelOf = [&](const std::string& line) {
        std::istringstream words(line);
        std::string w;
        for (int i = 0; i <= modelColumn; ++i) words >> w;
        return std::atoi(w.c_str());
    };
    const int held = modelOf(atoms.back());
    std::string out = "/tmp/star_scan_bench_" + std::to_string(models) + "_models.cif";
    std::ofstream o(out);
    for (const std::string& l : head) o << l << '\n';
    for (int m = 1; m <= models; ++m) {
        const int source = (m - 1) % held + 1;
        for (const std::string& l : atoms) {
            if (modelOf(l) != source) continue;
            std::istringstream words(l);
            std::string w;
            for (int i = 0; words >> w; ++i) o << (i ? " " : "") << (i == modelColumn ? std::to_string(m) : w);
            o << '\n';
        }
    }
    for (const std::string& l : tail) o << l << '\n';
    if (!o.flush()) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        std::exit(1);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    int runs = 5, models = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--models") && i + 1 < argc)
            models = std::atoi(argv[++i]);
        else
            files.push_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s [--models N] [--runs R] FILE...\n", argv[0]);
        return 2;
    }
    if (models > 0) files.push_back(RepeatModels(files.front(), models));

    for (const std::string& path : files) {
        std::vector<double> mine, peer;
        Scan s;
        long gemmiValues = -1;
        for (int run = 0; run < runs; ++run) {
            Clock::time_point t0 = Clock::now();
            s = ScanFile(path);
            mine.push_back(Millis(t0, Clock::now()));
#ifdef QUILLON_BENCH_GEMMI
            t0 = Clock::now();
            gemmiValues = GemmiValues(path);
            peer.push_back(Millis(t0, Clock::now()));
#endif
        }
        std::printf("%s: %.1f MB, %ld rows, %ld values\n", path.c_str(), s.bytes / 1e6, s.rows, s.values);
        std::printf("  scanner  median %8.2f ms  (%.0f MB/s)\n", Median(mine), s.bytes / 1e3 / Median(mine));
        if (!peer.empty())
            std::printf("  gemmi    median %8.2f ms  (%ld values)  scanner/gemmi %.2f\n", Median(peer), gemmiValues,
                        Median(mine) / Median(peer));
    }
    return 0;
}
