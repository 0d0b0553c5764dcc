#include "analysis/violations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "analysis/restraint_distance.h"
#include "analysis/restraint_lists.h"
#include "analysis/violation_tables.h"
#include "core/fileio.h"
#include "core/failure.h"
#include "core/owned_file.h"
#include "core/paging.h"
#include "core/prefault.h"
#include "model/resolve.h"
#include "model/models_held.h"
#include "model/state.h"
#include "core/text.h"

namespace quillon {

namespace {

const char* const kViolPagePrompt = "\n   -- SeeResidualViol(): Type <return> or 'q' or 'e' <return> to quit -- \n";

const char* const kClassKeys[kRangeClasses] = {"intra", "inter", "seque", "mediu", "long"};

const AtomDesc& firstGroup(const std::vector<AtomDesc>& side) {
    static const AtomDesc none;
    return side.empty() ? none : side.front();
}

// "%4d %3s%2s%3d %-4s- %3s%2s%3d %-4s[%5.2f %5.2f]": number, the first atom
// group of each side, lower and upper bound.
std::string restraintHeading(const NoeRecord& r) {
    const AtomDesc& a = firstGroup(r.atom1);
    const AtomDesc& b = firstGroup(r.atom2);
    char text[160];
    std::snprintf(text, sizeof text, "%4d %3s%2s%3d %-4s- %3s%2s%3d %-4s[%5.2f %5.2f]", r.number, a.resName.c_str(),
                  a.chain.c_str(), a.resNum, a.atomName.c_str(), b.resName.c_str(), b.chain.c_str(), b.resNum,
                  b.atomName.c_str(), r.lower, r.upper);
    return text;
}

// A violation in a report line, " %5.2f".
void appendViolation(std::string& text, float value) { AppendFormattedFloat(text, " %5.2f", value); }

// The range classes a restraint's class text names (each key found in
// it), kept for the last text: restraints come mostly in runs of one class.
class RangeClasses {
public:
    using Text = decltype(NoeRecord::rangeClass);

