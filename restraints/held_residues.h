// The residues of the sequence held (model 1, or the sequence read without
// models) that the atom groups of restraints name, and the dihedral
// restraints whose residues it holds: those the writers write.
#pragma once
#include "model/records.h"

namespace quillon {

// The residue a group names: the one its residue order points at once it
// has been placed, else the first residue of its chain (any chain for a
// blank or '*'), number and insertion code; null when the sequence held has
// none (or no sequence is held).
const DihedralRecord* HeldResidueOf(const AtomDesc& d);

// Whether the sequence held holds every residue that an atom of a dihedral
// restraint names, in every alternative. A dihedral restraint on a chain the
// sequence lacks is out of use as a distance restraint naming such a
// residue is: no write takes it, each says how many it left out, and the
// read says how many it read so. True when no residues are held at all.
bool DihedralResiduesHeld(const AcoRecord& r);
// What a write says of the dihedral restraints it leaves out so.
extern const char* const kDihedralOutsideSequence;

// After a read of dihedral restraints, those from `first` on whose residues
// the sequence held lacks, said in one line (nothing when there are none).
void SayDihedralsOutsideSequence(int first);

}  // namespace quillon
