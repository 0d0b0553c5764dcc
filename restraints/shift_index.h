// The chemical shifts of each residue, in the order of the shift list, so
// that a pass over the restraint atoms looks at a residue's few shifts
// instead of walking the whole list for every atom. A residue is its chain,
// number and insertion code (24 and 24B are two); a blank chain id and
// chain "A" name the same chain, as in the NEF rows.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "model/residue_key.h"

namespace quillon {

// True when a shift list is held (CS from record 0 on).
bool ShiftListLoaded();

class ShiftIndex {
public:
    // Indexes CS from record 0 until its end record.
    void build();
    void forget();
    bool built() const { return built_; }
    // The shift records of a residue in list order; null when it has none.
    const std::vector<int>* shiftsOf(const ResidueKey& residue) const;

private:
    std::unordered_map<long long, std::vector<int>> byResidue_;
    bool built_ = false;
};

}  // namespace quillon
