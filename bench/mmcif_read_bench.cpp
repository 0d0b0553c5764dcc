// Times `read mmCIF` of a large ensemble against gemmi reading the same
// file. The ensemble is built by repeating the models of a real mmCIF file
// until it holds the asked number of models. Timed on both sides, in
// process: from opening the file to every model held in memory (the
// program's read through its summary line, label normalisation and atom
// properties included; gemmi's read_structure_file, which parses the file
// and builds every model).
//
//   mmcif_read_bench SOURCE.cif [MODELS=100] [RUNS=5]
// OrvelPATH must name the library directory (lib/).
#include <gemmi/mmread.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/library.h"
#include "model/state.h"
#include "reader_timing.h"
#include "star/mmcif_reader.h"

namespace {

bool IsAtomRow(const std::string& line) {
    return line.compare(0, 5, "ATOM ") == 0 || line.compare(0, 7, "HETATM ") == 0;
}

// The last field of an atom row is its model number (pdbx_PDB_model_num).
std::string WithModel(const std::string& row, int model) {
    size_t end = row.find_last_not_of(" \r\n");
    size_t start = row.find_last_of(' ', end);
    return row.substr(0, start + 1) + std::to_string(model) + "\n";
}

std::string BuildEnsemble(const std::string& source, int wanted) {
    std::ifstream in(source, std::ios::binary);
    std::string line, head, tail;
    std::vector<std::vector<std::string>> models;
    std::string lastModel;
    bool seenRows = false;
    while (std::getline(in, line)) {
        if (IsAtomRow(line)) {
            seenRows = true;
            size_t end = line.find_last_not_of(" \r");
            size_t start = line.find_last_of(' ', end);
            const std::string model = line.substr(start + 1, end - start);
            if (model != lastModel) models.emplace_back();
            lastModel = model;
            models.back().push_back(line);
        } else {
            (seenRows ? tail : head) += line + "\n";
        }
    }
    if (models.empty()) {
        std::fprintf(stderr, "no atom rows in %s\n", source.c_str());
        std::exit(1);
    }
    std::string out = head;
    for (int m = 1; m <= wanted; ++m)
        for (const std::string& row : models[(m - 1) % models.size()]) out += WithModel(row, m);
    return out + tail;
}

// What `read mmCIF` does, with the program's output sent to /dev/null.
void ReadWithQuillon(const char* path) {
    quillon_bench::Quietly([&] {
        std::FILE* f = std::fopen(path, "r");
        quillon::NoF_crd = path;
        quillon::scanCIF(f, "all", "mmCIF");
        std::fclose(f);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::getenv("OrvelPATH")) {
        std::fprintf(stderr, "usage: OrvelPATH=lib %s SOURCE.cif [MODELS=100] [RUNS=5]\n", argv[0]);
        return 1;
    }
    const int wanted = argc > 2 ? std::atoi(argv[2]) : 100;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;

    const std::string text = BuildEnsemble(argv[1], wanted);
    const std::string path = quillon_bench::WriteTemporaryFile(text, ".cif");
    if (path.empty()) return 1;

    quillon_bench::Quietly([] { quillon::LoadLibraries(); });

    // The two readers take turns, so that both meet the same load.
    quillon_bench::Held byGemmi;
    quillon_bench::Times tGemmi, tQuillon;
    for (int run = 0; run < runs; ++run) {
        tGemmi.time([&] { byGemmi = quillon_bench::HeldBy(gemmi::read_structure_file(path)); });
        quillon::ResetAllStateForTests();
        tQuillon.time([&] { ReadWithQuillon(path.c_str()); });
    }

    std::printf("ensemble: %s repeated to %d models, %.1f MB\n", argv[1], wanted, text.size() / 1e6);
    const int status = quillon_bench::ReportAgainstGemmi("read_structure_file", "read mmCIF", tGemmi, tQuillon, byGemmi,
                                                         quillon_bench::HeldModels(), runs);
    unlink(path.c_str());
    return status;
}
