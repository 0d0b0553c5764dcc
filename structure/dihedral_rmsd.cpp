#include "structure/dihedral_rmsd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/coordinate_math.h"
#include "core/prompts.h"
#include "core/records.h"
#include "core/state.h"
#include "core/text.h"
#include "structure/dihedrals.h"

namespace quillon {

namespace {

constexpr float kNoRmsd = 9999.09f;
constexpr int kMaxIntervals = 5;

using AngleField = float DihedralRecord::*;

// Residue intervals 1..count, kept from one call to the next: a bound the
// user does not give again keeps its value.
struct DihedralIntervals {
    int count = 0;
    std::array<int, kMaxIntervals + 1> from{}, to{};
};
DihedralIntervals intervals;
const ResetHook forgetIntervals(ResetScope::FullReset, [] { intervals = DihedralIntervals(); });

int lastModel() { return std::min(total_models, static_cast<int>(MODELS.size()) - 1); }

const DihedralRecord* residueOf(const ModelRecord& m, int r) {
    if (r < 1 || r > m.nres || static_cast<size_t>(r) >= m.DIH.size()) return nullptr;
    return &m.DIH[r];
}

// ------------------------------------------------------ against a reference ---

bool intervalsWithin(const DihedralIntervals& iv, int nres) {
    for (int i = 1; i <= iv.count; ++i)
        if (iv.from[i] < 1 || iv.from[i] > nres || iv.to[i] < 1 || iv.to[i] > nres) return false;
    return true;
}

// Asks until the intervals lie within residues 1..nres; one interval of two
// zeros is the whole chain. False when the input ends first.
bool askIntervals(DihedralIntervals& iv, int nres) {
    std::string answer;
    for (;;) {
        int count = 0;
        for (;;) {
            if (!ReadAnswer("  > RMSD_dihdrl: How many intervals (MAXIMUM of five)?_: ", answer)) return false;
            count = std::atoi(answer.c_str());
            if (count >= 1 && count <= kMaxIntervals) break;
            std::printf("  > RMSD_dihdrl: Numb. of interv. too high,choose again 1-5\n");
        }
        iv.count = count;
        for (int i = 1; i <= count; ++i) {
            char prompt[96];
            std::snprintf(prompt, sizeof prompt,
                          "  > RMSD_dihdrl: ranges for interval [%d] blank space separated ?_: ", i);
            if (!ReadAnswer(prompt, answer)) return false;
            std::sscanf(answer.c_str(), "%d %d", &iv.from[i], &iv.to[i]);
        }
        if (count == 1) {
            if (iv.from[1] == 0) iv.from[1] = 1;
            if (iv.to[1] == 0 || iv.to[1] > nres) iv.to[1] = nres;
        }
        if (intervalsWithin(iv, nres)) return true;
    }
}

struct Deviation {
    double sum = 0;
    int count = 0;
};

void compareModel(const ModelRecord& model, const ModelRecord& reference, int from, int to,
                  const std::vector<AngleField>& angles, Deviation& dev) {
    for (int r = from; r <= to; ++r) {
        const DihedralRecord *a = residueOf(model, r), *b = residueOf(reference, r);
        if (!a || !b) continue;
        for (AngleField f : angles) {
            if (!AngleDefined(a->*f) || !AngleDefined(b->*f)) continue;
            const double d = AngleDifference(a->*f, b->*f);
            dev.sum += d * d;
            ++dev.count;
        }
    }
}

// ---------------------------------------------------------- per residue ---

const AngleField kTableAngles[] = {&DihedralRecord::phi,  &DihedralRecord::psi,  &DihedralRecord::omega,
                                   &DihedralRecord::chi1, &DihedralRecord::chi2, &DihedralRecord::chi3,
                                   &DihedralRecord::chi4, &DihedralRecord::chi5};

// The defined values of one angle of residue r over the models, model 1 first
// when it defines it.
std::vector<double> valuesOf(int r, AngleField f, bool& model1Defines) {
    std::vector<double> values;
    model1Defines = false;
    for (int m = 1; m <= lastModel(); ++m) {
        const DihedralRecord* res = residueOf(MODELS[m], r);
        if (!res || !AngleDefined(res->*f)) continue;
        if (m == 1) model1Defines = true;
        values.push_back(res->*f);
    }
    return values;
}

// RMS difference from model 1 over the models that define the angle (model
// 1 counting with 0); negative when model 1 does not define it.
double rmsFromModel1(const std::vector<double>& values, bool model1Defines) {
    if (!model1Defines) return -1.0;
    double sum = 0;
    for (double v : values) sum += std::pow(AngleDifference(v, values.front()), 2);
    return std::sqrt(sum / values.size());
}

// Circular standard deviation about the circular mean; negative for no value.
double spreadAboutMean(const std::vector<double>& values) {
    if (values.empty()) return -1.0;
    CircularSum circle;
    for (double v : values) circle.Add(v);
    const double mean = circle.MeanDegrees();
    double sum = 0;
    for (double v : values) sum += std::pow(AngleDifference(v, mean), 2);
    return std::sqrt(sum / values.size());
}

}  // namespace

float rmsd_dihedrals(const char* dihedralClass) {
    if (AverageModel < 1 || static_cast<size_t>(AverageModel) >= MODELS.size() || key_model < 0 ||
        static_cast<size_t>(key_model) >= MODELS.size() || MODELS[key_model].nres < 1) {
        std::printf("  > RMSD_dhdrl: **** Error with total of models, check \n");
        return kNoRmsd;
    }
    const int nres = MODELS[key_model].nres;
    DihedralIntervals& iv = intervals;
    if (!askIntervals(iv, nres)) {  // the input ended: the whole chain
        iv.count = 1;
        iv.from[1] = 1;
        iv.to[1] = nres;
    }

    const ModelRecord& reference = MODELS[AverageModel];
    const bool copied = reference.modelNumber != AverageModel;
    const int compared = total_models - (copied ? 1 : 0);
    if (compared <= 0) {
        std::printf("  > RMSD_dhdrl: **** Error with total of models, check \n");
        return kNoRmsd;
    }
    std::vector<AngleField> angles{&DihedralRecord::omega, &DihedralRecord::phi, &DihedralRecord::psi};
    if (std::strncmp(dihedralClass, "ba", 2) != 0)
        angles.insert(angles.end(),
                      {&DihedralRecord::chi1, &DihedralRecord::planO, &DihedralRecord::planH, &DihedralRecord::chiral});
    Deviation dev;
    for (int i = 1; i <= iv.count; ++i)
        for (int m = 1; m <= lastModel(); ++m)
            if (!(copied && m == reference.modelNumber))
                compareModel(MODELS[m], reference, iv.from[i], iv.to[i], angles, dev);
    if (dev.count == 0) {
        std::printf("  > RMSD_dhdrl: ** no angle is defined in both the models and the reference \n");
        return kNoRmsd;
    }
    return static_cast<float>(std::sqrt(dev.sum / dev.count));
}

void ShowRmsdDih(const char* mode) {
    const bool fromModel1 = StartsWithNoCase(mode, "rm");
    if (!fromModel1 && !StartsWithNoCase(mode, "st")) return;
    if (lastModel() < 1 || MODELS[1].nres < 1) {
        std::printf("\n   *Warn* no models, read first some coordinates \n");
        return;
    }
    for (int m = 1; m <= lastModel(); ++m) StoreDihedralsByName(m);
    std::printf(" RES CH RSN       PHI      PSI     OMEGA    CHI1    CHI2      CHI3      CHI4    CHI5\n");
    std::printf(" ----------   -------- -------- --------- -------- ------- ---------- ------- ------- \n");
    const ModelRecord& model1 = MODELS[1];
    for (int r = 1; residueOf(model1, r) && model1.DIH[r].present; ++r) {
        const DihedralRecord& res = model1.DIH[r];
        std::printf(" %3s %2s %3d   ", res.resName.c_str(), res.chain.c_str(), res.resNum);
        for (AngleField f : kTableAngles) {
            bool model1Defines;
            const std::vector<double> values = valuesOf(r, f, model1Defines);
            const double spread = fromModel1 ? rmsFromModel1(values, model1Defines) : spreadAboutMean(values);
            if (spread < 0) std::printf("         ");
            else
                std::printf("%8.4f ", spread);
        }
        std::printf("\n");
    }
}

}  // namespace quillon
