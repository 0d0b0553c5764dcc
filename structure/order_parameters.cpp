#include "structure/order_parameters.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/coordinate_math.h"
#include "core/gnuplot.h"
#include "core/owned_file.h"
#include "model/records.h"
#include "model/models_held.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"
#include "structure/dihedrals.h"

namespace quillon {

namespace {

const char* const kTableName = "Order_phi_psi";
const char* const kScriptName = "OrderScript";
// An order parameter the table has no value for.
const char* const kMissingValue = "?";

float DihedralRecord::*const kOrderFields[kOrderAngles] = {&DihedralRecord::phi,  &DihedralRecord::psi,
                                                           &DihedralRecord::chi1, &DihedralRecord::chi2,
                                                           &DihedralRecord::chi3, &DihedralRecord::chi4,
                                                           &DihedralRecord::chi5};
enum { kPhi = 0, kPsi = 1, kChi1 = 2 };

const DihedralRecord* residueOf(int model, int k) {
    const ModelRecord& m = MODELS[model];
    if (k > m.nres || static_cast<size_t>(k) >= m.DIH.size()) return nullptr;
    return &m.DIH[k];
}

int lastModel() { return std::min(total_models, static_cast<int>(MODELS.size()) - 1); }
// The model whose residues the table lists: the first that holds atoms (a
// model emptied takes no part), else model 1.
int listedModel() {
    const std::vector<int> held = ModelsWithAtoms();
    return held.empty() ? 1 : held.front();
}
int residuesOfListedModel() {
    const int m = listedModel();
    return static_cast<int>(MODELS.size()) <= m ? 0
                                                : std::min(MODELS[m].nres, static_cast<int>(MODELS[m].DIH.size()) - 1);
}

// The sums of one angle of one residue over the models measured; an angle
// undefined in one model is undefined for the ensemble.
struct AngleSum {
    CircularSum sum;
    int models = 0;
    bool defined = true;

    void add(const DihedralRecord* res, float DihedralRecord::*field) {
        if (!defined) return;
        defined = res && AngleDefined(res->*field);
        if (defined) {
            sum.Add(res->*field);
            ++models;
        }
    }
    float order() const { return defined ? static_cast<float>(sum.OrderParameter(models)) : kUndefinedOrder; }
};

// --------------------------------------------------------------- ranges ---

// Builds the ranges of one kind residue by residue: a well-ordered residue
// opens a range after a residue that is not, and at a change of chain.
class RangeCollector {
public:
    RangeCollector(std::array<ResidueRange, MAXRANGES + 1>& ranges, int& count, const char* countName)
        : ranges_(ranges), count_(count), countName_(countName) {
        count_ = 0;
    }

    void add(const DihedralRecord& res, bool ordered) {
        if (ordered) {
            if (!previousOrdered_ || res.chain != previousChain_) open_ = open(res);
            if (open_) {
                ranges_[count_].last = res.resNum;
                ranges_[count_].lastInsertion = res.insertion;
            }
        }
        previousOrdered_ = ordered;
        previousChain_ = res.chain;
    }

    // A range of one residue is no range: it goes, the others close up.
    void dropSingleResidues() {
        int kept = 0;
        for (int k = 1; k <= count_; ++k) {
            ResidueRange& r = ranges_[k];
            if (r.first == r.last && r.firstInsertion == r.lastInsertion) {
                r.status = "bad";
                continue;
            }
            r.status = "good";
            ranges_[++kept] = r;
        }
        for (int k = kept + 1; k <= count_; ++k) InitRanges(ranges_[k]);
        count_ = kept;
    }

private:
    // Past the capacity the analysis goes on without further ranges.
    bool open(const DihedralRecord& res) {
        if (count_ >= MAXRANGES) {
            if (!full_) {
                std::printf(" ** CalcOrderParam(): %s %2d greater than MAXRANGES %2d\n", countName_, count_ + 1,
                            MAXRANGES);
                std::printf(" ** CalcOrderParam(): increase MAXRANGES and recompile ");
            }
            full_ = true;
            return false;
        }
        ResidueRange& r = ranges_[++count_];
        r = RangeOfResidues(res, res);
        r.status = "good";
        return true;
    }

