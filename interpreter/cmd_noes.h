// noes (also distances, constraints): commands on the list of distance
// restraints, chosen by the word that follows: resolve their atoms, attach
// the chemical shifts, check and assign library names, switch them to
// another program's names, clean, summarise and analyse them.
#pragma once
#include <string>

namespace quillon {

void NoesCommand(int token);

// Removes duplicated ("dup") and meaningless ("mea") restraints, or both
// ("all"); shared by `noes clear` and `clear noes`.
void CleanRestraintList(const std::string& what);

// True when distance restraints are held; otherwise says so.
bool HaveRestraints();

}  // namespace quillon
