// Grows the ensemble in memory for a benchmark: models 1..count, model k a
// copy of model ((k - 1) mod read) + 1 of the models read.
#pragma once
#include "core/atom_index.h"
#include "core/state.h"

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
