// The reader of ROSETTA 3 restraint files: "AmbiguousNMRDistance" lines
// (atom, residue, atom, residue, function, lower and upper bound), alone or
// as the pairs of an "AmbiguousNMRConstraint" ... "End_AmbiguousNMRConstraint"
// block, which make one restraint with a pair an alternative, and "Dihedral"
// lines (four atoms, function, centre and width in radians). Keywords are
// taken in any case. The restraints are added to those held.
#pragma once
#include <cstdio>
#include <string>

namespace quillon {

// Returns noecount + acocount + sanicount + jcoupcount after the read.
int read_constraints_rosetta(std::FILE* in);

// A ROSETTA atom name as the program names it: a pseudo-atom (Q...) is the
// wildcard of its protons, QB HB*, QQD HD*, QD1 HD1*.
std::string RosettaAtomName(const std::string& name);

}  // namespace quillon
