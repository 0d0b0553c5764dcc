// A per-model index of atoms and residues by residue number (and of atoms by
// residue order), so that restraint resolution and counterpart searches look
// up the few atoms of one residue instead of walking the whole model.
//
// An index is built on first use and kept until the model changes. Code that
// fills a model, or changes residue numbers, residue order or the atom count
// of one, calls ModelAtomsChanged afterwards; copying a model and resetting
// model slots do so themselves.
#pragma once
#include <cstddef>
#include <cstdint>

namespace quillon {

// Ascending 1-based indices into a model's PDB (atoms) or DIH (residues).
struct IndexSpan {
    const int* first = nullptr;
    const int* last = nullptr;
    const int* begin() const { return first; }
    const int* end() const { return last; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
    bool empty() const { return first == last; }
};

// Marks the index of one model slot stale (model < 0: every slot), and its
// labels changed (LabelsChanged()).
void ModelAtomsChanged(int model);
// Counts the changes of a model slot; equal numbers mean an unchanged model.
uint64_t ModelGeneration(int model);

// Atoms 1..natoms of the model whose residue number is resNum, in model order.
IndexSpan AtomsOfResidue(int model, int resNum);
// Atoms whose residue order index (PDBRecord::resIndex) is resIndex, in model order.
IndexSpan AtomsOfResidueOrder(int model, int resIndex);
// Residue records 1..nres of the model numbered resNum, in order.
IndexSpan ResiduesNumbered(int model, int resNum);
// The place of residue record r (1..nres) along its chain: its number, or
// one past the residue before it where residues of one number under
// insertion codes have taken the places up to it (9, 9A, 9B, 9C, 10 lie at
// 9 to 13; 7, 7A, 7B, 10 at 7, 8, 9, 10); a chain whose numbers fall again
// starts anew. 0 for a record the model does not hold.
int PlaceAlongChain(int model, int r);
// Whether every residue record of the model lies at its own number
// (PlaceAlongChain), as where no insertion code takes a place.
bool PlacesAreNumbers(int model);

}  // namespace quillon
