// The regions of the Ramachandran map: every residue's (phi, psi) of a model
// put into a 10-degree bin and counted in the class its map gives that bin,
// in one of two schemes: four maps (general, glycine, proline, pre-proline;
// favored, allowed, outliers) or one map for every residue but GLY and PRO
// (core, additionally allowed, generously allowed, disallowed).
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

enum class RamaScheme { FourMaps, OneMap };
enum class RamaMap { General, Glycine, Proline, PreProline, OneMap };

// Rows 1..36 (psi 170..180 first) of a map, each 36 columns (phi -180 first).
const std::array<const char*, 36>& RamaMapRows(RamaMap map);

// The bin of an angle pair: column 1..36 by phi, row 1..36 by psi. An angle
// of 180 is taken as -180; an undefined angle (999.0) or a degenerate one
// (-360.0) has no bin.
struct RamaBin {
    int column = 0, row = 0;
};
std::optional<RamaBin> RamaBinOf(float phi, float psi);

// The map of a residue in the four-map scheme, by its name and the name of
// the residue after it (first three letters, any case).
RamaMap FourMapsMapOf(const char* resName, const char* nextResName);

// The residues of one model counted per class.
struct RamaCounts {
    int model = 0;                               // slot
    int counted = 0;                             // every residue evaluated
    int favored = 0, allowed = 0, outliers = 0;  // four maps; allowed without the favored
    int core = 0, additional = 0, generous = 0;  // one map; the rest disallowed
};

// Recomputes phi and psi of every residue of models first..last (stored in
// their residue records) and counts residues 2 to nres - 1 of each: with
// selectedOnly, the selected ones; never a name outside the atom-name
// library, an undefined angle, or in the one-map scheme GLY and PRO.
std::vector<RamaCounts> CountRamachandranRegions(int first, int last, RamaScheme scheme, bool selectedOnly);

// The statistics on the screen: a line per model when several are counted,
// then the summary over them all under `modelText`. The scheme is the
// one-map scheme when ProCheck is set. Where no residue is counted in any
// model (a nucleic acid), it says so, prints no number and fails the
// command; a model of several without one says so on its line.
void eval_procheck_rama(bool selectedOnly, int first, int last, const std::string& modelText);

}  // namespace quillon
