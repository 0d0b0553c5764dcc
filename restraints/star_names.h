// Atom names of NMR-STAR restraint rows, and the NMR-STAR rows of dihedral
// restraints read from other formats.
#pragma once
#include <string>

#include "core/records.h"

namespace quillon {

// The IUPAC name, with "*" wildcards, of a restraint atom named as in an
// NMR-STAR distance row (often CYANA names: QB, MG1, QQD). Reads the atom's
// residue and atom names and changes nothing.
std::string convertnoestar2iupac(const AtomDesc& atom);

// Fills the NMR-STAR torsion row of every alternative of ACO[first] onwards.
void BuildNMRStar_aco_rec(int first = 1);

}  // namespace quillon
