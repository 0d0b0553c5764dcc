/*
 * Runs the list commands. For rdc, shifts and aco, a word of the command's own (to, or iat for
 * aco) acts directly, while renumber and restore rebuild the line with the list kind after the
 * verb and re-issue it. swap checks its one word, and split writes each model that holds atoms
 * through the write command, then the axis files. Each command reads its options and notes its
 * line in the history before acting.
 */
#include "interpreter/cmd_lists.h"

#include <cstdio>
#include <string>

#include "coords/pdb_writer.h"
#include "coords/screening.h"
#include "core/failure.h"
#include "core/owned_file.h"
#include "model/resolve.h"
#include "model/models_held.h"
#include "model/state.h"
#include "core/text.h"
#include "core/tokens.h"
#include "model/name_words.h"
#include "core/words.h"
#include "interpreter/held_data.h"
#include "interpreter/options.h"
#include "interpreter/write_driver.h"
#include "restraints/restraint_switch.h"

namespace quillon {

namespace {

// The words after the form word, as typed.
std::string wordsAfter(int n) {
    // Words are joined with single spaces from position n up to the first absent one.
    std::string rest;
    for (int k = n;; ++k) {
        const std::string w = LineWord(Cmnd, k);
        if (IsAbsent(w)) break;
        rest += (rest.empty() ? "" : " ") + w;
    }
    return rest;
}

// "KIND renumber ..." and "KIND restore ..." go on as "renumber KIND ...";
// any other word given fails the command.
void reissueOnList(const char* renumberHead, const char* restoreHead, const char* command, const char* kinds) {
    switch (WordToken(Option1)) {
        // Word 1 is the list kind and word 2 the verb, so only words from 3 on follow the new
        // head: "rdc renumber 5 10" becomes "renumber rdc 5 10".
        case TOKEN_RENUMBER: ReissueCommand(std::string(renumberHead) + wordsAfter(3)); return;
        case TOKEN_RESTORE: ReissueCommand(std::string(restoreHead) + wordsAfter(3)); return;
        default:
            // An absent word and an unknown word get different refusals, and neither case
            // re-issues anything.
            if (IsAbsent(Option1)) RefuseMissingWord(command, kinds);
            else
                RefuseWordOfNoKind(command, Option1, kinds);
    }
}

}  // namespace

void RdcCommand(int) {
    ReadOptions();
    NoteInHistory("%s", Cmnd.c_str());
    if (WordToken(Option1) == TOKEN_TO) {
        // The to form must end right after its convention word, and RDCs must be held before RdcTo
        // runs.
        if (LineEndsAfter(3, "rdc", "to WORD") && HaveRdcs()) RdcTo(Option2.c_str());
        return;
    }
    reissueOnList("renumber rdc ", "restore rdc ", "rdc", "to, renumber or restore");
}

void ShiftsCommand(int) {
    ReadOptions();
    NoteInHistory("%s", Cmnd.c_str());
    reissueOnList("renum shifts ", "restore shifts ", "shifts", "renumber or restore");
}

void AcoCommand(int) {
    ReadOptions();
    NoteInHistory("%s", Cmnd.c_str());
    switch (WordToken(Option1)) {
        case TOKEN_TO:
            if (LineEndsAfter(3, "aco", "to WORD") && HaveDihedralRestraints()) AcoTo(Option2.c_str());
            return;
        case TOKEN_IAT:
            if (!LineEndsAfter(2, "aco", "iat alone") || !HaveDihedralRestraints()) return;
            // The walk starts at entry 1 and stops at the first entry not marked present.
            for (size_t i = 1; i < ACO.size() && ACO[i].present; ++i) iatACO(ACO[i], 1);
            return;
        default: reissueOnList("renumber aco ", "restore aco ", "aco", "to, iat, renumber or restore");
    }
}

void SwapCommand(int) {
    ReadOptions();
    NoteInHistory("%s", Cmnd.c_str());
    if (NamesWord(Option1, "aromatics")) {
        if (HaveModels()) SwapAromatics();
    } else if (IsAbsent(Option1))
        RefuseMissingWord("swap", "arom");
    else
        RefuseWordOfNoKind("swap", Option1, "arom");
}

void SplitCommand(int) {
    ReadOptions();
    // With no word given, files are named after the prefix prot.
    const std::string prefix = IsAbsent(Option1) ? "prot" : Option1;
    NoteInHistory(" split %s", prefix.c_str());
    if (!HaveModels("  > SPLIT: **nothing to split** returning \n"
                    "  > SPLIT: First you MUST read at least a model with coordinates\n") ||
        !FilesMayBeNamedAfter("SPLIT", prefix))
        return;
    // A model without atoms gets no file.
    SayModelsWithoutAtomsLeftOut("SPLIT");
    // A model that cannot be written ends the split: no file of it is kept.
    for (int m : ModelsWithAtoms()) {
        // Each model goes through a composed write line: prefix prot and model 3 give "write coo
        // pdb prot_3.pdb 3".
        writing(Formatted("write coo pdb %s_%d.pdb %d", prefix.c_str(), m, m));
        if (CurrentCommandFailed()) return;
    }
    // Models below 10 get a leading zero: prot and model 7 give Axis1_prot_07.pdb, model 12 gives
    // Axis1_prot_12.pdb.
    WriteAxisFiles([&prefix](
                       int m) { return Formatted(m < 10 ? "Axis1_%s_0%d.pdb" : "Axis1_%s_%d.pdb", prefix.c_str(), m); },
                   "  > SPLIT:", "   Menu(): Something wrong, cannont open file, check permissions\n");
}

}  // namespace quillon
