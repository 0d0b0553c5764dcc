// The expected NOEs: `evaluate expect` builds them from the models (the
// observable protons of each residue from the residue types or from the
// shift list), `expect` works on them, and `noes compl|matched` match the
// restraints against them.
#pragma once
#include <string>

namespace quillon {

// expect WORD [...]: the forms on the expected-NOE list.
void ExpectCommand(int token);

// evaluate expect [shifts] [CUT] [sum|ave|cen], its words in Option2 on.
void EvaluateExpected();

// Fills NoeAt with the observable atoms of every residue of model 1, from the
// shift list or from Observable.nmr, resolved in model 1. False, NoeAt as it
// was and the command failed, when there is no model or the library file
// cannot be read.
bool BuildObservableAtoms(bool fromShifts);

// Builds the expected NOEs of every model from the observable atoms
// (BuildObservableAtoms), says how many with the cut-off used (the line
// after `lead`), names them and fills their NEF blocks. False, the command
// failed, when the observable atoms could not be had.
bool BuildExpectedNoes(bool fromShifts, const std::string& method, float cutoff, const char* lead);

// Checks the expected NOEs' atom names against the atom-name library and
// gives them their names in every convention, warning when some lie outside
// the sequence.
void NameExpectedNoes();

}  // namespace quillon
