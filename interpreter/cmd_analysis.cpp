#include "interpreter/cmd_analysis.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "analysis/summary.h"
#include "core/capacities.h"
#include "core/fileio.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "core/selections.h"
#include "core/state.h"
#include "core/tokens.h"
#include "core/words.h"
#include "interpreter/format_switch.h"
#include "interpreter/options.h"
#include "structure/dihedrals.h"
#include "structure/order_parameters.h"

namespace quillon {

void RunRestraintAnalysis() {
    if (!IsThereAModel() && !HaveSequence) {
        std::printf("Quillon> First you *MUST* read sequence data\n");
        return;
    }
    if (!IsThereConstraints()) {
        std::printf("Quillon> First you *MUST* read constraint data\n");
        return;
    }
    write_analysis(NOE, noecount, 0);
    NoteInHistory(" Analyze");
}

void AnalysisCommand(int /*token*/) { RunRestraintAnalysis(); }

// ---------------------------------------------------------------- order ---

void OrderCommand(int /*token*/) {
    ReadOptions();
    std::string word = Option1;
    if (!AskIfAbsent(word, "  > ORDER_param: Order parameter cutoff ?:_  ")) return;
    do_lower_case(word);
    const float cutoff = static_cast<float>(std::atof(word.c_str()));
    NoteInHistory(" Order %.2f cutoff", cutoff);
    std::fflush(stdout);
    if (calc_order_parameters(1, cutoff)) MarkWellOrderedAtoms();
}

// ------------------------------------------------------------- dihedral ---

namespace {

struct ModelChoice {
    int first = 0, last = 0;
    bool every = false;  // the word all: one table per model, unpaged
};

// The models of the table; false when the command ends.
bool chooseDihedralModels(ModelChoice& choice) {
    std::string word = total_models == 1 ? "1" : Option1;
    const int token = GetToken(word);
    if (token == TOKEN_AVERAGE) {
        FormatNotAvailableYet("averaging the models");
        return false;
    }
    if (token != TOKEN_ALL && (IsAbsent(word) || token != TOKEN_NUMBER)) {
        if (!ReadAnswer("  > PHI_PSI_CHI_eval: What model do you want ?_ :  ", word)) return false;
        if (!word.empty() && (word[0] == 'a' || word[0] == 'A')) word = "all";
    }
    if (GetToken(word) == TOKEN_ALL) {
        choice = {1, total_models, true};
        return true;
    }
    choice.first = choice.last = std::atoi(word.c_str());
    return ValidModelNumber(choice.first, 1, total_models) != 0;
}

void noMoleculeRead() { std::printf("  > PHI_PSI_CHI_prep: ** No molecule read or atoms > MAXATOMS "); }

bool modelReadable(int m) {
    return m >= 0 && static_cast<size_t>(m) < MODELS.size() && MODELS[m].natoms >= 1 && MODELS[m].natoms < MAXATOMS;
}

bool modelsReadable(const ModelChoice& choice) {
    for (int m = choice.first; m <= choice.last; ++m) {
        if (!modelReadable(m)) {
            noMoleculeRead();
            return false;
        }
    }
    return true;
}

}  // namespace

void DihedralCommand(int /*token*/) {
    ReadOptions();
    ModelChoice choice;
    if (total_models < 1) return noMoleculeRead();
    if (!chooseDihedralModels(choice) || !modelsReadable(choice)) return;
    std::string name;
    if (!ReadAnswer("  > PHI_PSI_CHI_eval: Name for output file ?:_  ", name) || name.empty() ||
        strcasecmp(name.c_str(), "exit") == 0)
        return;
    OwnedFile out = OpenAsking(name, "w");
    if (!out) return;
    std::printf("  > PHI_PSI_CHI_eval: Calculating phi, psi and chi. Wait please ...");
    {
        const ScopedKeyModel keep;
        for (int m = choice.first; m <= choice.last; ++m) {
            key_model = m;
            if (!phi_psi_chi(out.get(), choice.every ? 999 : 1)) break;
        }
    }
    if (!out.Close()) std::printf("  > PHI_PSI_CHI_eval: ** `%s' could not be written whole\n", name.c_str());
}

}  // namespace quillon
