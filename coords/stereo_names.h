// Stereospecific names of prochiral atoms from the coordinates: the two
// protons of a methylene group, the two methyl carbons of valine and leucine
// (their protons follow them), the amide protons of asparagine and glutamine
// and the guanidinium protons of arginine. Only names change. The PHE/TYR
// ring pass, which puts the ring half with the smaller |chi2| under the
// names CD1/CE1/HD1/HE1, moves coordinates instead.
#pragma once
#include <vector>

#include "core/fixed_string.h"
#include "model/residues.h"

namespace quillon {

// Names the prochiral atoms of the working copy (slot 0) and of models 1 to
// total_models, in that order, by the methyl-carbon, methylene and amide
// routines (not arginine). Stops at the first model without hydrogens.
void FixStereoAll();

// The group routines: each renames one kind of prochiral pair in every
// residue of one model (an index into MODELS). Every atom name of the model
// is first brought into the digit-first column form (WrapAtomName).
void do_beta_protons(int model);
void do_gamma_protons(int model);
void do_delta_protons(int model);
void do_epsilon_protons(int model);
void do_glycines(int model);
void do_cystines(int model);
void do_serines(int model);
void do_c_leu(int model);
void do_c_val(int model);
void do_asn_sc(int model);
void do_gln_sc(int model);
void do_arg_sc1(int model);
void do_arg_sc2(int model);

// Runs on one model the group routines that a word of `fix stereo` selects,
// given as its token: beta, gamma, delta, epsilon, carbon or all; any other
// token runs none.
void FixStereoSelection(int model, int token);

// After the two methyl carbons of a VAL, ILE or LEU residue exchanged their
// names: the methyl protons of that residue (the residue of atom `carbon`)
// exchange their carbon numbers, each once (HG1x <-> HG2x, HD1x <-> HD2x).
void FlipMethylProtons(int model, int carbon);

// Exchanges the current coordinates, the coordinates as read and the working
// copy of atoms a and b of a model; names and all else stay.
void SwapAtomcoords(int model, int a, int b);

// The ring atoms of one PHE or TYR residue of one model (atom indices, 0 when
// the atom is absent) and its two chi2 angles, in degrees.
struct PheTyrRing {
    FixedStr<5> resName;
    ResidueKey residue;  // chain, number and insertion code
    int model = 0;
    FixedStr<6> cd1Name, cd2Name;
    int ca = 0, cb = 0, cg = 0, cd1 = 0, cd2 = 0, ce1 = 0, ce2 = 0, hd1 = 0, hd2 = 0, he1 = 0, he2 = 0;
    float chi2cd1 = 0, chi2cd2 = 0;
};

// One entry per PHE or TYR residue of models 1 to total_models, in order.
std::vector<PheTyrRing> GatherPheTyrRings();

// Gathers the rings and, when there are any, flips each ring whose chi2
// through CD2 is smaller in magnitude than through CD1: the coordinates of
// CD1/CD2, CE1/CE2, HD1/HD2 and HE1/HE2 are exchanged. Rings that lack one
// of their atoms are reported and left alone.
void FixPheTyr();

}  // namespace quillon
