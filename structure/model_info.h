// Model information: element census and molecular weight, centre of mass
// and radius of gyration, sequence and composition of the model key_model.
#pragma once

namespace quillon {

class SingleRigidMove;

// Counts the atoms of key_model by element, gives each atom its mass and,
// when print is not 0, prints the counts, the molecular weight and an
// estimated radius of gyration. Returns 1 when the model has no hydrogen
// (also setting cristal and the model's no-hydrogen flag), else 0.
int MolWeight(int print);

// Modes of CenterMass.
constexpr int CM_REPORT = 1;             // compute, store and print; the model stays
constexpr int CM_SELECTED = 995;         // centre of the selected atoms; move, silent
constexpr int CM_RANGES_BACKBONE = 999;  // centre of the backbone in the residue ranges; move, silent

// Mass-weighted centre and radius of gyration of key_model, stored in the
// model. Mode 1 leaves the model where it is; every other mode moves it so
// that the centre lies at the origin (current and working coordinates);
// modes 1 to 99 print. Uses the masses MolWeight gave. With nothing to
// weigh it warns and leaves the model unchanged.
void CenterMass(int mode);

// CenterMass in its two steps, for a command that measures every model
// first and moves each when it comes to work on it, while its records are
// in the cache. MeasureCentre finds the centre of key_model by the mode
// (with CenterMass's lines up to it) and stores it in the model; false when
// the model has none. SettleOnCentre then stores the radius of gyration
// about it and, but for mode 1, moves the atoms onto it, as CenterMass does.
struct MeasuredCentre {
    double x = 0, y = 0, z = 0;  // the centre
    double mass = 0;             // of the atoms weighed
};
bool MeasureCentre(int mode, MeasuredCentre& found);
// `then`, when given, moves each atom once it is on the centre, in the same
// pass (a fit's move): as SettleOnCentre followed by that move.
void SettleOnCentre(int model, int mode, const MeasuredCentre& found, const SingleRigidMove* then = nullptr);

// Prints the sequence, the composition by residue type and the disulfide
// bridges of a model; 0 when there is no model.
int info_res(int model);

}  // namespace quillon
