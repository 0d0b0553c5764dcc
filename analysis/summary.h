// The restraint summary: distance restraints counted by sequence separation
// (split by backbone atoms), hydrogen bonds, disulfides, chains and
// ambiguity; dihedral restraints by angle and RDCs by bond; restraints per
// residue. The full form also writes the data file, an optional CONS.OUT of
// the bounds and a gnuplot plot of the inter-residue restraints per residue.
#pragma once
#include <vector>

#include "model/records.h"

namespace quillon {

// True for the backbone protons of the summary's split: exactly "HA" or "HN".
bool NoeBB(const char* name);

// Summarises records 1..count of the list. summaryOnly 0: the full form;
// 1: the summary on the screen alone. Needs a sequence.
void write_analysis(std::vector<NoeRecord>& list, int count, int summaryOnly);

}  // namespace quillon
