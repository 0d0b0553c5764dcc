// Grows the ensemble in memory for a benchmark: models 1..count, model k a
// copy of model ((k - 1) mod read) + 1 of the models read.
#pragma once
#include <cstdio>
#include <string>

#include "core/atom_index.h"
#include "core/library.h"
#include "core/state.h"
#include "interpreter/cmd_read_write.h"
#include "quiet.h"

inline void RepeatModels(int count) {
    using namespace quillon;
    const int read = total_models;
    MODELS.resize(count + 3);
    for (int k = read + 1; k <= count; ++k) {
        MODELS[k] = MODELS[(k - 1) % read + 1];
        MODELS[k].modelNumber = MODELS[k].serial = k;
    }
    total_models = count;
    AverageModel = count + 1;
    ModelAtomsChanged(-1);
}

// Loads the libraries and reads the models of a PDB file quietly, then
// repeats them up to `count`. The number of models read; 0, after a line,
// when none was.
inline int ReadRepeatedModels(const std::string& pdb, int count) {
    using namespace quillon;
    Interactive = 0;
    {
        Quiet q;
        LoadLibraries();
        Cmnd = "read pdb " + pdb;
        ReadCommand(100);
    }
    const int read = total_models;
    if (read < 1) {
        std::fprintf(stderr, "nothing read from %s\n", pdb.c_str());
        return 0;
    }
    RepeatModels(count);
    return read;
}
