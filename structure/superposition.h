// Least-squares superposition of one model onto another, and the
// root-mean-square deviation of the matched atoms of two models, over a class
// of atoms. Both read the working coordinates. A fit is the least-squares one
// over the atoms it pairs: the moved model is turned about the centre of its
// paired atoms and put on the centre of their counterparts.
#pragma once
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillon {

struct MeasuredCentre;
struct PDBRecord;

// rmsd_coords when a model has no atoms or no atom pair is found: callers
// tell it from an RMSD by its sign.
constexpr float kNoRmsd = -9999.0f;

// Turns model `moved` about the origin so that its atoms of the class lie as
// close as possible to their counterparts in model `reference`; the working
// and then the current coordinates of every atom of the moved model change.
// Classes: "backbone" (N, CA, C), "backO" (and O), "backCB" (and CB),
// "heavy", "all", "trace" (selected CA) and "sele..." (selected atoms); only
// atoms in the current residue ranges take part. The fit is the best proper
// rotation: where the best orthogonal fit would mirror the model, the model
// is turned by the best rotation all the same and marked (badDetU, cleared
// by a fit that needs no such turn). A fit on atoms on a line is refused
// with one line, and the model stays.
void optimal_rotate(int reference, int moved, const char* atomClass);

// Moves a model so that the mass-weighted centre of its atoms of the class
// in the current residue ranges lies at the origin: the frame that the fits
// onto a reference leave the models in.
void CentreOnFittedAtoms(int model, const char* atomClass);

// RMSD of the matched atoms of the class between the working coordinates of
// two models, as they stand.
float rmsd_coords(int reference, int compared, const char* atomClass);

// True when the model has atoms of the class in the current residue ranges,
// so that an RMSD over them measures something; else false after the line
// "  > TAG: ** no CLASS atom in res. RANGES of model N: nothing measured".
bool RangesHoldAtoms(const char* tag, int model, const char* atomClass);

// The residues of a model (in the current residue ranges, or anywhere)
// whose heavy atoms a fit over the class leaves out, in a line that names
// them (the first ten, then how many more): for the heavy-atom class, those
// of the residues given as HETATM records of no amino acid (a modified
// nucleotide, a ligand, an ion). Empty when the class leaves none out.
std::string ResiduesLeftOutOfFit(int model, const char* atomClass, bool withinRanges = true);
// That line on the screen, under the caller's tag, once per command that
// fits or tabulates over the class.
void SayResiduesLeftOutOfFit(const char* tag, int model, const char* atomClass, bool withinRanges = true);

// Two matched atoms: their indices into the reference's and the moved
// model's PDB.
struct MatchedAtomPair {
    int reference, moved;
};

// The atoms of the class in the current residue ranges of model `moved`,
// each with its counterpart in model `reference` (by chain, residue number
// and name; for "trace" and "sele" among the reference's selected atoms), in
// the moved model's order: the atoms optimal_rotate and rmsd_coords pair.
std::vector<MatchedAtomPair> MatchedAtoms(int reference, int moved, const char* atomClass);

// The pairing of MatchedAtoms between any two of the models 1..total_models,
// found once for the ensemble: each atom is keyed once by chain, residue
// number and name, and a pair of models joins their keys. For the classes
// that pair by name (all but "trace" and "sele"), over the residue ranges in
// force when it is made.
class EnsembleMatch {
public:
    // Every model keyed when made, or each by add() as the caller works on
    // it, so that its atom records are read once while they are in the
    // cache; pairs() joins models already keyed.
    enum class Keying { EveryModel, ByAdd };
    explicit EnsembleMatch(const char* atomClass, Keying keying = Keying::EveryModel);
    // Keys the atoms of a model of 1..total_models, models in rising order.
    void add(int model);
    std::vector<MatchedAtomPair> pairs(int reference, int moved) const;

private:
    struct Member {
        int atom, key;
        bool operator==(const Member& o) const { return atom == o.atom && key == o.key; }
    };
    // The tables of a model: those of the model before it when its atoms
    // have the same keys in the same places (the models of one file), so
    // that thousands of models keyed alike hold one pair of tables.
    const std::vector<Member>& membersOf(int model) const { return members_[membersHeldBy_[model]]; }
    int keyOf(const PDBRecord& atom);  // the key of the atom's chain, residue and name, made when new
    const std::vector<int>& atomOfKeyOf(int model) const { return atomOfKey_[atomOfKeyHeldBy_[model]]; }

    std::string atomClass_;
    std::vector<std::vector<Member>> members_;          // per model: its atoms of the class in the ranges
    std::vector<std::vector<int>> atomOfKey_;           // per model: the first atom of each key, or -1
    std::vector<int> membersHeldBy_, atomOfKeyHeldBy_;  // per model: the model whose table it reads
    std::unordered_map<std::string, int> keys_;         // chain, residue number and name: the key
    // The last model keyed and the keys of its atoms: an atom with the same
    // chain, residue number and name bytes as the atom in its place there
    // has its key, so the models of one file are keyed by name once.
    int before_ = 0;
    std::vector<int> keysBefore_, keysNow_;
    std::vector<char> memberBefore_, memberNow_;  // per atom: 1 for an atom of the class in the ranges
    std::vector<Member> membersNow_;              // the members of the model being keyed
};

// optimal_rotate over atoms already paired (by MatchedAtoms or an
// EnsembleMatch); `atomClass` names them in its lines. True when the model
// was moved.
bool FitPairedAtoms(int reference, int moved, const std::vector<MatchedAtomPair>& pairs, const char* atomClass);
// FitPairedAtoms for a model measured by MeasureCentre and not yet moved
// onto its centre: SettleOnCentre by `mode` and the fit's move in one pass
// over its atoms, the fit found on the paired atoms as the settling leaves
// them. The model is settled even when the fit is refused.
bool FitPairedAtomsOnCentre(int reference, int moved, const std::vector<MatchedAtomPair>& pairs, const char* atomClass,
                            int mode, const MeasuredCentre& centre);

// The working coordinates and masses of every atom of the models
// 1..total_models as they stand when it is made, gathered once so that the
// fits of many pairs of models read compact arrays, not the atom records.
class EnsembleSnapshot {
public:
    EnsembleSnapshot();
    // Atom 1..natoms of a model; index 0 is unused.
    const float* xyz(int model, int atom) const { return xyz_[model][atom].data(); }
    double mass(int model, int atom) const { return mass_[model][atom]; }
    // The model's current coordinates less the centre, where CenterMass
    // would move it, while the model itself stays where it is.
    void placeOnCentre(int model, double x, double y, double z);

private:
    std::vector<std::vector<std::array<float, 3>>> xyz_;
    std::vector<std::vector<double>> mass_;
};

// The RMSD of the paired atoms once the moved ones are fitted onto the
// reference ones as optimal_rotate fits them (as they stand when it refuses
// the fit: atoms on a line); nothing moves. kNoRmsd without pairs.
float FittedRmsd(const EnsembleSnapshot& models, int reference, int moved, const std::vector<MatchedAtomPair>& pairs,
                 const char* atomClass);

// rmsd_coords over atoms already paired (by MatchedAtoms or an EnsembleMatch).
float PairedRmsd(int reference, int compared, const std::vector<MatchedAtomPair>& pairs);
// rmsd_coords over atoms already paired by an EnsembleMatch, reading the
// coordinates of a snapshot.
float CurrentRmsd(const EnsembleSnapshot& models, const EnsembleMatch& match, int reference, int compared);

// The class a word names (backbone, backO, backCB, heavy, all, trace or
// selected, by the table of words: back, hea, sel ...); nullptr for none.
const char* AtomClassNamed(const std::string& word);
// True when the word names one of the classes above.
bool IsAtomClassWord(const char* word);
// True when the class pairs atoms by chain, residue number and name (all but
// "trace" and "sele"), as an EnsembleMatch pairs them.
bool PairsByName(const char* atomClass);

}  // namespace quillon
