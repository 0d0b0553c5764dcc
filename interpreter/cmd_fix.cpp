/*
 * Runs fix over every model slot: the first word chooses PHE/TYR ring flips, stereospecific names
 * or label checking, and the second word chooses the stereo groups or the ecepp style. Each branch
 * does its per-model work through forEveryModel and then updates that model's atom names. The
 * label branch points key_model at each model in turn and restores it afterwards.
 */
#include "interpreter/cmd_fix.h"

#include <cstdio>
#include <string>

#include "coords/labels.h"
#include "coords/stereo_names.h"
#include "core/failure.h"
#include "core/messages.h"
#include "model/models_held.h"
#include "model/nomenclature.h"
#include "model/state.h"
#include "core/text.h"
#include "core/tokens.h"
#include "model/name_words.h"
#include "core/words.h"
#include "interpreter/held_data.h"
#include "interpreter/options.h"

namespace quillon {

namespace {

template <typename Fn>
void forEveryModel(Fn fn) {
    for (int m : EveryModelSlot()) fn(m, MODELS[m]);
}

void fixRings() {
    FixPheTyr();
    forEveryModel([](int, ModelRecord& model) { AssignPDBNames(model, 0); });
}

void fixStereo(const std::string& selection) {
    const int token = WordToken(selection);
    forEveryModel([token](int m, ModelRecord& model) {
        std::printf("\n%s --> Fixing StereoNames of model %3d\n", kPrompt, model.serial);
        FixStereoSelection(m, token);
        UpdateAtomNames(model);
    });
}

void fixLabels(const std::string& style) {
    const bool ecepp = NamesWord(style, "ecepp");
    // The label checks act on key_model, so it is set model by model and put back after the loop,
    // leaving the current model as it was.
    const int kept = key_model;
    forEveryModel([&](int m, ModelRecord& model) {
        std::printf("\n%s --> Fixing %-5s ECEPP AtomNames (ATOM LABELS) of model %3d", kPrompt, style.c_str(),
                    model.serial);
        key_model = m;
        if (ecepp) {
            check_label_pdb(LABELS_COUNT);
        } else {
            RecheckCurrentLabels(model.labelMode);
        }
        UpdateAtomNames(model);
    });
    std::printf("\n");
    key_model = kept;
}

// The groups fix stereo names: beta, gamma, delta, epsilon, carbon or all.
bool namesStereoGroups(const std::string& word) {
    switch (WordToken(word)) {
        case TOKEN_BETA:
        case TOKEN_GAMMA:
        case TOKEN_DELTA:
        case TOKEN_EPSILON:
        case TOKEN_CARBON:
        case TOKEN_ALL: return true;
        default: RefuseWordOfNoKind("fix stereo", word, "beta, gamma, delta, epsilon, carbon or all"); return false;
    }
}

}  // namespace

void FixCommand(int) {
    ReadOptions();
    NoteInHistory("%s", Cmnd.c_str());
    if (!HaveModels()) return;
    const std::string what = Option1;
    // This is tested before the token switch, and the phe/tyr forms take no second word.
    if (WordNamed(what, {"phe", "tyr"})) {
        if (LineEndsAfter(2, "fix", "tyr or phe alone")) fixRings();
        return;
    }
    // An absent second word becomes "ALL". Stereo passes it to the group check, while label treats
    // it as no ecepp, so it rechecks each model in its current label mode and prints "ALL" as the
    // style.
    const std::string which = IsAbsent(Option2) ? "ALL" : Option2;
    switch (WordToken(what)) {
        case TOKEN_STEREO:
            if (!namesStereoGroups(which)) return;
            if (LineEndsAfter(3, "fix", "stereo [beta|gamma|delta|epsilon|carbon|all]")) fixStereo(which);
            break;
        case TOKEN_LABEL:
            // Option2 is tested here rather than which, because the "ALL" default would otherwise
            // be refused.
            if (!IsAbsent(Option2) && !NamesWord(Option2, "ecepp"))
                return RefuseWordOfNoKind("fix label", Option2, "ecepp, or nothing");
            if (LineEndsAfter(3, "fix", "label [ecepp]")) fixLabels(which);
            break;
        default:
            // Any other first word fails the command.
            std::printf("%s**WARNING** You should provide either label or stereo", kPrompt);
            std::printf(" keywords,\n         the command '%s' was not understood \n", Cmnd.c_str());
            MarkCommandFailed();
            break;
    }
}

}  // namespace quillon
