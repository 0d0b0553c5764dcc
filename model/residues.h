// Residue codes and atom properties derived from names alone, residue
// renumbering, cyclic chains and the per-residue listing of a model.
//
// The coordinate readers call, after filling a model: check_label_pdb
// (coords/labels.h), then SetAtomProperties(model), then SetAminoCodes() and
// IsCyclic(model).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/records.h"

namespace quillon {

// The key of the residue a record names (model/residue_key.h): every
// lookup, walk and match of residues compares these whole keys. An atom,
// a residue record, a restraint's atom group and a residue of the expected
// NOEs hold their key whole.
inline const ResidueKey& ResidueKeyOf(const PDBRecord& atom) { return atom; }
inline const ResidueKey& ResidueKeyOf(const DihedralRecord& residue) { return residue; }
inline const ResidueKey& ResidueKeyOf(const AtomDesc& group) { return group; }
inline const ResidueKey& ResidueKeyOf(const NoeAtRecord& residue) { return residue; }

// Whether residue resNum, insertion lies between the ends of a range in
// that order (its chain aside).
inline bool WithinRangeEnds(const ResidueRange& r, int resNum, char insertion) {
    const auto at = ResidueOrderOf(resNum, insertion);
    return ResidueOrderOf(r.first, r.firstInsertion) <= at && at <= ResidueOrderOf(r.last, r.lastInsertion);
}

// The range from residue `first` to residue `last` of one chain, ends
// named by number and insertion code.
ResidueRange RangeOfResidues(const DihedralRecord& first, const DihedralRecord& last);

// A range as the program writes it, each end its chain, a colon and its
// residue: "A:9A..A:9C" with `between` "..".
std::string WrittenRangeText(const ResidueRange& r, const char* between);

// How far residue a lies after residue b along their chain (negative when
// before it): the difference of their places (PlaceAlongChain: their
// numbers where no insertion code takes a place; 9, 9A, 9B, 9C, 10: 10 lies
// four after 9, 9A one). Read from the residues held (model 1, else the
// sequence) at the groups' residue order indices; for a group whose
// residue they do not hold, from the numbers alone, two residues of one
// number under two codes lying one apart.
int ResidueSeparation(const AtomDesc& a, const AtomDesc& b);

// Whether residue b comes right after residue a in its chain: in the
// residues held (model 1, else the sequence) where they hold both, the
// residue after a there; else as ResidueKey::mayBeFollowedBy says (a restraint read
// before or after the models are renumbered away from one of them names
// its angle alike).
bool FollowsInResiduesHeld(const ResidueKey& a, const ResidueKey& b);

// The first residue record (1..nres) of model slot `slot` that a key takes
// (ResidueKey::takes: in any chain for a key of none), looked up through
// the model's index; 0 for none.
int ResidueTakenBy(int slot, const ResidueKey& key);

// The residue LastResidue numbers, whole: that of model 1's last atom;
// where no model is held, LastResidue without a code, in no chain.
ResidueKey LastResidueKey();

// The residue `step` (-1 or 1) away from residue `place` (1..nres) of a
// model, as the measures name a residue's neighbours: the residue at the
// place beside it where that follows it in the chain (9A after 9, 10 after
// 9C), else the number one less or more without a code, which a model with
// a gap there does not hold.
ResidueKey ResidueBeside(const ModelRecord& m, int place, int step);

// Whether two consecutive atoms of a model are atoms of one residue: the
// same residue key and the same residue of the model's table (a residue
// met again after others, as rows of several models a file does not
// number, is a residue of its own). Every walk that splits a model's atoms
// into residues asks this.
inline bool SameResidue(const PDBRecord& a, const PDBRecord& b) {
    return ResidueKeyOf(a) == ResidueKeyOf(b) && a.resIndex == b.resIndex;
}

// The residue of alternative k (1-based) of a dihedral restraint as the
// listings name it: its number (that of its second atom) and the insertion
// code of its second atom, 24 or 24B.
std::string AlternativeResidueText(const AcoRecord& r, int k);

// The insertion code a file's field gives ("A" of a PDB column 27 or an
// mmCIF pdbx_PDB_ins_code): its first character, a blank for a field that
// is empty, blank or unknown ("?", ".").
char InsertionCodeIn(std::string_view field);

// The residue number and insertion code as a residue's name is written in
// a text, "24" or "24B"; the number alone for a code that is no character
// to print (none, or a range end's kEveryInsertion).
std::string ResidueNumberText(int resNum, char insertion);

// A residue named in a text as the program writes it and a user types it,
// 24 or 24B (or -3): its number and insertion code (a blank for none); false
// for any other text.
bool ResidueNumberIn(std::string_view text, int& resNum, char& insertion);
// The same of a word a user types to name a residue: a number the models
// can hold (kResidueNumbers) and an insertion code after it or not, one
// capital letter (9, 9A; 9x is a slip, 99999 no residue).
bool TypedResidueIn(std::string_view text, int& resNum, char& insertion);
// The residue such a word names, in any chain (ResidueKey::takes): 24 names
// residue 24 alone, never 24B; none for any other word.
std::optional<ResidueKey> TypedResidue(std::string_view text);

// The insertion code of an author's sequence code: the letters after its
// number ("B" of "24B"); empty for a plain number or any other text.
std::string_view InsertionCodeOf(std::string_view code);
// The author's sequence code `code` where it names residue number `resNum`
// with an insertion code (24B of 24), else the number alone: the code a
// row written names the residue by.
std::string SequenceCodeText(int resNum, std::string_view code);

// The sequence codes of a model's residues 1..nres (entry 0 unused): the
// residue number, then its insertion code where it has one: 24, 24A, 24B.
std::vector<std::string> SequenceCodesOf(const ModelRecord& m);

// The residues the session holds: those of model 1 when models are held,
// else those of the working slot, where the sequence readers put a
// sequence read alone; null when there is no slot.
const ModelRecord* ResiduesHeld();

// The residues (order indices) of chain number k of a model, in the
// model's order: a chain's residues need not follow each other (a ligand of
// chain A listed after chain B). A model read from a sequence alone, without
// chains, holds them all in its one chain.
std::vector<int> ResiduesOfChain(const ModelRecord& m, int k);

// The lowest and highest residue numbers of a chain ('*': of every chain)
// among the residues held; false when none is of that chain.
bool ResidueSpan(char chain, int& first, int& last);

// Two chains of a model that hold residues under the same numbers and
// insertion codes (a homodimer's A 1-69 and B 1-69): the residue of each
// chain that comes first, how many such residues they share and the lowest
// and highest of their numbers. `shared` is 0 when every residue number and
// code is of one chain only.
struct ChainsNumberedAlike {
    int first = 0, second = 0;  // residue order indices, one in each chain
    int shared = 0, lowest = 0, highest = 0;
};
// The first such pair of chains (by their chain numbers) of the model.
ChainsNumberedAlike ChainsSharingNumbers(const ModelRecord& m);

// Most one-letter codes a model's sequence holds.
constexpr int MAXSEQCODES = 10000;

// 1 when the residue name is exactly a nucleotide: A C G T U, or one of
// these after D or R (case-sensitive, nothing after it); else 0.
int IsNucleic(const char* name);
// The same for a name as a row or a record holds it, blanks around it
// left out.
bool IsNucleicName(std::string_view name);
// Whether a nucleotide's sugar has two protons on C2' (H2' and H2''): DNA
// (DA DC DG DT DU, thymidine T). RNA's C2' holds one, H2', beside O2'.
bool IsDeoxyNucleotide(std::string_view name);

// The sugar protons NEF names as a pair, x for the one primed once and y
// for the one primed twice: H5'/H5'' as H5x/H5y, H2'/H2'' as H2x/H2y. The
// program's name of a NEF pair name, or empty when it names no such proton.
std::string_view SugarProtonOfNef(std::string_view nefName);
// The NEF pair name of a sugar proton, or empty when it is none of them.
std::string_view NefPairOfSugarProton(std::string_view name);

// One-letter code of a three-letter residue name (exact text, residue table
// of Aminos.Lib); "U" when the table lacks it, with a warning on the error
// stream only for names the atom library knows that are not nucleotides.
const char* ThreeToOne(const char* name);
// The one-letter code of a name of the residue table (a nucleotide's in
// lower case); null for a name the table lacks.
const char* ResidueTableCode(std::string_view name);

// Whether two residue names name residues of different kinds: both are
// names of the residue table, with different one-letter codes (HIS and ILE;
// not HIS and HSD, DA and A). A name the table lacks tells nothing. Table
// lookups only for names that differ. A residue name a file gives that
// names a residue of another kind than the models hold under its number is
// kept, and resolution and the dihedral measure never take that residue's
// atoms.
bool OtherResidueKind(const char* a, const char* b);

// Whether two residue names, as a shift list and a sequence give them,
// name one residue: alike but for case and blanks, or names of one
// residue's protonation states and tautomers (HIS, HID, HIE, HIP, HSD, HSE,
// HSP; CYS, CYX, CYM; ASP, ASH; GLU, GLH; LYS, LYN), or nucleotides of one
// base (A, DA, RA). Any other two names are two residues, a name outside
// the residue table (MxT beside MET) or a modified residue (MSE) included.
bool NamesOneResidue(std::string_view a, std::string_view b);
// The name that stands for every name of the residue a name names, by the
// same rule: two names name one residue when theirs are equal.
std::string StandardResidueName(std::string_view name);

// Three-letter name of an upper-case one-letter code; any other code is
// reported and gives "UNK".
const char* OneToThree(const char* code);

// 1 when the name equals (case-sensitive) a three-letter name of the table.
int FoundInAminos(const char* name);

// One-letter code, three-letter name and full name of every residue of
// every model and of the working slot 0; a residue named by its one letter
// takes its three letters as its name, and the labels of its model change
// (ModelAtomsChanged()).
void SetAminoCodes();

// The element symbol a file gives in a field of its own (PDB columns 77-78,
// mmCIF type_symbol): upper case, without blanks; empty when the field is
// blank, unknown ("?", ".") or holds more than two letters.
FixedStr<3> ElementSymbol(std::string_view field);

// Class, type and element of every atom of model m, its one-letter sequence
// and residue names and its mean absolute coordinates; FirstResidue and
// LastResidue from model 1.
void SetAtomProperties(int m);

// The mean of the absolute working coordinates of a model's atoms, per
// axis (meanAbsXyz).
void SetMeanAbsCoordinates(ModelRecord& model);

// Renumbers atoms and residue records of a model range ("all", "*", "n" or
// "n-k", ModelRangeNamedBy) from start, each residue record as its atoms
// (the chains of a dimer start again); returns 0 after the line that refuses
// the range, else 1.
int resetResidueNumbers(const char* range, int start);
// Gives back the residue numbers as read ("all", "n" or "n-k").
int restoreResidueNumbers(const char* range);

// 1 when the first N and the last C of the model are bonded (below 1.4 A,
// measured in key_model).
int IsCyclic(const ModelRecord& model);

// The atoms of the bond that would close a cyclic peptide: the model's first
// N and its last C (0 where it has none), bonded when closer than
// kLongestClosingBond.
struct PeptideEnds {
    int firstN = 0, lastC = 0;
};
inline constexpr float kLongestClosingBond = 1.4f;
PeptideEnds PeptideEndsOf(const ModelRecord& model);

}  // namespace quillon
