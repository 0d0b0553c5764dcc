// Violation analysis of distance restraints: each restraint measured in
// every model, its violations of the bounds listed, and the per-model and
// ensemble summaries. The compute step (ComputeViolations) returns its
// results as a value and prints nothing itself, but tells a callback of each
// restraint measured; the report (SeeResidualViol) writes through it the
// line of each restraint violated above the cut-off as soon as it is
// measured, so the screen pages while the analysis runs, then, from the
// results, the restraints not measured, the counts and the summaries.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "analysis/restraint_distance.h"
#include "core/owned_file.h"
#include "model/records.h"

namespace quillon {

// Range classes, in the order of the per-class tallies; a restraint belongs
// to each class whose key occurs in its range class text.
constexpr int kRangeClasses = 5;
enum RangeClass { kIntra, kInter, kSequential, kMedium, kLong };

// The violation of a restraint in a model where it could not be measured.
constexpr float kNotMeasured = -1.0f;

// The tallies of one model over the measured restraints.
struct ModelViolations {
    int nViol = 0, nBin0102 = 0, nBin0205 = 0, nBinOver05 = 0, nAboveCutoff = 0, nNotMeasured = 0;
    double maxViol = 0, sumViol = 0, sumSqViol = 0, meanViol = 0, sumSqDev = 0, stdDev = 0, rmsViol = 0;
    double classSumSq[kRangeClasses] = {}, classSum[kRangeClasses] = {}, classMax[kRangeClasses] = {};
    int classViol[kRangeClasses] = {}, classMeasured[kRangeClasses] = {};
};

// One active restraint measured in every model.
struct RestraintViolations {
    int index = 0;  // record in the list
    bool inClass[kRangeClasses] = {};
    int notMeasured = 0;  // models in which it could not be measured
    int violatedModels = 0;
    float smallest = 9999.0f, largest = 0;  // violations of the violated models
};

struct ViolationResults {
    int models = 0;
    std::vector<int> measured;  // the models of 1..models that hold atoms
    // The list measured: each figure of a restraint in a model is read from
    // its distance there, which the run stores in the restraint.
    const std::vector<NoeRecord>* list = nullptr;
    std::vector<ModelViolations> perModel;        // slot m for model m
    std::vector<RestraintViolations> restraints;  // the active restraints in list order
    int classRestraints[kRangeClasses] = {};
    bool complete = false;  // every active restraint was measured

    const NoeRecord& restraint(size_t row) const { return (*list)[static_cast<size_t>(restraints[row].index)]; }
    float distance(size_t row, int model) const { return restraint(row).modelDistance[model]; }
    // The violation of the bounds (kNotMeasured where it could not be measured).
    float violation(size_t row, int model) const;
    bool anyNotMeasured() const;
};

// Told of each restraint once it is measured (its row in the results);
// false stops the run there.
using RestraintMeasured = std::function<bool(const ViolationResults&, size_t row)>;

// Measures every active restraint of the list in models 1..total_models:
// resolves its atoms once for each run of models laid out alike
// (MeasureInModels; each group's iat list is left as it was), stores the
// distances in modelDistance, and tallies the violations of the bounds; the
// bins count violations of 0.1 to 0.2, above 0.2 to 0.5 and above 0.5, the
// cut-off those at or above it.
// A run on NOE first clears every model's restraint energy and then adds the
// squared violations.
ViolationResults ComputeViolations(std::vector<NoeRecord>& list, DistMethod method, float cutoff,
                                   const RestraintMeasured& measured = {});

// Measures every active restraint of the list (records 1.. up to the end
// record) in every model with the averaging method (an empty word becomes
// "cent"), stores the distances in NoeRecord::modelDistance, and writes the
// restraints violated by more than the cut-off (Angstrom), the summary table
// and the global summary to the file (through safeopen; an empty name: the
// screen, paged). Restraints that cannot be measured in a model are listed
// apart and enter no count, average or energy. A run on NOE first clears
// every model's restraint energy and then adds the squared violations.
void SeeResidualViol(std::vector<NoeRecord>& list, const std::string& file, std::string& method, float cutoff);

// SeeResidualViol writing to a report already open (the screen is paged).
void WriteResidualViol(std::vector<NoeRecord>& list, std::FILE* out, std::string& method, float cutoff);

// The file of a violation report: the screen for an empty name, else the
// name given or, when that exists, the first free numbered name after it
// (said on the screen); nothing open, the command failed, when it cannot be
// created.
OwnedFile OpenViolationReport(const std::string& file);

}  // namespace quillon
