// select: marks models, residue ranges and atoms for the writers and
// analyses that work on a selection, by a general selection, by a preset
// (the last residues, a domain, the core marks, B factors) or clears it;
// core (also kernwell): the well-defined core and the domains of the
// ensemble, whose residues it then selects; expand (also kw2): grows the
// core of every domain by the atoms that move no more than it; verboseyn:
// switches the informative output.
#pragma once
#include <string>

namespace quillon {

void SelectCommand(int token);
void CoreCommand(int token);
void ExpandCommand(int token);
void VerboseCommand(int token);

// What the core commands and set exp share. False, after the line and with
// the command marked failed, when fewer than two models are held.
bool TwoModelsHeld();
// Every model superimposed on the selected atoms, with their RMSD; nothing
// when model 1 has none selected.
void SuperimposeSelection();
// A critical value of the expansion: a word that does not begin with a
// letter and holds exactly one '.'.
bool IsCriticalValue(const std::string& word);
// The passes of an expansion stop after this many.
constexpr int kExpansionPasses = 5;

}  // namespace quillon
