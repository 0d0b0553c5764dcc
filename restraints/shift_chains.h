// The chains of a shift list read against the chains of the sequence held:
// shifts that name no chain go to the chain holding their residue, and the
// shifts of a list that names one chain are given to every other chain of
// the same sequence (a homo-oligomer's list names one protomer). Both shift
// readers (lists and NMR-STAR files) end with it; the NMR-STAR reader
// shares the shifts of all the lists of a file at once, so that a chain one
// list names gets no copies of another's.
#pragma once
#include <string>
#include <vector>

namespace quillon {

// What the sharing of a list did: the chains it named, the copies made and
// the chains they went to, and the chains of the sequence left without a
// shift (letters, in the sequence's order); `measured` when the sequence
// held had chains to share among and the list named one of them.
struct SharedShifts {
    bool measured = false;
    int copies = 0;
    std::string named, copiedTo, without;
    // The shifts of the named chain that got no copy, as their residues are
    // not in the sequence held, and those residues' numbers ("72-76").
    int leftOut = 0;
    std::string leftOutResidues;
};

// The chains a shift row names twice: by its author (Auth_asym_ID) and by
// its entity assembly (Entity_assembly_ID); a blank where the row gives
// none.
struct ShiftChainNames {
    char author = ' ', assembly = ' ';
};

// Where the rows of a list, the shifts from slot `first` of CS on (one
// `names` entry each, in order), name chains by author and by entity
// assembly that disagree, the shifts take the chains of the naming whose
// chains and residue numbers the sequence held has more of (the entity
// assemblies' where neither has more), and a line says which was taken.
// Shifts whose rows give one naming keep it.
void SettleShiftChains(int first, const std::vector<ShiftChainNames>& names);

// Places the shifts that name no chain, from slot `first` of CS on, as
// ShareShiftsAmongChains does, and copies none: for a reader whose lists
// are shared once all of them are read.
void PlaceShiftsOnChains(int first);

// Places and shares the shifts from slot `first` of CS on (cshiftcount
// grows by the copies, appended after them); nothing happens without a
// sequence of two chains or more. The copies take the residue numbers of
// their chain, residue by residue; a shift of a residue the sequence held
// lacks stays on the list's chain and is copied to none, counted.
SharedShifts ShareShiftsAmongChains(int first);

// The lines that say what the sharing did: the copies with the chains they
// went to, and the chains without shifts.
void ReportSharedShifts(const SharedShifts& shared);

// What the shifts of a list met in the sequence held: those on a residue it
// holds under the name of another residue ("A 38 GLN, ASP held": a mutant's
// list, or a list numbered otherwise) and those on residues it lacks, with
// the residues named ("A 13-23").
struct ShiftResidues {
    int otherName = 0, otherNameResidues = 0;
    std::string otherNamed;  // the first few of those residues
    int outside = 0;
    std::string outsideResidues;
};

// The shifts from slot `first` of CS on measured against the sequence held
// (model 1's residues, else the sequence read): by their chain where the
// sequence has it, by number alone for a shift of no chain or a sequence
// of one chain unnamed. Nothing is found without a sequence.
ShiftResidues ShiftsAgainstSequence(int first);

// The same, and the shifts on residues of another name left out of CS (the
// shifts after them move up): for the readers, before the shifts are placed
// and shared. The shifts on residues the sequence lacks are kept.
ShiftResidues LeaveOutShiftsOfOtherResidues(int first);

// The lines that say it, each begun with `lead`: the shifts left out, and
// those on residues the sequence lacks, `done` what became of them ("kept",
// "written").
void ReportShiftResidues(const ShiftResidues& found, const char* lead, const char* done);

}  // namespace quillon
