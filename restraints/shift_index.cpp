/*
 * Groups the CS slots of each residue so that a lookup replaces a scan of the list; build reads CS
 * once, and its slots go stale when CS changes until build runs again or forget clears them.
 */
#include "restraints/shift_index.h"

#include "model/state.h"
#include "restraints/nef_blocks.h"

namespace quillon {

namespace {

// The residue's key packed whole, a blank chain taken as chain A.
long long packed(const ResidueKey& residue) {
    const unsigned char c = static_cast<unsigned char>(NefChainCode(residue.chain)[0]);
    const unsigned char code = static_cast<unsigned char>(InsertionLetter(residue.insertion));
    // Insertion code above bit 40, chain in bits 32-39, number as unsigned in the low 32 bits, so
    // residues -5 and 5 get different keys.
    return (static_cast<long long>(code) << 40) | (static_cast<long long>(c) << 32) |
           static_cast<unsigned int>(residue.resNum);
}

}  // namespace

bool ShiftListLoaded() { return cshiftcount > 0 && !CS.empty() && CS[0].present; }

void ShiftIndex::build() {
    byResidue_.clear();
    // Stops at the first slot not marked present; later slots are never indexed.
    for (size_t i = 0; i < CS.size() && CS[i].present; ++i) byResidue_[packed(CS[i])].push_back(static_cast<int>(i));
    built_ = true;
}

void ShiftIndex::forget() {
    byResidue_.clear();
    built_ = false;
}

const std::vector<int>* ShiftIndex::shiftsOf(const ResidueKey& residue) const {
    auto it = byResidue_.find(packed(residue));
    return it == byResidue_.end() ? nullptr : &it->second;
}

}  // namespace quillon
