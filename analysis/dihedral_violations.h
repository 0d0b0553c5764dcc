// Violation analysis of dihedral restraints: each restraint's angle in every
// model, its violations of the allowed interval (which may wrap through 360
// degrees), and the per-model and ensemble summaries.
#pragma once
#include <cstdio>
#include <functional>
#include <vector>

#include "core/coordinate_math.h"
#include "model/records.h"

namespace quillon {

// Angle types of the per-type rows: a name containing PHI or PSI, or the
// name CHI1 or CHI2; other angles (OMEGA, CHI3 ...) count only overall.
constexpr int kAcoTypes = 4;
enum AcoType { kPhi, kPsi, kChi1, kChi2, kOtherAngle = -1 };
AcoType AcoTypeOf(const char* angleName);

// The angle of alternative `alt` of a restraint in a model, in degrees as
// measured (-180..180): by its name in the residue, else from its four atoms;
// kUndefinedAngle when neither gives one, -360.0 for a degenerate geometry.
float AcoAngleInModel(const AcoRecord& r, int alt, int model);

// A bound or angle in degrees brought into 0..360 (a negative one gets 360).
float FromZeroTo360(float degrees);

// The violation of an angle (0..360) of the interval lower..upper (both in
// 0..360; lower > upper wraps through 360): 0 inside it or on a bound or when
// lower equals upper, else the distance round the circle to the nearer bound.
float AcoViolation(float angle, float lower, float upper);

// The tallies of one model.
struct ModelAcoViolations {
    int nViol = 0, nBin1to10 = 0, nBinOver10 = 0, nAboveCutoff = 0, nUndefined = 0;
    double maxViol = 0, sumViol = 0, sumSqViol = 0, meanViol = 0, sumSqDev = 0, stdDev = 0, rmsViol = 0;
    double typeMax[kAcoTypes] = {}, typeSumSq[kAcoTypes] = {}, typeSum[kAcoTypes] = {};
};

// One restraint measured in every model.
struct AcoRestraintViolations {
    int index = 0;  // record in the list
    AcoType type = kOtherAngle;
    int violatedModels = 0, undefined = 0;
    float smallest = 9999.0f, largest = 0;  // over the models where the angle is defined
};

struct AcoViolationResults {
    int models = 0;
    std::vector<int> measured;                       // the models of 1..models that hold atoms
    std::vector<ModelAcoViolations> perModel;        // slot m for model m
    std::vector<AcoRestraintViolations> restraints;  // the restraints in list order
    // Restraint row x model: the angle (0..360, kUndefinedAngle where it is
    // not defined) and the violation (0 where not defined).
    std::vector<float> angles, violations;
    int typeRestraints[kAcoTypes] = {};
    bool complete = false;  // every restraint was measured

    float angle(size_t row, int model) const { return angles[row * models + (model - 1)]; }
    float violation(size_t row, int model) const { return violations[row * models + (model - 1)]; }
};

// Told of each restraint once it is measured (its row); false stops the run.
using AcoMeasured = std::function<bool(const AcoViolationResults&, size_t row)>;

// Measures the dihedral restraints 1..acocount of the list in models
// 1..total_models (by name in the residue, else from the four atoms), stores
// each angle in AcoRecord::modelValue (0..360) and tallies the violations of
// the first alternative's bounds, taken into 0..360; the bounds held stay as
// read. An undefined angle is no violation and enters no tally.
AcoViolationResults ComputeAcoViolations(std::vector<AcoRecord>& list, float cutoff, const AcoMeasured& measured = {});

// The report of ComputeAcoViolations to `out` (the screen paged): the
// restraints violated by more than the cut-off (degrees), the per-model table
// and the global summary. Without dihedral restraints it says so on the
// screen and writes nothing.
void SeeViolAco(std::FILE* out, float cutoff);

}  // namespace quillon
