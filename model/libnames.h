// Library names and checks of restraints: restraint atoms get the residue
// names of the sequence and their names in every nomenclature of the
// atom-name library; unknown names go to the error files ErrorsInNoes and
// ErrorsInRdcs; the atoms a model lacks against the library are listed.
#pragma once
#include <string>
#include <vector>

#include "model/records.h"

namespace quillon {

// Set after an assignment pass over the distance restraints / RDCs.
extern unsigned char AlreadyAssignedNoes, AlreadyAssignedRdcs;
// Set when a check wrote a line into ErrorsInNoes / ErrorsInRdcs.
extern unsigned char ErrorsInNoes, ErrorsInRdcs;
// Record count of the atom-name library as the commands last loaded it.
extern int LibRecords;

// Loads GenCons.Lib when no atom library is held, printing the three notes
// (open, read, close) with DEBUG above 0. Returns the record count (MaxLib).
int LoadAtomLibrary(const char* openNote, const char* readNote, const char* closeNote);

// A restraint about to be checked against the models again: one left out
// for naming a residue the sequence lacked is in use again, with the
// annotation it had; one out of use for another reason stays out, without
// the note that its residues were lacking (the check says it again, once,
// where they still are).
void TakeUpAgain(NoeRecord& r);
void TakeUpAgain(RdcRecord& r);

// Residue names of the sequence into every atom group of the distance
// restraints / RDCs (only when more than one is held).
void AssignSequenceNameToNOE();
void AssignSequenceNameToRDC();

// Checks the restraints of `list` from record `first` on (never record 0)
// against the sequence and the library; unknown names are written to
// ErrorsInNoes (a numbered name when one exists). The restraint stays active.
// A name counts as unknown only where no mapping finds it: the fields of
// the file's nomenclature, a library name of any other, a pseudo-atom or
// wildcard name that stands for library atoms (NameStandsFor(),
// model/naming_rules.h), or an atom of model 1 of that name (a ligand's, a
// C-terminal amide's NT).
void CheckNoeLibraryNames(std::vector<NoeRecord>& list, int first, int libCount, int code);
// The same for RDCs `first`..sanicount (file ErrorsInRdcs); a name error
// makes the RDC inactive.
void CheckRdcLibraryNames(int libCount, int code, int first);

// The IUPAC name of a restraint group: from the library names it holds, else
// from the first library record that matches its name in the naming
// convention of `code` (the form it was read in). "" when neither gives one.
std::string IupacNameOfGroup(const AtomDesc& d, int code);

// Copies the library names in every nomenclature into the restraint's atom
// groups; the first library record that matches a group wins.
void AssignNoeLibraryNames(NoeRecord& noe, int libCount, int code, const char* label);
// The same for one RDC, walking the library records up to libCount; reports
// the groups left without names.
void AssignRdcLibraryNames(RdcRecord& rdc, int libCount, int code, const char* label);

// The steps every restraint read ends with: sequence names, the check from
// record `first` and the library names of distance restraints 1..noecount.
// `assigningNote` is printed with DEBUG above 0 before the assignment.
void LibraryStepsForNoes(int first, int libCount, int code, const char* assigningNote);
// The same for the RDCs a read added, `first`..sanicount, checked and named
// by the form they were read in: those held before keep their names and
// their use (the form of another file may name none of their atoms).
void LibraryStepsForRdcs(int first, int libCount, int code, const char* assigningNote);

// The two warning lines after a pass that left restraints outside the
// sequence; kind is "noe" or "rdc".
void WarnNotMatched(const char* kind);

// Lists the atoms the library expects and a model lacks: "all", "*" or a
// model number. Returns the number of missing atoms listed, -1 for a model
// number out of range.
int CheckPDBNames(int libCount, const char* modelWord);

// Lists the library's atom names of one residue ("all" or "*" for every
// residue, paged) and record kind ("ATOM", "NMR " or "all").
void SeeLibraryData(const char* residue, const char* kind);
// Lists the library's dihedral definitions of a residue (or all, paged).
void SeeDihedralLibraryData(const char* residue);

}  // namespace quillon
