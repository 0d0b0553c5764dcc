/*
 * Builds the sequence of model slot 0 from residues handed in one at a time, with no coordinates.
 * The calls must come in order: StartSequence empties the slot, AddSequenceResidue fills index 1,
 * 2, ... and assigns chain numbers, and EndSequence closes the list. The caller keeps the running
 * chain count in chainNumber between calls.
 */
#include "model/working_sequence.h"

#include <algorithm>

#include "model/atom_index.h"
#include "model/records.h"
#include "model/residues.h"
#include "model/state.h"

namespace quillon {

void StartSequence() {
    if (MODELS.empty()) MODELS.resize(1);  // a reader called before the lists are made
    ModelRecord& m = MODELS[0];
    // Index 0 is unused; residues start at 1.
    m.DIH.assign(2, DihedralRecord());
    m.nres = m.nchains = m.firstResNum = m.lastResNum = 0;
    for (ChainRecord& c : m.chains) InitChains(c);
}

void AddSequenceResidue(int index, int resNum, char insertion, const std::string& resName, const FixedStr<2>& chain,
                        int& chainNumber) {
    ModelRecord& m = MODELS[0];
    // Growth doubles the size, so n appends copy linearly overall, and index+1 always exists for
    // the end marker.
    if (m.DIH.size() < static_cast<size_t>(index) + 2) m.DIH.resize(std::max<size_t>(2 * m.DIH.size(), index + 2));
    DihedralRecord& d = InitDihedrals(m.DIH[index]);
    // Only the first character of the chain code is compared.
    const bool newChain = index == 1 || m.DIH[index - 1].chain[0] != chain[0];
    int number = newChain ? 0 : m.DIH[index - 1].chainNumber;
    // A chain code met again (a ligand of chain A listed after chain B) is
    // the chain it named before.
    for (int k = 1; newChain && !number && k <= chainNumber; ++k)
        if (m.chains[k].chain == chain) number = k;
    if (!number) {
        // Once MAXCHAINS is reached, every further chain shares the last number.
        if (chainNumber < MAXCHAINS) ++chainNumber;
        number = chainNumber;
    }
    d.present = true;
    d.resOrder = index;
    d.resNum = d.resNumRead = resNum;
    d.insertion = d.insertionRead = insertion;
    d.resName = resName;
    d.chain = chain;
    d.chainNumber = static_cast<uint16_t>(number);
    if (BareName<6>* slot = SequenceSlot(index)) *slot = resName;
    ChainRecord& c = m.chains[number];
    c.chain = chain;
    c.chainNumber = static_cast<uint16_t>(number);
    ++c.nres;
}

void EndSequence(int residues, int chains) {
    ModelRecord& m = MODELS[0];
    if (m.DIH.size() < static_cast<size_t>(residues) + 2) m.DIH.resize(residues + 2);
    // The record after the last residue is marked not present; loops that stop at the first absent
    // record end there.
    m.DIH[residues + 1].present = false;
    m.nres = residues;
    m.nchains = chains;
    // Clears old names beyond the new count, stopping at the first slot already empty.
    for (int r = residues + 1; r < static_cast<int>(SeqRes.size()) && !SeqRes[r].empty(); ++r) SeqRes[r].clear();
    ModelAtomsChanged(0);
    SetAminoCodes();
    // With no residues, HaveSequence keeps its earlier value.
    HaveSequence = residues > 0 ? 1 : HaveSequence;
}

}  // namespace quillon
