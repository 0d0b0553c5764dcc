// Which atoms of a model are covalently bonded: one rule for every command
// that leaves bonded atoms out of what it lists (close, contacts).
//
// - Two atoms of the amino acids whose bonds the covalent table gives (the
//   twenty and their protonation states, CYX, HYP) are bonded when the
//   table pairs their names (BondedPair()).
// - Two cysteine SG atoms within the disulfide cut-off are bonded
//   (DisulfideBond()), as check lists them.
// - The first N and the last C of a cyclic peptide are bonded (the read's
//   rule, PeptideEndsOf()).
// - The atoms a bond of the file names are bonded (ModelRecord::fileBonds:
//   LINK, CONECT, _struct_conn).
// - Two atoms of which one belongs to a residue the table does not give (a
//   ligand, a sugar, a heme, a nucleotide, a modified amino acid) are bonded
//   when they lie no farther apart than the sum of their covalent radii and
//   0.4 A, and not closer than 0.4 A: a ligand's own bonds and its bonds to
//   the protein are found as a disulfide is, by their length.
#pragma once
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "model/records.h"

namespace quillon {

// Atoms of a residue outside the table lie within this of each other, and
// beyond kBondFloor, when bonded, beyond the sum of their radii.
inline constexpr float kBondTolerance = 0.4f;
inline constexpr float kBondFloor = 0.4f;

// True when the two atoms, in either order, are a bonded pair of the
// covalent table (names compared on their first three characters; both
// atoms in one chain; N-C across consecutive residues, every other bond
// within one residue, N-CD in prolines only).
bool BondedPair(const PDBRecord& a, const PDBRecord& b);

// Whether the covalent table gives every bond of a residue of this name.
bool BondsOfTable(const ResidueName& name);

// The covalent radius of an element (its symbol in capitals; Cordero et
// al. 2008, iron, manganese and cobalt low-spin), 0 for a symbol unknown.
float CovalentRadius(std::string_view element);

// The covalent bonds of one model, its per-atom facts taken once.
class CovalentBonds {
public:
    explicit CovalentBonds(int model);
    // Whether atoms i and k, d apart, are bonded.
    bool bonded(int i, int k, float d) const;

private:
    static constexpr float kRadiusNotTaken = -1;
    // Atom i's covalent radius, taken when first asked (0: unknown).
    float radiusOf(int i) const;

    const ModelRecord& m_;
    std::vector<uint8_t> ofTable_;       // atom i's residue has the table's bonds
    mutable std::vector<float> radius_;  // kRadiusNotTaken until asked
    std::unordered_set<uint64_t> fileBonds_;
    int firstN_ = 0, lastC_ = 0;
};

}  // namespace quillon
