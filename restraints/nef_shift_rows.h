// The NEF rows of the chemical shifts: every shift gets its NEF atom name and
// the six _nef_chemical_shift values the NEF writer prints. The names follow
// the shifts themselves: the protons of a methyl, and an equivalent pair
// with one shift, become one "%" group (the second row marked duplicate); a
// pair with two shifts that is not stereospecifically assigned (ambiguity
// code 0 or 2) gets x/y names, and so do the two methyls of LEU and VAL
// unless NEFstyle is on.
#pragma once

#include <string>

#include "model/records.h"

namespace quillon {

// Names the list of a shift that came without a list name after the file it
// was read from (its sourceFile, without the folders), as its NEF rows name
// it: never after a file read later.
void NameShiftList(CSRecord& s);

// The shifts from slot `first` on of a list that names its atoms by NEF
// names too, in Auth_atom_ID (the NMR-STAR twin of a NEF list, as the NEF
// converters and write star write it: HG1% beside HG11, HBx beside HB2),
// keep those names as their NEF names: a NEF list read back from its twin
// names its rows as it did. A list is such a twin when a row names a NEF
// group or pair so; the rows of other lists are named by the rules below.
void KeepNefNamesOfTwin(int first);

// Refills the rows of CS[first] onwards and then names the pairs of the
// whole list anew. Rows kept as a NEF file gave them are left as they are.
void BuildNEFshiftrecords(int first = 0);

// A shift's sequence code: its residue's key as text (24, 24B: the residues
// of one number stay apart), or for a residue off the sequence the
// author's code of the NMR-STAR row it was read from (SS@12).
std::string SequenceCodeOfShift(const CSRecord& s);
// The residue a shift's rows name, by its chain and sequence codes ("A
// 24B", NEF's "@2 SS@12" and "A 28-1" off the sequence): as a NEF file
// gave them, else as its NEF row is built; empty for a shift of no residue.
std::string ResidueCodesOfShift(const CSRecord& s);

}  // namespace quillon
