// Distance restraints of a template carried over to a homologous target
// through a residue alignment: a restraint is kept when both its residues
// and their neighbours are aligned and the two target residue types both
// have its atoms, and it is written with the target's numbering (the first
// aligned target residue becomes 1) in DYANA, XPLOR/CNS or CONGEN form. Also
// the listing of the atoms that two aligned residue types share.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "restraints/alignment_columns.h"

namespace quillon {

// The residue types of the common-atom tables: 1 GLY, 2 ALA ... 20 ARG and
// the gap "*"; 0 for a name that is none of them (looked up on its first
// three characters).
constexpr int kHomologyTypes = 21;
constexpr int kGapType = 21;
int HomologyResidueType(const std::string& name);

// The atoms residue types t1 and t2 both have under one name, as the
// translation takes them (N, CA, C, O first; a gap shares N CA C O, and CB
// unless the other residue is a glycine).
const std::vector<std::string>& TranslationAtoms(int t1, int t2);

// A cell as text. Translation: "N CA C O " and ten four-character fields,
// "KK" marking an empty one. Listing: "N  CA C  O  " and ten fields with
// "xx" for an empty one, empty text when either type is the gap.
std::string TranslationCellText(int t1, int t2);
std::string ListingCellText(int t1, int t2);

// For each record whose two names are residue types: the names and numbers
// and the atoms the two types share (the listing cell, its "x"s blanked).
void ListHomologousAtoms(const std::vector<AlignedResidues>& records, std::FILE* out);

// The forms the translation writes, chosen on the first three letters of a
// word in either case: dya, xpl/x-p/cns, con; any other word gives all.
enum class HomologyForm { Dyana, Xplor, Congen, All };
HomologyForm HomologyFormOf(const std::string& word);

// The target number of the first record whose target is no gap; -9999 when
// there is none.
int FirstTargetResidue(const std::vector<AlignedResidues>& records);

// The open files of a translation; those of the form chosen are set (All:
// every one).
struct HomologyOutputs {
    std::FILE* upl = nullptr;  // DYANA upper limits
    std::FILE* lol = nullptr;  // DYANA lower limits
    std::FILE* tbl = nullptr;  // XPLOR/CNS
    std::FILE* cgn = nullptr;  // CONGEN
};

// Writes the distance restraints NOE[1..noecount] (active or not) that the
// alignment carries over, numbered from 1, after the first lines of each
// file; the CONGEN file alone ends with "END". The alignment's template
// chains are compared only in the six-column form. The count written.
int TranslateRestraints(const std::vector<AlignedResidues>& records, int columns, HomologyForm form,
                        const HomologyOutputs& out);

// What a debugging run records: the residue types and the translation
// cells; the alignment as read.
void DescribeHomologyTables(std::FILE* out);
void DescribeAlignment(const std::vector<AlignedResidues>& records, std::FILE* out);

}  // namespace quillon
