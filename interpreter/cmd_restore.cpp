/*
 * Undoes edits to the held models and restraint lists by copying values kept from reading back
 * over the working ones. For model atoms these are coordinates, atom names, occupancies and B
 * factors; for the NOE, RDC, dihedral and shift lists they are residue numbers, atom names and
 * activity. Each command reads the option words first and dispatches on them. RestoreCommand tries
 * the restraint tokens and then the model words, so one word may act through both. After residue
 * numbers or restraint activity change, RestraintsAfterModelChange or RestraintsLeftOutTakenUp
 * rechecks the lists against the models.
 */
#include "interpreter/cmd_restore.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "coords/labels.h"
#include "core/failure.h"
#include "core/number_words.h"
#include "core/prompts.h"
#include "model/models_held.h"
#include "model/residues.h"
#include "model/selections.h"
#include "model/state.h"
#include "core/text.h"
#include "model/name_words.h"
#include "core/words.h"
#include "interpreter/cmd_noes.h"
#include "interpreter/held_data.h"
#include "interpreter/options.h"
#include "restraints/model_changes.h"

namespace quillon {

namespace {

// A word 2 whose first character is neither letter nor digit restores everything when its token is
// one of these.
constexpr int kRestoreAllTokens[] = {TOKEN_UNRECOGNISED, TOKEN_WORD, TOKEN_LETTER_ENDED};
// A bare clear prints this many newlines and nothing else.
constexpr int kClearedLines = 59;

// Model slots that hold atoms: the working copy and the models read.
template <typename Fn>
void forEveryModelAtom(Fn fn) {
    for (int m : EveryModelSlot(0)) {
        ModelRecord& model = MODELS[m];
        // Atom 0 of each model is skipped, and the walk stops at natoms or at the end of PDB,
        // whichever comes first.
        for (int i = 1; i <= model.natoms && static_cast<size_t>(i) < model.PDB.size(); ++i) fn(model.PDB[i]);
    }
}

// Both xyz and xyzWork are overwritten from xyzRead, so no change to either copy survives.
void coordinatesAsRead() {
    forEveryModelAtom([](PDBRecord& a) {
        for (int c = 0; c < 3; ++c) a.xyz[c] = a.xyzWork[c] = a.xyzRead[c];
    });
}

template <typename Fn>
void forEveryNoe(Fn fn) {
    // Record 0 is skipped and the walk ends at the first record not present, so records after a
    // gap are untouched.
    for (size_t i = 1; i < NOE.size() && NOE[i].present; ++i) fn(NOE[i]);
}

// A restraint taken back: active, with the annotation it had before (one
// left out for naming residues the models lack comes back with them).
void reactivate(NoeRecord& r) {
    if (TakeBackIntoUse(r)) r.annotation = r.savedAnnotation;
}

void restoreNoes(const std::string& what) {
    // An absent word or "all" turns on all three parts; "print" alone only reactivates, leaving
    // names and numbers as they are.
    const bool all = IsAbsent(what) || NamesWord(what, "all");
    const bool names = all || NamesWord(what, "names"), numbers = all || NamesWord(what, "number");
    const bool activate = all || NamesWord(what, "print");
    if (!names && !numbers && !activate) return RefuseWordOfNoKind("restore noes", what, "names, number, all or print");
    if (!HaveRestraints()) return;
    forEveryNoe([&](NoeRecord& r) {
        ForEachGroupHeld(r, [&](AtomDesc& d) {
            if (names && !d.atomName2.empty()) d.atomName = d.atomName2;
            if (numbers) d.resNum = d.resNumRead;
        });
        if (activate) reactivate(r);
    });
    // Those that stay out, naming residues the models lack, are checked
    // again: the side the models lack is noted where the user's note stood,
    // and how many stay out is said.
    if (numbers || activate) RestraintsLeftOutTakenUp();
}

void restoreRdcNumbers() {
    ForEachHeld(RDC, sanicount, [](RdcRecord& r) {
        for (int g = 0; g < GroupsHeld(r.atom1, r.ngroups1); ++g) r.atom1[g].resNum = r.atom1[g].resNumRead;
        for (int g = 0; g < GroupsHeld(r.atom2, r.ngroups2); ++g) r.atom2[g].resNum = r.atom2[g].resNumRead;
    });
}

void restoreShiftNumbers() {
    for (size_t i = 0; i < CS.size() && CS[i].present; ++i) CS[i].resNum = CS[i].resNumRead;
}

void restoreDihedralNumbers() {
    ForEachHeld(ACO, acocount, [](AcoRecord& r) {
        for (int k = 0; k < 4; ++k) r.resNums[k] = r.resNumsRead[k];
        for (int k = 1; k <= 4; ++k)
            for (AtomDesc& d : r.group(k)) d.resNum = d.resNumRead;
    });
}

bool restoresEverything(const std::string& word, int token) {
    if (IsAbsent(word)) return true;
    // A word starting with a letter or digit goes on to the token switch even when its token is in
    // kRestoreAllTokens.
    if (std::isalnum(static_cast<unsigned char>(word[0]))) return false;
    for (int t : kRestoreAllTokens)
        if (token == t) return true;
    return false;
}

// The restraint lists and shifts, chosen by the token of word 2; false when
// the word names none of them.
bool restoreByToken(const std::string& w2, const std::string& w3) {
    const int token = WordToken(w2);
    // For example, "restore" with no word 2 puts back every residue number of the models and then
    // rechecks all restraints against them.
    if (restoresEverything(w2, token)) {
        restoreResidueNumbers("all");
        RestraintsAfterModelChange();
        return true;
    }
    switch (token) {
        case TOKEN_RDC:
            // Each case returns true even when nothing of its kind is held, so the word is not
            // refused as unknown; the shift case calls no recheck.
            if (!HaveRdcs()) return true;
            restoreRdcNumbers();
            RestraintsLeftOutTakenUp();
            return true;
        case TOKEN_SHIFTS:
            if (HaveShifts()) restoreShiftNumbers();
            return true;
        case TOKEN_ACO:
            if (!HaveDihedralRestraints()) return true;
            restoreDihedralNumbers();
            RestraintsLeftOutTakenUp();
            return true;
        case TOKEN_NOES:
        case TOKEN_CONSTRAINTS: restoreNoes(w3); return true;
        default: return false;
    }
}

// The models, chosen by the text of word 2; false when the word names
// nothing of them.
bool restoreByText(const std::string& w2, const std::string& w3) {
    const bool residues = NamesWord(w2, "residues");
    if (residues) {
        // Word 3 names the models, and without it every model is renumbered; a failed restore
        // fails the command and skips the recheck.
        if (restoreResidueNumbers(IsAbsent(w3) ? "all" : w3.c_str())) RestraintsAfterModelChange();
        else
            MarkCommandFailed();
    }
    // "model" also counts as coordinates: the atoms get their read positions, then their read
    // names.
    const bool coords = WordNamed(w2, {"coordinates", "coords"}) != nullptr, model = NamesWord(w2, "model");
    if ((coords || model) && HaveModels()) {
        coordinatesAsRead();
        if (model) {
            forEveryModelAtom([](PDBRecord& a) { a.atomName = a.atomNameRead; });
            RecheckLabelsOfEveryModel();
        }
    }
    const bool occupancies = WordNamed(w2, {"occupancies", "occupancy"}) != nullptr;
    // The read values are overwritten too, so afterwards occupancy and occRead both equal occKept,
    // and likewise for the B factor.
    if (occupancies && HaveModels()) forEveryModelAtom([](PDBRecord& a) { a.occRead = a.occupancy = a.occKept; });
    const bool bFactors = WordNamed(w2, {"temperature", "bfactors"}) != nullptr;
    if (bFactors && HaveModels()) forEveryModelAtom([](PDBRecord& a) { a.bRead = a.bFactor = a.bKept; });
    const bool names = NamesWord(w2, "names");
    if (names && HaveModels()) {
        forEveryModelAtom([](PDBRecord& a) { a.atomName = a.atomNameRead; });
        RecheckLabelsOfEveryModel();
    }
    // True when any model word matched, even if no models were held and nothing changed.
    return residues || coords || model || occupancies || bFactors || names;
}

void renumberResidues(std::string w2, std::string w3) {
    if (!LineEndsAfter(3, "reset", "MODELS [FIRST]")) return;
    if (IsAbsent(w2)) {
        // Only the first word of the answer counts, and it must name a model or a range of models.
        const AnswerTest namesModels = [](std::string& answer) {
            int first = 0, last = 0;
            answer = LineWord(answer, 1);
            return ModelRangeNamedBy("RESET_resnum", answer, first, last);
        };
        if (!AskAccepted("  > RESET_resnum: Which model?_ ", w2, namesModels)) return;
    }
    // For example, when model 1's first atom was read as residue 5, numbering starts at 5 unless
    // word 3 gives another; a model 1 with no atoms starts at 1.
    int start = MODELS[1].PDB.size() > 1 ? MODELS[1].PDB[1].resNumRead : 1;
    if (!TakeWholeNumberIfGiven("RESET_resnum", w3, kResidueNumbers, start)) return;
    NoteInHistory(" Reset  %s %s ", w2.c_str(), std::to_string(start).c_str());
    if (!resetResidueNumbers(w2.c_str(), start)) {
        MarkCommandFailed();
        return;
    }
    SetAminoCodes();
    // keep spans the loop that sets key_model to each slot in turn for SetAtomProperties.
    const ScopedKeyModel keep;
    for (int m : EveryModelSlot()) {
        key_model = m;
        SetAtomProperties(m);
    }
    RestraintsAfterModelChange();
}

}  // namespace

void ClearCommand(int /*token*/) {
    ReadOptions();
    const int token = WordToken(Option1);
    // These words take one more word (dup, mean or all), which defaults to all.
    if (token == TOKEN_NOES || token == TOKEN_CONSTRAINTS || token == TOKEN_DISTANCES) {
        if (LineEndsAfter(3, "clear", "noes [dup|mean|all]")) CleanRestraintList(IsAbsent(Option2) ? "all" : Option2);
        return;
    }
    // Any other word is refused; only a bare clear notes history and clears the screen.
    if (!IsAbsent(Option1)) return RefuseWordOfNoKind("clear", Option1, "noes, constraints or distances");
    NoteInHistory(" Clear ");
    for (int i = 0; i < kClearedLines; ++i) std::printf("\n");
}

void ResetCommand(int /*token*/) {
    ReadOptions();
    if (!HaveModels()) return;
    const std::string w2 = Option1, w3 = Option2;
    const int token = WordToken(w2);
    const bool expected = NamesWord(w2, "expected"), coords = WordNamed(w2, {"coordinates", "coords"}) != nullptr;
    // These words take nothing after them; only the residue renumbering takes words 2 and 3.
    const bool ofList = token == TOKEN_NOES || token == TOKEN_CONSTRAINTS || expected || coords;
    if (ofList && !LineEndsAfter(2, "reset", "noes, expected or coords alone")) return;
    if (token == TOKEN_NOES || token == TOKEN_CONSTRAINTS) {
        if (!HaveRestraints()) return;
        NoteInHistory(" Reset %s", w2.c_str());
        // Unlike restore noes, this leaves each annotation as it stands.
        forEveryNoe([](NoeRecord& r) { TakeBackIntoUse(r); });
        RestraintsLeftOutTakenUp();  // as restore noes does
    } else if (expected) {
        if (!HaveExpectedNoes(0)) return;
        NoteInHistory(" Reset %s", w2.c_str());
        // The expected list is walked like NOE: from 1 up to the first record not present.
        for (size_t i = 1; i < ExpNOE.size() && ExpNOE[i].present; ++i) TakeBackIntoUse(ExpNOE[i]);
    } else if (coords) {
        NoteInHistory(" Reset %s", w2.c_str());
        coordinatesAsRead();
    } else {
        // Any other word 2 is taken as the models to renumber; with none, the user is asked for
        // them.
        renumberResidues(w2, w3);
    }
}

void RestoreCommand(int /*token*/) {
    ReadOptions();
    const std::string w2 = Option1, w3 = Option2;
    const int token = WordToken(w2);
    // The restraints and the residue numbers take one word more.
    const bool takesMore = token == TOKEN_NOES || token == TOKEN_CONSTRAINTS || NamesWord(w2, "residues");
    if (!LineEndsAfter(takesMore ? 3 : 2, "restore", "noes [names|number|all|print], residues [MODELS], or one word"))
        return;
    NoteInHistory(" Restore %s", w2.c_str());
    // byToken is computed first so restoreByText still runs after a token match; a word recognised
    // by both acts through both.
    const bool byToken = restoreByToken(w2, w3);
    if (!restoreByText(w2, w3) && !byToken)
        RefuseWordOfNoKind("restore", w2,
                           "noes, constraints, aco, rdc, shifts, residues, coords, model, names, occu or temp");
}

}  // namespace quillon