    void of(const Text& text, bool (&inClass)[kRangeClasses]) {
        if (!known_ || text != text_) {
            text_ = text;
            known_ = true;
            for (int c = 0; c < kRangeClasses; ++c) flags_[c] = std::strstr(text.c_str(), kClassKeys[c]) != nullptr;
        }
        std::copy(std::begin(flags_), std::end(flags_), std::begin(inClass));
    }

private:
    Text text_;
    bool known_ = false;
    bool flags_[kRangeClasses] = {};
};

float violationOf(float d, const NoeRecord& r) {
    if (d > r.upper) return d - r.upper;
    if (d < r.lower) return r.lower - d;
    return 0.0f;
}

// Adds one measured violation of a restraint to its model's tallies.
// The 0.1 and 0.2 bin limits are compared in double precision, 0.5 and the
// cut-off in single precision.
void countViolation(ModelViolations& R, const RestraintViolations& mr, float v, float cutoff) {
    R.maxViol = std::max<double>(R.maxViol, v);
    for (int c = 0; c < kRangeClasses; ++c)
        if (mr.inClass[c]) {
            ++R.classMeasured[c];
            R.classMax[c] = std::max<double>(R.classMax[c], v);
        }
    if (v <= 0) return;
    const double dv = v;
    if (dv >= 0.1 && dv <= 0.2) ++R.nBin0102;
    else if (dv > 0.2 && v <= 0.5f)
        ++R.nBin0205;
    else if (v > 0.5f)
        ++R.nBinOver05;
    if (v >= cutoff) ++R.nAboveCutoff;
    ++R.nViol;
    R.sumViol += v;
    R.sumSqViol += dv * dv;
    for (int c = 0; c < kRangeClasses; ++c)
        if (mr.inClass[c]) {
            ++R.classViol[c];
            R.classSum[c] += v;
            R.classSumSq[c] += dv * dv;
        }
    R.meanViol = R.sumViol / R.nViol;
}

// What measures each restraint of a list in every model (MeasureInModels).
struct ListMeasure {
    DistMethod method;
    std::vector<int> layouts;
    std::vector<std::vector<Vec3>> coordinates;
    KeptResolutions& kept;
    std::vector<RestraintDistance> inModels;  // the restraint measured last, model by model
};

// Measures one restraint (row) in every model and counts its violations.
void measureRestraint(NoeRecord& r, size_t row, float cutoff, ViolationResults& run, bool addEnergy,
                      ListMeasure& measure) {
    RestraintViolations& mr = run.restraints[row];
    r.modelDistance.makeRoom(run.models);
    MeasureInModels(r, measure.method, measure.layouts, measure.coordinates, measure.kept,
                    static_cast<size_t>(mr.index), measure.inModels);
    const std::vector<RestraintDistance>& inModels = measure.inModels;
    for (int m : run.measured) {
        const RestraintDistance& d = inModels[m];
        r.modelDistance.set(m, d.value);
        if (!d.measured()) {
            ++run.perModel[m].nNotMeasured;
            ++mr.notMeasured;
            continue;
        }
        const float v = violationOf(d.value, r);
        if (v > 0) {
            ++mr.violatedModels;
            mr.smallest = std::min(mr.smallest, v);
            mr.largest = std::max(mr.largest, v);
        }
        countViolation(run.perModel[m], mr, v, cutoff);
        if (addEnergy) MODELS[m].energyRst += v * v;
    }
}

// The restraints a report measures: those in use, and those left out for
// naming a residue the models lack, which it counts as not measured.
bool reported(const NoeRecord& r) { return r.active || r.outOfUse == OutOfUse::ResidueLacking; }

// The restraints a report measures, and those of them that hold no
// distances yet (never measured since read).
struct Reported {
    int restraints = 0;
    size_t withoutDistances = 0;
};

Reported reportedRestraints(const std::vector<NoeRecord>& list) {
    Reported n;
    for (size_t i = 1; i < list.size() && list[i].present; ++i)
        if (reported(list[i])) {
            ++n.restraints;
            n.withoutDistances += list[i].modelDistance.held() ? 0 : 1;
        }
    return n;
}

// Where the report holds restraints of more than one list, each restraint's
// line ends with the name of its list.
std::string listTail(const NoeRecord& r, bool manyLists) {
    return manyLists ? "  " + ListLabel(ListNameOf(r)) : std::string();
}

// The report line of a restraint: its heading, its violation in each model
// ("n/a" where it could not be measured), the number of violated models and
// the smallest and largest violation.
std::string reportLine(const NoeRecord& r, size_t row, const ViolationResults& run, bool manyLists) {
    const RestraintViolations& mr = run.restraints[row];
    std::string line = restraintHeading(r);
    for (int m : run.measured) {
        const float v = run.violation(row, m);
        if (v == kNotMeasured) line += "   n/a";
        else
            appendViolation(line, v);
    }
    char tail[48];
    std::snprintf(tail, sizeof tail, " - %3d [%5.2f .. %5.2f]", mr.violatedModels, mr.smallest, mr.largest);
    return line + tail + listTail(r, manyLists) + "\n";
}

void writeNotMeasured(std::FILE* out, const ViolationResults& run, const std::vector<NoeRecord>& list, bool manyLists) {
    int count = 0;
    for (const RestraintViolations& mr : run.restraints) count += mr.notMeasured > 0;
    if (count == 0) return;
    std::fprintf(out, "\n  Restraints that cannot be measured (an atom not found in the model): %d\n", count);
    for (const RestraintViolations& mr : run.restraints)
        if (mr.notMeasured > 0)
            std::fprintf(out, "%s not measured in %d of %d models%s\n", restraintHeading(list[mr.index]).c_str(),
                         mr.notMeasured, static_cast<int>(run.measured.size()),
                         listTail(list[mr.index], manyLists).c_str());
    std::fprintf(out, "\n");
}

// Sums over the models of a class accumulator and of the class's measured restraints.
void classTotals(const ViolationResults& run, int c, double& sum, double& sumSq, double& measured) {
    sum = sumSq = measured = 0;
    for (int m : run.measured) {
        sum += run.perModel[m].classSum[c];
        sumSq += run.perModel[m].classSumSq[c];
        measured += run.perModel[m].classMeasured[c];
    }
}

void writeCountRows(std::FILE* out, const ViolationResults& run, float cutoff) {
    std::fprintf(out, "   -------------------------------------------  \n");
    std::fprintf(out, "     Number of Violations greater than %.2f   ", cutoff);
    for (int m : run.measured) std::fprintf(out, " %5d", run.perModel[m].nAboveCutoff);
    std::fprintf(out, "\n     Total number of Violations               ");
    for (int m : run.measured) std::fprintf(out, " %5d", run.perModel[m].nViol);
    if (run.anyNotMeasured()) {
        std::fprintf(out, "\n     Restraints not measurable                ");
        for (int m : run.measured) std::fprintf(out, " %5d", run.perModel[m].nNotMeasured);
    }
    std::fprintf(out, "\n   -------------------------------------------  \n");
}

void writeSummaryTable(std::FILE* out, const ViolationResults& run) {
    static const char* const numLabels[kRangeClasses] = {"\n    Num  Intra Viol :", "\n    Num  Inter Viol :",
                                                         "\n    Num  Seque Viol :", "\n    Num Medium Viol :",
                                                         "\n    Num   Long Viol :"};
    static const char* const maxLabels[kRangeClasses] = {"\n    Max  Intra Viol :", "\n    Max  Inter Viol :",
                                                         "\n    Max  Seque Viol :", "\n    Max Medium Viol :",
                                                         "\n    Max   Long Viol :"};
    static const char* const avgLabels[kRangeClasses] = {"\n    Avge Intra Viol :", "\n    Avge Inter Viol :",
                                                         "\n    Avge Seque Viol :", "\n    Avge Mediu Viol :",
                                                         "\n    Avge  Long Viol :"};
    // The RMS rows come in their own order: inter-chain first.
    static const int rmsOrder[kRangeClasses] = {kInter, kIntra, kSequential, kMedium, kLong};
    static const char* const rmsLabels[kRangeClasses] = {"\n   RMS   Inter      :", "\n   RMS   Intra      :",
                                                         "\n   RMS   Sequential :", "\n   RMS Medium range :",
                                                         "\n   RMS  Long range  :"};
    using R = ModelViolations;
    ViolationTableHeading(out, run, "\n        ----  Summary Of Residual Distance Constraint Violations ---- ",
                          "     Averages   ", "    ~~~~~~~~~~  ");

    auto countRow = [&](const char* label, auto value) {
        ViolationTableRow(out, run, label, "  %5d", "   %10.2f", MeanOverModels(run, value), value);
    };
    countRow("\n      0.1 - 0.2 ang :", [](const R& r) { return r.nBin0102; });
    countRow("\n      0.2 - 0.5 ang :", [](const R& r) { return r.nBin0205; });
    countRow("\n        > 0.5   ang :", [](const R& r) { return r.nBinOver05; });
    countRow("\n        Total       :", [](const R& r) { return r.nViol; });
    for (int c = 0; c < kRangeClasses; ++c)
        if (run.classRestraints[c] > 0) countRow(numLabels[c], [c](const R& r) { return r.classViol[c]; });

    auto maxRow = [&](const char* label, auto value) {
        ViolationTableRow(out, run, label, " %6.3f", "   %10.3f", LargestOverModels(run, value), value);
    };
    maxRow("\n         Max. viol. :", [](const R& r) { return r.maxViol; });
    for (int c = 0; c < kRangeClasses; ++c)
        if (run.classRestraints[c] > 0) maxRow(maxLabels[c], [c](const R& r) { return r.classMax[c]; });

    auto meanRow = [&](const char* label, auto value) {
        ViolationTableRow(out, run, label, " %6.3f", "   %10.4f", MeanOverModels(run, value), value);
    };
    meanRow("\n Average Violation  :", [](const R& r) { return r.meanViol; });
    meanRow("\n     Std. Dev. Viol :", [](const R& r) { return r.stdDev; });
    double sum, sumSq, measured;
    for (int c = 0; c < kRangeClasses; ++c) {
        if (run.classRestraints[c] == 0) continue;
        classTotals(run, c, sum, sumSq, measured);
        ViolationTableRow(out, run, avgLabels[c], " %6.3f", "   %10.4f", ViolationRatio(sum, measured),
                          [c](const R& r) { return ViolationRatio(r.classSum[c], r.classMeasured[c]); });
    }
    meanRow("\n RMS     Violation  :", [](const R& r) { return r.rmsViol; });
    for (int k = 0; k < kRangeClasses; ++k) {
        const int c = rmsOrder[k];
        if (run.classRestraints[c] == 0) continue;
        classTotals(run, c, sum, sumSq, measured);
        ViolationTableRow(out, run, rmsLabels[k], " %6.3f", "   %10.4f", std::sqrt(ViolationRatio(sumSq, measured)),
                          [c](const R& r) { return std::sqrt(ViolationRatio(r.classSumSq[c], r.classMeasured[c])); });
    }
    std::fprintf(out, "\n\n");
}

void writeVerbose(const ViolationResults& run) {
    for (size_t row = 0; row < run.restraints.size(); ++row)
        for (int m : run.measured) {
            const float v = run.violation(row, m);
            if (v > 0) std::printf("\n %12.9f ", v);
        }
}

void writeGlobalSummary(std::FILE* out, const ViolationResults& run) {
    const int active = static_cast<int>(run.restraints.size());
    long measured = 0, notMeasured = 0, total = 0;
    double largest = 0, sum = 0, sumSq = 0;
    for (int m : run.measured) {
        const ModelViolations& R = run.perModel[m];
        notMeasured += R.nNotMeasured;
        total += R.nViol;
        largest = std::max(largest, R.maxViol);
        sum += R.sumViol;
        sumSq += R.sumSqViol;
    }
    const int models = static_cast<int>(run.measured.size());
    measured = static_cast<long>(models) * active - notMeasured;
    const double average = ViolationRatio(sum, total);
    const double meanSquare = ViolationRatio(sumSq, total);
    std::fprintf(out, "\n Final --global-- Summary for %d models, %d NOEs/model, %d NOEs total\n", models, active,
                 models * active);
    std::fprintf(out, "%s \n", std::string(75, '~').c_str());
    std::fprintf(out, "Total dist. restr : %10ld\n", measured);
    if (notMeasured > 0) std::fprintf(out, "   Not measurable : %10ld\n", notMeasured);
    std::fprintf(out, "Total Violations  : %10ld\n", total);
    std::fprintf(out, "        Max. viol :     %6.3f\n", largest);
    std::fprintf(out, "     Average viol : %10.4f\n", average);
    // Rounding can leave the variance slightly below zero.
    std::fprintf(out, "   Std. Dev. viol : %10.4f\n", std::sqrt(std::max(0.0, meanSquare - average * average)));
    std::fprintf(out, "        RMSD viol : %10.4f\n", std::sqrt(meanSquare));
    std::fprintf(out, "\n");
}

// What the report counts of the restraints of one list.
struct ListViolations {
    int restraints = 0, violated = 0, aboveCutoff = 0, notMeasured = 0;
    float largest = 0;
};

ListTallies<ListViolations> violationsPerList(const ViolationResults& run, const std::vector<NoeRecord>& list,
                                              float cutoff) {
    ListTallies<ListViolations> tallies;
    for (const RestraintViolations& mr : run.restraints) {
        ListViolations& t = tallies.of(list[mr.index]);
        ++t.restraints;
        t.violated += mr.violatedModels > 0;
        t.aboveCutoff += mr.largest > cutoff;
        t.notMeasured += mr.notMeasured > 0;
        t.largest = std::max(t.largest, mr.largest);
    }
    return tallies;
}

// The restraints of each list: how many were measured, violated in some
// model, listed above for a violation above the cut-off, not measured in
// some model, and the largest violation.
void writeListTable(std::FILE* out, const ViolationResults& run, const std::vector<NoeRecord>& list, float cutoff) {
    const ListTallies<ListViolations> tallies = violationsPerList(run, list, cutoff);
    if (!tallies.anyNamed()) return;
    const int lists = static_cast<int>(tallies.lists().size());
    std::fprintf(out, " Violations per restraint list: %d list%s\n", lists, lists == 1 ? "" : "s");
    std::fprintf(out, "   restraints   violated   > %5.2f     unmeasured   max. viol   list\n", cutoff);
    for (const auto& [name, t] : tallies.lists())
        std::fprintf(out, "   %10d %10d %9d %14d %11.3f   %s\n", t.restraints, t.violated, t.aboveCutoff, t.notMeasured,
                     t.largest, ListLabel(name).c_str());
    std::fprintf(out, "\n");
}

// Whether the restraints a report measures come from more than one list.
bool reportsManyLists(const std::vector<NoeRecord>& list) {
    ListTallies<int> lists;
    for (size_t i = 1; i < list.size() && list[i].present; ++i)
        if (reported(list[i])) ++lists.of(list[i]);
    return lists.lists().size() > 1;
}

}  // namespace

OwnedFile OpenViolationReport(const std::string& file) {
    if (file.empty()) return OwnedFile::Screen();
    OwnedFile f = OpenOutput(file, OnExisting::Number);
    if (f && f.name() != file)
        std::printf("  > SeeResidualViol(): `%s' exists, the report goes to `%s'\n", file.c_str(), f.name().c_str());
    return f;
}

float ViolationResults::violation(size_t row, int model) const {
    const NoeRecord& r = restraint(row);
    const float d = r.modelDistance[model];
    // A restraint measured in every model has no marker among its distances.
    if (restraints[row].notMeasured > 0 && d == kNoAtomPair) return kNotMeasured;
    return violationOf(d, r);
}

bool ViolationResults::anyNotMeasured() const {
    for (int m = 1; m <= models; ++m)
        if (perModel[m].nNotMeasured > 0) return true;
    return false;
}

ViolationResults ComputeViolations(std::vector<NoeRecord>& list, DistMethod method, float cutoff,
                                   const RestraintMeasured& measured) {
    ViolationResults run;
    run.models = std::max(0, std::min<int>(total_models, static_cast<int>(MODELS.size()) - 1));
    run.list = &list;
    const MeasuredList which = MeasuredListOf(list);
    std::vector<int> layouts = ResolutionLayouts(run.models);
    // The resolutions kept, which outlive the report, take their room before
    // its tables: those of the next report then find the memory these leave
    // in one piece, instead of taking pages of the system's anew.
    KeptResolutions& kept = KeptResolutions::ForMeasure(which, layouts);
    kept.reserve(list);
    const Reported rows = reportedRestraints(list);
    ModelDistances::ReserveRows(rows.withoutDistances, run.models);
    run.measured = ModelsWithAtoms();
    run.perModel.assign(run.models + 1, ModelViolations());
    run.restraints.reserve(rows.restraints);
    PrefaultRoomOf(run.restraints);
    // Repeating the analysis must give the same energies, so a run on the
    // restraint list starts them from zero; the expected NOEs leave them alone.
    const bool addEnergy = which == MeasuredList::Restraints;
    if (addEnergy)
        for (int m : run.measured) MODELS[m].energyRst = 0;

    const ResolutionPass pass;
    ListMeasure measure{method, std::move(layouts), GatherEnsembleCoordinates(run.models), kept, {}};
    RangeClasses classes;
    for (size_t i = 1; i < list.size() && list[i].present; ++i) {
        NoeRecord& r = list[i];
        if (!reported(r)) continue;
        RestraintViolations mr;
        mr.index = static_cast<int>(i);
        classes.of(r.rangeClass, mr.inClass);
        for (int c = 0; c < kRangeClasses; ++c) run.classRestraints[c] += mr.inClass[c];
        const size_t row = run.restraints.size();
        run.restraints.push_back(mr);
        measureRestraint(r, row, cutoff, run, addEnergy, measure);
        if (measured && !measured(run, row)) return run;
    }
    FinishViolationStatistics(run);
    run.complete = true;
    return run;
}

namespace {

// How a method measures a restraint between groups of atoms, as the report
// names it.
const char* methodText(DistMethod how) {
    switch (how) {
        case DistMethod::Centre: return "cen, the mean distance of the atom pairs";
        case DistMethod::Average: return "ave, the r^-6 average of the atom pairs, (sum r^-6 / n)^-1/6";
        default: return "sum, the r^-6 sum of the atom pairs, (sum r^-6)^-1/6";
    }
}

// The averaging method of a word (an empty one becomes "cent"); Invalid,
// after saying so, for a word that names none.
DistMethod reportMethod(std::string& method) {
    if (method.empty()) method = "cent";
    const DistMethod how = DistMethodOf(method);
    if (how == DistMethod::Invalid)
        std::printf("\n  ** SeeResidualViol(): `%s' is no averaging method (sum, ave or cen)\n", method.c_str());
    return how;
}

}  // namespace

void SeeResidualViol(std::vector<NoeRecord>& list, const std::string& file, std::string& method, float cutoff) {
    if (reportMethod(method) == DistMethod::Invalid) return;
    OwnedFile report = OpenViolationReport(file);
    if (!report) return;
    WriteResidualViol(list, report.get(), method, cutoff);
    if (!CloseWritten(report)) MarkCommandFailed();
}

void WriteResidualViol(std::vector<NoeRecord>& list, std::FILE* out, std::string& method, float cutoff) {
    const DistMethod how = reportMethod(method);
    if (how == DistMethod::Invalid) return;
    std::fprintf(out, "\n  Residual Violations greater than %.2f \n", cutoff);
    std::fprintf(out, "  Distances of atom groups: %s (ave, the default, or sum, or cen)\n\n", methodText(how));
    if (list.size() < 2 || !list[1].present) {
        std::printf(" \n  ** First read a constraint file \n");
        return;
    }
    if (ModelsWithAtoms().empty()) {
        std::printf(" \n  ** SeeResidualViol(): no model with coordinates in memory, nothing to measure \n");
        return;
    }
    SayModelsWithoutAtomsLeftOut("SeeResidualViol", out);

    // The lines of the restraints violated above the cut-off go out as they
    // are measured, so that the screen pages while the analysis runs.
    Pager pager(out, ScreenPageLength(4, 31) - 1, kViolPagePrompt);
    const bool manyLists = reportsManyLists(list);
    const ViolationResults run = ComputeViolations(list, how, cutoff, [&](const ViolationResults& r, size_t row) {
        if (r.restraints[row].largest <= cutoff) return true;
        std::fputs(reportLine(list[r.restraints[row].index], row, r, manyLists).c_str(), out);
        return pager.LinePrinted();
    });
    if (!run.complete) return;
    writeNotMeasured(out, run, list, manyLists);
    writeCountRows(out, run, cutoff);
    writeSummaryTable(out, run);
    if (VERBOSE) writeVerbose(run);
    writeGlobalSummary(out, run);
    writeListTable(out, run, list, cutoff);
}

}  // namespace quillon
