// Times `read pdb` of a large ensemble against gemmi reading the same file,
// in process and as whole processes: `quillon -s` reading the file and
// quitting, less a session that only quits, against a gemmi process reading
// it (pdb_read_peer). The ensemble is built by repeating the models of a real
// PDB file until it holds at least the asked number of models.
//
//   pdb_read_bench SOURCE.pdb [MODELS=120] [RUNS=5]
// OrvelPATH must name the library directory (lib/).
#include <gemmi/pdb.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "coords/model_builder.h"
#include "coords/pdb_reader.h"
#include "model/library.h"
#include "model/state.h"
#include "process_timing.h"
#include "reader_timing.h"

namespace {

std::string buildEnsemble(const std::string& source, int wanted) {
    std::string out = quillon_bench::RepeatedEnsembleText(source, wanted);
    if (out.empty()) {
        std::fprintf(stderr, "no MODEL records in %s\n", source.c_str());
        std::exit(1);
    }
    return out;
}

// What `read pdb` does, with the program's output sent to /dev/null.
void readWithQuillon(const char* path) {
    quillon::ResetAllStateForTests();
    quillon_bench::Quietly([&] {
        std::FILE* f = std::fopen(path, "r");
        quillon::NoF_crd = path;
        quillon::read_coords_pdb(f, "all");
        std::fclose(f);
        quillon::AfterCoordinateRead();
    });
}

// The whole-process comparison; 0 when every process ran, else 2.
int CompareProcesses(const std::string& path, int runs) {
    using quillon_bench::ProcessCpu;
    const std::string readScript = quillon_bench::WriteTemporaryFile("read pdb " + path + "\nquit\n");
    const std::string quitScript = quillon_bench::WriteTemporaryFile("quit\n");
    if (readScript.empty() || quitScript.empty()) return 2;
    std::vector<double> reading, quitting, gemmi;
    bool ran = true;
    for (int run = 0; run < runs && ran; ++run) {
        reading.push_back(ProcessCpu({QUILLON_PROGRAM, "-s"}, readScript));
        quitting.push_back(ProcessCpu({QUILLON_PROGRAM, "-s"}, quitScript));
        gemmi.push_back(ProcessCpu({PDB_READ_PEER, path}, ""));
        ran = reading.back() >= 0 && quitting.back() >= 0 && gemmi.back() >= 0;
    }
    unlink(readScript.c_str());
    unlink(quitScript.c_str());
    if (!ran) {
        std::fprintf(stderr, "a process failed: is OrvelPATH set?\n");
        return 2;
    }
    using quillon_bench::Median;
    const double quillon = Median(reading) - Median(quitting), peer = Median(gemmi);
    std::printf("whole processes, cpu medians of %d runs:\n", runs);
    std::printf("  quillon -s read pdb + quit %8.3f s, quit alone %8.3f s: read %8.3f s\n", Median(reading),
                Median(quitting), quillon);
    std::printf("  gemmi process              %8.3f s\n", peer);
    std::printf("  ratio quillon/gemmi        %8.2f\n", quillon / peer);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::getenv("OrvelPATH")) {
        std::fprintf(stderr, "usage: OrvelPATH=lib %s SOURCE.pdb [MODELS=120] [RUNS=5]\n", argv[0]);
        return 1;
    }
    const int wanted = argc > 2 ? std::atoi(argv[2]) : 120;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;

    const std::string text = buildEnsemble(argv[1], wanted);
    const std::string path = quillon_bench::WriteTemporaryFile(text);
    if (path.empty()) return 1;

    quillon_bench::Quietly([] { quillon::LoadLibraries(); });

    // The two readers take turns, so that both meet the same load.
    quillon_bench::Held byGemmi;
    quillon_bench::Times tGemmi, tQuillon;
    for (int run = 0; run < runs; ++run) {
        tGemmi.time([&] { byGemmi = quillon_bench::HeldBy(gemmi::read_pdb_file(path)); });
        tQuillon.time([&] { readWithQuillon(path.c_str()); });
    }

    std::printf("ensemble: %s repeated to %d models, %.1f MB\n", argv[1], wanted, text.size() / 1e6);
    const int status = quillon_bench::ReportAgainstGemmi("read_pdb_file", "read pdb", tGemmi, tQuillon, byGemmi,
                                                         quillon_bench::HeldModels(), runs);
    const int processes = CompareProcesses(path, runs);
    unlink(path.c_str());
    return std::max(status, processes);
}
