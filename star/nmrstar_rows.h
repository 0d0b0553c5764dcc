// The interpreters of NMR-STAR loop rows: the distance and torsion records
// read from an NMR-STAR file (each alternative holding its row in its
// NMR-STAR block) get their atoms, bounds and weights, and the held rows of
// a chemical-shift or RDC frame become records of their own.
//
// A column is found by its whole item name (the tag after its category),
// case ignored. The author columns (Auth_asym_ID_k, Auth_seq_ID_k,
// Auth_comp_ID_k, Auth_atom_ID_k) name an atom first, then the older PDB_*
// columns, and where both are absent or null the entity columns
// (Entity_assembly_ID_k as chain by number, Comp_index_ID_k or Seq_ID_k,
// Comp_ID_k, Atom_ID_k). Author and PDB atom names may be NEF or CYANA
// names and are converted; Atom_ID names are IUPAC names and taken as they
// are.
#pragma once
#include <string>
#include <vector>

#include "restraints/shift_chains.h"
#include "restraints/star_names.h"
#include "star/row_fields.h"

namespace quillon {

// Interprets every distance record from NOE[first] to the end record.
void parse_starNOE(int first, int ifmt);
// Interprets every torsion record from ACO[first] on (atoms with their
// neighbour marks, bounds, target, the library's angle name) and builds
// their NEF rows.
void parse_starACO(int first, int ifmt);
// Makes RDC records from the rows of one frame, after the RDCs held; an RDC
// between an atom and itself is dropped with a warning.
void parse_starRDC(const std::vector<RowDesc>& rows, int ifmt);
// Makes chemical-shift records from the rows of one NMR-STAR 3 atom-shift
// loop, after the shifts held; a row for an atom that a frame of the same
// name read before it from this `file` (in this read or an earlier one)
// holds replaces that shift; shifts that name no chain are placed on the
// chain of their residue. Returns the shifts the loop read.
int parse_starCSH(const std::vector<RowDesc>& rows, int ifmt, const std::string& file);
// The shifts the lists of one file read, from slot `first` of CS on, shared
// among the chains of one sequence once all the lists are read
// (ShareShiftsAmongChains): a chain that one of the lists names gets no
// copies of another's. The copies are shifts of `file` too.
SharedShifts ShareStarShifts(int first, const std::string& file);

}  // namespace quillon
