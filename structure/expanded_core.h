// The expanded core: a starting set of well-defined heavy atoms of one
// domain (the core of the well-defined-core analysis, or the atoms of the
// well-ordered residues) grown by every heavy atom that moves no more over
// the superimposed models than the starting atoms do.
//
// The mode text names the starting set, "core", "daop" or "expa", followed
// by the scale letter: 'l' compares ln <u2>, 'n' <u2> itself.
#pragma once
#include <string>

namespace quillon {

// Each atom's <u2>, the mean square deviation from its mean position over
// the models that hold it (atoms paired with model 1's by chain, residue
// number and name), in u2 of its counterpart in every model; the criterion
// mu + 3 sigma of the starting atoms of the domain (domain 0: any), at least
// 1.0, or `critical` when that is above 0, in u2Crit of every atom. Returns
// the number of starting atoms, 0 (after a line) when there is none.
int Calc_u2(int domain, const std::string& mode, float critical);

// Marks and selects the heavy atoms within the criterion, but those in
// another domain, as the domain's expanded core; atoms beyond it leave the
// current set. "done" when the expanded set is as large as the current set
// was, else "end".
std::string ExpandCore(int domain, int startingAtoms, const std::string& mode);

}  // namespace quillon
