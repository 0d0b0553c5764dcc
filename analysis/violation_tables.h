// What the distance and the dihedral violation reports share: the per-model
// deviations and RMS values finished once every restraint is measured, and
// the rows of their summary tables. A run holds perModel (slot m for model
// m), models, the models measured (those with atoms), restraints and
// violation(row, model); a model without atoms has no column.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quillon {

inline double ViolationRatio(double a, double b) { return b > 0 ? a / b : 0.0; }

// Each model's standard deviation and RMS of its violations; a model without
// any has its sums, mean, deviation and RMS at 0.
template <typename Run>
void FinishViolationStatistics(Run& run) {
    for (size_t row = 0; row < run.restraints.size(); ++row)
        for (int m : run.measured) {
            auto& R = run.perModel[m];
            const double v = run.violation(row, m);
            if (R.nViol > 0 && v > 0) R.sumSqDev += (v - R.meanViol) * (v - R.meanViol);
        }
    for (int m : run.measured) {
        auto& R = run.perModel[m];
        if (R.nViol > 0) {
            R.stdDev = std::sqrt(R.sumSqDev / R.nViol);
            R.rmsViol = std::sqrt(R.sumSqViol / R.nViol);
        } else {
            R.sumViol = R.sumSqViol = R.meanViol = R.sumSqDev = R.stdDev = R.rmsViol = 0;
        }
    }
}

// The heading of a summary table: its title, a column title per model and
// the last column's title, and their rules.
template <typename Run>
void ViolationTableHeading(std::FILE* out, const Run& run, const char* title, const char* lastTitle,
                           const char* lastRule) {
    std::fprintf(out, "%s\n                     ", title);
    for (int m : run.measured) std::fprintf(out, " Mod %2d", m);
    std::fprintf(out, "%s\n                     ", lastTitle);
    for (size_t k = 0; k < run.measured.size(); ++k) std::fprintf(out, " ~~~~~~");
    std::fprintf(out, "%s", lastRule);
}

// One row of a summary table: the label, one value per model, and the row's
// summary in the last column.
template <typename Run, typename PerModelValue>
void ViolationTableRow(std::FILE* out, const Run& run, const char* label, const char* cell, const char* last,
                       double lastValue, PerModelValue value) {
    std::fprintf(out, "%s", label);
    for (int m : run.measured) std::fprintf(out, cell, value(run.perModel[m]));
    std::fprintf(out, last, lastValue);
}

template <typename Run, typename PerModelValue>
double MeanOverModels(const Run& run, PerModelValue value) {
    double sum = 0;
    for (int m : run.measured) sum += value(run.perModel[m]);
    return ViolationRatio(sum, static_cast<double>(run.measured.size()));
}

template <typename Run, typename PerModelValue>
double LargestOverModels(const Run& run, PerModelValue value) {
    double largest = 0;
    for (int m : run.measured) largest = std::max<double>(largest, value(run.perModel[m]));
    return largest;
}

}  // namespace quillon
