// Expected NOEs: the protons of each residue that a NOESY spectrum shows
// (from the residue types or from the assigned shifts), and every pair of
// them that the ensemble brings close enough to give an NOE, stored as a list
// of distance restraints (ExpNOE) beside the experimental ones.
#pragma once
#include <string>
#include <vector>

#include "model/library.h"
#include "model/records.h"

namespace quillon {

// Fills NoeAt with one record per residue of model 1 (order, numbers, name,
// chain), no observable atom yet, the record after the last ending the list.
void PrepareObservableTable();

// Gives every residue of NoeAt the names of the library lines whose residue
// type occurs in its name, in file order. A residue keeps at most
// MAXOBSATOMS names, and a name of at most five characters; what does not fit
// is left out with a warning. Their shifts are unknown (999.0).
void AssignExpectedNoeAtoms(const std::vector<ObservableLine>& lines);

// Gives the residues of NoeAt the protons of the shift list (CS) in list
// order, joining methyl groups, methylene pairs of equal shift and aromatic
// pairs into one pseudo-atom each, with the shift of the first; the list ends
// after the last residue that received one.
void AssignExpectedNoeAtomsShift();

// The cut-off FindExpectedNoes uses for the one asked: 4.0 for one not above
// 1.0 or above 10.0.
float ExpectedNoeCutoff(float asked);

// The r^-6 sum gives a model value below the shortest of the n pairs' distances
// by n^(1/6) at most: the radius around a proton pair within which a pair of
// observable atoms of na and nb protons can come below the cut-off.
double ExpectedNoeSearchRadius(const std::string& method, float cutoff, int na, int nb);

// Builds ExpNOE from NoeAt (atoms resolved in model 1) and models
// 1..total_models: every pair of observable atoms whose distance (per model,
// by the method "sum", "ave" or "cen" over their proton pairs, each proton
// pair in one orientation only), averaged over the models, lies from 1.7 A to
// below the cut-off. Sets countnoexpected and ExpectedTrue and classifies the
// new list. Returns the cut-off used (ExpectedNoeCutoff).
float FindExpectedNoes(const std::string& method, float cutoff);

}  // namespace quillon
