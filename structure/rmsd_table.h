// Ensemble-wide comparisons of the models: the table of the RMSD of every
// pair of models superposed, the most representative model, and the
// reordering of the models by energy or by RMSD.
#pragma once
#include <cstdio>
#include <string>

namespace quillon {

// Keeps the RMSDs of models i and j: the backbone one and the heavy-atom
// one, each in both models' tables (grown as values are stored).
void StoreRmsdPair(int i, int j, float backbone, float heavy);

// Prints the stored table of models 1..total_models: the backbone RMSD above
// the diagonal, the heavy-atom RMSD below, six blanks on the diagonal. The
// title names the residue ranges and, when given, a line of its own that
// says how the RMSDs were measured.
void PrintRmsdTable(std::FILE* out, const std::string& ranges, const char* measured = nullptr);

// Fits every pair of models over the residue ranges (the syntax of
// SelectResidueRanges) on copies of their coordinates, stores both RMSDs and
// prints the table, on the screen when fileName is empty, else to the first
// free numbered name of it; the models stay where they are. False, with the
// command failed, when the ranges are refused or hold no backbone atom of
// model 1 (nothing is opened then) or the file cannot be opened.
bool CalcRmsdTable(const std::string& ranges, const std::string& fileName);

// The residue set of represent a word names: all, well, expanded, core,
// daop or selected; nullptr for another word (residue ranges).
const char* RepresentedResidues(const std::string& word);

// The model with the smallest mean RMSD to the ensemble over the residues
// (empty: every one, or a word RepresentedResidues gives, or ranges) and the
// atoms (empty: heavy; all, selected or an atom list); the models are then
// ordered by that mean, so that it becomes model 1. The words are changed
// to what was used.
// False, with the command failed, when no model holds an atom to measure.
bool CalcRmsdRepresentative(std::string& residues, std::string& atoms);

// The first model with the smallest mean below 900 (a negative mean, an
// empty model, never counts); 0 when none.
int RepresentativeOf(const float* means, int models);

// Stable reorderings of models 1..total_models, whole records moving, by
// ascending energy or ascending model RMSD (a negative RMSD, an empty
// model, after every other); listed, and serials renumbered 1 to n. False,
// the models as they were and the command failed, when no model holds the
// figure (no energy read, no RMSD measured).
bool ClassByEnergy();
bool ClassByRMSD();

}  // namespace quillon
