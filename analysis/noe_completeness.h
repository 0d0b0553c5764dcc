// NOE completeness: the experimental distance restraints matched against the
// expected NOEs (same residues, same atoms allowing for pseudo-atoms), and
// the share of the expected NOEs that the restraints cover.
#pragma once
#include <cstdio>
#include <vector>

#include "model/records.h"

namespace quillon {

// True when x is covered by y in the pseudo-atom table of the IUPAC names
// ("HB2" by "HB*", "HG*" by "HG2"); not symmetric.
bool MatchPseudo(const char* x, const char* y);
// The chain rule of MatchRes.
bool MatchChain(const NoeRecord& restraint, const NoeRecord& expected);
// Both join the same two residues, directly or crosswise.
bool MatchRes(const NoeRecord& restraint, const NoeRecord& expected);
// Both name the same two atoms (IUPAC names), in either order, each atom
// in the same residue in both.
bool MatchAtoms(const NoeRecord& restraint, const NoeRecord& expected);
// One atom the same, the other covered by a pseudo-atom of the restraint,
// each in the same residue in both.
bool MatchAtomPseudo(const NoeRecord& restraint, const NoeRecord& expected);

// Matches each active experimental restraint to the first active expected NOE
// of the same residues by the first rule that holds (atom-atom, atom-pseudo,
// pseudo-pseudo): both get the matched flag and the other's number in their
// annotation; an expected NOE may be matched by several restraints. With
// listing, every match is printed. Refuses (after a message, -1) when either
// list holds fewer than two records; else returns the matches made.
int MatchExpected(std::vector<NoeRecord>& restraints, std::vector<NoeRecord>& expected, bool listing);

// Gives the restraints the matched flags that a working copy of them (the
// same records in the same order, cleaned before matching) received, and
// the match annotations of those matched; all else stays as it was, so the
// cleaning done for a matching run leaves the list itself untouched.
void TakeMatches(std::vector<NoeRecord>& restraints, const std::vector<NoeRecord>& matchedCopy);

struct Completeness {
    int expected = 0;         // active expected NOEs
    int matched = 0;          // active restraints matched
    int notMatched = 0;       // active restraints not matched
    int expectedMatched = 0;  // active expected NOEs matched by at least one restraint
    // The share of the expected NOEs matched, in percent; negative when there
    // is no expected NOE.
    double percent() const { return expected > 0 ? 100.0 * expectedMatched / expected : -1.0; }
};

Completeness CountCompleteness(const std::vector<NoeRecord>& restraints, const std::vector<NoeRecord>& expected);

// The four lines of the completeness report.
void WriteCompleteness(std::FILE* out, const Completeness& c);

}  // namespace quillon
