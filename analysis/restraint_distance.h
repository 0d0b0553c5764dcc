// The distance of one distance restraint in one model: an average over the
// atom pairs that join its two sides, by one of three methods.
#pragma once
#include <string>
#include <vector>

#include "analysis/kept_resolutions.h"
#include "core/coordinate_math.h"
#include "model/records.h"

namespace quillon {

// Values that stand for no distance.
constexpr float kNoAtomPair = 99.99f;  // no pair of atoms resolved in the model
constexpr float kBadMethod = 88.88f;   // the method word names no method

enum class DistMethod {
    Centre,   // "cen": arithmetic mean of the pair distances
    Average,  // "ave": r^-6 average, (sum d^-6 / n)^(-1/6)
    Sum,      // "sum": r^-6 sum, (sum d^-6)^(-1/6)
    Invalid
};

// The method named by the first three letters of a word, case ignored.
DistMethod DistMethodOf(const std::string& word);

struct RestraintDistance {
    float value = kNoAtomPair;
    int pairs = 0;  // atom pairs measured; 0: the value is a marker, no distance
    bool measured() const { return pairs > 0; }
};

// Resolves the restraint's atoms in the model (through the model's atom
// index) and measures it there; key_model is left as it was.
RestraintDistance MeasureRestraint(int model, NoeRecord& restraint, DistMethod method);

// The current coordinates of every atom of models 1..n (slot 0 and each
// model's slot 0 at the origin), gathered once for measures over many
// restraints.
std::vector<std::vector<Vec3>> GatherEnsembleCoordinates(int models);

// MeasureRestraint in models 1..n, n + 1 the size of `layouts`
// (ResolutionLayouts(n)), at [1..n], for restraint `index` of a list whose
// resolutions `kept` holds (KeptResolutions::ForMeasure): the atoms are
// resolved only in a layout whose pairs are not kept and that differs from
// the one resolved before, into pairs measured over the coordinates gathered
// from each model (GatherEnsembleCoordinates(n)). The distances go into
// `distances`, which a walk over a list hands to every restraint in turn.
void MeasureInModels(NoeRecord& restraint, DistMethod method, const std::vector<int>& layouts,
                     const std::vector<std::vector<Vec3>>& coordinates, KeptResolutions& kept, size_t index,
                     std::vector<RestraintDistance>& distances);

// The restraint's distance in the model: kNoAtomPair without a pair of
// atoms, kBadMethod (after a message) for a word that names no method. An
// empty word becomes "ave" in the caller's text.
float DistNoe(int model, NoeRecord& restraint, std::string& method);

}  // namespace quillon
