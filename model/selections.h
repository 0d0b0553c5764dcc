// Model, residue and atom selections: the parsers of the selection texts,
// the marks they leave in the models, the atom-list test, the reset of all
// marks, and the residue-range text built back from marked atoms.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "model/records.h"
#include "model/state.h"

namespace quillon {

// Parses "1-5,8" or "A1-3" into MODELRANGES. Returns the range count, or -1
// (table unchanged) when the text holds more ranges than model slots.
int SelectModelRanges(const char* text);

// Parses "10-20,25", "A10-20,B5-9", "A*,B*" (a whole chain: its lowest to
// its highest residue number) into RNG/ResRanges and copies
// the ranges into every model. Returns the range count, or -1 after the
// MAXRANGES message, with the ranges in force left as they were.
int SelectResidueRanges(const char* text);

// Parses the form GetResidueRanges writes, "A:4..A:6,A:9", as above.
int SelectRRnew(const char* text);

// True for a text of ranges: items "n", "from-to" (each number led by a
// chain letter or not), "*" or "A*" between commas, as they are typed; or
// items "A:4..A:30", "A:9" as the program writes them. "F", "foo",
// "out.txt" or "A:4..B:9" are none, though the parsers would take them; nor
// is a text with a number beyond the residue numbers held (kResidueNumbers),
// which gets a line that names it.
bool IsResidueRangeText(const std::string& text);

// Makes the ranges of a text in either form current: SelectRRnew for the
// written form, SelectResidueRanges for the typed one; as they return.
int SelectRangeText(const char* text);

// The residue ranges in force (RNG, ResRanges, every model's copy of them)
// and the model ranges, kept so that a command that sets ranges for its own
// work, or is refused after setting them, leaves those in force as they were.
class RangesInForce {
public:
    RangesInForce();
    void restore() const;

private:
    struct ModelCopy {
        std::vector<ResidueRange> ranges;  // 0..nbbRanges
        int count = 0;
    };
    ModelRangeTable models_;
    std::array<ResidueRange, MAXRANGES + 1> residues_;
    int count_;
    std::vector<ModelCopy> perModel_;  // models 1..total_models
};

// The ranges in force restored when it goes out of scope: for the commands
// whose line names ranges of their own (rmsd coords, see rmsd table,
// represent, fitt ... RANGES).
class ScopedRanges {
public:
    ScopedRanges() = default;
    ~ScopedRanges() { kept_.restore(); }
    ScopedRanges(const ScopedRanges&) = delete;
    ScopedRanges& operator=(const ScopedRanges&) = delete;

private:
    RangesInForce kept_;
};

// The residue ranges in force as the RMSD lines name them: "A[2..71],"
// with their chains, "[2..71]," without.
std::string ResidueRangesText(bool withChain);

// Makes ranges built by a caller current, as the parsers do; -1 after the
// MAXRANGES message (naming `who`), the ranges in force kept, when they are
// more than MAXRANGES.
int SelectRangeList(const std::vector<ResidueRange>& ranges, const char* who);

// 1 when atom `atom` of model `model` matches the atom list ("CA,N,C,O",
// "HB*", "bb", "heavy", "10-20" ...).
int SelectAtom(int model, int atom, const char* list);

// Why SelectAtom cannot read an atom list as typed: an entry with a dash
// that is no atom-number range (two whole numbers from 1, the first no
// larger than the second: "10-20"), or a range that other entries follow,
// which the range ends unread. Empty when it can.
std::string AtomListFault(const std::string& list);

// An atom list with each entry that names a class of atoms by the table of
// words (backbone, sidechain, heavy, hydrogen: ba, sid, hea, hyd at least)
// given as the whole word; "bb" alone is the backbone. Atom names and
// ranges stay as typed.
std::string AtomListAsNamed(const std::string& list);

// The name as a PDB atom-name field: " CA" for CA; class and type words
// ("heavy", "side", "hydrogen", "back...") and other names unchanged.
std::string AddWhiteSpace(const char* name);

// Clears every model, residue and atom selection mark and SELECTED.
void SeleReset();

// Raises SELECTED for the selection the command being run makes, and keeps
// its command line, by which the commands that measure the selection later
// name it.
void SelectionMade();

// Said by a command that measures only the atoms of the selection in force,
// which an earlier command made: "  > TAG: only the atoms selected by
// `represent A*' are measured, 623 of 1231 in model 1 (select reset clears
// it)". Nothing when no selection is in force.
void SaySelectionMeasured(const char* tag, int model);

// The residue ranges of the atoms of model 1 that carry the mark named in
// `what` ("sel", "cor", "exp", "wel", "dao"; "all" or "*" for every heavy
// atom), as "A:4..A:6,A:9"; the text is also left in BestSupRes. Domain 0
// of several domains takes the atoms of every domain.
const std::string& GetResidueRanges(int domain, const char* what);
// The same of the atoms of another model.
const std::string& GetResidueRangesOf(int model, int domain, const char* what);
// Whether `what` names a mark GetResidueRanges takes, or every atom.
bool NamesRangeMark(const char* what);

// The residue ranges in force (RNG, ResRanges) in the form
// SelectResidueRanges reads: "4-30,40-56", "A10-20,B5" with a chain letter.
std::string ResidueRangesText();

// 1 when low <= n <= high + 1 (the slot after the last model holds the
// average); otherwise prints why and returns 0.
int ValidModelNumber(int n, int low, int high);

// Whether a word names every model held: "all" or a shortening of it ("a",
// "al"), or "*"; "author" or "A*" do not.
bool NamesEveryModel(const std::string& word);

// The models a word names, first to last: every model for NamesEveryModel,
// else "N" or "N-M", whole numbers of models held, N not after M. False
// for any other word, after the line that says why ("  > TAG: `WORD' is no
// whole model number from 1 to N").
bool ModelRangeNamedBy(const char* tag, const std::string& word, int& first, int& last);

// The model a word of a command (or an answer) names: a whole number from 1
// to total_models, or the slot of the average model after them when
// averageToo and an average is held there. 0 when it names none, after one line that names the word, with
// the command marked as failed.
int ModelNamedBy(const std::string& word, bool averageToo = false);

}  // namespace quillon
