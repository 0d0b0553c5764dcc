// Times `read pdb` of a large ensemble against gemmi reading the same file.
// The ensemble is built by repeating the models of a real PDB file until it
// holds at least the asked number of models.
//
//   pdb_read_bench SOURCE.pdb [MODELS=120] [RUNS=5]
// OrvelPATH must name the library directory (lib/).
#include <gemmi/pdb.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "coords/model_builder.h"
#include "coords/pdb_reader.h"
#include "core/library.h"
#include "core/state.h"
#include "reader_timing.h"

namespace {

// The header of the file, its models (MODEL .. ENDMDL) and what follows them.
struct Parts {
    std::string header, tail;
    std::vector<std::string> models;
};

Parts splitModels(const std::string& text) {
    Parts p;
    std::istringstream in(text);
    std::string line, model;
    bool inModel = false, seenModel = false;
    while (std::getline(in, line)) {
        line += "\n";
        if (line.compare(0, 5, "MODEL") == 0) {
            inModel = seenModel = true;
            model.clear();
            continue;
        }
        if (inModel) {
            if (line.compare(0, 6, "ENDMDL") == 0) {
                p.models.push_back(model);
                inModel = false;
            } else {
                model += line;
            }
            continue;
        }
        (seenModel ? p.tail : p.header) += line;
    }
    return p;
}

std::string buildEnsemble(const std::string& source, int wanted) {
    std::ifstream in(source, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    Parts p = splitModels(ss.str());
    if (p.models.empty()) {
        std::fprintf(stderr, "no MODEL records in %s\n", source.c_str());
        std::exit(1);
    }
    std::string out = p.header;
    for (int m = 1; m <= wanted; ++m) {
        char head[32];
        std::snprintf(head, sizeof head, "MODEL     %4d\n", m);
        out += head + p.models[(m - 1) % p.models.size()] + "ENDMDL\n";
    }
    return out + (p.tail.empty() ? "END\n" : p.tail);
}

// What `read pdb` does, with the program's output sent to /dev/null.
int readWithQuillon(const char* path) {
    quillon::ResetAllStateForTests();
    quillon_bench::Quietly([&] {
        std::FILE* f = std::fopen(path, "r");
        quillon::NoF_crd = path;
        quillon::read_coords_pdb(f, "all");
        std::fclose(f);
        quillon::AfterCoordinateRead();
    });
    return quillon::total_models;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::getenv("OrvelPATH")) {
        std::fprintf(stderr, "usage: OrvelPATH=lib %s SOURCE.pdb [MODELS=120] [RUNS=5]\n", argv[0]);
        return 1;
    }
    const int wanted = argc > 2 ? std::atoi(argv[2]) : 120;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;

    char path[] = "/tmp/quillon-bench-XXXXXX";
    int fd = mkstemp(path);
    const std::string text = buildEnsemble(argv[1], wanted);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 1;
    close(fd);

    quillon_bench::Quietly([] { quillon::LoadLibraries(); });

    // The two readers take turns, so that both meet the same load.
    size_t gemmiAtoms = 0, gemmiModels = 0;
    int models = 0;
    quillon_bench::Times tGemmi, tQuillon;
    for (int run = 0; run < runs; ++run) {
        tGemmi.time([&] {
            gemmi::Structure st = gemmi::read_pdb_file(path);
            gemmiModels = st.models.size();
            gemmiAtoms = 0;
            for (const gemmi::Model& m : st.models)
                for (const gemmi::Chain& c : m.chains)
                    for (const gemmi::Residue& r : c.residues) gemmiAtoms += r.atoms.size();
        });
        tQuillon.time([&] { models = readWithQuillon(path); });
    }
    size_t atoms = 0;
    for (int m = 1; m <= models; ++m) atoms += quillon::MODELS[m].natoms;

    std::printf("ensemble: %s repeated to %d models, %.1f MB\n", argv[1], wanted, text.size() / 1e6);
    std::printf("gemmi   read_pdb_file: %8.3f s wall %8.3f s cpu  (%zu models, %zu atoms)\n", tGemmi.wall, tGemmi.cpu,
                gemmiModels, gemmiAtoms);
    std::printf("quillon read pdb     : %8.3f s wall %8.3f s cpu  (%d models, %zu atoms)\n", tQuillon.wall,
                tQuillon.cpu, models, atoms);
    std::printf("ratio quillon/gemmi  : %8.2f wall %8.2f cpu  (best of %d runs each)\n", tQuillon.wall / tGemmi.wall,
                tQuillon.cpu / tGemmi.cpu, runs);
    unlink(path);
    return atoms == gemmiAtoms && static_cast<size_t>(models) == gemmiModels ? 0 : 2;
}
