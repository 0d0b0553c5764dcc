// Bond angles and dihedral angles between atoms named by residue and atom
// specifications (as the evaluate command takes them), and one dihedral from
// four atom names with their residue numbers.
#pragma once
#include <array>
#include <cstdio>

#include "model/residues.h"

namespace quillon {

// The models a selection text names: "*" every model (false without an
// average slot), else one number from 0 (the working copy) to the average
// slot; false for any other.
bool ModelRangeOf(const char* text, int& first, int& last);

// The bond angle a1-a2-a3 (at a2) of every triple of three different atoms
// that match the three specifications, in the models chosen ("*": every
// model; else one model number). Each specification is a residue ("12",
// "A:12", "*" the candidate's own, "#" the first atom's, "i1" the one after)
// and an atom name ("ca", "hb*"). Prints the count, sum, average and
// extremes; with `list`, every angle too, on the terminal and to `out`;
// without it, the average of a few standard triples named in lower case is
// written to `out` as a library line. The number of angles measured: 0,
// with nothing printed or written, when no triple matches.
int any_angle(const char* models, const char* res1, const char* atom1, const char* res2, const char* atom2,
              const char* res3, const char* atom3, std::FILE* out, int list);

// The dihedral angle of every quadruple of four different matching atoms,
// listed on the terminal and to `out`; the number of them.
int any_dihedral(const char* models, const char* res1, const char* atom1, const char* res2, const char* atom2,
                 const char* res3, const char* atom3, const char* res4, const char* atom4, std::FILE* out);

// The dihedral in degrees of four atoms of a model given by their residues
// (a key of no chain names the residue in any chain: ResidueKey::takes) and
// names (a neighbour mark "-" or "+" is dropped; "HT1" is "1H"; names are
// compared over four columns, a longer one cut to three letters); 999.0 when
// one is missing.
float CalcDihFromAtomNames(int model, const std::array<ResidueKey, 4>& residues,
                           const std::array<const char*, 4>& names);

}  // namespace quillon
