// Library names and checks of restraints: restraint atoms get the residue
// names of the sequence and their names in every nomenclature of the
// atom-name library; unknown names go to the error files ErrorsInNoes and
// ErrorsInRdcs; the atoms a model lacks against the library are listed.
#pragma once
#include <vector>

#include "model/formats.h"
#include "model/records.h"

namespace quillon {

// Set after an assignment pass over the distance restraints / RDCs.
extern unsigned char AlreadyAssignedNoes, AlreadyAssignedRdcs;
// Set when a check wrote a line into ErrorsInNoes / ErrorsInRdcs.
extern unsigned char ErrorsInNoes, ErrorsInRdcs;
// Record count of the atom-name library as the commands last loaded it.
extern int LibRecords;

// The routine a format code is asked for: the library fields that a code
// compares differ between the checks and the assignments.
enum class LibUse { NoeCheck, RdcCheck, NoeAssign, RdcAssign };

// The library fields compared with a restraint atom name of a source format
// (format code), in the order they are tried, as the code's row of
// model/formats.h gives them; empty when the code compares none for that use.
const std::vector<LibraryField>& LibraryFieldsFor(int code, LibUse use);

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
void CheckNoeLibraryNames(std::vector<NoeRecord>& list, int first, int libCount, int code);
// The same for RDCs `first`..sanicount (file ErrorsInRdcs); a name error
// makes the RDC inactive.
void CheckRdcLibraryNames(int libCount, int code, int first);

// The IUPAC name of a restraint group: from the library names it holds, else
// from the first library record that matches its name in the naming
// convention of `code` (the form it was read in). "" when neither gives one.
std::string IupacNameOfGroup(const AtomDesc& d, int code);

// The IUPAC names of the atoms of a residue of the library (its ATOM
// records, each atom once, a proton's number last: HB2, HD21, H5''), in
// library order; empty for a residue the library lacks.
const std::vector<std::string>& IupacAtomsOfResidue(std::string_view resName);
// Those a name with XPLOR's wildcards selects by XPLOR's rule, by their IUPAC
// or XPLOR names (a guanine's H2* and H2% are H2', H21 and H22).
std::vector<std::string> XplorSelectedAtoms(std::string_view resName, std::string_view name);

// The IUPAC name of the library record of a residue that names the atom or
// group `name` in any program's convention (HN, CYANA QD1, XPLOR HB1): an
// IUPAC name first, then a name of the convention of `code` (that of the
// restraints held), then any other; empty when no record names it.
std::string IupacNameOfAnyName(std::string_view resName, std::string_view name, int code);

// The name of a residue's atom, given by its IUPAC name, in a convention:
// that of the first library record with that IUPAC name (CYANA's HN for
// H); the IUPAC name where the library has no other.
std::string NameOfIupacAtom(std::string_view resName, std::string_view iupac, Nomenclature nom);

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

// DISMAN numbers methylene protons 1/2 where IUPAC numbers them 2/3; the
// library's DISMAN word gives the IUPAC name after '='. The name a DISMAN
// restraint's atom is held under: `name`, or that IUPAC name.
std::string DismanNameAsHeld(const std::string& residue, const std::string& name);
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
