// Reader of XPLOR/CNS restraint files: distance (NOE, ambiguous, hydrogen
// bond), dihedral and SANI RDC "assign" statements, appended to NOE, ACO and
// RDC.
#pragma once
#include <cstdio>

namespace quillon {

// Reads every restraint statement of the stream; returns noecount + acocount
// + sanicount + jcoupcount afterwards. The caller opens and closes the file.
int read_constraints_xplor(std::FILE* in);

}  // namespace quillon
