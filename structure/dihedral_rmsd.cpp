/*
 * Measures how much the dihedral angles of the held models vary. rmsd_dihedrals asks for residue
 * intervals on standard input and keeps them in the file-level intervals between calls. It then
 * sums the squared circular differences between each model's stored angles and those of the
 * reference in the AverageModel slot, over every interval, and returns the root of their mean.
 * ShowRmsdDih first recomputes the named angles in each measured model, then prints one row per
 * residue of the first model. Both read the residue records DIH by position from 1, through the
 * bounds check of residueOf.
 */
#include "structure/dihedral_rmsd.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/coordinate_math.h"
#include "core/fileio.h"
#include "core/number_words.h"
#include "core/prompts.h"
#include "model/models_held.h"
#include "model/records.h"
#include "model/state.h"
#include "core/text.h"
#include "core/words.h"
#include "structure/dihedrals.h"

namespace quillon {

namespace {

constexpr int kMaxIntervals = 5;

using AngleField = float DihedralRecord::*;

// Residue intervals 1..count, kept from one call to the next: a bound the
// user does not give again keeps its value.
struct DihedralIntervals {
    int count = 0;
    // Indexed 1..count like the prompts; slot 0 is never used, hence the size kMaxIntervals + 1.
    std::array<int, kMaxIntervals + 1> from{}, to{};
};
DihedralIntervals intervals;
// A full reset clears the kept bounds, so the next call starts again from zeros.
const ResetHook forgetIntervals(ResetScope::FullReset, [] { intervals = DihedralIntervals(); });

const DihedralRecord* residueOf(const ModelRecord& m, int r) {
    // Any position outside 1..nres, or beyond what DIH holds, gives null, so callers pass interval
    // bounds unchecked and simply skip that residue.
    if (r < 1 || r > m.nres || static_cast<size_t>(r) >= m.DIH.size()) return nullptr;
    return &m.DIH[r];
}

// ------------------------------------------------------ against a reference ---

// Asks how many intervals and each one, as two residue positions within
// 1..nres; with one interval, 0 as its start is the first residue and 0 (or
// a position past the chain) as its end the last; an empty answer keeps the
// interval of the last call. False when the command ends: no answer, exit,
// or an answer refused.
bool askIntervals(DihedralIntervals& iv, int nres) {
    int count = 0;
    const AnswerTest countTest = [&count](std::string& answer) {
        // Only 1 to kMaxIntervals is accepted; returning false refuses the answer after the
        // message.
        if (const std::optional<int> n = WholeNumberIn(answer, {"number of intervals", 1, kMaxIntervals})) {
            count = *n;
            return true;
        }
        std::printf("  > RMSD_dihdrl: Numb. of interv. too high,choose again 1-5\n");
        return false;
    };
    std::string answer;
    if (!AskAccepted("  > RMSD_dihdrl: How many intervals (MAXIMUM of five)?_: ", answer, countTest)) return false;
    iv.count = count;
    for (int i = 1; i <= count; ++i) {
        const AnswerTest rangeTest = [&](std::string& given) {
            // Starts from the bounds of the last call, so an empty answer keeps them.
            int from = iv.from[i], to = iv.to[i];
            const std::vector<std::string> words = LineWords(given);
            const NumberRange positions{"residue position", 0, INT_MAX};
            const std::optional<int> a = words.size() == 2 ? WholeNumberIn(words[0], positions) : std::nullopt;
            const std::optional<int> b = words.size() == 2 ? WholeNumberIn(words[1], positions) : std::nullopt;
            // Accepted shapes are an empty answer or exactly two whole numbers; one word or three
            // words fail here.
            const bool two = given.empty() || (a && b);
            if (a && b) {
                from = *a;
                to = *b;
            }
            // With one interval on a 120-residue chain, "0 0" becomes 1..120 and "5 999" becomes
            // 5..120; with several intervals a 0 or an overlong bound is refused below.
            if (two && count == 1 && from == 0) from = 1;
            if (two && count == 1 && (to == 0 || to > nres)) to = nres;
            // A start above the end still passes, and compareModel then visits no residue of that
            // interval.
            if (two && from >= 1 && from <= nres && to >= 1 && to <= nres) {
                iv.from[i] = from;
                iv.to[i] = to;
                return true;
            }
            std::printf("  > RMSD_dihdrl: `%s' is no interval within residues 1 to %d\n", given.c_str(), nres);
            return false;
        };
        const std::string prompt = "  > RMSD_dihdrl: ranges for interval [" + std::to_string(i) +
                                   "] blank space separated ?_: ";
        if (!AskAccepted(prompt.c_str(), answer, rangeTest)) return false;
    }
    return true;
}

// One running total shared by every interval and model, so the result is a single mean over all
// compared angle pairs.
struct Deviation {
    double sum = 0;
    int count = 0;
};

void compareModel(const ModelRecord& model, const ModelRecord& reference, int from, int to,
                  const std::vector<AngleField>& angles, Deviation& dev) {
    for (int r = from; r <= to; ++r) {
        // Residues are paired by position r in both models, not by residue number.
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

// The defined values of one angle of residue r over the models (the first of
// them the first model, first when it defines it).
std::vector<double> valuesOf(const std::vector<int>& models, int r, AngleField f, bool& firstDefines) {
    // Values follow model order, so values.front() is the first model's value only when
    // firstDefines is set.
    std::vector<double> values;
    firstDefines = false;
    for (int m : models) {
        const DihedralRecord* res = residueOf(MODELS[m], r);
        if (!res || !AngleDefined(res->*f)) continue;
        if (m == models.front()) firstDefines = true;
        values.push_back(res->*f);
    }
    return values;
}

// RMS difference from the first model over the models that define the angle
// (the first counting with 0); negative when the first does not define it.
double rmsFromModel1(const std::vector<double>& values, bool model1Defines) {
    // A negative result tells the caller to print blanks.
    if (!model1Defines) return -1.0;
    double sum = 0;
    for (double v : values) sum += std::pow(AngleDifference(v, values.front()), 2);
    // The first model's own zero counts in the divisor: differences 0, 10 and 30 give sqrt(1000/3)
    // ≈ 18.3.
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
    // The reference slot must be at least 1 and inside MODELS, and key_model must have residues;
    // its nres bounds the intervals.
    if (AverageModel < 1 || static_cast<size_t>(AverageModel) >= MODELS.size() || key_model < 0 ||
        static_cast<size_t>(key_model) >= MODELS.size() || MODELS[key_model].nres < 1) {
        std::printf("  > RMSD_dhdrl: **** Error with total of models, check \n");
        return kNoDihedralRmsd;
    }
    const int nres = MODELS[key_model].nres;
    DihedralIntervals& iv = intervals;
    if (!askIntervals(iv, nres)) return kNoDihedralRmsd;

    const ModelRecord& reference = MODELS[AverageModel];
    // A reference whose modelNumber differs from its slot was copied from that model.
    const bool copied = reference.modelNumber != AverageModel;
    const std::vector<int> models = ModelsWithAtoms();
    // The copy's source is subtracted only when it is among the models with atoms. For example, 5
    // such models with the reference copied from model 3 leave 4 compared.
    const bool copyHeld = copied && std::count(models.begin(), models.end(), reference.modelNumber) > 0;
    const int compared = static_cast<int>(models.size()) - (copyHeld ? 1 : 0);
    if (compared <= 0) {
        std::printf("  > RMSD_dhdrl: **** Error with total of models, check \n");
        return kNoDihedralRmsd;
    }
    std::vector<AngleField> angles{&DihedralRecord::omega, &DihedralRecord::phi, &DihedralRecord::psi};
    // The comparison is case-sensitive, so "BA" selects the full set of seven angles.
    if (std::strncmp(dihedralClass, "ba", 2) != 0)
        angles.insert(angles.end(),
                      {&DihedralRecord::chi1, &DihedralRecord::planO, &DihedralRecord::planH, &DihedralRecord::chiral});
    Deviation dev;
    for (int i = 1; i <= iv.count; ++i)
        for (int m : models)
            if (!(copied && m == reference.modelNumber))
                compareModel(MODELS[m], reference, iv.from[i], iv.to[i], angles, dev);
    if (dev.count == 0) {
        std::printf("  > RMSD_dhdrl: ** no angle is defined in both the models and the reference \n");
        return kNoDihedralRmsd;
    }
    // For example, a sum of 300 over 12 angle pairs gives sqrt(25) = 5.
    return static_cast<float>(std::sqrt(dev.sum / dev.count));
}

void ShowRmsdDih(const char* mode) {
    const bool fromModel1 = StartsWithNoCase(mode, "rm");
    // Any mode other than "rm" or "st", in either case, returns without output.
    if (!fromModel1 && !StartsWithNoCase(mode, "st")) return;
    const std::vector<int> models = ModelsMeasured("RMSD_dih");
    if (models.empty() || MODELS[models.front()].nres < 1) {
        std::printf("\n   *Warn* no models, read first some coordinates \n");
        return;
    }
    // Angles are recomputed from the current coordinates of each model before they are compared.
    for (int m : models) StoreDihedralsByName(m);
    std::printf(" RES CH RSN       PHI      PSI     OMEGA    CHI1    CHI2      CHI3      CHI4    CHI5\n");
    std::printf(" ----------   -------- -------- --------- -------- ------- ---------- ------- ------- \n");
    const ModelRecord& model1 = MODELS[models.front()];
    // The walk stops at the first residue record of the first model that is absent or out of
    // range; residues after it are not listed.
    for (int r = 1; residueOf(model1, r) && model1.DIH[r].present; ++r) {
        const DihedralRecord& res = model1.DIH[r];
        std::printf(" %3s %2s %3d   ", res.resName.c_str(), res.chain.c_str(), res.resNum);
        for (AngleField f : kTableAngles) {
            bool model1Defines;
            // Each model contributes the residue at the same position r.
            const std::vector<double> values = valuesOf(models, r, f, model1Defines);
            const double spread = fromModel1 ? rmsFromModel1(values, model1Defines) : spreadAboutMean(values);
            // Nine blanks keep the column width of "%8.4f ".
            if (spread < 0) std::printf("         ");
            else
                std::printf("%8.4f ", spread);
        }
        std::printf("\n");
    }
}

}  // namespace quillon
