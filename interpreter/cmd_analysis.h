// The analysis commands: `analysis` (also `statistics`), the restraint
// summary with its data file and plot; `order`, the dihedral order
// parameters and the well-ordered residues; `dihedral` (also `phi`), the
// backbone geometry table of a model or of every model; `ramachandr`, the
// phi and psi table RAMACHANDRAN.OUT and a PostScript Ramachandran plot;
// `kabsch`, the backbone hydrogen-bond energies; `hydro` (also `hbond`), the
// hydrogen-bond search; `scale rdc|sani`, the RDCs of other bond types
// rescaled to the N-H scale.
#pragma once

namespace quillon {

void AnalysisCommand(int token);
// The restraint summary of the distance restraints in memory, full form,
// once a model or a sequence and restraints are there; shared with `noes
// analysis`.
void RunRestraintAnalysis();

void OrderCommand(int token);
void DihedralCommand(int token);
void RamachandranCommand(int token);
void KabschCommand(int token);
void HbondCommand(int token);
void ScaleCommand(int token);
// `relax`: the backbone geometry table (d(N-CA), N-CA-C, d(CA, next CA))
// of a model, of every model or of the average, on the screen and into a
// file; `hyper`, the tolerances and the route of the HYPER input; `congen`,
// the base name and chain of a CONGEN job.
void RelaxCommand(int token);
void HyperCommand(int token);
void CongenCommand(int token);

}  // namespace quillon
