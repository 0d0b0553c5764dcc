// The reader of DISCOVER (BIOSYM) restraint files. A line "#NOE_distance"
// begins the section of distance restraints (two atoms, lower and upper
// bound), "#NMR_dihedral" that of dihedral restraints (four atoms, lower and
// upper angle in degrees); any other "#" line begins a section of another
// kind (#chiral), passed over. A line beginning with "!" is a comment, also
// where it holds a restraint commented out: those are counted. An atom is
// "molecule:RES_numberCHAIN:ATOM": the residue name carries DISCOVER's
// charge and terminus marks (LYS+, GLYN), the chain letter follows the
// number (none: the first chain of the model, or the molecule's chain).
// DISCOVER's hydrogen names become the program's. A negative lower bound
// (deposited files write -1.000) is none: the restraint is held with the
// lower bound 0, and the read counts them in one line. The restraints are
// added to those held.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace quillon {

// Every section (`read constraints`), or the dihedral section alone (`read
// aco`). Each returns noecount + acocount + sanicount + jcoupcount after the
// read.
int read_constraints_discover(std::FILE* in);
int read_aco_discover(std::FILE* in);

// An atom field of a DISCOVER line.
struct DiscoverAtomField {
    int molecule = 1;      // 1 when the field gives no number
    std::string resName;   // at most five characters, marks included
    int resNum = 0;        // decimal
    char chain = ' ';      // the letter after the number; blank when none
    std::string atomName;  // at most five characters
};

// Takes the next atom field from the front of `text`. False, text
// untouched, when the field cannot be read.
bool GetAtom(std::string_view& text, DiscoverAtomField& atom);

// The residue name without DISCOVER's marks: the charge (LYS+, GLU-) and
// the terminus (GLYN, ALAC); PGLU, a pyroglutamate, is PCA.
std::string DiscoverResidueBase(const std::string& resName);

// A DISCOVER hydrogen name as the program names it: HAR/HAS of glycine HA2/
// HA3, HBR/HBS HB2/HB3 or HB3/HB2 by residue, HDRX HD1*, HGRX HG1*, HRX
// QR; X stands for * and HN1 is HN.
void ConvertAtomsToIUPAC(std::string& atom, const std::string& resName);

}  // namespace quillon