    std::array<ResidueRange, MAXRANGES + 1>& ranges_;
    int& count_;
    const char* countName_;
    bool previousOrdered_ = false, open_ = false, full_ = false;
    FixedStr<2> previousChain_;
};

// The backbone test on S(phi) and S(psi), an undefined one counting as 0.
struct BackboneOrder {
    float sPhi, sPsi;
    explicit BackboneOrder(const ResidueOrder& s)
        : sPhi(s[kPhi] == kUndefinedOrder ? 0.0f : s[kPhi]), sPsi(s[kPsi] == kUndefinedOrder ? 0.0f : s[kPsi]) {}
    bool ordered(float cutoff) const {
        return cutoff >= 1.0f ? sPhi + sPsi >= cutoff : sPhi >= cutoff && sPsi >= cutoff;
    }
    bool bothAbove(float value) const { return sPhi >= value && sPsi >= value; }
};

// An undefined S(chi1) (no side chain to speak of) counts as ordered up to a cut-off of 1.
bool sideChainOrdered(float sChi1, float cutoff) { return (sChi1 == kUndefinedOrder ? 1.0f : sChi1) >= cutoff; }

void copyRangesIntoModels() {
    for (int m = 0; m <= lastModel(); ++m) {
        ModelRecord& model = MODELS[m];
        model.bbRanges = RangeRowsOf(RNG, ResRanges);
        model.nbbRanges = ResRanges;
        model.scRanges = RangeRowsOf(SCRNG, ScResRanges);
        model.nscRanges = ScResRanges;
    }
}

void writeBestSuperimposable() {
    BestSupRes.clear();
    for (int k = 1; k <= ResRanges; ++k) {
        if (k > 1) BestSupRes += ",";
        const ResidueRange& r = RNG[k];
        BestSupRes += WrittenRangeText(r, "..");
    }
}

void printRanges() {
    std::printf("\n   Ranges: %d", ResRanges);
    for (int k = 1; k <= ResRanges; ++k)
        std::printf("\n     from: %2s %4s   to   %2s %4s", RNG[k].chain.c_str(),
                    ResidueNumberText(RNG[k].first, RNG[k].firstInsertion).c_str(), RNG[k].chain.c_str(),
                    ResidueNumberText(RNG[k].last, RNG[k].lastInsertion).c_str());
    std::printf("\n\n");
}

// ---------------------------------------------------------------- table ---

// The table goes to the file and, with the listing on, to the terminal,
// whose lines differ in a few columns.
struct TableOutput {
    std::FILE* file;
    bool screen;

    void header(float cutoff) const {
        const std::string dashes(83, '-');
        const char* titles = "  RES  ID DIH  S(phi)  S(psi)  S(chi1) S(chi2) S(chi3) S(chi4) S(chi5)  %.2f     1.6 ";
        std::fprintf(file, "\n#     CHAIN                                                              .GT.  SUM.GT.");
        std::fprintf(file, "\n#");
        std::fprintf(file, titles, cutoff);
        std::fprintf(file, "\n#  %s \n", dashes.c_str());
        if (!screen) return;
        std::printf("\n      CHAIN                                                              .GT.  SUM.GT.");
        std::printf("\n ");
        std::printf(titles, cutoff);
        std::printf("\n   %s \n", dashes.c_str());
    }

