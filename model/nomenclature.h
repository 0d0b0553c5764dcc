// Atom-name conventions: the program's five-column form of atom names, the
// ten library nomenclatures of every atom (GenCons.Lib), the switches of the
// models' names between them, and the conversion of restraint atom names
// (DIANA/CYANA style) into the column form.
#pragma once

#include <string>
#include <string_view>

#include "model/records.h"

namespace quillon {

// Result buffer of PrepareAtom, overwritten by every call.
extern AtomName tmpAt;
// Set by FromDianaToIUPAC when the residue lies outside the library (or is
// PPA and the name holds an H); describes its last call only.
extern char NoStandard;

// A library name in the column form: names beginning with a blank or a digit
// are copied as they are, others start in the second column. Returns tmpAt.
// Names of five characters lose their fifth character.
const char* PrepareAtom(const char* libName);

// True when two stored names have the same five columns; a short name counts
// as padded with blanks.
bool SameAtomName(const char* a, const char* b);
// True when a name column holds no name: empty, blank, or the library's "xx".
bool HasNoName(const char* column);
// A name in the column form as files write it: a digit-first proton's
// number last (1HD2 is HD21), any other name without its blanks, wherever
// its reader placed it (H2'' from the first column, CA from the second).
std::string WrittenAtomName(std::string_view columns);

// Fills the ten name columns of the model's atoms from the library.
void AssignPDBNames(ModelRecord& model, int unused);

// Set the current names of models 1..total_models from one name column.
void ToIUPAC();
void ToPDB();
void ToDYANA();
void ToCYANA();
void ToCONGEN();
void ToROSETTA();
void ToXPLOR();
void ToDISMAN();
void ToECEPP();
// Current names of models 1..total_models back to the names as read; a
// model whose names change has its labels changed (ModelAtomsChanged()).
void RestoreAtNames();

// Converts a restraint atom name (changed in place: blank-padded, upper-cased
// up to its first digit) of residue resName into the column form in result
// (6 bytes). A result that is empty names no atom.
void FromDianaToIUPAC(char* result, char* name, const char* resName);

// A left-justified or number-last hydrogen name of an atom record turned into
// the digit-first column form. Names the label check keeps in another form
// stay: ring protons of aromatic residues, the carboxyl protons ASP HD2 and
// GLU HE2, and every atom of a nucleotide or of a residue the atom-name
// library does not know.
void WrapAtomName(PDBRecord& atom);

// IsResidueName, with its answer kept per residue name.
bool IsLibraryResidue(const char* name);

// Copies the ten nomenclature names of a library record into a description.
void CopyAtomNames(AtomDesc& desc, const LibRecord& lib);

// Rewrites columns 13-17 of the stored atom lines of one model from the
// current names. A model read from a form without atom lines (mmCIF,
// NMR-STAR) gets none: its atoms are written from what they hold. The
// chains, residue numbers and coordinates go into a line as it is written
// (CurrentAtomLine).
void UpdateAtomNames(ModelRecord& model);

// Number of the dihedral record for a residue and angle name, or for four
// atom names; DihLibRecords (the fall-back record) when none matches.
int DihToNames(const char* resName, const char* angleName);
int NamesToDih(const char* resName, const char* at1, const char* at2, const char* at3, const char* at4);
// Whether the library names the angle for the residue (a record of its own,
// not the fall-back), so that a reader of angle names finds its atoms.
bool LibraryNamesAngle(const char* resName, const char* angleName);

}  // namespace quillon
