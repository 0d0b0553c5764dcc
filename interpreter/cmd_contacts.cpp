#include "interpreter/cmd_contacts.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analysis/contact_maps.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "core/number_words.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "model/input_name.h"
#include "model/models_held.h"
#include "model/state.h"
#include "core/text.h"
#include "core/tokens.h"
#include "model/name_words.h"
#include "core/words.h"
#include "interpreter/held_data.h"
#include "interpreter/model_choice.h"
#include "interpreter/options.h"
#include "restraints/classify.h"
#include "structure/contacts.h"

namespace quillon {

namespace {

constexpr float kDefaultContactCutoff = 1.75f;
constexpr NumberRange kContactCutoffs{"distance cut-off in A", 0, 50};

// The cut-off: empty or a word beginning "unk" give 1.75; nothing when the
// command ends on the answer (no number within range refused).
std::optional<float> askCutoff(const char* prompt) {
    float cutoff = kDefaultContactCutoff;
    std::string answer;
    const bool taken = AskAccepted(prompt, answer, [&cutoff](std::string& a) {
        if (a.empty() || StartsWithNoCase(a, "unk")) return true;
        if (const std::optional<double> value = NumberIn(a, kContactCutoffs)) {
            cutoff = static_cast<float>(*value);
            return true;
        }
        std::printf("  > MAIN_cntct: %s\n", NumberRefusal(a, kContactCutoffs, false).c_str());
        return false;
    });
    if (!taken) {
        MarkCommandFailed();
        return std::nullopt;
    }
    return cutoff;
}

// One of the atom types of a contact search (hydrogens, heavy atoms or
// all), lower-cased.
bool isAtomType(std::string& answer) {
    if (WordNamed(answer, {"hydrogen", "heavy", "all"})) {
        do_lower_case(answer);
        return true;
    }
    std::printf("  > `%s' is none of hydr, heavy or all\n", answer.c_str());
    return false;
}

// The atom type, asked after `head`; nothing when the command ends.
std::optional<std::string> askAtomType(const char* head) {
    std::string answer;
    if (!AskJudged({head, {"hydr", "heavy", "all"}, ", ", ") ?:_  "}, answer, isAtomType)) {
        MarkCommandFailed();
        return std::nullopt;
    }
    return answer;
}

// The close contacts of the current model; nothing, the command marked as
// failed, when the search refused the model.
std::optional<std::vector<CloseContact>> searchCloseContacts(std::string type, float cutoff) {
    std::optional<std::vector<CloseContact>> found = SearchCloseContacts(type, cutoff);
    if (!found) MarkCommandFailed();
    return found;
}

// The contacts found in the current model into its contact file. False,
// the command marked as failed, when the file could not be opened or
// written or a contact could not be kept.
bool writeCloseContacts(const std::vector<CloseContact>& contacts, float cutoff) {
    output_name = CloseContactFileName(key_model);
    OwnedFile out = OpenOutput(output_name, OnExisting::Replace);
    if (!out) return FailCommand(" CLOSE_cntcts: Something was wrong opening output file, check permissions \n");
    const bool kept = close_cntcts(contacts, out.get(), cutoff);
    if (CloseWritten(out) && kept) return true;
    MarkCommandFailed();
    return false;
}

// --------------------------------------------------------- contact maps ---

void mapOfCoordinates() {
    if (!HaveModels("  > MAIN_cntct: ** No molecule read **\n")) return;
    ModelWords words;
    const std::string prompt = "  > MAIN_cntct: What model do you want (1-" + std::to_string(total_models) +
                               ") or average ?:_ ";
    words.prompt = prompt.c_str();
    words.all = false;
    const std::optional<ModelChoice> choice = ChooseModels(kAbsentWord, words);
    if (!choice) return;
    const ScopedKeyModel keep(choice->first);
    const ModelRecord& model = MODELS[key_model];
    if (model.natoms < 1) {
        FailCommand("  > MAIN_cntct: ** No molecule read **\n");
        return;
    }
    if (model.nres < 1) {
        FailCommand(" MAIN_cntct: ** No residues ??? \n");
        return;
    }
    const std::optional<float> cutoff = askCutoff("  > MAIN_cntct: distance cutoff ?:_   ");
    if (!cutoff) return;
    const std::optional<std::string> type = askAtomType("  > MAIN_cntct: atom type (");
    if (!type) return;
    const std::optional<std::vector<CloseContact>> contacts = searchCloseContacts(*type, *cutoff);
    if (!contacts) return;
    // The map's titles are its last question: asked before the contact
    // file is written, and only when there is a map to draw.
    const bool mapped = contacts->size() >= 2;
    const std::string base = BaseName(NoF_crd);
    MapTitles titles;
    if (mapped && !AskMapTitles(base, titles)) return;
    NoteInHistory(" Contacts coordinates %d %.2f %s", key_model, *cutoff, type->c_str());
    if (!writeCloseContacts(*contacts, *cutoff)) return;
    std::printf("  > MAIN_cntct: Making contact map PS file \n");
    if (!mapped) {
        std::printf("\n  ** Call to DrawMaps() interrupted because no contacts were found. **");
        std::printf("\n  ** Maybe you intended to make a contact map selecting hydrogens for a");
        std::printf("\n     structure that has no hydrogens in it?. (a crystal?) \n");
        return;
    }
    do_codes_for_constraints(ContactNOE);
    if (!DrawMaps(base, model.nres, ContactNOE, closecount, titles)) MarkCommandFailed();
}

// The map of a list of restraint records over the residues of `model`.
void mapOfList(std::vector<NoeRecord>& list, int count, const std::string& base, int model, const char* missing,
               const char* note) {
    if (!HaveSequenceOrModels("  > MAIN_cntct: ** First read a sequence file **\n")) return;
    if (count < 2) {
        FailCommand(missing);
        return;
    }
    const ScopedKeyModel keep(model);
    MapTitles titles;
    if (!AskMapTitles(base, titles)) return;
    NoteInHistory("%s", note);
    do_codes_for_constraints(list);
    if (!DrawMaps(base, MODELS[0].nres, list, count, titles)) MarkCommandFailed();
}

// A word of the line that names what the map is drawn from, so that it is
// not asked for (in a script the question would take the next line).
bool namesASource(const std::string& word) {
    switch (WordToken(word)) {
        case TOKEN_COORDINATES:
        case TOKEN_NOES:
        case TOKEN_CONSTRAINTS:
        case TOKEN_EXPECT: return true;
        default: return false;
    }
}

void sayNoSource(const std::string& word) {
    std::printf("\nQuillon> *Error* -> `%s' is *not* valid", word.c_str());
    std::printf("\nQuillon> *Error* -> You have to type 'coord' or 'constr' \n");
}

}  // namespace

void ContactsCommand(int /*token*/) {
    ReadOptions();
    std::string word = Option1;
    const Choices sources{"  > DRAW_cntct: from coordinates or constraints (",
                          {{"coordinates", "coor"}, {"constraints", "cons"}, {"noes", ""}, {"expected"}},
                          "/",
                          ") ?:_ "};
    const AnswerTest namesSource = [](std::string& answer) {
        if (namesASource(answer)) return true;
        sayNoSource(answer);
        return false;
    };
    // A word of the line is judged as an answer is; an absent one is asked.
    const bool named = IsAbsent(word) ? AskJudged(sources, word, namesSource) : namesSource(word);
    if (!named) {
        MarkCommandFailed();
        return;
    }
    switch (WordToken(word)) {
        case TOKEN_COORDINATES: mapOfCoordinates(); break;
        case TOKEN_NOES:
        case TOKEN_CONSTRAINTS:
            mapOfList(NOE, noecount, BaseName(NoF_rst), key_model,
                      "  > MAIN_cntct: ** First read a constraint file **\n", " Contacts constraints");
            break;
        case TOKEN_EXPECT:
            mapOfList(ExpNOE, countnoexpected, "ContactFromExpected", 1,
                      "  > MAIN_cntct: ** First find the expected NOEs (noes compl) **\n", " Contacts expected");
            break;
        default: break;
    }
}

// ------------------------------------------------------------------ close ---

std::string CloseContactFileName(int model) {
    std::string base = NameOfInput();
    if (base.empty()) base = "Quillon";
    return base + "_Close_cntcts_model" + std::to_string(model);
}

void CloseCommand(int /*token*/) {
    ReadOptions();
    if (!HaveModels("Quillon> MAIN_cntcts: ** No molecule read **\n")) return;
    const std::string prompt = "Quillon> MAIN_cntcts: Which model do you want [1-" + std::to_string(total_models) +
                               ", all, average] ?:_  ";
    ModelWords words;
    words.prompt = prompt.c_str();
    words.oneModel = true;
    const std::optional<ModelChoice> choice = ChooseModels(Option1, words);
    if (!choice) return;
    const std::optional<float> cutoff = askCutoff("Quillon> MAIN_cntcts: distance cutoff ?:_  ");
    if (!cutoff) return;
    const std::optional<std::string> type = askAtomType("Quillon> CLOSE_cntcts: atom type (");
    if (!type) return;
    NoteInHistory(" Close contact search");
    const ScopedKeyModel keep;
    const std::vector<int> models = ModelsMeasuredIn(choice->first, choice->last, "MAIN_cntcts");
    if (models.empty()) {
        FailCommand("Quillon> MAIN_cntcts: ** No molecule read **\n");
        return;
    }
    for (int m : models) {
        key_model = m;
        const std::optional<std::vector<CloseContact>> contacts = searchCloseContacts(*type, *cutoff);
        if (!contacts || !writeCloseContacts(*contacts, *cutoff)) return;
    }
}

// ------------------------------------------------------- distance matrices ---

namespace {

// A model number of the noes forms: the word's number, the fallback (with
// the message the matrix form prints) when it is left out; 0, after the
// line that refuses it, for a word that names no model held.
int modelOfWord(const std::string& word, int fallback, bool say) {
    int n = 0;
    if (!IsAbsent(word))
        return TakeWholeNumber("MAIN_cntct", word, {"model number", 1, static_cast<double>(total_models)}, n) ? n : 0;
    if (say) std::printf("  ** Making first model the default \n");
    return fallback;
}

// A threshold of the difference map: 0 (its default) when left out.
bool thresholdOfWord(const std::string& word, float& threshold) {
    threshold = 0;
    return StartsWithNoCase(word, "unk") ||
           TakeNumberIfGiven("MAIN_cntct", word, {"threshold in A", 0, 1000}, threshold);
}

// Frees the residue matrices however the command ends.
struct ResidueMatrices {
    ~ResidueMatrices() { Free_dsm(); }
};

}  // namespace

void DistanceMatrixMap(const std::string& modelWord, const std::string& cutoffWord) {
    if (!HaveModels()) return;
    float cutoff = 0;
    if (!TakeNumberIfGiven("MAIN_cntct", cutoffWord, {"cut-off in A", 0, 1000}, cutoff)) return;
    const int model = modelOfWord(modelWord, 1, true);
    if (model == 0) return;
    const ScopedKeyModel keep(model);
    const std::string base = BaseName(NoF_crd);
    MapTitles titles;
    if (!AskMapTitles(base, titles)) return;
    NoteInHistory(" Noes matrix %d %.2f", model, cutoff);
    output_name = CloseContactFileName(model);
    OwnedFile out = OpenOutput(output_name, OnExisting::Replace);
    if (!out) {
        FailCommand(" MAIN_cntct: Something was wrong opening output file. \n Cannot open output file, check write "
                    "permissions. \n");
        return;
    }
    const ResidueMatrices matrices;
    Allocate_dsm(model);
    const bool whole = DistMat(out.get(), model, cutoff, true);
    if (!CloseWritten(out) || !whole) {
        MarkCommandFailed();
        return;
    }
    std::printf(" >> MAIN_cntct: coding constraints (do_codes)  \n");
    do_codes_for_constraints(MatrixNOE);
    std::printf(" >> MAIN_cntct: Making distance matrix map PS file \n");
    if (!DrawMaps(base, MODELS[1].nres, MatrixNOE, matrixcount, titles)) MarkCommandFailed();
}

void DistanceDifferenceMap(const std::string& wordA, const std::string& wordB, const std::string& th1,
                           const std::string& th2) {
    if (total_models < 2) {
        FailCommand(kReadModelFirst);
        return;
    }
    const int a = modelOfWord(wordA, 1, false), b = a ? modelOfWord(wordB, 2, false) : 0;
    float threshold1 = 0, threshold2 = 0;
    if (!b || !thresholdOfWord(th1, threshold1) || !thresholdOfWord(th2, threshold2)) return;
    NoteInHistory(" Noes diff %d %d", a, b);
    const ResidueMatrices matrices;
    for (int m : {a, b}) {
        const ScopedKeyModel keep(m);
        Allocate_dsm(m);
        DistMat(nullptr, m, 9999.99f, false);
    }
    DiffDistMat(a, b, stdout, threshold1, threshold2);
}

}  // namespace quillon
