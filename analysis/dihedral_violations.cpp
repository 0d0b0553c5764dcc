/*
 * Measures each dihedral restraint in every model that holds atoms and reports the violations.
 * ComputeAcoViolations makes one row per restraint, stopping at the first record not present. It
 * fills the restraint-by-model angle and violation tables and the restraint's own tally, and adds
 * each violation to its model's tally. An optional callback runs after each row and can stop the
 * run, in which case the results stay incomplete and the final statistics are not computed.
 * SeeViolAco supplies a paging callback that prints the restraints over the cut-off as they are
 * measured, then writes the count rows, the per-model table and the global summary. Both read the
 * global models, the restraint count and the list of dihedral restraints.
 */
#include "analysis/dihedral_violations.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "analysis/violation_tables.h"
#include "model/atom_index.h"
#include "core/paging.h"
#include "model/residues.h"
#include "model/models_held.h"
#include "model/state.h"
#include "structure/dihedrals.h"
#include "structure/named_angles.h"

namespace quillon {

namespace {

const char* const kAcoPagePrompt = "\n  -- Type <return> or 'q' or 'e' <return> to quit -- \n";

// An empty group yields a static default atom, so the returned reference stays valid after the
// call.
const AtomDesc& atomOf(const std::vector<AtomDesc>& group) {
    static const AtomDesc none;
    return group.empty() ? none : group.front();
}

// The restraint's angle in a model (0..360), kUndefinedAngle when it is not
// defined (a missing atom, a degenerate geometry).
float angleInModel(const AcoRecord& r, int model) {
    // A degenerate geometry (-360) is treated like a missing angle. A defined one is moved into
    // 0..360, so -45 becomes 315.
    const float a = AcoAngleInModel(r, 1, model);
    return a == kUndefinedAngle || a == -360.0f ? kUndefinedAngle : FromZeroTo360(a);
}

float& cell(std::vector<float>& table, const AcoViolationResults& run, size_t row, int model) {
    // The tables are row-major with models numbered from 1. Example with 10 models: row 2, model 3
    // is index 2 * 10 + 2 = 22.
    return table[row * run.models + (model - 1)];
}

void countViolation(ModelAcoViolations& R, AcoType type, float v, float cutoff) {
    // The maxima are updated before the zero test, which leaves them unchanged for a zero value
    // because they start at 0.
    R.maxViol = std::max<double>(R.maxViol, v);
    if (type != kOtherAngle) R.typeMax[type] = std::max<double>(R.typeMax[type], v);
    if (v <= 0) return;
    // Violations below 1 degree count toward the total and the sums but fall in neither bin.
    // Example: 0.5 adds 1 to nViol only.
    if (v >= 1 && v <= 10) ++R.nBin1to10;
    else if (v > 10)
        ++R.nBinOver10;
    if (v > cutoff) ++R.nAboveCutoff;
    ++R.nViol;
    R.sumViol += v;
    R.sumSqViol += static_cast<double>(v) * v;
    R.meanViol = R.sumViol / R.nViol;
    // Angles outside the four types enter only the overall sums.
    if (type == kOtherAngle) return;
    R.typeSumSq[type] += static_cast<double>(v) * v;
    R.typeSum[type] += v;
}

void measureRestraint(AcoRecord& r, size_t row, float cutoff, AcoViolationResults& run) {
    AcoRestraintViolations& mr = run.restraints[row];
    // Both bounds of the first alternative are moved into 0..360 here only; the bounds held in the
    // record stay as read.
    const float lower = FromZeroTo360(r.alt(1).lower), upper = FromZeroTo360(r.alt(1).upper);
    for (int m : run.measured) {
        const float a = angleInModel(r, m);
        r.modelValue.set(m, a);
        cell(run.angles, run, row, m) = a;
        // For an undefined angle the violation cell keeps its initial 0, and the restraint's
        // smallest and largest are untouched.
        if (a == kUndefinedAngle) {
            ++mr.undefined;
            ++run.perModel[m].nUndefined;
            continue;
        }
        const float v = AcoViolation(a, lower, upper);
        cell(run.violations, run, row, m) = v;
        if (v > 0) ++mr.violatedModels;
        mr.smallest = std::min(mr.smallest, v);
        mr.largest = std::max(mr.largest, v);
        countViolation(run.perModel[m], mr.type, v, cutoff);
    }
}

void append(std::string& text, const char* fmt, double value) {
    char piece[48];
    std::snprintf(piece, sizeof piece, fmt, value);
    text += piece;
}

// The report line of a restraint: its alternative, residue and angle with
// the bounds as held, the violation in each model ("  undf" where the angle
// is not defined), the number of violated models and the smallest and
// largest violation.
std::string reportLine(const AcoRecord& r, size_t row, const AcoViolationResults& run) {
    const AcoAlternative& alt = r.alt(1);
    const AcoRestraintViolations& mr = run.restraints[row];
    char head[96];
    std::snprintf(head, sizeof head, "%4d [%-3s%2s %3s] %-4s %6.1f %6.1f", alt.number, alt.resName.c_str(),
                  atomOf(r.atom1).chain.c_str(), AlternativeResidueText(r, 1).c_str(), alt.angleName.c_str(), alt.lower,
                  alt.upper);
    std::string line = head;
    for (int m : run.measured) {
        if (run.angle(row, m) == kUndefinedAngle) line += "  undf";
        else
            append(line, "%6.1f", run.violation(row, m));
    }
    char tail[48];
    std::snprintf(tail, sizeof tail, " - %2d [%5.1f .. %5.1f]\n", mr.violatedModels,
                  mr.undefined == static_cast<int>(run.measured.size()) ? 0.0f : mr.smallest, mr.largest);
    return line + tail;
}

void writeCountRows(std::FILE* out, const AcoViolationResults& run, float cutoff) {
    std::fprintf(out, "   -----------------------------  \n");
    std::fprintf(out, "     Num Viol greater than %.2f    ", cutoff);
    for (int m : run.measured) std::fprintf(out, " %5d", run.perModel[m].nAboveCutoff);
    std::fprintf(out, "\n     Total number of Violations    ");
    for (int m : run.measured) std::fprintf(out, " %5d", run.perModel[m].nViol);
    bool anyUndefined = false;
    // The row of undefined angles appears only when at least one model has one.
    for (int m : run.measured) anyUndefined = anyUndefined || run.perModel[m].nUndefined > 0;
    if (anyUndefined) {
        std::fprintf(out, "\n     Angles not defined            ");
        for (int m : run.measured) std::fprintf(out, " %5d", run.perModel[m].nUndefined);
    }
    std::fprintf(out, "\n   -----------------------------  \n");
}

void writeSummaryTable(std::FILE* out, const AcoViolationResults& run) {
    static const char* const maxLabels[kAcoTypes] = {"\n     Max   PHI Viol :", "\n     Max   PSI Viol :",
                                                     "\n     Max  CHI1 Viol :", "\n     Max  CHI2 Viol :"};
    static const char* const avgLabels[kAcoTypes] = {"\n     Avge  PHI Viol :", "\n     Avge  PSI Viol :",
                                                     "\n     Avge CHI1 Viol :", "\n     Avge CHI2 Viol :"};
    static const char* const rmsLabels[kAcoTypes] = {"\n      RMS  PHI Viol :", "\n      RMS  PSI Viol :",
                                                     "\n      RMS CHI1 Viol :", "\n      RMS CHI2 Viol :"};
    using R = ModelAcoViolations;
    ViolationTableHeading(out, run, "\n    ----  ACOSummary Of Residual ACO Constraint Violations ---- \n",
                          "      Averages  ", "    ~~~~~~~~~~~ ");
    auto countRow = [&](const char* label, auto value) {
        ViolationTableRow(out, run, label, "  %5d", "    %10.2f", MeanOverModels(run, value), value);
    };
    countRow("\n 1 - 10.  degrees   :", [](const R& r) { return r.nBin1to10; });
    countRow("\n   > 10.  degrees   :", [](const R& r) { return r.nBinOver10; });
    countRow("\n        Total       :", [](const R& r) { return r.nViol; });
    auto maxRow = [&](const char* label, auto value) {
        ViolationTableRow(out, run, label, " %6.1f", "    %10.2f", LargestOverModels(run, value), value);
    };
    maxRow("\n        Max. Viol.  :", [](const R& r) { return r.maxViol; });
    for (int t = 0; t < kAcoTypes; ++t)
        if (run.typeRestraints[t] > 0) maxRow(maxLabels[t], [t](const R& r) { return r.typeMax[t]; });
    auto meanRow = [&](const char* label, auto value) {
        ViolationTableRow(out, run, label, " %6.1f", "    %10.3f", MeanOverModels(run, value), value);
    };
    meanRow("\n Average Violation  :", [](const R& r) { return r.meanViol; });
    meanRow("\n Standard Deviation :", [](const R& r) { return r.stdDev; });
    // The per-type rows: each model's sum (or sum of squares) over the
    // restraints of the type, and its mean over the models.
    const auto typeRows = [&](const char* const labels[], double(R::*sums)[kAcoTypes], bool root) {
        for (int t = 0; t < kAcoTypes; ++t) {
            const int n = run.typeRestraints[t];
            if (n == 0) continue;
            const auto value = [&](const R& r) { return (r.*sums)[t] / n; };
            const double mean = MeanOverModels(run, value);
            ViolationTableRow(out, run, labels[t], " %6.2f", "    %10.3f", root ? std::sqrt(mean) : mean,
                              [&](const R& r) { return root ? std::sqrt(value(r)) : value(r); });
        }
    };
    typeRows(avgLabels, &R::typeSum, false);
    ViolationTableRow(out, run, "\n RMS     Violation  :", " %6.2f", "    %10.3f",
                      MeanOverModels(run, [](const R& r) { return r.rmsViol; }), [](const R& r) { return r.rmsViol; });
    typeRows(rmsLabels, &R::typeSumSq, true);
    std::fprintf(out, "\n\n");
}

// Totals are over the measured models. Average, spread and RMS are over violated entries only.
// Example with violations 2 and 4: average 3, mean square 10, standard deviation 1, RMS about
// 3.16.
void writeGlobalSummary(std::FILE* out, const AcoViolationResults& run) {
    const int restraints = static_cast<int>(run.restraints.size());
    long total = 0;
    double largest = 0, sum = 0, sumSq = 0;
    for (int m : run.measured) {
        const ModelAcoViolations& R = run.perModel[m];
        total += R.nViol;
        largest = std::max(largest, R.maxViol);
        sum += R.sumViol;
        sumSq += R.sumSqViol;
    }
    if (VERBOSE)
        for (const float v : run.violations)
            if (v > 0) std::printf("\n %12.9f ", v);
    const int models = static_cast<int>(run.measured.size());
    std::fprintf(out, "\n Final --global-- Summary for %d models, %d ACOs/model, %d ACOs total\n", models, restraints,
                 models * restraints);
    std::fprintf(out, "%s \n", std::string(75, '~').c_str());
    // With no violation only the heading is written, which avoids dividing by zero.
    if (total > 0) {
        const double average = sum / total, meanSquare = sumSq / total;
        std::fprintf(out, "\n      Total ACO   : %10d\n", models * restraints);
        std::fprintf(out, "      Total Viol. : %10ld\n", total);
        std::fprintf(out, "      Max.  Viol. :   %8.3f\n", largest);
        std::fprintf(out, "   Average  Viol. : %10.3f\n", average);
        // Rounding can leave the variance slightly below zero.
        std::fprintf(out, "  Std. Dev. Viol. : %10.3f\n", std::sqrt(std::max(0.0, meanSquare - average * average)));
        std::fprintf(out, "      RMS   Viol. : %10.3f\n", std::sqrt(meanSquare));
    }
    std::fprintf(out, "\n");
}

}  // namespace

namespace {

// The residue of the model named as the atom's is now, number and insertion
// code, in its chain (any chain for an atom without one); 0 where the model
// holds none. A restraint is measured on the residue its own numbers name
// whichever of the models and the restraints was renumbered, and whenever.
int residueNumberedAs(const AtomDesc& atom, int model) {
    // Candidate residues come from the atom's number. The first whose chain and insertion code the
    // atom's key accepts is taken.
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return 0;
    const ResidueKey named = ResidueKeyOf(atom);
    for (int r : ResiduesNumbered(model, atom.resNum))
        if (named.takes(ResidueKeyOf(MODELS[model].DIH[r]))) return r;
    return 0;
}

}  // namespace

float AcoAngleInModel(const AcoRecord& r, int alt, int model) {
    const AcoAlternative& a = r.alt(alt);
    const std::vector<AtomDesc>* groups[4] = {&r.atom1, &r.atom2, &r.atom3, &r.atom4};
    const AtomDesc* atoms[4];
    for (int k = 0; k < 4; ++k) {
        const std::vector<AtomDesc>& g = *groups[k];
        // Each group gives the atom of this alternative when it has that many, else its first atom
        // (or the default one when empty).
        atoms[k] = g.size() >= static_cast<size_t>(alt) ? &g[alt - 1] : &atomOf(g);
    }
    // The residue is located from the second atom.
    const int residue = residueNumberedAs(*atoms[1], model);
    if (residue == 0) return kUndefinedAngle;
    // A restraint on a residue of another kind names an angle that residue
    // has not (or has under other atoms): it is not measured.
    if (OtherResidueKind(a.resName.c_str(), MODELS[model].DIH[residue].resName.c_str())) return kUndefinedAngle;
    // Measuring by angle name is tried first; the four named atoms are used only when that gives
    // no angle.
    const float angle = DihedralResModel(model, residue, a.angleName.c_str(), a.resName.c_str());
    if (angle != kUndefinedAngle) return angle;
    return CalcDihFromAtomNames(model,
                                {ResidueKeyOf(*atoms[0]), ResidueKeyOf(*atoms[1]), ResidueKeyOf(*atoms[2]),
                                 ResidueKeyOf(*atoms[3])},
                                {atoms[0]->atomName.c_str(), atoms[1]->atomName.c_str(), atoms[2]->atomName.c_str(),
                                 atoms[3]->atomName.c_str()});
}

AcoType AcoTypeOf(const char* name) {
    // PHI and PSI match as substrings of the name; CHI1 and CHI2 must match exactly, so "CHI12" is
    // another angle.
    if (std::strstr(name, "PHI")) return kPhi;
    if (std::strstr(name, "PSI")) return kPsi;
    if (std::strcmp(name, "CHI1") == 0) return kChi1;
    if (std::strcmp(name, "CHI2") == 0) return kChi2;
    return kOtherAngle;
}

float FromZeroTo360(float degrees) { return degrees < 0 ? degrees + 360.0f : degrees; }

float AcoViolation(float a, float lower, float upper) {
    // With lower > upper the interval wraps through 360, and only angles strictly between upper
    // and lower violate. When lower equals upper, nothing violates.
    const bool violated = lower < upper ? (a < lower || a > upper) : (lower > upper && upper < a && a < lower);
    if (!violated) return 0.0f;
    const auto folded = [](float d) { return d > 180.0f ? 360.0f - d : d; };
    // Distances are taken round the circle. Example, wrapping 300..60 with an angle of 100: 200
    // folds to 160, against 40, giving 40. Example, plain 60..120 with an angle of 350: 290 folds
    // to 70, against 230 folding to 130, giving 70.
    return std::min(folded(std::fabs(lower - a)), folded(std::fabs(upper - a)));
}

AcoViolationResults ComputeAcoViolations(std::vector<AcoRecord>& list, float cutoff, const AcoMeasured& measured) {
    AcoViolationResults run;
    // Slot 0 of the models is unused, so at most size - 1 models are measured. A negative result
    // becomes 0.
    run.models = std::max(0, std::min<int>(total_models, static_cast<int>(MODELS.size()) - 1));
    run.measured = ModelsWithAtoms();
    run.perModel.assign(run.models + 1, ModelAcoViolations());
    // The count is taken from the global restraint count, limited to the list's size less slot 0,
    // whatever list is passed.
    const int count = std::max(0, std::min<int>(acocount, static_cast<int>(list.size()) - 1));
    for (int i = 1; i <= count && list[i].present; ++i) {
        AcoRestraintViolations mr;
        mr.index = i;
        mr.type = AcoTypeOf(list[i].alt(1).angleName.c_str());
        run.restraints.push_back(mr);
    }
    run.angles.assign(run.restraints.size() * run.models, kUndefinedAngle);
    run.violations.assign(run.restraints.size() * run.models, 0.0f);
    for (size_t row = 0; row < run.restraints.size(); ++row) {
        const AcoRestraintViolations& mr = run.restraints[row];
        // The type's restraint count is updated before measuring. An early stop leaves later rows
        // uncounted.
        if (mr.type != kOtherAngle) ++run.typeRestraints[mr.type];
        measureRestraint(list[mr.index], row, cutoff, run);
        // A false return from the callback returns at once: the results stay incomplete and
        // FinishViolationStatistics is not called.
        if (measured && !measured(run, row)) return run;
    }
    FinishViolationStatistics(run);
    run.complete = true;
    return run;
}

void SeeViolAco(std::FILE* out, float cutoff) {
    // Needs at least one read restraint in slot 1.
    if (acocount < 1 || ACO.size() < 2 || !ACO[1].present) {
        std::printf(" \n  ** First read a ACO file \n");
        return;
    }
    std::fprintf(out, "\n");
    SayModelsWithoutAtomsLeftOut("SeeViolAco", out);
    // The lines of the restraints violated above the cut-off go out as they
    // are measured, so that the screen pages while the analysis runs.
    Pager pager(out, ScreenPageLength(4, 40), kAcoPagePrompt);
    const AcoViolationResults run = ComputeAcoViolations(ACO, cutoff, [&](const AcoViolationResults& r, size_t row) {
        // Restraints within the cut-off print nothing and never stop the run. A quit at the pager
        // prompt makes the callback return false.
        if (r.restraints[row].largest <= cutoff) return true;
        std::fputs(reportLine(ACO[r.restraints[row].index], row, r).c_str(), out);
        return pager.LinePrinted();
    });
    // After a quit, the count rows and summaries are not written.
    if (!run.complete) return;
    writeCountRows(out, run, cutoff);
    writeSummaryTable(out, run);
    writeGlobalSummary(out, run);
}

}  // namespace quillon
