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

#include "model/records.h"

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

// The residue a shift row names twice: by its author (Auth_asym_ID,
// Auth_seq_ID) and by its entity (Entity_assembly_ID; Seq_ID, else
// Comp_index_ID); a blank chain and -1111 where the row gives none.
struct ShiftRowNames {
    char author = ' ', assembly = ' ';
    int authorNumber = -1111, sequenceNumber = -1111;
    char authorInsertion = ' ';  // of the author's number (24B)
};

// The shifts of a list, from slot `first` of CS on (one `names` entry each,
// in order), take one naming of their residues, chain and number alike, by
// one rule: of the author's and the entity's chains and numbers, those
// whose residues (chain, number and name) the sequence held has for more
// rows, the author's where both have as many; without a sequence, the
// entity assemblies' chains and the author's numbers. A line says which was
// taken where the rows name their residues two ways. Both NMR-STAR shift
// readers end with it.
void SettleShiftNaming(int first, const std::vector<ShiftRowNames>& names);

// Places the shifts that name no chain, from slot `first` of CS on, as
// ShareShiftsAmongChains does, and copies none: for a reader whose lists
// are shared once all of them are read.
void PlaceShiftsOnChains(int first);

// For the forms that name no chain: the chain each shift of CS would go to
// were its row read back over the sequence held, by its residue number
// (and name, `byName`, for a form that names residues) as the readers
// place such rows; a blank where no residue of the sequence takes it.
std::vector<char> ChainsOfRowsWithoutChain(bool byName);

// Places and shares the shifts from slot `first` of CS on (cshiftcount
// grows by the copies, appended after them): the shifts that name no chain
// go to the chain of their residue (the one chain of a sequence of one);
// they are shared only over a sequence of two chains or more. The copies take the residue numbers of
// their chain, residue by residue; a shift of a residue the sequence held
// lacks stays on the list's chain and is copied to none, counted.
SharedShifts ShareShiftsAmongChains(int first);

// The lines that say what the sharing did: the copies with the chains they
// went to, and the chains without shifts.
void ReportSharedShifts(const SharedShifts& shared);

// What the shifts of a list met in the sequence held: those on a residue it
// holds under the name of another residue ("A 38 GLN, ASP held": a mutant's
// list) and those on residues it lacks, with the residues named ("A 13-23").
struct ShiftResidues {
    int otherName = 0, otherNameResidues = 0;
    std::string otherNamed;  // the first few of those residues
    int outside = 0;
    std::string outsideResidues;
    // The shifts named by another name of their residue (a tautomer's: HIS
    // of a residue held as HIE), named as held, and the first few of their
    // residues ("A 13 HIS as HIE").
    int renamed = 0;
    std::string renamedResidues;
    // A chain of the list numbered unlike the sequence held: most of its
    // rows name their residues otherwise, and at `offset` the names of
    // `agree` of them (`agreeAsNumbered` at their own numbers) are those of
    // the sequence. Its `rows` are held aside, none placed; `renumber
    // shifts` from `firstNumber` places them.
    struct Offset {
        char chain = ' ';
        int rows = 0, offset = 0, agree = 0, agreeAsNumbered = 0;
        long long firstNumber = 0;
    };
    std::vector<Offset> offsets;
};

// The shifts from slot `first` of CS on measured against the sequence held
// (model 1's residues, else the sequence read): by their chain where the
// sequence has it, by number alone for a shift of no chain or a sequence
// of one chain unnamed. Nothing is found without a sequence.
ShiftResidues ShiftsAgainstSequence(int first);

// The same, for the readers, before the shifts are placed and shared: the
// shifts named by a tautomer of their residue take the name the sequence
// holds; those on residues of another name leave CS (the shifts after them
// move up) and are held aside, as are all the shifts of a chain the list
// numbers unlike the sequence held, so that `renumber shifts` can bring
// them back. The shifts on residues the sequence lacks are kept.
ShiftResidues LeaveOutShiftsOfOtherResidues(int first);

// The shifts held aside by the reads, not in CS: renumber shifts renumbers
// them with the shifts of CS.
std::vector<CSRecord>& ShiftsHeldAside();
// After renumber shifts: the shifts of CS of a chain ('*': of every chain)
// placed again on the residues of the sequence held (those without a name,
// of an XEASY list, take the residue's), then the shifts held aside whose
// residues the sequence held now has, of their names, back at the end of
// CS; returns how many came back.
int PlaceRenumberedShifts(char chain);
// The shift renumber shifts takes its offset from: the first of CS of the
// chain (of any chain: '*'), else the first of the chain held aside; null
// when none is held.
const CSRecord* FirstShiftRenumbered(char chain);

// The commands that read a sequence, as the lines that say none is held
// name them.
extern const char kSequenceReads[];

// After a read that gave `read` shifts: when no sequence is held (no
// model, no sequence read), a line begun with `lead` says that the file
// gave shifts but no sequence, and how to read one.
void SayShiftsWithoutSequence(int read, const char* lead);

// The lines that say it, each begun with `lead`: the shifts left out, and
// those on residues the sequence lacks, `done` what became of them ("kept",
// "written").
void ReportShiftResidues(const ShiftResidues& found, const char* lead, const char* done);

}  // namespace quillon
