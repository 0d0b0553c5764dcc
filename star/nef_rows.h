// The interpreters of NEF loop rows: the columns of the distance and
// dihedral restraints read from a NEF file (held in their NEF blocks) become
// the values of their records, and the held rows of a chemical-shift or RDC
// frame become records of their own.
//
// A column is found by its tag (the item name after the category, case
// ignored). NEF nulls ("." and "?") are absent values, and a value holding
// "@" (an unassigned resonance) is passed over.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "restraints/nef_blocks.h"
#include "star/row_fields.h"

namespace quillon {

// Naming conventions a NEF file's atom names are compared under: XPLOR/CNS
// (the default), CYANA (pseudo-atoms such as QB), ROSETTA ("1HB" names).
enum NefNaming { NEF_NAMES_XPLOR = 6, NEF_NAMES_CYANA = 3, NEF_NAMES_ROSETTA = 2005 };

// Interprets the columns of every distance record from NOE[first] to the
// end record: atoms (names in the program's convention), bounds, weight.
void parseNOE(int first, int ifmt);
// The same for the dihedral records from ACO[first]: atoms with their
// neighbour marks, bounds, target and uncertainty, the library's angle name.
void parseACO(int first, int ifmt);
// Makes RDC records from the rows of one frame, after the RDCs held; an RDC
// between an atom and itself is dropped with a warning.
void parseRDC(const std::vector<RowDesc>& rows, int ifmt);
// Makes chemical-shift records from the rows of one frame, after the shifts
// held; a row for an atom that a frame of the same name read before it from
// this `file` (in this read or an earlier one) holds replaces that shift.
void parseCSH(const std::vector<RowDesc>& rows, int ifmt, const std::string& file);

// The chain a NEF chain code names (ChainOfCode()): CCPN's unassigned "#"
// chains and "@" references, and Xplor-NIH's AXIS pseudo-residues, name no
// chain of the sequence and keep their first character.
char NefChainOf(std::string_view code);

// A NEF atom name in the program's convention: "%" is "*"; the x and y of a
// pair whose members are numbered from 1 (methyls of LEU and VAL, NH2
// protons of ASN, GLN and ARG, aromatic ring atoms, the carboxyl oxygens of
// ASP and GLU) become 1 and 2, those of a methylene pair 2 and 3. An x or y
// counts only at the end of the name or before "%" (OXT stays OXT). A
// nucleotide's sugar pair takes its primes: H5x is H5', H2y is H2''.
std::string ProgramNameOfNef(std::string_view resName, std::string_view nefName);

// The IUPAC names of the atoms a NEF atom name stands for, as deposited
// NMR-STAR lists name them: a "%" group is each atom of its residue named by
// the group's stem and digits (LEU HDx% is HD11, HD12 and HD13; SER HB% HB2
// and HB3), a pair name its member (HBx HB2, ASN HD2y HD22). A group the
// library's residue has no atoms for stays one name, with "*" for "%".
std::vector<std::string> IupacNamesOfNef(std::string_view resName, std::string_view nefName);

// How a NEF name's wildcards select: its '*' takes any characters, as
// XPLOR's does (a guanine's H2* holds H2'); its '%', digits, names the
// library's groups. NMR-STAR rows, which name atoms as NEF rows do, take
// the same rule.
WildcardRule WildcardsOfNef(std::string_view nefName);

// The atom-name library, loaded when none is held; its record count.
int NefAtomLibrary();

// Residue order index of a residue number and insertion code (a blank for
// none) in the sequence held (the working slot 0): the residue of that
// chain, or the first so named when the chain is blank; 0 when there is
// none.
int SequenceOrderOf(int resNum, char chain, char insertion);

// The shifts read, from slot `first` of CS on, take the residue order of
// the residue they name (chain, number and insertion code) in the sequence
// held; a shift of a residue it lacks keeps the order it has. The NEF and
// NMR-STAR shift readers both place their rows so.
void PlaceShiftsInSequence(int first);

}  // namespace quillon
