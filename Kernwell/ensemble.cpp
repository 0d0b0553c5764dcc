/*
 * Builds the kept atoms of an ensemble and the variance matrix of their pairwise distances. The
 * constructor filters the atom list by mode letter and keeps only atoms whose key every model
 * holds. It records each model's counterpart in perModel, makes one IVM_row view per kept atom,
 * then calls computeVariances. computeVariances fills a packed triangle with one sample variance
 * per pair above the diagonal. Variance, CopyRow and the IVM_row methods read that triangle back,
 * mirroring it to fill the lower half.
 */
#include "Kernwell/ensemble.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace quillon {

bool KeptByMode(char mode, const atom& a) {
    switch (mode) {
        case KW_ALL: return true;
        case KW_BB: return a.isBBAtom();
        case KW_TRACE: return a.isTraceAtom();
        case KW_HEAVY: return a.element != 'H';
        case KW_NOE: return a.element == 'H';
        case KW_SELECTED: return a.isSelected();
        default: return false;
    }
}

// With count 0 the members keep their zero defaults. Example: distances 3 and 5 give mean 4,
// squares 1 + 1 = 2, variance 2 / (2 - 1) = 2, minDistance 3.
constraint::constraint(const double* distances, std::size_t count, std::size_t stride) {
    if (count == 0) return;
    double sum = 0;
    minDistance = std::numeric_limits<double>::max();
    for (std::size_t m = 0; m < count; ++m) {
        sum += distances[m * stride];
        minDistance = std::min(minDistance, distances[m * stride]);
    }
    mean = sum / static_cast<double>(count);
    double squares = 0;
    for (std::size_t m = 0; m < count; ++m) {
        const double d = distances[m * stride] - mean;
        squares += d * d;
    }
    // A single model gives variance 0 rather than a division by zero.
    variance = count > 1 ? squares / static_cast<double>(count - 1) : 0.0;
}

std::size_t Percentile95Index(std::size_t n) {
    // Example: n = 10 gives 9.5 truncated to 9.
    return static_cast<std::size_t>(static_cast<double>(static_cast<float>(n)) * 0.95);
}

atom* IVM_row::rowAtom() const { return owner_->atoms[index_]; }

std::size_t IVM_row::size() const { return owner_->atoms.size(); }

float IVM_row::variance(std::size_t j) const { return owner_->Variance(index_, j); }

void IVM_row::CopyTo(float* out) const { owner_->CopyRow(index_, out); }

float IVM_row::Get95PercentileStdDev() const {
    std::vector<float> values(size());
    if (values.empty()) return 0.0f;
    CopyTo(values.data());
    // The min clamps k to the last index, so float rounding of a very large n cannot reach past
    // the end.
    const std::size_t k = std::min(Percentile95Index(values.size()), values.size() - 1);
    // The row includes the atom's own pair, whose value is 0, so that zero takes part in the
    // ranking.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return std::sqrt(values[k]);
}

void IVM_row::GetTransformedRowVector(std::vector<float>& out, const std::vector<bool>& inSet) const {
    out.resize(size());
    CopyTo(out.data());
    // inSet is read by column index, so it must hold at least size() entries.
    for (std::size_t j = 0; j < out.size(); ++j) out[j] = inSet[j] ? std::pow(out[j], 1.0f / 3.0f) : 0.0f;
}

ensemble::ensemble(char mode, const PdbList& modelList, const std::vector<atom*>& atomList, float priorIn,
                   float criticalPrecisionIn)
    : models(modelList), prior(priorIn), criticalPrecision(criticalPrecisionIn) {
    perModel.resize(models.size());
    std::vector<atom*> found(models.size());
    for (atom* a : atomList) {
        if (!KeptByMode(mode, *a)) continue;
        const std::string key = a->GetAtomDescription();
        bool everywhere = true;
        // The loop stops at the first model lacking the key, so leftOut counts each such atom
        // once.
        for (std::size_t m = 0; m < models.size() && everywhere; ++m) {
            found[m] = models[m]->Find(key);
            everywhere = found[m] != nullptr;
        }
        if (!everywhere) {
            ++leftOut;
            continue;
        }
        atoms.push_back(a);
        // perModel[m] grows in step with atoms, so index i names the same atom in both.
        for (std::size_t m = 0; m < models.size(); ++m) perModel[m].push_back(found[m]);
    }
    if (leftOut > 0)
        std::printf("  --Kernwell(): %zu atoms of the first model are missing from another model and left out\n",
                    leftOut);
    rows.reserve(atoms.size());
    for (std::size_t i = 0; i < atoms.size(); ++i) rows.emplace_back(*this, i);
    // The variances are computed last because they read the counterparts just collected in
    // perModel.
    computeVariances();
}

void ensemble::CopyRow(std::size_t i, float* out) const {
    const std::size_t n = atoms.size();
    // Columns before i come from the earlier rows' entries for pair (j, i), the diagonal is 0, and
    // columns after i are one contiguous run of n - i - 1 values. Example, n = 4 and i = 1: out[0]
    // comes from pair (0, 1), out[1] is 0, and out[2] and out[3] are copied from row 1's two
    // entries.
    for (std::size_t j = 0; j < i; ++j) out[j] = variances_[triangle_(j, i)];
    out[i] = 0.0f;
    if (i + 1 < n) std::copy_n(&variances_[triangle_.RowStart(i)], n - i - 1, out + i + 1);
}

void ensemble::computeVariances() {
    const std::size_t n = atoms.size(), modelCount = models.size();
    triangle_ = PackedTriangle(n);
    variances_.assign(triangle_.size(), 0.0f);
    // The triangle is sized and zeroed before this return, so with no models every lookup reads 0.
    if (n < 2 || modelCount == 0) return;
    // models x atoms x 3, gathered once
    std::vector<float> xyz(modelCount * n * 3);
    for (std::size_t m = 0; m < modelCount; ++m)
        for (std::size_t i = 0; i < n; ++i) std::copy_n(perModel[m][i]->xyz, 3, &xyz[(m * n + i) * 3]);
    // The distances of row i over the models: model m, column j at m * n + j.
    std::vector<double> distances(modelCount * n);
    // The last atom has no pair to its right, so rows stop at n - 2. Each model's slice of
    // distances is overwritten only for j > i, and only those entries are read.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t m = 0; m < modelCount; ++m) {
            const float* c = &xyz[m * n * 3];
            const double xi = c[3 * i], yi = c[3 * i + 1], zi = c[3 * i + 2];
            double* out = &distances[m * n];
            for (std::size_t j = i + 1; j < n; ++j) {
                const double dx = c[3 * j] - xi, dy = c[3 * j + 1] - yi, dz = c[3 * j + 2] - zi;
                out[j] = std::sqrt(dx * dx + dy * dy + dz * dz);
            }
        }
        float* row = &variances_[triangle_.RowStart(i)];
        // Column j's distances lie n apart across the models. Example, three models with n = 5 and
        // j = 2: indices 2, 7 and 12 are read.
        for (std::size_t j = i + 1; j < n; ++j)
            row[j - i - 1] = static_cast<float>(constraint(&distances[j], modelCount, n).variance);
    }
}

}  // namespace quillon
