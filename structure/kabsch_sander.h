// The electrostatic hydrogen-bond energy of the backbone (Kabsch and
// Sander) between amide N-H and carbonyl C=O groups: the pairs below -0.5
// kcal/mol of one model, every model or the average, listed and written to
// the coordinate file's name followed by "_Kabsch_Sander", with the total
// per model kept in ModelRecord::energyHb.
#pragma once
#include <string>
#include <vector>

namespace quillon {

// One accepted pair: its backbone N and O in model order (first < second),
// the energy in kcal/mol and the O-N and C-N distances.
struct BackboneHydrogenBond {
    int first = 0, second = 0;
    float energy = 0, rON = 0, rCN = 0;
};

// The accepted pairs of one model in the order they are met, and the pairs
// that could not be measured: the first oxygen without a carbonyl carbon in
// its residue (with the nitrogen and hydrogen of its pair), and whether a
// distance came out 0 or less.
struct BackboneEnergies {
    std::vector<BackboneHydrogenBond> bonds;
    int nitrogenOfLoneOxygen = 0, hydrogenOfLoneOxygen = 0, loneOxygen = 0;
    bool badDistance = false;
};

// E = 0.42 * 0.20 * 332 * (1/rON + 1/rCH - 1/rOH - 1/rCN) for every backbone
// N and O of different residues closer than 5.2 A; accepted below -0.5 with
// rCN above 1.4 A and no proline on either side. An N without a hydrogen
// in its residue gets one placed 1.0 A from it along the O->C direction of
// the residue before it (none for a chain's first residue); prints nothing.
BackboneEnergies KabschSanderPairs(int model);

// Runs the energies over models 1..total_models (a selector beginning "al"),
// the average slot ("av") or the slot whose number the text gives; lists
// the pairs (one model: on the screen too, paged at a terminal), the
// summary of each model (a model without a bond has no mean, "none"), and
// sets its energyHb. False, with the command marked as failed, when a model
// holds no atoms, none holds a backbone N and O (a nucleic acid: said so),
// or the file cannot be opened; nothing is then written or changed.
bool kabsch_sander(const std::string& selector);

}  // namespace quillon
