// The model choice of the analysis commands: the word after the command (or
// the answer to the command's own question when the word is missing or not
// one the command takes) chooses every model, the average structure
// (rebuilt first), one model by number, or a range of models.
#pragma once
#include <optional>
#include <string>

namespace quillon {

// The forms a command takes and the question it asks.
struct ModelWords {
    const char* prompt = "";
    bool all = true;        // "all" (or "al"): models 1..total_models
    bool average = true;    // "average" (from "ave"): the average slot, built afresh over the backbone
    bool oneModel = false;  // exactly one model loaded: that model, whatever the word
    bool range = false;     // two numbers "first last" (see ChooseModels)
};

struct ModelChoice {
    int first = 0, last = 0;
    bool every = false;    // the word all
    bool average = false;  // the average slot
};

// The models chosen; nothing, with the command marked as failed, for a
// number outside 1..total_models + 1 (ValidModelNumber), a word that is
// none of the forms (words are taken as the command table spells them:
// "al" or "all", "ave" to "average"), the answer "exit",
// no answer to the question, or an average that could not be built. A
// refused answer that is a command line runs next (RefuseAnswer).
// In the range form the first number 0 chooses every model, a first number
// above the last chooses the last model alone, and a missing last number
// means the first.
std::optional<ModelChoice> ChooseModels(std::string word, const ModelWords& allowed);

}  // namespace quillon
