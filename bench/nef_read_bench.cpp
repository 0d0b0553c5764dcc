// Times `read nef` of a large NEF file against gemmi's CIF reader (which
// parses the file into its document) walking every value, in process and as
// a user runs the program: `quillon -s` reading the file and quitting, less
// a session that only quits, against a gemmi process reading it
// (nef_read_peer). The file is a real NEF file with the rows of every loop
// but the sequence repeated COPIES times (the molecule stays; its shifts,
// restraints and peaks grow). Our runs and the peer's take turns in each
// round, so both meet the same load; a ratio is taken within a round and the
// median of the rounds is reported.
//
//   nef_read_bench FILE.nef [COPIES=10] [ROUNDS=7]
// OrvelPATH must name the library directory (lib/).
#include <gemmi/cif.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "model/state.h"
#include "gemmi_values.h"
#include "interpreter/cmd_read_write.h"
#include "process_cpu.h"
#include "reader_timing.h"
#include "repeat_models.h"

namespace {

bool IsLine(const std::string& line, const char* word) {
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line.compare(first, std::string::npos, word) == 0;
}

bool IsTagLine(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '_';
}

// The text with the rows of every loop repeated `copies` times, but those
// of the sequence loop.
std::string Enlarged(const std::string& text, int copies) {
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line)) {
        out += line + "\n";
        if (!IsLine(line, "loop_")) continue;
        bool sequence = false;
        while (std::getline(in, line) && (IsTagLine(line) || line.find_first_not_of(" \t") == std::string::npos)) {
            sequence = sequence || line.find("_nef_sequence.") != std::string::npos;
            out += line + "\n";
        }
        std::string rows;
        for (; in && !IsLine(line, "stop_"); std::getline(in, line)) rows += line + "\n";
        for (int c = 0; c < (sequence ? 1 : copies); ++c) out += rows;
        out += line + "\n";
    }
    return out;
}

// One round of runs in process: quillon's read and gemmi's, in CPU seconds.
struct InProcess {
    double quillon, gemmi;
    size_t values;
    int restraints, peaks;  // held after the read
};

InProcess TimeInProcess(const std::string& path) {
    using namespace quillon;
    quillon_bench::Times q, g;
    // A session that holds nothing yet, as at the start of the program.
    ResetAllStateForTests();
    quillon_bench::Quietly([&] {
        q.time([&] {
            Cmnd = "read nef " + path;
            ReadCommand(100);
        });
    });
    quillon_bench::ValueCount n;
    g.time([&] { n = quillon_bench::WalkValues(gemmi::cif::read_file(path)); });
    return {q.cpu, g.cpu, n.values, noecount, spectract > 0 ? Spct[spectract].lastPeak : 0};
}

// One round as a user runs the programs: read + quit less quit, and the
// peer process; -1 when a process failed.
double ProcessRatio(const std::string& readScript, const std::string& quitScript, const std::string& path,
                    double& quillon, double& gemmi) {
    using quillon_bench::ProcessCpu;
    const double reading = ProcessCpu({QUILLON_PROGRAM, "-s"}, readScript);
    const double quitting = ProcessCpu({QUILLON_PROGRAM, "-s"}, quitScript);
    gemmi = ProcessCpu({NEF_READ_PEER, path}, "");
    if (reading < 0 || quitting < 0 || gemmi <= 0) return -1;
    quillon = reading - quitting;
    return quillon / gemmi;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::getenv("OrvelPATH")) {
        std::fprintf(stderr, "usage: OrvelPATH=lib %s FILE.nef [COPIES=10] [ROUNDS=7]\n", argv[0]);
        return 1;
    }
    const int copies = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    const std::string text = Enlarged(quillon_bench::ReadWholeFile(argv[1]), copies);
    const std::string path = quillon_bench::WriteTemporaryFile(text, ".nef");
    const std::string readScript = quillon_bench::WriteTemporaryFile("read nef " + path + "\nquit\n");
    const std::string quitScript = quillon_bench::WriteTemporaryFile("quit\n");
    if (path.empty() || readScript.empty() || quitScript.empty()) return 1;
    StartQuietly();

    std::printf("%s, loops x %d: %.1f MB\n", argv[1], copies, text.size() / 1e6);
    std::vector<double> inProcess, asUser;
    int status = 0;
    for (int round = 1; round <= rounds; ++round) {
        const InProcess t = TimeInProcess(path);
        inProcess.push_back(t.quillon / t.gemmi);
        double quillon = 0, gemmi = 0;
        const double ratio = ProcessRatio(readScript, quitScript, path, quillon, gemmi);
        if (ratio < 0) {
            std::fprintf(stderr, "a process failed: is OrvelPATH set?\n");
            status = 2;
            break;
        }
        asUser.push_back(ratio);
        std::printf("  round %d: in process read nef %6.3f s, gemmi read_file + every value %6.3f s (%zu values): "
                    "%.2f (%d restraints, %d peaks held); as a user read + quit less quit %6.3f s, gemmi process %6.3f "
                    "s: %.2f\n",
                    round, t.quillon, t.gemmi, t.values, inProcess.back(), t.restraints, t.peaks, quillon, gemmi,
                    ratio);
    }
    using quillon_bench::Median;
    if (!inProcess.empty())
        std::printf("  ratio quillon/gemmi in process, median of the rounds: %.2f (cpu)\n", Median(inProcess));
    if (!asUser.empty())
        std::printf("  ratio quillon/gemmi as a user runs them, median of the rounds: %.2f (cpu)\n", Median(asUser));
    for (const std::string& f : {path, readScript, quitScript}) unlink(f.c_str());
    return status;
}
