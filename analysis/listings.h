// Record listings on the terminal or into a file: per-residue dihedrals of
// every model, the stored dihedral records, the resolved atoms of distance
// restraints and RDCs, dihedral restraints, distance restraints (with a
// pattern), the restraints of one residue and atom, and the restraints
// removed from use. Listings on the terminal stop after each page when the
// program runs interactively.
//
// Patterns: "*" (also an empty pattern) shows every record; "!x" shows the
// records that do not match x (distance and dihedral restraints).
#pragma once
#include <cstdio>
#include <vector>

#include "model/records.h"

namespace quillon {

// Computes the dihedrals of every residue of every model, stores them in the
// residue records and lists those that `what` names by its word: "dihedral"
// or "all" (every angle), "phi", "psi", "omega", "chi1" ... "chi5".
void PrintDihedrals(const char* what, std::FILE* out);
// The stored dihedral records of every model (when dihedral restraints are held).
void PrintDihRecords(std::FILE* out);
// The resolved atoms of each distance restraint of a list (NOE, ExpNOE, ContactNOE).
void PrintNoeIATdata(const std::vector<NoeRecord>& list, std::FILE* out);
// The resolved atoms of each RDC.
void PrintRdcIATdata(std::FILE* out);
// Dihedral restraints, one line per alternative.
void PrintACORecords(std::FILE* out, const char* pattern);
// Active distance restraints of a list that the pattern picks ("amb..." the
// ambiguous ones), one line per alternative; a pattern that picks none
// fails the command, said.
void PrintNoeRecords(const std::vector<NoeRecord>& list, std::FILE* out, const char* pattern);
// The distance restraints with a residue (number, or name text) and an atom
// name text ("any" or "all" for every atom); when both words are residue
// numbers, the restraints between those two residues. Returns how many
// restraints it listed, after a line that says so.
int PrintNoeRes(const std::vector<NoeRecord>& list, std::FILE* out, const char* residue, const char* other);
// The distance restraints removed from use whose annotation holds the pattern.
void PrintNoeRemoved(const std::vector<NoeRecord>& list, const char* pattern, std::FILE* out);
// The RDCs removed from use whose echo text holds the pattern.
void PrintRdcRemoved(const char* pattern, std::FILE* out);

}  // namespace quillon
