// Classes of distance restraints: how far apart their two sides lie in the
// sequence (intra residue, sequential, medium and long range, inter chain),
// hydrogen bonds, and the contact codes of contact maps.
#pragma once
#include <utility>
#include <vector>

#include "model/records.h"

namespace quillon {

// The atom-group pairs of a restraint, as indices into its two sides:
// every side-1 group with every side-2 group (combination 1), or group k
// with group k for each alternative (combination 0); none for other modes.
std::vector<std::pair<int, int>> RestraintPairs(const NoeRecord& r);
// Calls fn(i, j) on those pairs in the same order, without gathering them,
// until fn gives false; false when it did.
template <typename Fn>
bool WhileRestraintPairs(const NoeRecord& r, Fn fn) {
    const int n1 = GroupsHeld(r.atom1, r.ngroups1), n2 = GroupsHeld(r.atom2, r.ngroups2);
    if (r.combination == 1) {
        for (int i = 0; i < n1; ++i)
            for (int j = 0; j < n2; ++j)
                if (!fn(i, j)) return false;
    } else if (r.combination == 0) {
        for (int k = 0; k < r.nalt && k < n1 && k < n2; ++k)
            if (!fn(k, k)) return false;
    }
    return true;
}

bool IsAmbiguous(const NoeRecord& r);
bool SameChain(const NoeRecord& r);
bool IsIntra(const NoeRecord& r);
bool IsSequential(const NoeRecord& r);
bool IsMediumRange(const NoeRecord& r);
bool IsLongRange(const NoeRecord& r);
bool IsHbond(const NoeRecord& r);
bool IsILV(const NoeRecord& r);
bool IsBackbone(const NoeRecord& r);
bool IsSideChain(const NoeRecord& r);

// Gives every restraint of the list from `first` on its class text and its
// H-bond flag.
void AssignRestraints(std::vector<NoeRecord>& list, int first = 1);
// Gives every active restraint of the list from `first` on its contact
// code: 'a' both atoms backbone, 'b' one, 'c' neither.
void do_codes_for_constraints(std::vector<NoeRecord>& list, int first = 1);

}  // namespace quillon
