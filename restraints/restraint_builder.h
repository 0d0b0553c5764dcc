// How a restraint reader builds its records, whatever the file format: the
// atom groups a file names, the distance, dihedral and RDC records appended
// after those held (with their NEF and NMR-STAR blocks, residue order,
// residue names of the sequence and atoms resolved in model 1), and the
// close of a read (the "loaded" flags and the NEF and NMR-STAR rows of the
// records read). The reader keeps what belongs to its format: parsing,
// messages, annotation texts and keys.
#pragma once
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/capacities.h"
#include "model/read_undo.h"
#include "model/records.h"
#include "model/residues.h"

namespace quillon {

// A group description as a file names it (after InitDesc): chain letter
// (blank: any chain), segment, residue number (also as read) and atom name
// (also as the name read). Residue name, order and key are left to the
// reader and the steps below.
AtomDesc RestraintGroup(char chain, const char* segName, int resNum, const char* atomName);
// The same of a residue named whole (its chain, number and insertion code).
AtomDesc RestraintGroup(const ResidueKey& residue, const char* segName, const char* atomName);

// A group of a form whose lines name no chain (IMPACT, ECEPP, ROSETTA):
// placed in the one chain of the working model that holds a residue so
// numbered, else in chain A (no such residue, or several chains hold one).
AtomDesc UnchainedGroup(int resNum, const char* atomName);

// A group of a form that numbers its molecules and may name the chain
// (DISCOVER): the chain of the working model that `chain` names, a chain
// the model lacks kept as named; without a letter (blank) molecule n is the
// n-th chain of the working model, and a molecule the model lacks is placed
// as UnchainedGroup places a group.
AtomDesc MoleculeGroup(int molecule, char chain, int resNum, const char* atomName);

// The residue name of the sequence at the group's residue order index, for
// files that give no residue names; groups outside the sequence keep theirs.
void TakeSequenceName(AtomDesc& group);

// The name of the residue a key names (ResidueKey::takes: a blank or '*'
// chain for any chain) in model 1, or in the sequence read without models;
// "" when there is none.
std::string SequenceResidueName(const ResidueKey& residue);
// The same of residue resNum, insertion code `insertion`, of the chain.
inline std::string SequenceResidueName(char chain, int resNum, char insertion = ' ') {
    return SequenceResidueName(MakeResidueKey(resNum, chain, insertion));
}

// One NEF block per alternative (at least one), initialised; no NMR-STAR
// block until a reader or a builder of NMR-STAR rows makes them.
template <typename Record>
void GiveBlocks(Record& r, int alternatives) {
    r.nef.assign(std::max(alternatives, 1), NefDesc());
    for (NefDesc& b : r.nef) InitNEF(b);
    r.star.clear();
}

// ------------------------------------------------------------- distances ---

// The upper bound held by a distance restraint that its file gives no upper
// bound for (a lower limit that meets no upper limit held, a NEF row with a
// lower limit alone): writers leave such restraints out of a form that must
// give an upper bound, counted, and write no upper bound where the form can.
constexpr float kNoUpperBound = 99.99f;
inline bool HasUpperBound(const NoeRecord& r) { return r.upper < kNoUpperBound; }

// The target held by a distance restraint whose file gives none (a NEF or
// NMR-STAR row of limits alone): NEF and NMR-STAR write it as absent, and a
// form that must give a target writes the middle of the bounds instead
// (TargetOrMiddle), none being made up in the record.
constexpr float kNoTarget = 0.0f;
inline bool HasTarget(const NoeRecord& r) { return r.target > kNoTarget; }
inline float TargetOrMiddle(const NoeRecord& r) {
    if (HasTarget(r)) return r.target;
    return HasUpperBound(r) ? (r.lower + r.upper) / 2.0f : r.lower;
}

// The five bound fields of a distance restraint.
struct DistanceBounds {
    float lower = 0, target = 0, upper = 0, targetMinusLower = 0, upperMinusTarget = 0;

