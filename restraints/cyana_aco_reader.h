// Reader of the dihedral restraint files of DIANA, DYANA and CYANA ("ACO"
// files): residue, residue name, angle name, two bounds and a weight a line.
#pragma once
#include <cstdio>

namespace quillon {

// Reads the stream into ACO after the restraints held; returns acocount.
int read_aco_dyana(std::FILE* in);

}  // namespace quillon
