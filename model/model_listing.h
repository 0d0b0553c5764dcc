// One-line chain and range tables of a model, and the report of restraint
// atoms without a shift.
#pragma once
#include <vector>
#include <string>

#include "model/records.h"

namespace quillon {

// Residues that have no chemical shift at all, as "%5d %4s " entries.
extern std::string MissingResShift;
constexpr size_t MISSINGRESSHIFTLEN = 4096;

// " <title> Model n -- count [(chain residues) ...]" on one line, n the
// model's place (ModelName()).
void DumpChains(const char* title, int slot);
// The backbone and side-chain residue-range tables of a model, one line each.
void DumpRanges(const char* title, int slot);
void DumpSCRanges(const char* title, int slot);

// A restraint atom without a shift: a warning naming the closest assigned
// atom of its residue among residueShifts (the shift records of its
// residue, null for none), or, when its residue has no shift, an entry in
// MissingResShift.
void PrintClosest(const AtomDesc& desc, int restraint, int side, const std::vector<int>* residueShifts);

}  // namespace quillon
