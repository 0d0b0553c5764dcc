/*
 * Checks the models' atom names against the atom library. It loads the library, takes the models
 * named (model 1 by default), fixes stereo names and assigns PDB names on every model slot, checks
 * the names, then restores the atom names.
 */
#include "interpreter/cmd_missing.h"

#include <string>
#include <strings.h>

#include "coords/stereo_names.h"
#include "model/libnames.h"
#include "model/models_held.h"
#include "model/nomenclature.h"
#include "model/selections.h"
#include "model/state.h"
#include "interpreter/held_data.h"
#include "interpreter/options.h"

namespace quillon {

void MissingCommand(int /*token*/) {
    NoteInHistory("%s", Cmnd.c_str());
    ReadOptions();
    if (!HaveModels()) return;
    LibRecords = LoadAtomLibrary("  ~~~ quillon_menu(): Opening Library Data ..",
                                 "  ~~~ quillon_menu(): Getting Library Data ..",
                                 "  ~~~ quillon_menu(): Closing Library Data ..");
    std::string models = Option1;
    // An absent word, or one spelled like the absent word, means model 1.
    if (IsAbsent(models) || strcasecmp(models.c_str(), kAbsentWord) == 0) models = "1";
    if (!NamesEveryModel(models) && !ModelNamedBy(models, true)) return;

    FixStereoAll();
    for (int m : EveryModelSlot()) AssignPDBNames(MODELS[m], 0);
    CheckPDBNames(LibRecords, models.c_str());
    RestoreAtNames();
}

}  // namespace quillon
