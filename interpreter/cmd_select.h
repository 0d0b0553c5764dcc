// select: marks models, residue ranges and atoms for the writers and
// analyses that work on a selection, by a general selection, by a preset
// (the last residues, a domain, the core marks, B factors) or clears it;
// core (also kernwell): the well-defined core and the domains of the
// ensemble, whose residues it then selects; verboseyn: switches the
// informative output.
#pragma once

namespace quillon {

void SelectCommand(int token);
void CoreCommand(int token);
void VerboseCommand(int token);

}  // namespace quillon
