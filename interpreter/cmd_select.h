// select: marks models, residue ranges and atoms for the writers and
// analyses that work on a selection, by a general selection, by a preset
// (the last residues, a domain, the core marks, B factors) or clears it;
// verboseyn: switches the informative output.
#pragma once

namespace quillon {

void SelectCommand(int token);
void VerboseCommand(int token);

}  // namespace quillon
