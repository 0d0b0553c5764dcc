// Reads the models of a PDB file as `read pdb` does and prints what the
// well-defined-core classes make of them, for the cross-checks of tests/py.
// The read itself is silent; every line printed begins with a tag word.
//
//   OrvelPATH=lib kernwell_dump FILE WHAT
//
//   lines   "L M LINE": every atom line of every model as the analysis renders it
//   text    the PDB text of every model, one after the other
//   mean    "m KEY X Y Z": the mean structure of all models
//   fit     "fit I J SUM PAIRS": model J fitted onto model I over the backbone
//           (N, CA, C) atoms of model I, for every pair I < J in order;
//           then the text of every model as the fits left it
//   bfactor "b KEY B": the B factors of the last model from the spread of all
//           models about their mean
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Kernwell/pdb.h"
#include "core/library.h"
#include "core/state.h"
#include "interpreter/cmd_read_write.h"

namespace {

using namespace quillon;

// The models read, each as the analysis holds it.
std::vector<std::unique_ptr<Pdb>> readModels(const char* path) {
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    ResetAllStateForTests();
    Interactive = 0;
    LoadLibraries();
    Cmnd = std::string("read pdb ") + path;
    ReadCommand(100);
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);

    std::vector<std::unique_ptr<Pdb>> models;
    for (int m = 1; m <= total_models; ++m) {
        models.push_back(std::make_unique<Pdb>());
        GetLineKernwell(static_cast<size_t>(m), *models.back());
    }
    return models;
}

PdbList listOf(const std::vector<std::unique_ptr<Pdb>>& models) {
    PdbList list;
    for (const auto& p : models) list.push_back(p.get());
    return list;
}

std::vector<atom*> backboneOf(const Pdb& p) {
    std::vector<atom*> core;
    for (atom* a : p.atoms())
        if (a->name == "N" || a->name == "CA" || a->name == "C") core.push_back(a);
    return core;
}

void printTexts(const std::vector<std::unique_ptr<Pdb>>& models) {
    for (const auto& p : models) std::fputs(PdbText(*p).c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE lines|text|mean|fit|bfactor\n", argv[0]);
        return 2;
    }
    const std::string what = argv[2];
    std::vector<std::unique_ptr<Pdb>> models = readModels(argv[1]);
    if (models.empty()) {
        std::fprintf(stderr, "%s: no model read from %s\n", argv[0], argv[1]);
        return 1;
    }
    if (what == "lines") {
        for (const auto& p : models)
            for (const atom* a : p->atoms()) std::printf("L %zu %s\n", p->slot, a->line.c_str());
    } else if (what == "text") {
        printTexts(models);
    } else if (what == "mean") {
        const Pdb mean(listOf(models));
        for (const atom* a : mean.atoms())
            std::printf("m %s %.5f %.5f %.5f\n", a->GetAtomDescription().c_str(), a->xyz[0], a->xyz[1], a->xyz[2]);
    } else if (what == "fit") {
        for (size_t i = 0; i < models.size(); ++i)
            for (size_t j = i + 1; j < models.size(); ++j) {
                const std::vector<atom*> core = backboneOf(*models[i]);
                size_t pairs = 0;
                for (const atom* a : core) pairs += models[j]->Find(a->GetAtomDescription()) != nullptr;
                const float sum = models[i]->SuperimposeOntoThis(*models[j], core);
                std::printf("fit %zu %zu %.9g %zu\n", i + 1, j + 1, sum, pairs);
            }
        printTexts(models);
    } else if (what == "bfactor") {
        const PdbList list = listOf(models);
        Pdb mean(list);
        mean.SetBFactorsFromCoordErrors(list);
        for (const atom* a : models.back()->atoms())
            std::printf("b %s %.6f\n", a->GetAtomDescription().c_str(), a->bFactor);
    } else {
        std::fprintf(stderr, "%s: unknown %s\n", argv[0], what.c_str());
        return 2;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
