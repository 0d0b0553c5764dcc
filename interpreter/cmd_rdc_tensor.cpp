/*
 * Fits RDC alignment tensors with CalcDar for chosen models and media. EvaluateAlignment resolves
 * a model word and medium, then writes to the screen or a named file. WriteAlignmentTensors writes
 * one medium for every measured model into a data file. Both check their inputs before opening any
 * output, and fail the command when a fit reports TooMany or the close fails.
 */
#include "interpreter/cmd_rdc_tensor.h"

#include <cctype>
#include <climits>
#include <cstdio>

#include "core/capacities.h"
#include "core/failure.h"
#include "core/number_words.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "model/models_held.h"
#include "model/state.h"
#include "core/text.h"
#include "structure/rdc_alignment.h"

namespace quillon {

namespace {

// Media numbered this high or higher stand for every medium.
constexpr int kEveryMedium = 98;

// The models a word names: one model by its number, every model for a word
// that begins with no digit. False, after the line that refuses it, for a
// number of no model held.
bool modelsOf(const std::string& word, int& first, int& last) {
    // Defaults cover every held model: an empty word, or one not starting with a digit such as
    // "all", keeps 1..total_models.
    first = 1;
    last = total_models;
    if (word.empty() || !std::isdigit(static_cast<unsigned char>(word[0]))) return true;
    // A number must lie in 1..total_models; "3" with five models held gives first = last = 3.
    if (!TakeWholeNumber("DAR", word, {"model number", 1, static_cast<double>(total_models)}, first)) return false;
    last = first;
    return true;
}

}  // namespace

bool HaveRdcsAndModels() {
    if (sanicount < 1) {
        FailCommand("\n ** First read some RDCs \n");
        return false;
    }
    if (total_models < 1) {
        FailCommand("\n ** First read some models \n");
        return false;
    }
    return true;
}

void EvaluateAlignment(const AlignmentRequest& request) {
    int first = 0, last = 0;
    if (!modelsOf(request.models, first, last)) return;
    // At 98 or above the medium check is skipped, and the loop below takes each medium from 1 to
    // Nmedia (below MAXMEDIA).
    const bool everyMedium = request.medium >= kEveryMedium;
    if (!everyMedium && !AcceptedRdcMedium(request.medium)) {
        MarkCommandFailed();
        return;
    }
    std::string name = request.file;
    // An empty name writes to the terminal; a named file is opened with OpenAsking.
    OwnedFile out = name.empty() ? OwnedFile::Screen() : OpenAsking(name, "w");
    if (!out) {
        MarkCommandFailed();
        return;
    }
    const std::vector<int> models = ModelsMeasuredIn(first, last, "DAR");
    std::printf("\n Calling CalcDar() from main menu with: %d, %d", Nmedia, sanicount);
    bool failed = false;
    for (int medium = 1; medium <= Nmedia && medium < MAXMEDIA; ++medium) {
        if (!everyMedium && medium != request.medium) continue;
        std::fprintf(out.get(), "\n Media %2d\n", medium);
        // The call comes before `|| failed`, so every model is still fitted after a TooMany
        // outcome, and that outcome is remembered.
        for (int m : models)
            failed = CalcDar(m, medium, request.code, out.get()) == AlignmentFit::Outcome::TooMany || failed;
    }
    std::printf("\n");
    if (!CloseWritten(out) || failed) MarkCommandFailed();
}

void WriteAlignmentTensors(const std::string& mediumWord) {
    int medium = 1;
    // An absent word keeps medium 1; the word is checked before the held data, so a bad word is
    // refused first.
    if (!TakeWholeNumberIfGiven("DaR", mediumWord, {"RDC medium", INT_MIN, INT_MAX}, medium)) return;
    if (!HaveRdcsAndModels()) return;
    if (!AcceptedRdcMedium(medium)) {
        MarkCommandFailed();
        return;
    }
    // Replaces any file of that name; medium 2 gives "DaR2_data".
    OwnedFile out = OpenOutput(Formatted("DaR%d_data", medium), OnExisting::Replace);
    if (!out) {
        FailCommand("   Menu(): Something wrong, cannot open output file, check permissions\n");
        return;
    }
    bool failed = false;
    for (int m : ModelsMeasured("DaR"))
        failed = CalcDar(m, medium, "all", out.get()) == AlignmentFit::Outcome::TooMany || failed;
    if (!CloseWritten(out) || failed) MarkCommandFailed();
}

}  // namespace quillon
