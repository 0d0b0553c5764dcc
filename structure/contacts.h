// Distances inside one model turned into reports and contact records: the
// close contacts of a model (covalently bonded neighbours left out), the
// residue distance matrix of its selected atoms, and the character map of
// the differences between two models' matrices. Contact records are
// distance-restraint records that the contact maps draw.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "model/records.h"

namespace quillon {

// The atoms a close-contact search compares, by the type word (upper case):
// "H..." the hydrogens, "HE..." the heavy atoms (all but hydrogens), any
// other word every atom.
enum class ContactAtoms { Hydrogens, Heavy, All };
ContactAtoms ContactAtomsOf(const std::string& type);

// A pair of atoms (indices into the model's PDB, first < second) and their
// distance, computed in double precision and kept in single precision.
struct CloseContact {
    int first = 0, second = 0;
    float distance = 0;
};

// The pairs of the model's atoms within the cut-off, pseudo-atoms and
// covalently bonded pairs left out (structure/covalent_bonds.h: the
// table's, the disulfides, the bond that closes a cyclic peptide, the
// file's bonds and those of ligands by their length), in index order (first
// outer). With a selection active only the selected atoms of a selected
// model take part.
std::vector<CloseContact> FindCloseContacts(int model, ContactAtoms atoms, float cutoff);

// The name a contact record carries for a four-character PDB name:
// characters 1 to 3, with character 0 in the first blank ("1HD2" gives
// "HD21", "2HB " gives "HB2", " CA " gives "CA").
std::string ContactAtomName(const AtomName& pdbName);

// The close contacts of the current model for the atom type (upper-cased in
// place), after the line that names the cut-off and the type; nothing, after
// a message, when the model has no atoms or too many. Nothing is written or
// kept: a command may still ask its questions before close_cntcts.
std::optional<std::vector<CloseContact>> SearchCloseContacts(std::string& type, float cutoff);

// The contacts a search of the current model found into `out` and into
// ContactNOE, replacing its records; closecount and kount_dist become their
// number. False, after a message, when a record could not be stored.
bool close_cntcts(const std::vector<CloseContact>& contacts, std::FILE* out, float cutoff);

// The residue distance matrix of the model's selected atoms into its dsm
// (cell [r][s]: the last pair with the earlier atom in residue r and the
// later in s), written row by row to `out` when given. With `records` the
// pairs farther than 1.5 A and within the cut-off (0 or less: every pair)
// become the contact records of MatrixNOE, replacing its records. The
// model's dsm must be allocated (Allocate_dsm). False when the records
// reached the capacity of a restraint list (after the capacity message): the
// later pairs were left out.
bool DistMat(std::FILE* out, int model, float cutoff, bool records);

// The character map of |dsm_A - dsm_B|: 'x' from th2 up, '+' from th1 up,
// '\' on the diagonal (th1 <= 0.01 means 0.25, th2 <= 0.01 means 0.5).
void DiffDistMat(int modelA, int modelB, std::FILE* out, float th1, float th2);

}  // namespace quillon
