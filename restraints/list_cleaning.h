// Cleaning a list of distance restraints (the restraints read, or the
// expected NOEs): restraints that repeat an earlier one's atoms, restraints
// whose upper bound covalent geometry makes meaningless (Distances.Lib), and
// keeping or removing one class of restraints. Nothing is deleted: a
// restraint taken out is made inactive, with a note in its annotation, and
// the writers and listings pass it over.
#pragma once
#include <string>
#include <vector>

#include "model/records.h"

namespace quillon {

// ------------------------------------------------------ known distances ---

// Lists the known distances from `first` on, one line a record, pausing
// after each page on the screen.
void ShowKnownDistances(int first = 1);

// The length of a name pattern up to its first '*' or '#'.
int GetLen(const char* name);

// Whether the record's atom patterns match the first groups of the
// restraint, side 1 and side 2 (MatchAtNam1) or the other way round
// (MatchAtNam2); whether its residue applies to the first group of side 1
// (MatchRes1) or of side 2 (MatchRes2).
bool MatchAtNam1(const KnownDistanceRecord& k, const NoeRecord& r);
bool MatchAtNam2(const KnownDistanceRecord& k, const NoeRecord& r);
bool MatchRes1(const KnownDistanceRecord& k, const NoeRecord& r);
bool MatchRes2(const KnownDistanceRecord& k, const NoeRecord& r);

// Makes inactive every restraint of the list whose upper bound lies outside
// the known range of its atom pair; their number.
int EliminateNoRestriction(std::vector<NoeRecord>& list);

// ----------------------------------------------------------- duplicates ---

// Whether two restraints join the same atoms: unambiguous ones by their
// first groups, ambiguous ones by the groups of each side, either way round.
bool SameNoes(const NoeRecord& earlier, const NoeRecord& later);
bool SameAmbiNoes(const NoeRecord& earlier, const NoeRecord& later);

// Merges every restraint that joins the same atoms as an earlier active one
// into it (the smaller bounds) and makes it inactive; their number.
int EliminateDuplicatedNoes(std::vector<NoeRecord>& list);

// -------------------------------------------------------------- classes ---

enum class RestraintClass {
    None,
    InterChain,
    Intra,
    ILV,
    Sequential,
    MediumRange,
    LongRange,
    SideChain,
    Backbone,
    Ambiguous
};

// The class a keep or remove word selects (its first two letters; the
// first six for InterChain, which only keep knows); None when no class.
RestraintClass ClassOfWord(const std::string& word, bool forKeep);

// The words a keep or remove takes, for the message of a word refused.
const char* ClassWords(bool forKeep);

// Keeps active only the restraints of the class the word selects, and the
// inter-chain ones; every other restraint is taken out of use. A kept one
// left out for naming residues the models lack stays out until they hold
// them; one not kept no longer comes back with them.
void KeepNoeSelected(std::vector<NoeRecord>& list, const std::string& word);

// Makes inactive the restraints of the class the word selects (inter-chain
// ones passed over); their number, those already inactive included.
int EliminateNoeSelected(std::vector<NoeRecord>& list, const std::string& word);

}  // namespace quillon
