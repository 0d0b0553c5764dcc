/*
 * Screens the models' geometry and removes models by number, range or criterion. computeDihedrals
 * fills each model's residue dihedrals through the scratch file. judgeModel then sets residue and
 * model marks and tallies them in a ScreenCounts for the summary. check_planar_sc can end by
 * asking for "delete bad" or "delete good", which delete_model carries out either through
 * deleteByCriterion or deleteRange. Every removal erases entries of the shared MODELS vector,
 * lowers total_models and ends in finishRemoval, which re-places AverageModel and the vector's
 * size. SwapAromatics relabels PHE and TYR ring atoms from a freshly computed chi2.
 */
#include "coords/screening.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "core/failure.h"
#include "core/fileio.h"
#include "core/capacities.h"
#include "core/number_words.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "model/models_held.h"
#include "model/state.h"
#include "core/text.h"
#include "core/words.h"
#include "structure/dihedrals.h"

namespace quillon {

namespace {

// The value a dihedral holds when it could not be measured; RamachandranOutlier treats it as
// unknown, not as an angle.
constexpr float kUndefinedAngle = 999.0f;
// computeDihedrals opens this file with OnExisting::Scratch and writes every model's dihedral
// output to it.
const char* const kScratchFile = "DELETE.ME";

// ------------------------------------------------------------ the screen ---

struct ScreenCounts {
    // badChiral is raised on both backbone and side-chain faults, so it always ends equal to
    // mirror + scMirror.
    int mirror = 0, scMirror = 0, badChiral = 0, badOmega = 0, cis = 0, badRama = 0;
    // cis is included, so a lone cis-proline, which leaves every model good, still makes the
    // summary list bad and good models.
    bool any() const { return mirror || scMirror || badChiral || badOmega || cis || badRama; }
};

// Clears only the five per-screen marks on every slot, so a new screen starts them from zero.
void clearScreenMarks() {
    for (int m : EveryModelSlot()) {
        ModelRecord& model = MODELS[m];
        model.badOmega = model.badChirality = model.badScChirality = model.badRama = model.cis = 0;
    }
}

// Phi, psi, omega and the chiralities of the models, through the scratch
// file. False when the file cannot be written or a model is too large for
// the table.
bool computeDihedrals(const std::vector<int>& models, bool silent) {
    // The three-digit field is backspaced over and rewritten by each model's number, so one line
    // shows the progress.
    std::printf("  > CheckGeometry__chiral: ... Model: %3d", total_models > 0 ? total_models + 1 : 1);
    OwnedFile scratch = OpenOutput(kScratchFile, OnExisting::Scratch);
    if (!scratch) {
        if (errno != ELOOP) std::perror("\n> check_chiral_sc: *NO* write premission in this directory");
        return false;
    }
    for (int m : models) {
        // phi_psi_chi takes no model argument, so the model is passed through key_model; the
        // ScopedKeyModel in check_planar_sc spans this change.
        key_model = m;
        std::printf("\b\b\b%3d", m);
        std::fflush(stdout);
        if (!phi_psi_chi(scratch.get(), 0)) return false;
    }
    scratch.Close();
    if (!silent) std::printf(" ... Last model: %3d \n\n", total_models);
    return true;
}

// Any residue fault marks both the residue and its whole model; badModel is the mark that
// isBadModel and removeByMarks read.
void markBad(ModelRecord& model, DihedralRecord& res) {
    res.badResidue = 1;
    model.badModel = 1;
}

void judgeChirality(int m, DihedralRecord& res, bool silent, ScreenCounts& counts) {
    ModelRecord& model = MODELS[m];
    // A chirality of exactly zero counts as a mirror too; each fault adds to its own count and to
    // badChiral.
    if (res.chiral <= 0) {
        model.badChirality = 1;
        markBad(model, res);
        ++counts.mirror;
        ++counts.badChiral;
        if (!silent)
            std::printf("  > CheckGeometry__chiral: >>> Model %2d(%2d), residue '%s %s %4d' is mirror, chiral %f\n", m,
                        NumberReadAs(m), res.resName.c_str(), res.chain.c_str(), res.resNum, res.chiral);
    }
    if (res.scChiral <= 0) {
        model.badScChirality = 1;
        markBad(model, res);
        ++counts.scMirror;
        ++counts.badChiral;
        if (!silent)
            std::printf("  > CheckGeometry__chiral: >>> Model %2d(%2d), residue '%s %s %4d' is bad, sc_chir: %8.3f \n",
                        m, NumberReadAs(m), res.resName.c_str(), res.chain.c_str(), res.resNum, res.scChiral);
    }
}

// The omega of a residue is that of the peptide bond to the next residue. A
// cis bond before a proline is the usual cis-proline and leaves the model
// good; any other cis bond makes it bad.
void judgeOmega(int m, int r, bool silent, ScreenCounts& counts) {
    ModelRecord& model = MODELS[m];
    DihedralRecord& res = model.DIH[r];
    const OmegaClass kind = OmegaClassOf(res.omega);
    if (kind == OmegaClass::Bad) {
        model.badOmega = 1;
        markBad(model, res);
        ++counts.badOmega;
        if (!silent)
            std::printf("  > CheckGeometry__omega : >>> Model %2d(%2d), residue '%s %s %4d' is bad, omega= %8.3f \n", m,
                        NumberReadAs(m), res.resName.c_str(), res.chain.c_str(), res.resNum, res.omega);
        return;
    }
    // Fine bonds need nothing; only a cis bond goes on to the proline test below.
    if (kind != OmegaClass::Cis) return;
    model.cis = 1;
    ++counts.cis;
    // The last residue has no next one, so its next name is empty; a cis bond there never passes
    // as cis-proline and marks the model bad.
    const char* next = r < model.nres ? model.DIH[r + 1].resName.c_str() : "";
    // Only the first two letters are compared, so any next residue whose name begins "PR" counts
    // as a proline.
    if (std::strncmp(next, "PR", 2) == 0) {
        if (!silent)
            std::printf("  > CheckGeometry__cstrns: *** Model %2d(%2d), residue `%s' %4d is CIS, omega= %8.3f \n", m,
                        NumberReadAs(m), res.resName.c_str(), res.resNum, res.omega);
        return;
    }
    markBad(model, res);
    if (!silent) {
        std::printf("  > CheckGeometry__cstrns: >>> Model %2d(%2d), residue `%s %s %4d' is CIS, omega= %8.3f ", m,
                    NumberReadAs(m), res.resName.c_str(), res.chain.c_str(), res.resNum, res.omega);
        std::printf("   -- next: %3s\n", next);
    }
}

void judgeModel(int m, bool silent, ScreenCounts& counts) {
    ModelRecord& model = MODELS[m];
    // Residues are numbered from 1; the loop stops at nres or at the end of DIH, whichever comes
    // first.
    for (int r = 1; r <= model.nres && static_cast<size_t>(r) < model.DIH.size(); ++r) {
        DihedralRecord& res = model.DIH[r];
        judgeChirality(m, res, silent, counts);
        judgeOmega(m, r, silent, counts);
        // Ramachandran outliers are counted and marked but never printed per residue.
        if (RamachandranOutlier(res)) {
            model.badRama = 1;
            markBad(model, res);
            ++counts.badRama;
        }
    }
}

bool isBadModel(const ModelRecord& model) {
    return model.badOmega || model.badChirality || model.badScChirality || model.badRama || model.badModel;
}

// Model numbers of the models measured, ten to a line under the title.
void listModels(bool bad) {
    // The models are tested with isBadModel, so a model with any one mark lands in the bad list.
    int listed = 0;
    for (int m : ModelsWithAtoms()) {
        if (isBadModel(MODELS[m]) != bad) continue;
        // Before the 1st, 11th, 21st... number a new line and 51 blanks are printed, which puts
        // the numbers under the end of the title.
        if (listed++ % 10 == 0) std::printf("\n%51s", "");
        std::printf("%4d", m);
    }
}

void printSummary(const ScreenCounts& counts) {
    std::printf("\n  > Summary ");
    if (counts.any()) {
        std::printf("\n  > CheckGeometry__models: --- Bad model/s are ..  ");
        listModels(true);
        std::printf("\n");
        std::printf("  > CheckGeometry__models: --- Good model/s are .. ");
        listModels(false);
        std::printf("\n");
    } else {
        std::printf("\n  > CheckGeometry__models: --- There are NO bad models (hope is good for you!)");
    }
    std::printf("\n");
    // Each of these lines depends only on its own count, whether or not any model was listed.
    std::printf(counts.mirror ? "  > CheckGeometry__chiral: >>> MIRROR/S detected \n"
                              : "  > CheckGeometry__chiral: --- No mirror detected \n");
    std::printf(counts.scMirror ? "  > CheckGeometry__chiral: >>> SIDE CHAIN MIRROR/S detected \n"
                                : "  > CheckGeometry__chiral: --- No side chain mirror detected \n");
    std::printf(counts.cis ? "  > CheckGeometry__omega : >>> BAD. CIS omega detected <<<\n"
                           : "  > CheckGeometry__omega : --- No cis omega detected \n");
    std::printf(counts.badOmega ? "  > CheckGeometry__omega : >>> BAD omega/s detected <<<\n"
                                : "  > CheckGeometry__omega : --- No bad omega detected \n");
    std::printf(counts.badRama ? "  > CheckGeometry__Ramach: >>> BAD Ramachandran detected <<<\n"
                               : "  > CheckGeometry__Ramach: --- No bad Ramachandran detected \n");
}

// ------------------------------------------------------- model removal ---

// Removes the model in slot k; the later slots (the average one too) move
// down with their own arrays.
void removeSlot(int k) {
    if (k == total_models) haz_ceros(k);
    // Erasing shifts every later slot, the average one included, down by one; this is why several
    // removals must go from the last slot down.
    MODELS.erase(MODELS.begin() + k);
    --total_models;
}

void finishRemoval() {
    // The average slot is again the one right after the last model, e.g. 21 when 20 models remain.
    AverageModel = total_models + 1;
    // MODELS keeps slot 0, the models, the average slot and one more: 23 entries for 20 models.
    if (MODELS.size() != static_cast<size_t>(total_models) + 3) MODELS.resize(total_models + 3);
}

// A cut-off still at 9999.0 is asked for; false when none is given.
bool settleCutoff(float& cutoff, const NumberRange& range, const char* prompt) {
    // Any value other than 9999.0 is used as it stands, without asking.
    if (cutoff != 9999.0f) return true;
    double value = 0;
    std::string answer;
    // An accepted answer is stored in value; a refused one prints why and is not accepted.
    const AnswerTest isNumber = [&value, &range](std::string& given) {
        if (const std::optional<double> number = NumberIn(given, range)) {
            value = *number;
            return true;
        }
        std::printf("  > DELETE_MDL: %s\n", NumberRefusal(given, range, false).c_str());
        return false;
    };
    if (!AskAccepted(prompt, answer, isNumber)) return false;
    // The answer is kept in the global cutoff, so a later deletion by the same figure does not ask
    // again.
    cutoff = static_cast<float>(value);
    return true;
}

// The slots whose model `remove` takes, from the last down, so that the
// removal of one leaves the numbers of those still to remove as they were.
template <typename Remove>
std::vector<int> slotsFromLast(Remove remove) {
    std::vector<int> slots;
    for (int k : EveryModelSlot())
        if (remove(MODELS[k])) slots.push_back(k);
    // EveryModelSlot's order is reversed; e.g. marked slots 3, 7, 9 are removed as 9, 7, 3, so 3
    // and 7 still name the right models when their turn comes.
    std::reverse(slots.begin(), slots.end());
    return slots;
}

template <typename Remove>
void removeFromLast(Remove remove) {
    for (int k : slotsFromLast(remove)) removeSlot(k);
}

// The words of a deletion by the screen's marks: good or bad models, and
// the mark or the figure that judges them.
const char* const kBad = "bad";
const char* const kRama = "ramachandran";
const char* const kChiral = "chiral";
const char* const kDet = "det";
const char* const kEnergy = "energy";
const char* const kRmsd = "rmsd";
// The criterion found is compared by pointer against these constants, so WordNamed has to hand
// back the very pointer from this list.
const std::initializer_list<const char*> kCriteria = {kRama, kChiral, kDet, kEnergy, kRmsd};

// A word (or an answer) that asks for the good or the bad models.
const char* markedModelsNamed(const std::string& text) {
    const std::vector<std::string> words = LineWords(text);
    // An empty text gives nullptr, which names neither good nor bad models.
    return words.empty() ? nullptr : WordNamed(words[0], {"good", kBad});
}
bool namesMarkedModels(const std::string& text) { return markedModelsNamed(text) != nullptr; }

void removeByDetU(bool bad) {
    if (DEBUG > 5) std::printf("\n  > DELETE_MDL: Looking for DET(U) ");
    removeFromLast([bad](const ModelRecord& model) {
        if (DEBUG > 5) {
            std::printf(bad ? "\n  > DELETE_MDL: Deleting bad determ" : "\n  > DELETE_MDL: Deleting good determ");
            if (model.badDetU) std::printf("\n  > DELETE_MDL: Model %d is bad DET(U)", model.serial);
        }
        // "bad" removes models with badDetU set; "good" removes those without it.
        return bad ? model.badDetU != 0 : model.badDetU == 0;
    });
}

void removeByEnergy(bool bad) {
    if (!settleCutoff(ENERGY_CUTOFF, kEnergyCutoffs, "  > DELETE_MDL: Energy cutoff : ?_ ")) return;
    std::printf("  > DELETE_MDL: Using ENERGY_CUTOFF of %.3f\n", ENERGY_CUTOFF);
    const float cutoff = ENERGY_CUTOFF;
    removeFromLast(
        [bad, cutoff](const ModelRecord& model) { return bad ? model.energy > cutoff : model.energy < cutoff; });
}

void removeByRmsd(bool bad) {
    if (!settleCutoff(RMSD_MODEL_CUTOFF, kRmsdCutoffs, "  > DELETE_MDL: Rmsd  cutoff : ?_ ")) return;
    std::printf("  > DELETE_MDL: Using RMSD_MODEL_CUTOFF of %.2f\n", RMSD_MODEL_CUTOFF);
    const float cutoff = RMSD_MODEL_CUTOFF;
    removeFromLast(
        [bad, cutoff](const ModelRecord& model) { return bad ? model.modelRmsd > cutoff : model.modelRmsd <= cutoff; });
}

// The marks of the screen: the bad-model mark, or the Ramachandran or
// chirality mark when the criterion names it.
void removeByMarks(bool bad, const char* criterion) {
    // With no criterion, rama and chiral are both false and only badModel judges the model.
    const bool rama = criterion == kRama, chiral = criterion == kChiral;
    std::printf(bad ? "  > DELETE_MDL: ... Removing bad models .. \n     "
                    : "  > DELETE_MDL: ... Removing good models .. \n     ");
    const char* separator = bad ? "\n     " : "\n    ";
    int removed = 0;
    const auto taken = [&](const ModelRecord& model) {
        const bool isBad = model.badModel || (rama && model.badRama) || (chiral && model.badChirality);
        return isBad == bad;
    };
    for (int k : slotsFromLast(taken)) {
        // Sixteen slot numbers are printed per line.
        if (removed++ % 16 == 0) std::printf("%s", separator);
        // Slots are printed before their removal; since they go from the last down, each is still
        // the number the model had when the command began.
        std::printf("%4d", k);
        removeSlot(k);
    }
}

std::string deleteByCriterion(std::string& word, const std::string& criterionWord) {
    // The caller has already found good or bad in the word, so anything other than "bad" here
    // means good.
    const bool bad = markedModelsNamed(word) == kBad;
    const char* criterion = IsAbsent(criterionWord) ? nullptr : WordNamed(criterionWord, kCriteria);
    // A criterion word that is none of the five fails the command without removing anything,
    // though "done" is still returned.
    if (!IsAbsent(criterionWord) && !criterion) {
        std::printf("  > DELETE_MDL: `%s' is none of rama, chiral, det, energy or rmsd: nothing deleted\n",
                    criterionWord.c_str());
        MarkCommandFailed();
        return "done";
    }
    // The history records det, energy and rmsd deletions as plain "delete bad/good models".
    if (criterion == kRama) ReplaceHistoryLine("delete bad ramachandran models ");
    else if (criterion == kChiral)
        ReplaceHistoryLine("delete bad chiral models ");
    else
        ReplaceHistoryLine(bad ? "delete bad models " : "delete good models ");

    if (criterion == kDet) removeByDetU(bad);
    else if (criterion == kEnergy)
        removeByEnergy(bad);
    else if (criterion == kRmsd)
        removeByRmsd(bad);
    else
        removeByMarks(bad, criterion);
    // Runs even when settleCutoff got no answer and nothing was removed; the sizes are then set
    // again unchanged.
    finishRemoval();
    std::printf("\n");
    // The word is overwritten with blanks of the same length, so the caller finds no word left.
    word.assign(word.size(), ' ');
    return "done";
}

void wrongSelection(int n, int m) {
    const char* rule = "  > DELETE_MDL: ============================================\n";
    std::printf("%s", rule);
    std::printf("  > DELETE_MDL: *** Wrong selection!, Play it again Sam! ***\n");
    std::printf("  > DELETE_MDL: *** when trying to delete from %d to %d  ***\n", n, m);
    std::printf("  > DELETE_MDL: *** This time with the right number, OK? ***\n");
    std::printf("  > DELETE_MDL: Total: %d, Avge: %d \n", total_models, AverageModel);
    std::printf("%s", rule);
}

// Models n to m can be removed; else false after the lines that say why.
bool deletable(int n, int m) {
    // Holds only for 1 <= n <= m <= total_models; e.g. n 5, m 3 or m beyond the last model is
    // refused.
    if (n >= 1 && n <= m && m <= total_models) return true;
    wrongSelection(n, m);
    return false;
}

void deleteRange(int n, int m) {
    // A missing end (0) makes the range the single model n.
    if (m < 1) m = n;
    ReplaceHistoryLine(Formatted("delete model from %d to %d", n, m));
    if (!deletable(n, m)) {
        MarkCommandFailed();
        return;
    }
    const int count = m - n + 1;
    std::printf("  > DELETE_MDL: *** Deleting %2d models from %2d to %2d \n", count, n, m);
    // Since n <= m <= total_models, n equal to the total means only the last model is taken; it
    // goes through removeSlot.
    if (n == total_models) {
        removeSlot(n);
    } else {
        // E.g. 10 models and a range 3 to 5: count 3, slots 6 to 10 are reported moving to 3 to 7,
        // and 7 models remain.
        const int newTotal = total_models - count;
        for (int k : EveryModelSlot(m + 1))
            std::printf("  > DELETE_MDL: --- Moving model %2d(%2d) to %2d(%2d) [of %2d total models]\n", k,
                        NumberReadAs(k), k - count, NumberReadAs(k - count), newTotal);
        MODELS.erase(MODELS.begin() + n, MODELS.begin() + m + 1);
        total_models = newTotal;
    }
    // After a range deletion each slot's serial and serialRead equal its index again.
    for (int k : EveryModelSlot()) MODELS[k].serial = MODELS[k].serialRead = k;
    finishRemoval();
}

// Model numbers as a deletion takes them: any whole number, which
// deletable() then judges against the models held.
constexpr NumberRange kAnyModelNumber{"model number", INT_MIN, INT_MAX};

// A number of the models to delete; false, after the line that refuses
// it, for a word that is none.
bool saysModelNumber(const std::string& word, int& number) {
    if (const std::optional<int> n = WholeNumberIn(word, kAnyModelNumber)) {
        number = *n;
        return true;
    }
    // The refusal shows 1 to total_models as the range, although any whole number would have
    // passed.
    std::printf("  > DELETE_MDL: %s\n", NumberRefusal(word, {"model number", 1, total_models + 0.0}, true).c_str());
    return false;
}

// The same for a word of the command's line, which fails the command.
bool modelNumberOf(const std::string& word, int& number) {
    if (saysModelNumber(word, number)) return true;
    MarkCommandFailed();
    return false;
}

// The last model of a range: "tot..." or "las..." is the last model held,
// else the word's number (from 1 on: 0 would stand for none).
bool lastOfRange(const std::string& word, int& last) {
    if (WordNamed(word, {"total", "last"})) {
        last = total_models;
        return true;
    }
    if (!modelNumberOf(word, last)) return false;
    // An end of 0 or below is refused: 0 would mean no end was given.
    if (last >= 1) return true;
    std::printf("  > DELETE_MDL: %s\n", NumberRefusal(word, {"model number", 1, total_models + 0.0}, true).c_str());
    MarkCommandFailed();
    return false;
}

bool isRing(const FixedStr<5>& resName) { return resName == "TYR" || resName == "PHE"; }

}  // namespace

// Phi > 0 with psi < 0 is forbidden but for glycine. Both angles must be
// known: an undefined phi (999.0) is not a positive one.
bool RamachandranOutlier(const DihedralRecord& res) {
    // Either angle unknown means the residue is never an outlier.
    if (res.phi == kUndefinedAngle || res.psi == kUndefinedAngle) return false;
    // E.g. PHE 5 with phi 60 and psi -40 is an outlier; GLY, or any residue numbered 1 or below,
    // with the same angles is not.
    return std::strncmp(res.resName.c_str(), "GLY", 3) != 0 && res.resNum > 1 && res.phi > 0 && res.psi < 0;
}

OmegaClass OmegaClassOf(float omega) {
    const float size = std::fabs(omega);
    // E.g. omega -178 is Fine, 10 is Cis and 90 is Bad; sizes between 15 and 20 and from 150 up
    // are Fine.
    if (size > 20.0f && size < 150.0f) return OmegaClass::Bad;
    if (size <= 15.0f) return OmegaClass::Cis;
    return OmegaClass::Fine;
}

std::string check_planar_sc(const char* mode) {
    const std::string how = mode ? mode : "";
    // A "sho" mode silences the per-residue lines and the summary, not the progress line of
    // computeDihedrals.
    const bool silent = StartsWithNoCase(how, "sho");
    ScreenCounts counts;
    {
        // The key model is held only through the screen; the returned delete requests come after
        // it is back.
        const ScopedKeyModel keep;
        const std::vector<int> models = ModelsMeasured("CheckGeometry");
        if (!computeDihedrals(models, silent)) return "done";
        clearScreenMarks();
        for (int m : models)
            if (MODELS[m].nres > 0) judgeModel(m, silent, counts);
        if (!silent) printSummary(counts);
    }
    if (StartsWithNoCase(how, "bad")) {
        flag_chiral += 99;
        // The delete requests name the models by the marks this screen has just set.
        return "delete bad";
    }
    if (StartsWithNoCase(how, "go")) {
        flag_chiral += 99;
        return "delete good";
    }
    return "done";
}

std::string delete_model(std::string& word, const std::string& criterion, const std::string& line) {
    // A word "good" or "bad" goes straight to removal by criterion, with no range asked for.
    if (namesMarkedModels(word)) return deleteByCriterion(word, criterion);

    const std::vector<std::string> words = LineWords(line);
    int first = 0, last = 0;
    if (!IsAbsent(word)) {
        // The end of the range is the line's third word; with fewer words last stays 0 and only
        // model first is removed, e.g. "delete 4" removes model 4.
        if (modelNumberOf(word, first) && (words.size() < 3 || lastOfRange(words[2], last))) deleteRange(first, last);
        return "done";
    }
    // An answer is either good/bad or one or two model numbers; more than two words, or a range
    // deletable refuses, is not accepted.
    const AnswerTest modelsOrBad = [&first, &last](std::string& answer) {
        if (namesMarkedModels(answer)) return true;
        const std::vector<std::string> numbers = LineWords(answer);
        first = last = 0;
        for (size_t k = 0; k < numbers.size() && k < 2; ++k)
            if (!saysModelNumber(numbers[k], k == 0 ? first : last)) return false;
        return numbers.size() <= 2 && deletable(first, last < 1 ? first : last);
    };
    if (!AskAccepted("  > DELETE_MDL: Which model/s (no. [or range, two numbers])? : \n", word, modelsOrBad))
        return "done";
    if (namesMarkedModels(word)) return deleteByCriterion(word, criterion);
    deleteRange(first, last);
    return "done";
}

void SwapAromatics() {
    for (int m : ModelsMeasured("SwapAromatics")) {
        ModelRecord& model = MODELS[m];
        // The walk stops at the first residue slot that is not present.
        for (int r = 1; r < static_cast<int>(model.DIH.size()) && model.DIH[r].present; ++r) {
            DihedralRecord& res = model.DIH[r];
            // chi2 is measured again from the current coordinates, so the relabelling follows the
            // ring as it now stands.
            if (isRing(res.resName)) res.chi2 = DihedralResModel(m, res.resOrder, "CHI2", res.resName.c_str());
        }
        for (int i = 1; i <= model.natoms; ++i) {
            PDBRecord& atom = model.PDB[i];
            if (!isRing(atom.resName) || atom.resIndex < 1 || atom.resIndex >= static_cast<int>(model.DIH.size()))
                continue;
            const DihedralRecord& res = model.DIH[atom.resIndex];
            // Only atoms of a ring residue with negative chi2 and D or E as the third name
            // character go on.
            if (res.chi2 >= 0 || (atom.atomName[2] != 'D' && atom.atomName[2] != 'E')) continue;
            const std::string name = atom.atomName.str();
            const bool one = name == " CD1 " || name == " HD1 " || name == " CE1 " || name == " HE1 ";
            const bool two = name == " CD2 " || name == " HD2 " || name == " CE2 " || name == " HE2 ";
            if (!one && !two) continue;
            std::printf("\n -- Swapping atoms of: %3d %3s %3d [%-5s]  %7.1f", m, atom.resName.c_str(), atom.resNum,
                        atom.atomName.c_str(), res.chi2);
            // Names are padded to five characters, so index 3 holds the ring number: " CE1 "
            // becomes " CE2 " and " HD2 " becomes " HD1 ".
            atom.atomName[3] = one ? '2' : '1';
        }
    }
    std::printf("\n");
}

}  // namespace quillon
