// noes (also distances, constraints): commands on the list of distance
// restraints, chosen by the word that follows: resolve their atoms, attach
// the chemical shifts, check and assign library names, switch them to
// another program's names, clean, summarise and analyse them.
#pragma once
#include <string>
#include <vector>

#include "model/records.h"

namespace quillon {

void NoesCommand(int token);

// Takes the duplicated ("dup") and meaningless ("mea") restraints of a list
// out of use, or both ("all"), saying how many; `expect clear` cleans the
// expected NOEs with it.
void CleanList(std::vector<NoeRecord>& list, const std::string& what);

// CleanList on the restraints, noted in the history; shared by `noes clear`
// and `clear noes`, which fail when no restraint is held.
void CleanRestraintList(const std::string& what);

// True when the word selects a class of restraints that keep (or remove)
// takes; else says which words do and fails the command.
bool ClassSelected(const std::string& word, bool forKeep);

}  // namespace quillon
