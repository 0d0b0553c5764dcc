// The list of buried residues: one residue a line, its number and its name
// separated by white space ("12 LEU"), whatever follows ignored. The rotamer
// analysis (structure/buried_rotamers.h) tabulates the residues it flags.
#pragma once
#include <string>

namespace quillon {

// Flags as buried, in every model, the first residue record (in record
// order, any chain) whose number and name (exactly, case and all) are those
// of a line of the list; every other record loses its flag. The file is
// opened asking for another name while it cannot be; false, with the
// command marked as failed and the flags left as they were, when none opens
// or the file gives no residue at all (empty, or not plain text). A line
// that gives no number and name, or a residue a model lacks, flags nothing
// there.
bool AssignBuried(std::string fileName);

}  // namespace quillon
