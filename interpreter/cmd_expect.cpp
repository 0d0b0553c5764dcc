/*
 * Runs the `expect` sub-commands and `evaluate expect`, which builds the expected-NOE list ExpNOE.
 * The build takes observable atoms from a file's lines or from the chemical shifts held, prepares
 * their table, assigns and resolves them, finds the expected NOEs within a cut-off by an averaging
 * method, gives them library names and builds NEF records. The sub-commands act on that list; each
 * first checks the line's word count, then that expected NOEs are held.
 */
#include "interpreter/cmd_expect.h"

#include <cstdio>
#include <vector>

#include "analysis/expected_noes.h"
#include "analysis/noe_completeness.h"
#include "analysis/summary.h"
#include "analysis/violations.h"
#include "core/failure.h"
#include "model/libnames.h"
#include "model/library.h"
#include "core/number_words.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/text.h"
#include "core/tokens.h"
#include "model/name_words.h"
#include "core/words.h"
#include "interpreter/cmd_noes.h"
#include "interpreter/held_data.h"
#include "interpreter/options.h"
#include "restraints/list_cleaning.h"
#include "restraints/nef_blocks.h"
#include "restraints/shift_index.h"

namespace quillon {

namespace {

// The cut-off word of evaluate expect: one not above 0 or not below 20.01
// becomes 4.0, as does a word left out (FindExpectedNoes narrows it
// further). False, after the line that refuses it, for a word that is no
// number.
bool cutoffOfWord(const std::string& word, float& cutoff) {
    // Starting at 0 sends a word left out into the 4.0 branch below: 25 or -1 become 4.0, while
    // 3.5 is kept.
    cutoff = 0;
    if (!TakeNumberIfGiven("EXPECT", word, FloatRange("cut-off in A"), cutoff)) return false;
    if (!(cutoff > 0 && cutoff < 20.01f)) cutoff = 4.0f;
    return true;
}

// The averaging word, sum when left out; nullptr, after the line that
// refuses it, for a word that names none of sum, average and center.
const char* methodOfWord(const std::string& word) {
    if (IsAbsent(word)) return "sum";
    const char* named = AveragingNamed(word);
    if (!named) RefuseWordOfNoKind("evaluate expect", word, "sum, ave or cen");
    return named;
}

// The words that ask for the matched restraints to be shown.
bool asksToShow(const std::string& word) { return WordNamed(word, {"show", "see"}) != nullptr; }

// The matching says what it did, whether or not it lists the matches.
void matchAgainstRestraints(const std::string& word) {
    // A negative count from the matching marks the command failed and prints no summary.
    const int matches = MatchExpected(NOE, ExpNOE, asksToShow(word));
    if (matches < 0) {
        MarkCommandFailed();
        return;
    }
    std::printf("\n  > EXPECT: %d restraints match an expected NOE, each marked matched with its expected NOE "
                "(noes matched gives the completeness)\n",
                matches);
}

// True when the expected-NOE list holds more than `least` records; else the
// command ends with the message given.
void analyseExpected() {
    if (!HaveExpectedNoes(1)) return;
    if (!HaveSequenceOrModels("Quillon> First you *MUST* read sequence data\n")) return;
    NoteInHistory(" expected analyze");
    write_analysis(ExpNOE, countnoexpected, 0);
}

void cleanExpected(const std::string& word) {
    // A clear or modify with no word cleans with "all".
    if (HaveExpectedNoes(1, "  ** No expected NOE to clean -- create one set first\n"))
        CleanList(ExpNOE, IsAbsent(word) ? "all" : word);
}

void keepClass(const std::string& word) {
    if (HaveExpectedNoes(0) && ClassSelected(word, true)) KeepNoeSelected(ExpNOE, word);
}

void removeClass(const std::string& word) {
    if (HaveExpectedNoes(1) && ClassSelected(word, false))
        std::printf("  Eliminated %5d %s \n", EliminateNoeSelected(ExpNOE, word), word.c_str());
}

void showViolations() {
    if (!HaveExpectedNoes(0)) return;
    // Violations are reported with sum averaging against the upper cut-off CutUpl.
    std::string method = "sum";
    SeeResidualViol(ExpNOE, "", method, CutUpl);
}

void resolveAtoms() {
    if (!HaveExpectedNoes(0)) return;
    // Records are numbered from 1; the loop stops at countnoexpected or at the end of ExpNOE,
    // whichever comes first, so a count larger than the list never indexes past it.
    for (int i = 1; i <= countnoexpected && static_cast<size_t>(i) < ExpNOE.size(); ++i) iatNoe(ExpNOE[i], 1);
}

}  // namespace

bool BuildObservableAtoms(bool fromShifts) {
    if (!HaveModels()) return false;
    std::vector<ObservableLine> lines;
    // Only the file route reads observable lines; a failed read ends the build before the table is
    // prepared, while the shift route leaves the lines empty.
    if (!fromShifts && !ReadObservableAtoms(lines)) {
        MarkCommandFailed();
        return false;
    }
    PrepareObservableTable();
    if (fromShifts) AssignExpectedNoeAtomsShift();
    else
        AssignExpectedNoeAtoms(lines);
    iatExpectedAtoms(NoeAt, 1);
    return true;
}

void NameExpectedNoes() {
    // Set to 1 before the naming so that a 0 afterwards means some name was not matched, which
    // draws the warning.
    NOEmatched = 1;
    CheckNoeLibraryNames(ExpNOE, 1, MaxLib, 3);
    for (int i = 1; i <= countnoexpected; ++i) AssignNoeLibraryNames(ExpNOE[i], MaxLib, 3, "NMR");
    if (!NOEmatched) WarnNotMatched("noe");
}

void EvaluateExpected() {
    const bool fromShifts = NamesWord(Option2, "shifts");
    if (fromShifts && !ShiftListLoaded()) {
        std::printf("  **Warning**  *first read* a chemical shifts  \n");
        std::printf("  **Warning**  *NO* chemical shifts read, returning \n");
        MarkCommandFailed();
        return;
    }
    // With shifts the words move one place right: "evaluate expect shifts 5 ave" and "evaluate
    // expect 5 ave" both take cut-off 5 and method ave.
    const std::string& cutoffWord = fromShifts ? Option3 : Option2;
    const std::string& methodWord = fromShifts ? Option4 : Option3;
    float cutoff = 0;
    // The method word is judged first; when it is refused, the cut-off word is never read.
    const char* method = methodOfWord(methodWord);
    if (!method || !cutoffOfWord(cutoffWord, cutoff)) return;
    if (BuildExpectedNoes(fromShifts, method, cutoff, "\n  ")) std::printf("  ~~Expected peaks from shifts done\n");
}

bool BuildExpectedNoes(bool fromShifts, const std::string& method, float cutoff, const char* lead) {
    if (!BuildObservableAtoms(fromShifts)) return false;
    // The message prints the cut-off FindExpectedNoes returns as used, not the one asked for.
    const float used = FindExpectedNoes(method, cutoff);
    std::printf("%sExpectedNoes(): created a set of %5d expected NOEs with CutOff %.1f\n", lead, countnoexpected, used);
    NameExpectedNoes();
    BuildNEFnoerecords(ExpNOE);
    return true;
}

namespace {

// The most words of an expect line (expect is word 1) a sub-command takes,
// checked before the expected NOEs are.
bool subCommandWordsEnd(int token) {
    const auto endsAfter = [](int last, const char* takes) { return LineEndsAfter(last, "expect", takes); };
    switch (token) {
        case TOKEN_COMPL:
        case TOKEN_MATCHED:
            // compl and matched take only show or see as word 2, or nothing; any other word
            // refuses the command before its word count is checked.
            if (!IsAbsent(Option2) && !asksToShow(Option2)) {
                RefuseWordOfNoKind("expect", Option2, "show, or nothing");
                return false;
            }
            return endsAfter(3, "compl|matched [show]");
        case TOKEN_KEEP:
        case TOKEN_REMOVE: return endsAfter(3, "keep|remove CLASS");
        case TOKEN_CLEAR:
        case TOKEN_MODIFY: return endsAfter(3, "clear [dup|mean|all]");
        default: return endsAfter(2, "the sub-command alone");
    }
}

}  // namespace

void ExpectCommand(int /*token*/) {
    ReadOptions();
    NoteInHistory(" %s", Cmnd.c_str());
    const int token = WordToken(Option1);
    // Too many words refuse the line before any sub-command runs or any expected NOEs are checked.
    if (!subCommandWordsEnd(token)) return;
    switch (token) {
        case TOKEN_COMPL:
        case TOKEN_MATCHED: matchAgainstRestraints(Option2); break;
        case TOKEN_KEEP: keepClass(Option2); break;
        case TOKEN_REMOVE: removeClass(Option2); break;
        case TOKEN_ANALYSIS: analyseExpected(); break;
        case TOKEN_CLEAR:
        case TOKEN_MODIFY: cleanExpected(Option2); break;
        case TOKEN_VIOLATION: showViolations(); break;
        case TOKEN_CHECKLIB:
            if (HaveExpectedNoes(0)) CheckNoeLibraryNames(ExpNOE, 1, MaxLib, 3);
            break;
        case TOKEN_ASSIGN:
            if (HaveExpectedNoes(0)) NameExpectedNoes();
            break;
        case TOKEN_IAT: resolveAtoms(); break;
        default: {
            const char* const takes =
                "keep, remove, analysis, clear, violation, compl, matched, checklib, assign or iat";
            // A missing sub-command and an unknown one get different refusals, both listing the
            // words accepted.
            if (IsAbsent(Option1)) RefuseMissingWord("expect", takes);
            else
                RefuseWordOfNoKind("expect", Option1, takes);
            break;
        }
    }
}

}  // namespace quillon
