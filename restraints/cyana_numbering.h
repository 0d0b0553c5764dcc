// How the CYANA family (CYANA, DYANA, DIANA, DISMAN, and the PALES tables
// numbered as CYANA numbers) numbers the residues of its restraint files,
// for its writers and its readers alike: one number a residue, chains after
// the first following at CyanaOffset steps, and the peptide-bond angle
// OMEGA belonging to the residue of its nitrogen.
#pragma once
#include <optional>

#include "model/records.h"

namespace quillon {

// Chain number of a group: that of the residue of the sequence held it
// names (HeldResidueOf), so that chains are told apart also when no atom
// was resolved; else the number resolution stored.
int GroupChainNumber(const AtomDesc& d);
// Chain letter of a group, found the same way; blank for a chain without one.
char GroupChainLetter(const AtomDesc& d);

// True when residue numbers above CyanaOffset stand for chain B (Xmer or
// CyanaDimer set) where no residue of the working model takes them.
bool DimerNumbering();

// Where the family's readers place a residue number of their files, among
// the residues of the working model (the sequence held): the first residue
// so numbered without an insertion code (Numbered); else, past CyanaOffset,
// the residue of a later chain n numbered so less (n - 1) CyanaOffset
// (LaterChain); else, with the dimer numbering, chain B at the number less
// CyanaOffset past it and chain A below it (Dimer); else nowhere.
struct FamilyPlace {
    enum How : uint8_t { Numbered, LaterChain, Dimer, Unplaced } how = Unplaced;
    const DihedralRecord* residue = nullptr;  // Numbered, LaterChain: the residue
    char chain = ' ';                         // Dimer: 'A' or 'B'
    int resNum = 0;                           // the residue's own number
};
FamilyPlace PlaceFamilyNumber(int fileNumber);

// The number the family's files give the residue of a group (its chain and
// its own number): one its readers place back on the residue the working
// model holds so (PlaceFamilyNumber), so that no restraint moves to another
// chain. A residue of the first chain keeps its number; one of a later chain
// n is numbered (n - 1) CyanaOffset higher, or keeps its own number when
// that is past CyanaOffset and no other chain holds it (a dimer whose second
// chain is numbered 201-304 is written 201-304). Empty when no such number
// is placed back: a later chain's number less than CyanaOffset apart from
// one an earlier chain holds (chains A and C both numbered 1-280: C 5 would
// be read as A 205); the writer then leaves the restraint out, counted. A
// number the working model holds in no residue of the chain (restraints
// renumbered for another model, none held at all) is not checked. A residue
// with an insertion code is numbered as the residue of its number, the form
// having no place for the code (said by the write).
std::optional<int> FamilyNumber(const AtomDesc& d);
// The same for a residue of the sequence held (the CYANA sequence file).
std::optional<int> FamilyNumber(const DihedralRecord& residue);

// Whether the working model holds a residue numbered resNum (without an
// insertion code) in the chain (any chain for a blank).
bool HeldUnderNumber(char chain, int resNum);

// The program and its library number OMEGA by the residue of its carbonyl
// (CA C N+ CA+), the CYANA family by the residue of its nitrogen
// (CA- C- N CA), one residue later. The number of residues by which the
// CYANA family's residue of an angle follows the program's: 1 for OMEGA, 0
// for every other angle. A writer gives residue + shift, a reader takes
// the CYANA residue - shift ("180 LEU OMEGA" is OMEGA of residue 179).
int CyanaResidueShift(const char* angleName);

}  // namespace quillon
