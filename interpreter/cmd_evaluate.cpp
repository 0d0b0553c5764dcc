#include "interpreter/cmd_evaluate.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>
#include <strings.h>

#include "core/failure.h"
#include "core/number_words.h"
#include "core/prompts.h"
#include "model/selections.h"
#include "model/models_held.h"
#include "model/state.h"
#include "model/steady_labels.h"
#include "core/text.h"
#include "core/tokens.h"
#include "model/name_words.h"
#include "core/words.h"
#include "interpreter/cmd_expect.h"
#include "interpreter/cmd_homology.h"
#include "interpreter/cmd_rdc_tensor.h"
#include "interpreter/evaluate_driver.h"
#include "interpreter/held_data.h"
#include "interpreter/model_choice.h"
#include "interpreter/options.h"
#include "structure/gyration.h"
#include "structure/hydrogen_bonds.h"
#include "structure/kabsch_sander.h"
#include "structure/network.h"
#include "structure/ramachandran_regions.h"

namespace quillon {

namespace {

// evaluate ...net... [CUT] [MODEL] [WHAT]: the residue contact network of one
// model (model 1, 5.0 A and every heavy atom unless given), refused for a
// model that is not held.
void evaluateNetwork() {
    if (total_models < 1) {
        std::printf("\n  **Warning** no model available, returning .. \n");
        MarkCommandFailed();
        return;
    }
    int model = 1;
    float cutoff = 5.0f;
    if (!TakeNumberIfGiven("NETWORK", Option2, {"cut-off in A", 0, 50}, cutoff) ||
        !TakeWholeNumberIfGiven("NETWORK", Option3, {"model number", 1, total_models + 1.0}, model))
        return;
    key_model = model;
    std::string what = IsAbsent(Option4) ? "all" : Option4;
    GetNetwork(model, what, cutoff);
}

// evaluate dar [code CODE | model MODEL | FILE MODEL] [MEDIUM]: the alignment
// tensor of the RDCs of each medium (every one unless named) and model
// (every one unless named).
void evaluateAlignment() {
    if (!HaveRdcsAndModels()) return;
    AlignmentRequest request;
    if (NamesWord(Option2, "code")) {
        if (!IsAbsent(Option3)) {
            request.code = Option3;
            for (char& c : request.code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    } else if (NamesWord(Option2, "model")) {
        request.models = Option3;
    } else if (!IsAbsent(Option2)) {
        request.file = Option2;
        request.models = Option3;
    }
    // Media numbered from 98 on stand for every medium; the others are
    // judged against the media held.
    if (!TakeWholeNumberIfGiven("DAR", Option4, {"RDC medium", INT_MIN, INT_MAX}, request.medium)) return;
    EvaluateAlignment(request);
}

// evaluate gyration|inertia: the radius of gyration of each selected model.
void evaluateGyration() {
    if (!SELECTED) {
        std::printf("  > MENU: *No* selction, make a selection first\n");
        MarkCommandFailed();
        return;
    }
    const std::vector<int> models = ModelsMeasured("Rgyration");
    const auto firstSelected = std::find_if(models.begin(), models.end(), [](int m) { return MODELS[m].selected; });
    if (firstSelected != models.end()) SaySelectionMeasured("Rgyration", *firstSelected);
    double x[3], y[3], z[3];
    int measured = 0;
    for (int m : models)
        if (MODELS[m].selected && RadiusOfGyration(m, x, y, z)) ++measured;
    if (measured == 0) FailCommand("  > MENU: no model holds a selected atom: nothing measured\n");
}

// The donors and acceptors without a hydrogen bond, in every model or in the
// one the word numbers.
void evaluatePacking(std::string word) {
    if (!HaveModels("  > HYDROGEN_prep: ** No molecule read \n")) return;
    if (IsAbsent(word)) word = "all";
    int first = 1, last = total_models;
    if (strcasecmp(word.c_str(), "all") != 0) {
        if (!TakeWholeNumber("SELECT_mdl", word, {"model number", 1, static_cast<double>(total_models)}, first)) return;
        last = first;
    }
    ShowUnbondedDonorsAcceptors(first, last);
}

void evaluateKabsch() {
    if (HaveModels("  > KABSCH_sander: ** No molecule read \n")) kabsch_sander("all");
}

// The Ramachandran region statistics in either scheme: word 3 given counts
// the selected residues only, word 4 chooses the models (all when absent).
void evaluateRamachandran(bool oneMap) {
    const SteadyLabels steady;
    const ScopedValue<unsigned char> scheme(ProCheck, oneMap ? 1 : 0);
    const bool selectedOnly = !IsAbsent(Option2);
    std::string word = Option3;
    if (IsAbsent(word) || word == "*" || NamesWord(word, "all")) word = "all";
    if (word != "all" && !std::isdigit(static_cast<unsigned char>(word[0]))) {
        std::printf("Quillon>  EVAL_RAMA  ** `%s' is no model number, * or all\n", word.c_str());
        MarkCommandFailed();
        return;
    }
    ModelWords models;
    models.average = false;
    const std::optional<ModelChoice> choice = total_models >= 1 ? ChooseModels(word, models)
                                                                : std::optional<ModelChoice>();
    if (!choice) {
        std::printf("Quillon>  EVAL_RAMA  ** no such model \n");
        MarkCommandFailed();
        return;
    }
    eval_procheck_rama(selectedOnly, choice->first, choice->last, word);
}

// The items this handler runs, as a word of the line names them; the
// measuring items (distance, angle ...) are the evaluate driver's.
const char* itemNamed(const std::string& word) {
    return WordNamed(word, {"network", "packing", "procheck", "ramachandran", "kabsch", "hbond", "gyration", "inertia",
                            "dar", "homa", "tarvi", "homology", "expected"});
}

// The most words (evaluate is word 1) the items this handler runs take;
// the measuring items judge theirs in the evaluate driver.
bool optionWordsEnd(const std::string& item) {
    const auto endsAfter = [](int last, const char* takes) { return LineEndsAfter(last, "evaluate", takes); };
    if (item == "network") return endsAfter(5, "network [CUT] [MODEL] [WHAT]");
    if (item == "packing") return endsAfter(3, "packing [MODEL]");
    if (item == "procheck" || item == "ramachandran") return endsAfter(4, "procheck|ramachandran [SEL] [MODEL]");
    if (item == "kabsch" || item == "hbond" || item == "gyration" || item == "inertia")
        return endsAfter(2, "none after the item");
    if (item == "dar") return endsAfter(5, "dar [code CODE | model MODEL | FILE MODEL] [MEDIUM]");
    if (item == "homa" || item == "tarvi" || item == "homology") return endsAfter(5, "homa ALIGNMENT [OUT] [COLS]");
    if (item == "expected") return endsAfter(5, "expect [shifts] [CUT] [sum|ave|cen]");
    return true;
}

}  // namespace

void EvaluateCommand(int /*token*/) {
    ReadOptions();
    NoteInHistory(" %s", Cmnd.c_str());
    const char* named = itemNamed(Option1);
    const std::string item = named ? named : "";
    if (!optionWordsEnd(item)) return;
    if (item == "packing") return evaluatePacking(Option2);
    if (item == "procheck") return evaluateRamachandran(true);
    if (item == "ramachandran") return evaluateRamachandran(false);
    if (item == "kabsch" || item == "hbond") return evaluateKabsch();
    if (item == "network") return evaluateNetwork();
    if (item == "dar") return evaluateAlignment();
    if (item == "homa" || item == "tarvi" || item == "homology")
        return EvaluateHomologousAtoms(Option2, Option3, Option4);
    if (item == "gyration" || item == "inertia") return evaluateGyration();
    if (item == "expected") return EvaluateExpected();
    // The batch prompt is already on the line: the echo adds no second one.
    std::printf("evaluating `%s'\n", Cmnd.c_str());
    DriverEvaluate(Cmnd);
}

}  // namespace quillon
