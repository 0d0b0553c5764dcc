// The chains of a shift list read against the chains of the sequence held:
// shifts that name no chain go to the chain holding their residue, and the
// shifts of a list that names one chain are given to every other chain of
// the same sequence (a homo-oligomer's list names one protomer). Both shift
// readers (lists and NMR-STAR files) end with it.
#pragma once
#include <string>

namespace quillon {

// What the sharing of a list did: the chains it named, the copies made and
// the chains they went to, and the chains of the sequence left without a
// shift (letters, in the sequence's order); `measured` when the sequence
// held had chains to share among and the list named one of them.
struct SharedShifts {
    bool measured = false;
    int copies = 0;
    std::string named, copiedTo, without;

    // The sharing of another list of the same file added: a chain is left
    // without shifts when every list left it so.
    void add(const SharedShifts& list);
};

// Places and shares the shifts from slot `first` of CS on (cshiftcount
// grows by the copies, appended after them); nothing happens without a
// sequence of two chains or more. The copies take the residue numbers of
// their chain, residue by residue.
SharedShifts ShareShiftsAmongChains(int first);

// The lines that say what the sharing did: the copies with the chains they
// went to, and the chains without shifts.
void ReportSharedShifts(const SharedShifts& shared);

}  // namespace quillon
