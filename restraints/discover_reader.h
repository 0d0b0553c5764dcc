// The reader of DISCOVER (BIOSYM) restraint files: the section whose header
// comes first, "#NOE_distance" (two atoms, lower and upper bound) or
// "#NMR_dihedral" (four atoms, target and half-width), decides the kind of
// every data line up to the next line that begins with "!" or "#". An atom
// is "molecule:RES_number:ATOM"; DISCOVER's hydrogen names become the
// program's. The restraints are added to those held.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace quillon {

// Returns noecount + acocount + sanicount + jcoupcount after the read.
int read_constraints_discover(std::FILE* in);

// Takes the next atom field from the front of `text`: molecule number (1
// when it is no number), residue name (at most five characters), residue
// number (decimal) and atom name (at most five). False, text untouched,
// when the field cannot be read.
bool GetAtom(std::string_view& text, int& molecule, std::string& resName, int& resNum, std::string& atomName);

// A DISCOVER hydrogen name as the program names it: HAR/HAS of glycine HA2/
// HA3, HBR/HBS HB2/HB3 or HB3/HB2 by residue, HDRX HD1*, HGRX HG1*, HRX
// QR; X stands for * and HN1 is HN.
void ConvertAtomsToIUPAC(std::string& atom, const std::string& resName);

}  // namespace quillon
