// Geometry screening of the ensemble (mirror residues, side-chain mirrors,
// bad and cis peptide bonds, forbidden Ramachandran regions), removal of
// models by number, range or criterion, and the PHE/TYR ring relabelling.
#pragma once
#include <string>

namespace quillon {

// Screens every model: computes its residue dihedrals (writing the scratch
// file DELETE.ME), sets the residue and model marks and, unless the mode
// begins "sho", lists the bad residues and a summary. Returns "delete bad"
// for a mode beginning "bad", "delete good" for one beginning "go", else
// "done" (also when DELETE.ME cannot be written).
std::string check_planar_sc(const char* mode);

// Removes models: the word "good"/"bad" with a criterion (det, energy, rmsd,
// rama, chiral or the bad-model mark), or a model number or range taken from
// the command line (asked for when the line has none). The word is blanked
// after a removal by criterion. Returns "done".
std::string delete_model(std::string& word, const std::string& criterion, const std::string& line);

// Exchanges the 1/2 ring labels (CD, CE and their protons) of every PHE and
// TYR whose chi2 is negative, in every model, printing each change.
void SwapAromatics();

// Whether the screen judges a residue's phi and psi forbidden: phi > 0 with
// psi < 0, both known, but for glycine and a residue numbered 1 or below.
struct DihedralRecord;
bool RamachandranOutlier(const DihedralRecord& res);

// How the screen judges a peptide bond from its omega (degrees).
enum class OmegaClass { Fine, Cis, Bad };
OmegaClass OmegaClassOf(float omega);

}  // namespace quillon
