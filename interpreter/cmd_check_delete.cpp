/*
 * Handles `check`, which screens planar side chains and searches disulfide bridges within sscutoff
 * once models are held, and `delete`, which removes models and then rebuilds the model indices.
 */
#include "interpreter/cmd_check_delete.h"

#include <cstdio>

#include "coords/screening.h"
#include "model/state.h"
#include "interpreter/held_data.h"
#include "interpreter/options.h"
#include "structure/disulfides.h"

namespace quillon {

void CheckCommand(int) {
    if (!HaveModels()) return;
    check_planar_sc("check");
    std::printf("\n  > Looking for SS bridges (if any, cutoff used: %.3f) \n", sscutoff);
    FindSSbridges();
    std::fflush(stdout);
    std::fflush(stderr);
    NoteInHistory(" Check chirality, omega, etc. ");
}

void DeleteCommand(int) {
    ReadOptions();
    delete_model(Option1, Option2, Cmnd);
    if (DEBUG > 3) std::printf(" Quillon> Models after deletion = %d \n", total_models);
    // Sized so that AverageModel, total_models + 1, stays a valid index of MODELS.
    MODELS.resize(total_models + 3);
    key_model = total_models;
    AverageModel = total_models + 1;
    NoteInHistory("%s", Cmnd.c_str());
}

}  // namespace quillon
