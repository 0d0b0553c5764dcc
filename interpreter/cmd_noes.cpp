#include "interpreter/cmd_noes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "analysis/noe_completeness.h"
#include "analysis/summary.h"
#include "core/failure.h"
#include "model/libnames.h"
#include "model/library.h"
#include "core/number_words.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/text.h"
#include "model/name_words.h"
#include "core/words.h"
#include "core/tokens.h"
#include "interpreter/cmd_analysis.h"
#include "interpreter/cmd_expect.h"
#include "interpreter/cmd_contacts.h"
#include "interpreter/format_switch.h"
#include "interpreter/held_data.h"
#include "interpreter/command_table.h"
#include "interpreter/options.h"
#include "restraints/classify.h"
#include "restraints/list_cleaning.h"
#include "restraints/restraint_switch.h"
#include "restraints/shift_assign.h"
#include "restraints/shift_index.h"

namespace quillon {

namespace {

void notUnderstood() {
    std::printf("Quillon> [%s] is not understood\n", Cmnd.c_str());
    std::printf(" You will need to provide one of the following \n");
    std::printf("Quillon> keywords: matrix, analysis, modify, clear,\n");
    std::printf(" remove, to \n");
    // A word given that is none of them, or none given, fails the command.
    MarkCommandFailed();
}

// The naming code of the library checks: CYANA names (3) or XPLOR/CNS names
// (6) when the word says so, else the code of the restraints as read.
void conventionFromWord(const std::string& word) {
    if (NamesWord(word, "cyana")) CodeCons = 3;
    else if (WordNamed(word, {"cns", "xplor"}))
        CodeCons = 6;
}

void resolveAtoms() {
    if (!HaveRestraints() || !HaveModels()) return;
    NoteInHistory(" Noes iat");
    for (size_t i = 1; i < NOE.size() && NOE[i].present; ++i) iatNoe(NOE[i], 1);
}

void attachShifts() {
    if (!HaveShifts()) return;
    if (noecount < 1) {
        FailCommand("\n  **NO NOEs present, first read some restraints ");
        return;
    }
    NoteInHistory(" Noes shifts");
    AssignCStoNoes();
}

void checkLibraryNames(const std::string& word) {
    if (!HaveRestraints()) return;
    NoteInHistory(" Noes checklib %s", word.c_str());
    conventionFromWord(word);
    CheckNoeLibraryNames(NOE, 1, MaxLib, CodeCons);
}

void assignLibraryNames(const std::string& word) {
    if (!HaveRestraints()) return;
    NoteInHistory(" Noes assign %s", word.c_str());
    conventionFromWord(word);
    NOEmatched = 1;
    CheckNoeLibraryNames(NOE, 1, MaxLib, CodeCons);
    for (size_t i = 1; i < NOE.size() && NOE[i].present; ++i) AssignNoeLibraryNames(NOE[i], MaxLib, CodeCons, "NMR");
    if (!NOEmatched) WarnNotMatched("noe");
}

void switchNames(const std::string& word) {
    if (!HaveRestraints()) return;
    NoteInHistory(" Noes to %s", word.c_str());
    NoeTo(NOE, word.c_str());
}

// Atom-pair descriptions of a restraint: the larger group count when group
// k pairs with group k, their product when every group pairs with every one.
int descriptions(const NoeRecord& r) {
    return r.combination == 1 ? r.ngroups1 * r.ngroups2 : std::max(r.ngroups1, r.ngroups2);
}

// What is in memory, then the restraint summary alone.
void summaryOfRestraints() {
    NoteInHistory(" Noes summary");
    std::printf("\n     -- Summary of restraints in memory -- \n");
    int active = 0, ambiguous = 0, pairs = 0;
    for (int i = 1; i <= noecount && static_cast<size_t>(i) < NOE.size() && NOE[i].present; ++i) {
        const NoeRecord& r = NOE[i];
        if (!r.active) continue;
        ++active;
        ambiguous += IsAmbiguous(r) ? 1 : 0;
        pairs += descriptions(r);
    }
    if (noecount > 0)
        std::printf("   %5d NOE-distance constraints (%d ambig. NOE, %d ambig. NOE descriptions) \n", active, ambiguous,
                    pairs - active);
    if (acocount > 0) std::printf("   %5d ACO (dihedral) restraints read \n", acocount);
    if (sanicount > 0) std::printf("   %5d SANI-RDC restraints read \n", sanicount);
    if (jcoupcount > 0) std::printf("   %5d J coupling restraints read \n", jcoupcount);
    if (shiftcount > 0) std::printf("   %5d CHEMICAL SHIFT restr. detected (*not done*) \n", shiftcount);
    std::printf("   %5d TOTAL constraints/restraints in memory\n",
                active + acocount + sanicount + jcoupcount + shiftcount);
    write_analysis(NOE, noecount, 1);
}

void keepClass(const std::string& word) {
    if (!HaveRestraints() || !ClassSelected(word, true)) return;
    NoteInHistory(" Noes keep %s", word.c_str());
    KeepNoeSelected(NOE, word);
}

void removeClass(const std::string& word) {
    if (!HaveRestraints() || !ClassSelected(word, false)) return;
    NoteInHistory(" Noes delete %s", word.c_str());
    std::printf("  Removed %5d %s \n", EliminateNoeSelected(NOE, word), word.c_str());
}

// ------------------------------------------------------ completeness ---

constexpr const char* kIntraWord = "intra";

// The cut-off of noes compl: a word that is a number, used when above 0
// and below 10.01, else (and without such a word) 4.0. False, after the
// line that refuses it, for a number a float does not hold.
bool complCutoff(const std::string& word, float& cutoff) {
    cutoff = 0;
    if (BeginsAsNumber(word) && !TakeNumber("NOE_compl", word, FloatRange("cut-off in A"), cutoff)) return false;
    if (!(cutoff > 0 && cutoff < 10.01f)) cutoff = 4.0f;
    return true;
}

// A word that is no cut-off, not the shifts word and not absent names the
// file the report is also written to.
bool namesReportFile(const std::string& word, bool fromShifts) {
    return !IsAbsent(word) && !fromShifts && !BeginsAsNumber(word);
}

void writeReport(std::FILE* out, const Completeness& c) {
    std::fprintf(out, "\n    intra NOEs removed \n");
    WriteCompleteness(out, c);
}

void writeReportFile(std::string name, const Completeness& c) {
    OwnedFile out = OpenAsking(name, "w");
    if (out) writeReport(out.get(), c);
    if (!out || !CloseWritten(out)) MarkCommandFailed();
    else
        std::printf("  > NOE_compl: the report is written to %s as well\n", name.c_str());
}

// What noes compl needs is there before anything changes.
bool completenessInputs(bool fromShifts) {
    if (noecount < 1) {
        std::printf("\n  **Warning**  *NO* set of NOEs present,");
        std::printf(" please first read a file with restraints\n\n");
    } else if (fromShifts && !ShiftListLoaded()) {
        std::printf("  **Warning**  *NO* chemical shifts read, returning, ");
        std::printf("  please read first a chemical shifts list  \n");
    } else {
        return HaveModels();
    }
    MarkCommandFailed();
    return false;
}

// The restraints as the matching sees them: a copy with repeated restraints
// merged and the meaningless and intra-residue ones taken out, so that the
// list held keeps its bounds and the restraints in use.
std::vector<NoeRecord> cleanedCopyOfRestraints() {
    std::printf(" Cleaning experimental restraints\n");
    std::vector<NoeRecord> copy = NOE;
    std::printf("     ~EliminateDuplicatedNoes(): Found  %5d Duplicated NOEs  \n", EliminateDuplicatedNoes(copy));
    std::printf("     ~~EliminateNoRestriction(): Found  %5d Meaningless NOEs \n", EliminateNoRestriction(copy));
    std::printf(" Removing intras from experimental restraints: %5d intra NOEs \n",
                EliminateNoeSelected(copy, kIntraWord));
    return copy;
}

// Matches the working copy of the restraints against the expected NOEs and
// gives the list held its matches; false after the missing-list message.
bool matchCopy(std::vector<NoeRecord>& copy, bool listing) {
    if (MatchExpected(copy, ExpNOE, listing) < 0) {
        MarkCommandFailed();
        return false;
    }
    TakeMatches(NOE, copy);
    return true;
}

// noes compl [CUT|shifts|FILE]: builds the expected NOEs of the models
// (sum over the proton pairs) and reports how many of them the restraints
// cover.
void reportCompleteness(const std::string& word) {
    const bool fromShifts = NamesWord(word, "shifts");
    float cutoff = 0;
    if (!complCutoff(word, cutoff) || !completenessInputs(fromShifts)) return;
    NoteInHistory(" Noes compl %s", word.c_str());
    std::vector<NoeRecord> restraints = cleanedCopyOfRestraints();
    std::printf(fromShifts ? " Building expected NOEs set from shift list \n"
                           : " Building expected NOEs set from sequence \n");
    if (!BuildExpectedNoes(fromShifts, "sum", cutoff, " ")) return;
    std::printf("     ~~EliminateNoRestriction(): Found  %5d Meaningless NOEs \n", EliminateNoRestriction(ExpNOE));
    std::printf(" Removing intras from expected NOEs set: %5d intra NOEs \n", EliminateNoeSelected(ExpNOE, kIntraWord));
    std::printf(" Matching experimental NOEs set to expected NOEs set \n");
    if (!matchCopy(restraints, false)) return;
    const Completeness c = CountCompleteness(restraints, ExpNOE);
    writeReport(stdout, c);
    std::fflush(stdout);
    if (namesReportFile(word, fromShifts)) writeReportFile(word, c);
}

// Whether one of the words of a text names the word offered.
bool wordOfLine(const std::string& text, const char* offered) {
    for (const std::string& word : LineWords(text))
        if (NamesWord(word, offered)) return true;
    return false;
}

// noes matched [intra] [show] (either word or both): matches the restraints against the expected
// NOEs held, the intra-residue ones of both lists left out with "int".
void reportMatches(const std::string& word) {
    if (noecount < 2 || countnoexpected < 2) {
        std::printf("\n  ** missing NOE or expected NOE, please provide  \n");
        MarkCommandFailed();
        return;
    }
    NoteInHistory(" Noes matched %s", word.c_str());
    std::vector<NoeRecord> restraints = NOE;
    if (wordOfLine(word, "intra")) {
        const int intra = EliminateNoeSelected(restraints, kIntraWord);
        std::printf("\n    intra NOEs removed [%d, %d] \n", intra, EliminateNoeSelected(ExpNOE, kIntraWord));
    } else {
        std::printf("\n    intra NOEs included\n");
    }
    if (!matchCopy(restraints, wordOfLine(word, "show") || wordOfLine(word, "see"))) return;
    WriteCompleteness(stdout, CountCompleteness(restraints, ExpNOE));
    std::fflush(stdout);
}

}  // namespace

void CleanList(std::vector<NoeRecord>& list, const std::string& what) {
    const char* named = WordNamed(what, {"duplicated", "meaningless", "all"});
    if (!named) return RefuseWordOfNoKind("clear", what, "dup, mean or all");
    const std::string cleaning = named;
    const bool all = cleaning == "all";
    if (all || cleaning == "duplicated")
        std::printf("  ~EliminateDuplicatedNoes(): Found  %5d Duplicated NOEs  \n", EliminateDuplicatedNoes(list));
    if (all || cleaning == "meaningless")
        std::printf("  ~~EliminateNoRestriction(): Found  %5d Meaningless NOEs \n", EliminateNoRestriction(list));
}

void CleanRestraintList(const std::string& what) {
    if (!HaveRestraints()) return;
    NoteInHistory(" Noes clear %s", what.c_str());
    CleanList(NOE, what);
}

// A keep or remove word must select a class: a typo would otherwise take
// every restraint of one chain out of use.
bool ClassSelected(const std::string& word, bool forKeep) {
    if (ClassOfWord(word, forKeep) != RestraintClass::None) return true;
    std::printf("Quillon> `%s' selects no class of restraints; one of: %s\n", word.c_str(), ClassWords(forKeep));
    MarkCommandFailed();
    return false;
}

namespace {

// The most words of a noes line (noes is word 1) a sub-command takes, as a
// refusal tells them; 0 for a word of no sub-command.
CommandWords wordsOfSubCommand(int token) {
    switch (token) {
        case TOKEN_IAT:
        case TOKEN_SHIFTS:
        case TOKEN_ANALYSIS:
        case TOKEN_SUMMARY: return {2, "none after the sub-command"};
        case TOKEN_CLEAR:
        case TOKEN_MODIFY: return {3, "[dup|mean|all]"};
        case TOKEN_RESTORE: return {3, "[names|number|all|print]"};
        case TOKEN_RENUMBER: return {4, "N [CHAIN]"};
        case TOKEN_CHECKLIB:
        case TOKEN_ASSIGN: return {3, "[cyana|xplor]"};
        case TOKEN_TO: return {3, "WORD"};
        case TOKEN_KEEP:
        case TOKEN_DELETE: return {3, "CLASS"};
        case TOKEN_COMPL: return {3, "[CUT|shifts|FILE]"};
        case TOKEN_MATCHED: return {4, "[intra] [show]"};
        case TOKEN_MATRIX: return {4, "MODEL CUT"};
        case TOKEN_DIFF: return {6, "A B [T1 T2]"};
        default: return {0, ""};
    }
}

// The naming words of checklib and assign: cyana, xplor or cns, or none.
bool isNamingWord(const std::string& word) {
    if (IsAbsent(word) || WordNamed(word, {"cyana", "cns", "xplor"})) return true;
    RefuseWordOfNoKind("noes", word, "cyana, xplor or cns");
    return false;
}

}  // namespace

void NoesCommand(int /*token*/) {
    ReadOptions();
    const std::string sub = Option1, word = Option2;
    const int token = WordToken(sub);
    const CommandWords words = wordsOfSubCommand(token);
    if (words.most > 0 && !LineEndsAfter(words.most, "noes", words.shown)) return;
    if (token == TOKEN_MATCHED)
        for (const std::string& w : {Option2, Option3})
            if (!IsAbsent(w) && !WordNamed(w, {"intra", "show", "see"}))
                return RefuseWordOfNoKind("noes matched", w, "intra and show, or nothing");
    switch (token) {
        case TOKEN_CLEAR:
        case TOKEN_MODIFY: CleanRestraintList(IsAbsent(word) ? "all" : word); break;
        case TOKEN_RESTORE: ReissueCommand("restore noe " + word); break;
        case TOKEN_RENUMBER: ReissueCommand("renum noe " + word + (IsAbsent(Option3) ? "" : " " + Option3)); break;
        case TOKEN_IAT: resolveAtoms(); break;
        case TOKEN_SHIFTS: attachShifts(); break;
        case TOKEN_CHECKLIB:
            if (isNamingWord(word)) checkLibraryNames(word);
            break;
        case TOKEN_ASSIGN:
            if (isNamingWord(word)) assignLibraryNames(word);
            break;
        case TOKEN_TO: switchNames(word); break;
        case TOKEN_ANALYSIS:
            if (HaveRestraints()) RunRestraintAnalysis();
            break;
        case TOKEN_SUMMARY: summaryOfRestraints(); break;
        case TOKEN_KEEP: keepClass(word); break;
        case TOKEN_DELETE: removeClass(word); break;
        case TOKEN_COMPL: reportCompleteness(word); break;
        case TOKEN_MATCHED: reportMatches(IsAbsent(Option3) ? word : word + " " + Option3); break;
        // The distance maps.
        case TOKEN_MATRIX: DistanceMatrixMap(word, Option3); break;
        case TOKEN_DIFF: DistanceDifferenceMap(word, Option3, Option4, Option5); break;
        default: notUnderstood(); break;
    }
}

}  // namespace quillon
