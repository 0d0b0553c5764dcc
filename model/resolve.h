// Resolution of restraint atom descriptions into the indices of a model's
// atoms, residue order indices of descriptions, the atom specifications of
// the evaluations, residue-range tests and counterparts of an atom in
// another model.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/records.h"
#include "model/residues.h"

namespace quillon {

// The parsed atom specification of the angle, dihedral and distance
// evaluations; allocated by the first ProcessAnyAtom and kept.
extern AtomSpecRecord* ResAt;

// Fill AtomDesc::iat (count, then ascending atom indices, at most 39) of
// every description of the restraint in one model.
void iatNoe(NoeRecord& restraint, int model);
void iatRdc(RdcRecord& restraint, int model);
void iatACO(AcoRecord& restraint, int model);
// Fills the index lists of every observable atom of the records 1.. of list
// (until the end record) in model 1; the model argument is not used.
void iatExpectedAtoms(std::vector<NoeAtRecord>& list, int model);

// While one is alive, a description that iatNoe or iatRdc resolved before in
// the same model (the same residue, chain, names, library naming, order and
// first occurrence) is copied from that resolution instead of resolved
// again: for one pass over a restraint list in which neither the models nor
// the library change. The outermost of nested passes forgets them all.
class ResolutionPass {
public:
    ResolutionPass();
    ~ResolutionPass();
    ResolutionPass(const ResolutionPass&) = delete;
    ResolutionPass& operator=(const ResolutionPass&) = delete;

private:
    bool owner_;
};

// The atoms iatNoe would leave in each group of a distance restraint in one
// model, found without leaving them there: the lists a ResolutionPass holds
// (valid while it lasts), of the groups of side 1 and of side 2 a walk may
// visit (GroupsHeld), each description's name converted as iatNoe converts
// it. A restraint measured over them keeps its own lists as they were, with
// nothing to save and give back.
struct ResolvedGroups {
    std::vector<const AtomIndexList*> side1, side2;
};
// False where the pass cannot hold some group's atoms (outside a pass, at a
// debug level, a group whose resolution says something, a model without
// atoms): iatNoe resolves the restraint then.
bool ResolveNoeGroups(NoeRecord& restraint, int model, ResolvedGroups& groups);

// Numbers models 1..count (slot 0 unused) so that a model numbered as the
// one before it resolves every description as that one does: its atoms have
// the same residue numbers and names, names, chains and chain numbers, in
// the same order. An ensemble read from one file is one number. A model
// without atoms is -1 (its resolution says so every time).
std::vector<int> ResolutionLayouts(int count);
// Whether two atoms agree in what resolving a restraint reads of them (A and
// B: atom records, or copies with fields of the same names): models whose
// atoms all agree are laid out alike.
template <typename A, typename B>
bool SameForResolution(const A& a, const B& b) {
    return ResidueKeyOf(a) == ResidueKeyOf(b) && a.chainNumber == b.chainNumber && a.atomName == b.atomName &&
           a.resName == b.resName;
}
// The same, calling visit(model, number) for each model with atoms as soon as
// its number is known: work on every model done there finds the model's
// atoms still in the cache from the comparison.
std::vector<int> ResolutionLayouts(int count, const std::function<void(int, int)>& visit);

// Residue order index (and, for distance and dihedral restraints, the chain)
// of every description, from the residue records of model 1 (or slot 0).
// A distance restraint's description without a chain takes the chain of
// the first residue numbered as it is, and remembers that it was placed so.
void SetNoeOrden(NoeRecord& restraint);
void SetRdcOrden(RdcRecord& restraint);
void SetAcoOrden(AcoRecord& restraint);

// Places a description whose file named no chain, as `how` says, on a chain
// of model 1 (of slot 0 before models are read); on `fallback` where no
// residue is numbered as the description (or, for OnlyNumbered, where
// several chains number one so). Remembers how it was placed.
void PlaceOnNumber(AtomDesc& d, ChainPlacement how, char fallback);
// The description as a read leaves it before the models give it anything:
// the chain (placed again as its read placed it) and, with `names`, the
// residue name it was read with and no library names; no residue order and
// no atoms.
void TakeReadLabelsBack(AtomDesc& d, bool names);

// Parses a residue specification ("A:12", "B7", "A:9A", "*", "#", "i1") and an atom
// specification ("CA", "1HD2", "HB*", "*") relative to atom `atom` of the
// model into ResAt. 0 (after a message) for a specification too long to hold.
int ProcessAnyAtom(int first, const char* resSpec, const char* atomSpec, int atom, const ModelRecord& model);

// Whether a word is a residue specification ProcessAnyAtom reads whole: a
// residue number (kResidueNumbers) and an insertion code or not (9, 9A),
// "*", "#" or "i1", led by a chain letter ("B7") or a chain and ':'
// ("A:12") or not. A range ("171-175", whose
// first digits would be read) or a name is none.
bool IsResidueSpec(const std::string& spec);
// True when the atom is the one ResAt specifies.
bool AtomMatchesSpec(const PDBRecord& atom);

// The same a whole model at a time, for the measures over named atoms (each
// specification resolved once per residue, never checked against every atom
// when it names one residue).
//
// True when a residue specification refers to the anchor: "#" or "i1".
bool SpecUsesAnchor(const char* residueSpec);
// Whether atom `atom` of the model matches a residue and an atom
// specification (as ProcessAnyAtom reads them), "#" and "i1" taken relative
// to the anchor residue, its place in the model ("i1" the residue after it
// in the chain, ResidueBeside).
bool AtomMatches(int model, int atom, const char* residueSpec, const char* atomSpec, int anchor);
// The atoms of the model that match, in model order, looked for only among
// the atoms of the residue the specification names (through the model's atom
// index): every atom for "*", and for "#" in a first specification, which
// names each atom's own residue. A name that matches no atom of a residue
// as written is tried there as the name the library gives it in IUPAC
// names (those of the restraints' convention first), so that a name in any
// program's convention finds its atoms (HN, CYANA's QD1, the IUPAC HB2 the
// models hold as 2HB).
std::vector<int> AtomsMatching(int model, const char* residueSpec, const char* atomSpec, int anchor,
                               bool first = false);
// The anchor that an atom matched by a first specification gives the
// specifications after it: its own residue for "#", else the anchor held.
int AnchorOf(const char* residueSpec, const PDBRecord& atom, int anchor);
// The anchor held from the last specification read (0 before any).
int HeldAnchor();

// True when the range holds the residue: its number and insertion code
// between the range's ends and its chain the range's ('*' on either side:
// any chain).
bool RangeTakes(const ResidueRange& r, const ResidueKey& residue);

// 0 when the residue lies in one of the current residue ranges, -1 when not.
int is_allowed(const ResidueKey& residue, int model);

// Whether the atom's residue, in the atom's chain, lies in one of the current
// residue ranges (is_allowed): a range of one chain holds none of another.
bool InResidueRanges(const PDBRecord& atom, int model);

// The same atom of model `source` in model `target`: index, or -1.
int FindSameAtom(int target, int source, int atom);
// Counterparts among the target's selected atoms (same name and chain);
// FindSameSelectedAtom passes over atoms already paired (written mark set).
int FindSameSelectedAtom(int target, int source, int atom, const char* tag);
int FindSameTraceAtom(int target, int source, int atom, const char* tag);

// The counterparts of atoms of `source` among the selected atoms of
// `target`, found without a search per atom: the k-th atom of a name and
// chain asked for gets the k-th selected atom of that name and chain in the
// target, which is what FindSameSelectedAtom gives atom by atom in model
// order, as it passes over the atoms it paired before. Construction clears
// the written (paired) mark of every atom of both models; each counterpart
// found gets it. A model is its own counterpart atom for atom.
// Which selected atoms of the target can be counterparts: all of them, or
// only those in the residue ranges in force (is_allowed), when the atoms
// asked for are those of the ranges too, so that the k-th of each side are
// the same atom.
enum class SelectedInRanges { Any, Only };
class SelectedCounterparts {
public:
    SelectedCounterparts(int target, int source, const char* tag, SelectedInRanges ranges = SelectedInRanges::Any);
    // Index of the counterpart, or -1 after FindSameSelectedAtom's message.
    int of(int atom);

private:
    struct Queue {
        std::vector<int> atoms;
        size_t next = 0;
    };
    int target_, source_;
    std::string tag_;
    std::unordered_map<std::string, Queue> queues_;
};

}  // namespace quillon
