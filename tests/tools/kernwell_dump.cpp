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
//   a|b|c|h|n|s (a mode letter): the ensemble of that mode over the atoms of
//           model 1 and both passes of the analysis, after its own output:
//           "a I KEY" per kept atom (I from 0), "ai I INDEX RESIDUE" its
//           index in its model and residue index, "v I J VARIANCE" per pair
//           I < J, "op I COUNT" order parameters, "epsilon E", "critical C",
//           "minimal M", "c I" per core row, "core TEXT", "w COST" per merge
//           of the core rows in merge order, "domains N", "p P"
//
//   OrvelPATH=lib kernwell_dump FILE task MODE TASK [N] [skip M]
//
//   In the current folder, the analysis of the mode over every model (but
//   model M), then one task under the base name of FILE: A to the mean, R
//   onto model N, B the bias of model N, X the log ratios of model N domain
//   by domain ("x D KEY V" for each atom of model N that has one). Before
//   the task "k I KEY" for each atom of the first model (I its index in the
//   model) and "d D I KEY" for each domain atom; after it, every model
//   written by `write coordinates pdb all written.pdb`.
//
//   kernwell_dump pvalue Z...   "pv Z P": the p value of Z after -1, 0, 1
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Kernwell/bias.h"
#include "Kernwell/domains.h"
#include "Kernwell/ensemble.h"
#include "Kernwell/pdb.h"
#include "model/library.h"
#include "model/state.h"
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

// Both passes over the ensemble of the mode, and what they found.
void printAnalysis(const std::vector<std::unique_ptr<Pdb>>& models, char mode) {
    ensemble e(mode, listOf(models), models.front()->atoms(), 0.33f, 0.37f);
    float epsilon = 0, pSingle = 1.0f;
    const unsigned domains = e.Kernwell(mode, epsilon, pSingle);
    const size_t n = e.atoms.size();
    for (size_t i = 0; i < n; ++i) {
        const atom& a = *e.atoms[i];
        std::printf("a %zu %s\nai %zu %d %d\n", i, a.GetAtomDescription().c_str(), i, a.IndexInModel(), a.resSeq);
    }
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) std::printf("v %zu %zu %.9g\n", i, j, e.Variance(i, j));
    for (size_t i = 0; i < n; ++i) std::printf("op %zu %zu\n", i, e.atoms[i]->orderParameter);
    std::printf("epsilon %.9g\ncritical %.9g\nminimal %.9g\n", epsilon, critical_OP, minimal_OP);
    std::vector<bool> inCore(n, false);
    for (size_t r : e.coreRows) {
        std::printf("c %zu\n", r);
        inCore[r] = true;
    }
    std::printf("core %s\n", CoreRes.c_str());
    std::vector<float> vectors, row;
    for (size_t r : e.coreRows) {
        e.rows[r].GetTransformedRowVector(row, inCore);
        vectors.insert(vectors.end(), row.begin(), row.end());
    }
    for (float cost : WardClustering(vectors, e.coreRows.size(), n).MergeCosts()) std::printf("w %.9g\n", cost);
    std::printf("domains %u\np %.9g\n", domains, pSingle);
}

// The base name of a path: its file name cut at the last ".".
std::string baseOf(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    return name.substr(0, name.find_last_of('.'));
}

int runTask(const std::vector<std::unique_ptr<Pdb>>& models, const std::string& path, int argc, char** argv) {
    if (argc < 5) return 2;
    const char mode = argv[3][0];
    const std::string task = argv[4];
    size_t n = 0, skipped = 0;
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "skip") == 0 && i + 1 < argc) skipped = std::strtoul(argv[++i], nullptr, 10);
        else
            n = std::strtoul(argv[i], nullptr, 10);
    }
    PdbList list;
    for (const auto& p : models)
        if (p->slot != skipped) list.push_back(p.get());
    ensemble e(mode, list, list.front()->atoms(), 0.33f, 0.37f);
    float epsilon = 0, pSingle = 1.0f;
    e.Kernwell(mode, epsilon, pSingle);
    for (const atom* a : list.front()->atoms())
        std::printf("k %d %s\n", a->IndexInModel(), a->GetAtomDescription().c_str());
    for (const auto& [d, a] : e.domainAtoms)
        std::printf("d %u %d %s\n", d, a->IndexInModel(), a->GetAtomDescription().c_str());
    const std::string base = baseOf(path);
    if (task == "A") {
        std::printf("joint %.9g\n", e.SuperimposeEnsemble(base));
    } else if (task == "R") {
        std::printf("joint %.9g\n", e.SuperimposeEnsemble(base, n));
    } else if (task == "B") {
        std::printf("bias %.9g\n", e.CalculateBias(base, n));
    } else if (task == "X") {
        for (unsigned d = 1; d <= e.DomainCount(); ++d) {
            size_t count = 0;
            float deviations = 0;
            local_X2s.clear();
            e.CalcDomainX2(e.DomainAtoms(d), n - 1, count, deviations);
            for (const auto& [key, values] : local_X2s) std::printf("x %u %s %.9g\n", d, key.c_str(), values.back());
        }
    } else {
        return 2;
    }
    Cmnd = "write coordinates pdb all written.pdb";
    WriteCommand(200);
    return 0;
}

void printTexts(const std::vector<std::unique_ptr<Pdb>>& models) {
    std::string text;
    for (const auto& p : models)
        if (PdbText(*p, text)) std::fputs(text.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "pvalue") == 0) {
        for (int i = 2; i < argc; ++i) {
            const float z = std::strtof(argv[i], nullptr);
            std::printf("pv %s %.9g\n", argv[i], NormSample2pValue({-1.0f, 0.0f, 1.0f, z}));
        }
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE lines|text|mean|fit|bfactor|MODE\n", argv[0]);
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
    } else if (what == "task") {
        const int status = runTask(models, argv[1], argc, argv);
        if (status != 0) return status;
    } else if (what.size() == 1) {
        printAnalysis(models, what[0]);
    } else {
        std::fprintf(stderr, "%s: unknown %s\n", argv[0], what.c_str());
        return 2;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
