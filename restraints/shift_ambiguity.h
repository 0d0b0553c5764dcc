// Equivalent atom pairs of the chemical-shift list and the ambiguity codes
// they take. Only real equivalent pairs count: the geminal protons of a
// methylene, the protons of one NH2 or methyl group, the two methyls of LEU
// and VAL (with their carbons) and the symmetric ring atoms of PHE and TYR.
// Names that merely look alike (TRP CZ2/CZ3, ILE CG1/CG2, HIS HD1/HD2, THR
// HG1/HG2) are different atoms and never pair.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace quillon {

enum class ShiftPair {
    None,
    Geminal,     // HB2/HB3, ILE HG12/HG13: a methylene pair
    Amide,       // ASN HD21/HD22, GLN HE21/HE22, ARG HH11/HH12: an NH2 pair
    Methyl,      // ALA HB1/HB2: protons of one methyl group
    MethylPair,  // LEU CD1/CD2, HD1%/HD2%; VAL CG1/CG2, HG1%/HG2%
    Ring,        // PHE and TYR CD1/CD2, CE1/CE2, HD1/HD2, HE1/HE2
};

// The kind of pair two atom names of one residue form: the names differ in
// their member mark only (the last character, or the one before a closing
// "%" in the methyl groups of LEU and VAL), which is a number or x/y.
ShiftPair ShiftPairOf(const std::string& resName, const std::string& name1, const std::string& name2);

// For each of the names (the atoms of one residue, in list order), the later
// ones that can pair with it: names equal but for their last character, or
// two groups (ending in '%') equal but for the character before it. Of the
// later atoms of one name (a list that gives an atom twice) only the first
// is given, so that a residue of many shifts costs no more than their count.
std::vector<std::vector<size_t>> PairCandidates(const std::vector<std::string>& names);

// Completes the ambiguity codes of the shift list CS: a methylene or NH2 pair
// with two different shifts is not assigned stereospecifically (code 2),
// the ring pairs of PHE and TYR are symmetric (code 3). Prints its report.
void CheckAmbiguities();

}  // namespace quillon
