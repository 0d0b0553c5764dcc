// The readers of the restraint sections of GROMACS topology files, which
// name atoms by their place in model 1 (from 1): "[ distance_restraints ]"
// (atom, atom, type, label, type, lower, upper, upper 2, weight, all nine
// needed; the lines of one label in a row are the alternatives of one
// restraint, numbered by the label) and
// "[ orientation_restraints ]" (atom, atom, type, experiment, label, power,
// constant, coupling, weight; each experiment is the next medium). A reader
// takes the lines of its own section only (distances also those before any
// header); ";" and "#" begin comments. A file read without a model is
// refused; a line that lacks a column of its form, or names an atom model 1
// does not have, is passed over with its number. The restraints are added to those held.
#pragma once
#include <cstdio>
#include <string>

#include "model/records.h"

namespace quillon {

// Return noecount, sanicount after the read.
int read_constraints_gromacs(std::FILE* in);
int read_rdc_gromacs(std::FILE* in);

// An atom of model 1 as a restraint group: residue, chain and the atom's
// four-column name made compact ("2HB " HB2, "1HD2" HD21, " H  " HN).
AtomDesc GroupOfModel1Atom(int place);

}  // namespace quillon