    // A target and its two margins, kept as given (XPLOR/CNS).
    static DistanceBounds FromMargins(float target, float minus, float plus);
    // The lower and upper limits and a target between them.
    static DistanceBounds FromLimits(float lower, float target, float upper);
};

// ----------------------------------------------------------------- checks ---

// The numbers of a restraint as a file gives them: false, with the reason,
// when one is not finite or does not fit a float; the reader then passes the
// restraint over with its line.
bool NumbersUsable(const std::vector<double>& numbers, std::string& why);

// The bounds made from usable numbers: false, with the reason, when they add
// up beyond a float. A negative target or bound, or a lower bound above the
// upper, is kept as it stands with a warning naming the line.
bool CheckDistanceBounds(const DistanceBounds& b, int line, std::string& why);

// How the groups of the two sides of a distance restraint pair: group k with
// group k (alternatives = groups of a side), or every group of one side with
// every group of the other (alternatives = their product). The values are
// those of NoeRecord::combination.
enum GroupPairing { PAIRWISE = 0, EVERY_WITH_EVERY = 1 };

// Appends a distance restraint to NOE after those held and counts it in
// noecount: number, groups and their counts, alternatives and the ambiguous
// flag, one NEF and NMR-STAR block per alternative (and per group of either
// side), bounds. Take further references from the result: growth moves
// records.
NoeRecord& AppendDistanceRestraint(std::vector<AtomDesc> side1, std::vector<AtomDesc> side2, GroupPairing pairing,
                                   const DistanceBounds& bounds);
// The same for another list of distance restraints and its count (ExpNOE
// and countnoexpected).
NoeRecord& AppendDistanceRestraint(std::vector<NoeRecord>& list, int& count, std::vector<AtomDesc> side1,
                                   std::vector<AtomDesc> side2, GroupPairing pairing, const DistanceBounds& bounds);

// The residue order indices of the groups (and, for distances, their chains)
// from model 1 or the working slot; NAMES_FROM_SEQUENCE, for files that give
// no residue names, also takes the names of the sequence.
enum SequenceNames { NAMES_AS_READ, NAMES_FROM_SEQUENCE };
void OrderGroups(NoeRecord& r, SequenceNames names);
void OrderGroups(RdcRecord& r, SequenceNames names);

// 1 when every group of both sides lies in a residue of the sequence (a
// residue order index with a sequence name), else 0; also 1 while no
// sequence is held (HaveSequence clear): nothing can be missed then. NOEmatched tells the
// result for the restraint tested last.
int NoeMatchSequence(const NoeRecord& r);

// With a model loaded, the atoms of every group in model 1.
void ResolveInModel1(NoeRecord& r);
void ResolveInModel1(RdcRecord& r);

// Appends a restraint between two atoms that a file gives with a lower and
// an upper bound (CONGEN, DISCOVER, IMPACT), the target halfway between: its
// groups ordered (`names`) and resolved in model 1. False, nothing appended
// and the reason in `why`, when the bounds are not usable.
bool AppendBoundedPair(const AtomDesc& a, const AtomDesc& b, float lower, float upper, SequenceNames names, int line,
                       std::string& why);

// -------------------------------------------------------------- dihedrals ---

// The values of a dihedral restraint, stored for the restraint and for its
// one alternative alike.
struct DihedralValues {
    float weight = 0, target = 0, uncertainty = 0, lower = 0, upper = 0;
};

// Appends a dihedral restraint with one alternative to ACO after those held
// and counts it in acocount: number (also the alternative's), one NEF and one
// NMR-STAR block, its four atom groups and the record's own copies of their
// chains, segments, residue numbers and atom names. The alternative's
// residue number is that of atom 2.
AcoRecord& AppendDihedralRestraint(const std::array<AtomDesc, 4>& atoms);
void SetDihedralValues(AcoRecord& r, const DihedralValues& v);

// The target and half-width of an angle interval given by its limits, the
// limits brought into -180..180: an interval whose lower limit lies above
// its upper one passes through 180 (170 to -170 is 180 +- 10).
DihedralValues DihedralFromLimits(float lower, float upper);

// Marks the atoms of a dihedral that lie in the residue before or after the
// central ones, as the dihedral library names them: phi is C- N CA C, psi
// N CA C N+, omega CA C N+ CA+. The residue before is the one the next
// follows in the chain (FollowsInResiduesHeld: 9 before 9A, 9C before 10,
// 7B before 10 where the residues held go 7, 7A, 7B, 10). False
// (names unchanged) when a marked name would not fit an atom name.
bool MarkNeighbourAtoms(std::array<std::string, 4>& names, const std::array<ResidueKey, 4>& res);

// Appends a dihedral restraint between four atoms a file names by chain,
// residue number and name (RestraintGroup): the names marked as
// MarkNeighbourAtoms does, the residue names of the sequence, the angle
// named by the dihedral library from the residue of atom 2, the values.
// Null, nothing appended, when a marked name would not fit.
AcoRecord* AppendNamedDihedral(std::array<AtomDesc, 4> atoms, const DihedralValues& v);
// The naming of such a restraint, also once the models changed: residue
// order, the residue names of the sequence (of model 1 with models), and
// the residue and angle of the first alternative from atom 2 and the names
// of the four atoms ("" when the library has no such angle).
void NameDihedralByAtoms(AcoRecord& r);
// The naming of the first `alternatives` alternatives of a dihedral
// restraint read as rows (NEF, NMR-STAR), also once the models changed:
// with models, residue order and the sequence's name of the residue of
// atom 2 (the rows' names where the models lack it or hold a residue of
// another kind under its number); the angle the library
// names by that residue and the four atoms, where it names one.
void NameDihedralRows(AcoRecord& r, int alternatives);

// -------------------------------------------------------------------- RDC ---

// Appends an RDC restraint to RDC after those held and counts it in
// sanicount: number within its medium, medium (also the list number of the
// record and of its NEF block), the groups of the two atoms and their counts,
// one NEF and one NMR-STAR block, value and error.
RdcRecord& AppendRdcRestraint(std::vector<AtomDesc> side1, std::vector<AtomDesc> side2, int number, int medium,
                              float value, float error);

// 1 when every group of both atoms lies in a residue of the sequence (a
// residue order index with a sequence name), else 0; RDCmatched tells the
// result for the RDC tested last.
int RdcMatchSequence(const RdcRecord& r);

// Appends the RDC a line of a file gives between two atoms: numbered on from
// the RDC before when that one is of the same medium, its value, error and
// weight, the coupling type of the two names, its groups ordered as read
// and resolved in model 1, with a warning when one lies outside the
// sequence.
RdcRecord& AppendLineRdc(const AtomDesc& a, const AtomDesc& b, int medium, float value, float error, float weight);

// --------------------------------------------------------------- shifts ---

// Appends a chemical shift after those held (CS counts from record 0) and
// counts it in cshiftcount; the record after it ends the list.
CSRecord& AppendShiftRecord();
// Drops the shifts from slot `first` on (a list refused whole).
void DropShiftsFrom(int first);
// A shift read from slot `first` on (one list of `file`) for an atom (chain,
// residue number and name, atom name) that a shift held before `first`
// holds in a list of the same name read from the same file replaces that
// shift, with a message, so that a list or a file read twice, or two frames
// of one name, hold each atom once. Returns the count replaced; the shifts
// after `first` close up.
int ReplaceRepeatedShifts(int first, const std::string& file);

// ------------------------------------------------- rows read one by one ---

// For readers that learn a restraint's alternatives row by row (NEF): a
// record of one alternative of the list named `listName` and `category`,
// and one more alternative of the record held last. Their atoms and values
// are filled later; the alternative's NEF block is left empty for the
// reader to fill in place, or holds `row`.
NoeRecord& AppendDistanceRow(const SharedText& listName, const SharedText& category);
NefDesc& AddDistanceAlternative(NoeRecord& r);
void AddDistanceAlternative(NoeRecord& r, NefDesc row);

// Alternatives of a pairwise restraint that name the groups of an earlier
// alternative again (an archive file writes a methyl group's row once per
// proton, naming the group in each) are one alternative: the later ones go
// with their NEF blocks. The NMR-STAR blocks stay as read. Returns how many
// went.
int MergeRepeatedAlternatives(NoeRecord& r);

// The same for dihedral restraints, their four groups in `chain`, each
// alternative holding `row` as its NEF block.
AcoRecord& AppendDihedralRow(NefDesc row, const char* chain);
void AddDihedralAlternative(AcoRecord& r, NefDesc row, const char* chain);

// ------------------------------------------------------------- capacity ---

// Whether one more restraint fits a list of `count` restraints: every
// restraint list of every reader holds at most MAXNOES - 1.
inline bool RestraintFits(int count) { return count + 1 < MAXNOES; }

// The undo of a restraint read (model/read_undo.h): a read that reaches
// the capacity is refused whole and leaves what was held as it was, as a
// coordinate file too large for the tables leaves the models.
class RestraintsBeforeRead {
public:
    RestraintsBeforeRead();
    // Distance restraint `index`, held before the read, is about to change.
    void KeepDistance(int index) { before_.keepDistance(index); }
    // For a file that replaces a list (CONGEN, IMPACT): the list held is set
    // aside, whole, and starts again empty at record 1.
    void ReplaceDistances();
    void ReplaceDihedrals();
    // Refuses the read at `line` of its file: the message after `tag`, the
    // lists as they were, the command failed.
    void Refuse(const char* tag, int line);
    // Whether the read that held the last of these replaced its list (and
    // was not refused): its restraints are then new from record 1 on.
    static bool DistancesReplaced();
    static bool DihedralsReplaced();

private:
    StateBeforeRead before_;
};

// -------------------------------------------------------- while reading ---

// The first lines a reader takes are shown (`echoes` of them); on a
// terminal the restraint count runs on, after `reading` at restraint 10.
class ReaderProgress {
public:
    ReaderProgress(int echoes, std::string reading) : echoes_(echoes), reading_(std::move(reading)) {}
    void line(const std::string& text);
    void count(int next) const;

private:
    int echoes_;
    std::string reading_;
};

// ------------------------------------------------------- close of a read ---

// The "loaded" flag of each kind follows its count; the records from `first`
// on (1 when it is 0) get their NEF rows, dihedrals also their NMR-STAR
// torsion rows. A reader calls each for the kinds it reads, then prints its
// own count lines.
void CloseDistanceRead(int first, bool rowsWanted);
void CloseDihedralRead(int first, bool rowsWanted);
void CloseRdcRead(int first, bool rowsWanted);

// A read's count line says what the read read; when the list held records
// before, this line after it gives the whole list, named as such:
// "<lead><held> <kind> held in all". Nothing when the two are the same.
void SayHeldInAll(const char* lead, int read, int held, const char* kind);
// The count lines of a read that adds dihedral and distance restraints to
// the lists, from `firstAco` and `firstNoe` on: each kind it read.
void SayAnglesAndDistancesRead(int firstAco, int firstNoe);

}  // namespace quillon