    void row(const DihedralRecord& res, const ResidueOrder& s, float cutoff) const {
        const BackboneOrder backbone(s);
        // The plot reads the file's columns split at blanks: an angle the
        // residue lacks is the token the script tells gnuplot to skip, so
        // the values after it stay in their columns. The screen leaves it blank.
        std::string values, shown;
        for (float v : s) {
            const std::string value = Formatted("%8.3f", v);
            values += v == kUndefinedOrder ? Formatted("%8s", kMissingValue) : value;
            shown += v == kUndefinedOrder ? std::string(8, ' ') : value;
        }
        const std::string mark = backbone.ordered(cutoff) ? Formatted("  %6d   ", res.resNum) : std::string(11, ' ');
        const bool both = backbone.bothAbove(0.8f);
        const std::string second = both ? Formatted(" %5d ", res.resNum) : "";
        // A blank chain would shift the whitespace-separated columns the plot reads.
        const bool blankChain = res.chain.empty() || res.chain == " ";
        std::fprintf(file, "   %3s %2s %3d%s%s%s\n", res.resName.c_str(), blankChain ? "-" : res.chain.c_str(),
                     res.resNum, values.c_str(), mark.c_str(), both ? second.c_str() : "     ");
        if (screen)
            std::printf("   %3s %2s %3d%s%s%s\n", res.resName.c_str(), res.chain.c_str(), res.resNum, shown.c_str(),
                        mark.c_str(), both ? second.c_str() : "    ");
    }
};

void writeRows(const TableOutput& out, const std::vector<ResidueOrder>& order, float cutoff) {
    for (int k = 1; k < static_cast<int>(order.size()); ++k) out.row(MODELS[listedModel()].DIH[k], order[k], cutoff);
}

// ----------------------------------------------------------------- plot ---

// The step of the residue axis's labelled tics: a few labels over the
// residues plotted, whatever their numbers.
int ticStep(int span) {
    for (int step : {1, 2, 5, 10, 20, 50, 100, 200, 500})
        if (span <= 12 * step) return step;
    return 1000;
}

bool writeScript(const std::string& quotedPlot) {
    OwnedFile script = OpenOutput(kScriptName, OnExisting::Replace);
    if (!script) {
        std::printf("  > ORDER_param: ** cannot create `%s': %s: no plot\n", kScriptName, std::strerror(errno));
        return false;
    }
    std::FILE* f = script.get();
    const ModelRecord& m = MODELS[listedModel()];
    const int first = m.DIH[1].resNum, last = m.DIH[residuesOfListedModel()].resNum;
    const int tics = ticStep(last - first);
    std::fprintf(f, "set datafile missing '%s'\n", kMissingValue);
    std::fprintf(f, "set yrange [0:1]\n");
    std::fprintf(f, "set xrange [%d:%d]\n", first, last);
    std::fprintf(f, "unset key\nset bar 0.0\nset lmargin 17.0\nset term post portr enhan color solid\n");
    std::fprintf(f, "set out %s\n", quotedPlot.c_str());
    std::fprintf(f, "set multiplot\nset size 0.9,0.27\n");
    std::fprintf(f, "set xtics nomirror %d\nset mxtics %d\n", tics, tics);
    std::fprintf(f, "set grid\n");
    std::fprintf(f, "set origin 0,0.65\nset ylabel 'S({/=16 {/Symbol f}})' rotate by 0\n");
    std::fprintf(f, "plot '%s' using 3:4 with impulses lt 7 lw 4.5\n", kTableName);
    std::fprintf(f, "set origin 0,0.38\nset ylabel 'S({/=18 {/Symbol y}})' rotate by 0\n");
    std::fprintf(f, "plot '%s' using 3:5 with impulses lt 7 lw 4.5\n", kTableName);
    std::fprintf(f, "set origin 0,0.10\nset label 'Residue Number' at graph 0.5,-0.30 center\n");
    std::fprintf(f, "set ylabel 'S({/=12 {/Symbol c}}_{1})' rotate by 0\n");
    std::fprintf(f, "plot '%s' using 3:6 with impulses lt 7 lw 4.5\n", kTableName);
    std::fprintf(f, "set nomulti\n");
    // gnuplot reads it before the command ends.
    if (!script.Close(Keep::Now)) {
        std::printf("  > ORDER_param: ** `%s' could not be written: no plot\n", kScriptName);
        return false;
    }
    return true;
}

// The plot is named after the coordinate file; a name with control
// characters is refused rather than written into the script.
void plotOrderParameters() {
    std::string quotedPlot;
    if (!GnuplotQuoted(NoF_crd + "_OrderParam.ps", quotedPlot)) {
        std::printf("  > ORDER_param: ** the coordinate file name holds control characters: no plot\n");
        return;
    }
    if (!writeScript(quotedPlot)) return;
    tmpRet = RunGnuplot(kScriptName).status;
}

}  // namespace

void SetWellOrderedRanges(const std::vector<ResidueOrder>& order, float cutoff) {
    RangeCollector backbone(RNG, ResRanges, "ResRanges");
    RangeCollector sideChain(SCRNG, ScResRanges, "ScResRanges");
    const ModelRecord& listed = MODELS[listedModel()];
    for (int k = 1; k < static_cast<int>(order.size()); ++k) {
        const DihedralRecord& res = listed.DIH[k];
        backbone.add(res, BackboneOrder(order[k]).ordered(cutoff));
        sideChain.add(res, sideChainOrdered(order[k][kChi1], cutoff));
    }
    backbone.dropSingleResidues();
    sideChain.dropSingleResidues();
    copyRangesIntoModels();
    writeBestSuperimposable();
}

// Model by model, so that each model's residue records are read once and in
// their order; each sum still grows in the models' order.
std::vector<ResidueOrder> OrderParametersOfStoredAngles() {
    const int residues = residuesOfListedModel();
    std::vector<std::array<AngleSum, kOrderAngles>> sums(static_cast<size_t>(residues) + 1);
    for (int m : ModelsWithAtoms())
        for (int k = 1; k <= residues; ++k) {
            const DihedralRecord* res = residueOf(m, k);
            for (int a = 0; a < kOrderAngles; ++a) sums[k][a].add(res, kOrderFields[a]);
        }
    std::vector<ResidueOrder> order(sums.size());
    for (int k = 1; k <= residues; ++k)
        for (int a = 0; a < kOrderAngles; ++a) order[k][a] = sums[k][a].order();
    return order;
}

bool calc_order_parameters(char print, float cutoff) {
    if (ModelsWithAtoms().empty() || residuesOfListedModel() < 1) {
        std::printf("\n  > ORDER_param: ** No molecule read \n");
        return false;
    }
    OwnedFile table = OpenOutput(kTableName, OnExisting::Replace);
    if (!table) {
        std::printf("\n  > ORDER_param: ** cannot create `%s': %s: nothing done\n", kTableName, std::strerror(errno));
        return false;
    }
    BestSupRes.clear();
    std::fflush(stdout);
    std::printf("\n  > calc_order_parameters(): ... Evaluating Dihedrals");
    for (int m : ModelsWithAtoms()) StoreDihedralsByName(m);
    std::printf("\n");
    SayModelsWithoutAtomsLeftOut("ORDER_param");

    const std::vector<ResidueOrder> order = OrderParametersOfStoredAngles();
    const TableOutput out{table.get(), print != 0};
    out.header(cutoff);
    writeRows(out, order, cutoff);
    std::fprintf(table.get(), "\n");
    if (out.screen) std::printf("\n");
    // The plot reads the table before the command ends; without the table
    // there is nothing to plot.
    const bool tableWritten = table.Close(Keep::Now);
    if (!tableWritten) std::printf("  > ORDER_param: ** `%s' could not be written whole: no plot\n", kTableName);

    SetWellOrderedRanges(order, cutoff);
    printRanges();
    if (tableWritten) plotOrderParameters();
    return true;
}

bool InWellOrderedRange(const PDBRecord& a) {
    for (int k = 1; k <= ResRanges; ++k) {
        const ResidueRange& r = RNG[k];
        if (WithinRangeEnds(r, a.resNum, a.insertion) && a.chain == r.chain) return true;
    }
    return false;
}

void MarkWellOrderedAtoms() {
    constexpr int kAhead = 16;  // records asked for ahead of the one marked: the walk waits on memory
    bool added = false;
    for (int m = 0; m <= lastModel(); ++m) {
        ModelRecord& model = MODELS[m];
        const int n = AtomsHeld(model);
        const PDBRecord* residueOf = nullptr;  // the last atom the ranges were looked up for
        bool inRange = false;
        for (int i = 1; i <= n; ++i) {
            PDBRecord& a = model.PDB[i];
            if (i + kAhead <= n) {
                // The marks and the residue number lie in different cache lines of a record.
                __builtin_prefetch(&model.PDB[i + kAhead].inDaop);
                __builtin_prefetch(&model.PDB[i + kAhead].resNum);
            }
            // The ranges are looked up once per residue; a mark already as
            // it should be is not written again, so a model marked before
            // is only read.
            if (!residueOf || ResidueKeyOf(a) != ResidueKeyOf(*residueOf) || !SameBytes(a.chain, residueOf->chain))
                inRange = InWellOrderedRange(a);
            residueOf = &a;
            if (a.inDaop != inRange) a.inDaop = inRange;
            if (inRange && a.selected != 1) {
                a.selected = 1;
                added = true;
            }
        }
    }
    // Every atom of the ranges is selected now: the name the RMSD of the
    // selection gives its atoms says so.
    if (added) SelcAtoms = "all";
}

}  // namespace quillon
