/*
 * Counts the active distance restraints of a list by sequence separation, backbone content, chain,
 * hydrogen bond, disulfide and residue, and counts dihedral restraints by angle and RDCs by atom
 * pair. write_analysis drives it: countRestraint fills SummaryCounts and ResidueTallies, then the
 * *Lines functions render them into a SummaryText that holds a screen copy and a "#"-marked file
 * copy. Unless only the summary is wanted, the per-residue table, the restraint codes, an optional
 * CONS.OUT of bounds, the data file and a gnuplot plot of it follow. Residues are indexed by
 * resOrder against MODELS[0] and its nres, so a sequence must be read first. The plot is drawn
 * only after the data file is closed and kept.
 */
#include "analysis/summary.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "analysis/restraint_lists.h"
#include "core/capacities.h"
#include "core/failure.h"
#include "core/gnuplot.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/classify.h"

namespace quillon {

namespace {

const char* const kScriptName = "ConsScript";
const char* const kBoundsFileName = "CONS.OUT";

// Separations 0, 1, 2-4 and 5 or more; kRangeClasses is the count that sizes the per-class arrays.
enum RangeClass { kIntraClass, kSequentialClass, kMediumClass, kLongClass, kRangeClasses };

// How many of a restraint's two atoms NoeBB calls backbone: two, one or none.
struct BackboneSplit {
    int both = 0, one = 0, none = 0;
};

// The last enumerator of each enum is the count that sizes its tally array.
enum AcoKind { kPhi, kPsi, kOmega, kChi1, kChi2, kChi3, kChi21, kAcoOther, kAcoKinds };
enum RdcKind { kHnN, kCaHa, kCaCb, kCaC, kNC, kHnC, kRdcOther, kRdcKinds };

struct SummaryCounts {
    int ambiguous = 0, intraChain = 0, interChain = 0;
    int hbTotal = 0, hbSequential = 0, hbMedium = 0, hbLong = 0;
    int disulfide = 0;
    // Indexed by RangeClass; hydrogen bonds and disulfides never reach these.
    int range[kRangeClasses] = {};
    BackboneSplit split[kRangeClasses];
    int aco[kAcoKinds] = {};
    int rdc[kRdcKinds] = {};
    // Restraints skipped because a residue lies outside 1..nres.
    int outsideSequence = 0;
    // The active restraints of each list.
    ListTallies<int> perList;

    // Hydrogen bonds stay out of this total; disulfides are added here because countRestraint
    // keeps them out of the ranges. Example: 10 intra, 20 sequential, 5 medium, 15 long and 2
    // disulfides give 52.
    int totalNoe() const {
        return range[kIntraClass] + range[kSequentialClass] + range[kMediumClass] + range[kLongClass] + disulfide;
    }
};

// Restraints per residue, slots 0..nres.
struct ResidueTallies {
    // Inter-residue tallies are doubles because each restraint adds 0.5 to each of its two
    // residues.
    std::vector<int> intra;
    std::vector<double> inter, sequential, medium, longRange, interChain;

    // nres + 1 slots, so residue orders 1..nres index directly and slot 0 stays unused.
    explicit ResidueTallies(int nres)
        : intra(nres + 1, 0),
          inter(nres + 1, 0),
          sequential(nres + 1, 0),
          medium(nres + 1, 0),
          longRange(nres + 1, 0),
          interChain(nres + 1, 0) {}

    // Only called for inter-residue classes; anything not sequential or medium lands in longRange.
    std::vector<double>& ofClass(int c) {
        return c == kSequentialClass ? sequential : c == kMediumClass ? medium : longRange;
    }
};

// The summary text, for the screen and for the data file: a data-file line
// is the screen line with "#" after its leading line ends.
struct SummaryText {
    std::string screen, file;

    // Formats once to measure the length and again to write; the va_list is copied first because
    // the first vsnprintf consumes it.
    void line(bool onScreen, bool inFile, const char* fmt, ...) __attribute__((format(printf, 4, 5))) {
        // Sized to the line: a list's name can be as long as its file's.
        va_list args, again;
        va_start(args, fmt);
        va_copy(again, args);
        // An encoding error returns a negative length, which becomes 0 and an empty line.
        const int length = std::max(0, std::vsnprintf(nullptr, 0, fmt, args));
        va_end(args);
        std::string text(static_cast<size_t>(length), '\0');
        // size() + 1 lets vsnprintf write its terminating NUL into the string's own terminator
        // slot.
        std::vsnprintf(text.data(), text.size() + 1, fmt, again);
        va_end(again);
        if (onScreen) screen += text;
        if (inFile) {
            // "#" goes after the leading newlines: "\n --- SUMMARY" becomes "\n# --- SUMMARY"; a
            // text of newlines only gets "#" at its end.
            const size_t rest = text.find_first_not_of('\n');
            const size_t breaks = rest == std::string::npos ? text.size() : rest;
            file.append(text, 0, breaks);
            file += "#";
            file.append(text, breaks, std::string::npos);
        }
    }
};

// strcasecmp is the POSIX call from strings.h.
bool sameNoCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

bool isHbondName(const std::string& x) { return sameNoCase(x, "HN") || sameNoCase(x, "H") || sameNoCase(x, "N"); }

// A hydrogen-bond pair is O on one side and HN, H or N on the other, in either order, case
// ignored.
bool isHbond(const std::string& x, const std::string& y) {
    return (sameNoCase(x, "O") && isHbondName(y)) || (isHbondName(x) && sameNoCase(y, "O"));
}

// Residues apart in the sequence; a cyclic peptide also counts the way
// round through the ring closure.
int separation(int r1, int r2, int nres) {
    const int d = std::abs(r1 - r2);
    // In a cyclic peptide of 10 residues, residues 1 and 10 give d = 9 and 10 - 9 = 1, so the pair
    // counts as sequential.
    return Cyclic && nres - d < d ? nres - d : d;
}

int classOfSeparation(int s) {
    if (s == 0) return kIntraClass;
    if (s == 1) return kSequentialClass;
    return s <= 4 ? kMediumClass : kLongClass;
}

// NoeBB matches HA and HN exactly, so only those count as backbone here; the names arrive trimmed.
void countBackbone(BackboneSplit& split, const std::string& x, const std::string& y) {
    const int backbone = (NoeBB(x.c_str()) ? 1 : 0) + (NoeBB(y.c_str()) ? 1 : 0);
    ++(backbone == 2 ? split.both : backbone == 1 ? split.one : split.none);
}

// Only the first atom group of each side is classified; callers ensure both sides are non-empty.
void countRestraint(const NoeRecord& r, int nres, SummaryCounts& counts, ResidueTallies& tallies) {
    const AtomDesc& a = r.atom1.front();
    const AtomDesc& b = r.atom2.front();
    const int r1 = a.resOrder, r2 = b.resOrder;
    // A residue the working model does not hold has no row in the tallies.
    if (r1 < 1 || r1 > nres || r2 < 1 || r2 > nres) {
        ++counts.outsideSequence;
        return;
    }
    const std::string x = Trimmed(a.atomName.c_str()), y = Trimmed(b.atomName.c_str());
    // The ambiguity and chain counts come before the hydrogen-bond and disulfide returns, so those
    // restraints are counted here too.
    if (IsAmbiguous(r)) ++counts.ambiguous;
    if (a.chain != b.chain) {
        ++counts.interChain;
        // A restraint between residues 5 and 40 gives each 0.5, so the column sums to one per
        // restraint.
        tallies.interChain[r1] += 0.5;
        tallies.interChain[r2] += 0.5;
    } else {
        ++counts.intraChain;
    }
    // Separation uses resOrder even across chains, so an inter-chain pair is also ranged by its
    // orders.
    const int s = separation(r1, r2, nres);
    // Hydrogen bonds stay out of the range classes and the per-residue tallies; one with
    // separation 0 counts only in hbTotal.
    if (isHbond(x, y)) {
        ++counts.hbTotal;
        if (s == 1) ++counts.hbSequential;
        else if (s >= 2 && s <= 4)
            ++counts.hbMedium;
        else if (s >= 5)
            ++counts.hbLong;
        return;
    }
    // An SG-SG pair is a disulfide, also kept out of the ranges and tallies.
    if (sameNoCase(x, "SG") && sameNoCase(y, "SG")) {
        ++counts.disulfide;
        return;
    }
    if (DEBUG > 0) std::printf("\n res1: %3d  res2: %3d   d: %3d", r1, r2, s);
    const int c = classOfSeparation(s);
    ++counts.range[c];
    countBackbone(counts.split[c], x, y);
    // An intra-residue restraint adds a whole 1 to its one residue.
    if (c == kIntraClass) {
        ++tallies.intra[r1];
        return;
    }
    // A medium restraint between residues 10 and 13 adds 0.5 to inter[10], inter[13], medium[10]
    // and medium[13].
    for (std::vector<double>* t : {&tallies.inter, &tallies.ofClass(c)}) {
        (*t)[r1] += 0.5;
        (*t)[r2] += 0.5;
    }
}

// PHI, OMEGA and PSI match as substrings with case kept, PHI tested first; the chi names must
// match exactly.
int acoKind(const std::string& a) {
    if (Contains(a, "PHI")) return kPhi;
    if (Contains(a, "OMEGA")) return kOmega;
    if (Contains(a, "PSI")) return kPsi;
    if (a == "CHI1") return kChi1;
    if (a == "CHI2") return kChi2;
    if (a == "CHI3") return kChi3;
    if (a == "CHI21") return kChi21;
    return kAcoOther;
}

// Rules are tried in table order with substring matching, so "CA" also matches a rule's "C"; the
// first rule whose two names both match decides. Example: CA and C meet no earlier rule and fall
// to the CA-C row.
int rdcKind(const std::string& x, const std::string& y) {
    static const struct {
        const char* x;
        const char* y;
        int kind;
    } rules[] = {{"HN", "N", kHnN},   {"HA", "CA", kCaHa}, {"CA", "HA", kCaHa}, {"CA", "CB", kCaCb},
                 {"CB", "CA", kCaCb}, {"HN", "C", kHnC},   {"CA", "C", kCaC},   {"C", "CA", kCaC},
                 {"C", "HN", kHnC},   {"C", "N", kNC},     {"N", "HN", kHnN},   {"N", "C", kNC}};
    for (const auto& rule : rules)
        if (Contains(x, rule.x) && Contains(y, rule.y)) return rule.kind;
    return kRdcOther;
}

// Records are walked by position up to their count, whatever their numbers.
void countDihedrals(SummaryCounts& counts) {
    // Walks by position up to acocount, never past the vector's end or the first absent record.
    for (int i = 1; i <= acocount && static_cast<size_t>(i) < ACO.size() && ACO[i].present; ++i) {
        const AcoRecord& r = ACO[i];
        // Every alternative is counted, so a two-alternative restraint adds 2, while the printed
        // Total is acocount, the count of records.
        for (int k = 1; k <= r.nalt; ++k) ++counts.aco[acoKind(Trimmed(r.alt(k).angleName.c_str()))];
    }
}

void countRdcs(SummaryCounts& counts) {
    for (int i = 1; i <= sanicount && static_cast<size_t>(i) < RDC.size() && RDC[i].present; ++i) {
        const RdcRecord& r = RDC[i];
        // A coupling without a group on either side is not counted; the kind comes from the first
        // groups.
        if (r.atom1.empty() || r.atom2.empty()) continue;
        ++counts.rdc[rdcKind(Trimmed(r.atom1.front().atomName.c_str()), Trimmed(r.atom2.front().atomName.c_str()))];
    }
}

const char* const kSeparator = " ----------------------------------------------------- \n";

// The three split lines always reach the screen; inFile decides the data file.
void backboneLines(SummaryText& t, const BackboneSplit& s, bool inFile) {
    t.line(true, inFile, "          BACKBONE-BACKBONE                : %9d\n", s.both);
    t.line(true, inFile, "          BACKBONE-SIDE CHAIN              : %9d\n", s.one);
    t.line(true, inFile, "          SIDE CHAIN-SIDE CHAIN            : %9d\n", s.none);
}

// The active restraints of each named list, the names in a column as wide
// as the longest.
void listLines(SummaryText& t, const ListTallies<int>& perList) {
    // Without any named list the per-list lines are left out.
    if (!perList.anyNamed()) return;
    const int width = perList.labelWidth();
    // %-*s pads each label to the longest one, so the counts line up.
    for (const auto& [name, count] : perList.lists())
        t.line(true, true, " RESTRAINTS IN LIST %-*s : %5d\n", width, ListLabel(name).c_str(), count);
}

// The intra and long-range splits go to the screen only; the sequential and medium splits also
// reach the file.
void distanceLines(SummaryText& t, const SummaryCounts& c) {
    t.line(true, true, "\n -------------- SUMMARY OF RESTRAINTS  --------------- \n");
    t.line(true, true, " TOTAL NUMBER OF NOE RESTRAINTS            : %5d\n", c.totalNoe());
    t.line(true, true, "      INTRA-RESIDUE RESTRAINTS   (I=J)     : %5d\n", c.range[kIntraClass]);
    backboneLines(t, c.split[kIntraClass], false);
    t.line(true, true, "      SEQUENTIAL    RESTRAINTS   (I-J)=1   : %5d\n", c.range[kSequentialClass]);
    backboneLines(t, c.split[kSequentialClass], true);
    t.line(true, true, "      MEDIUM RANGE  RESTRAINTS  1<(I-J)<5  : %5d\n", c.range[kMediumClass]);
    backboneLines(t, c.split[kMediumClass], true);
    t.line(true, true, "      LONG  RANGE   RESTRAINTS   (I-J)>=5  : %5d\n", c.range[kLongClass]);
    backboneLines(t, c.split[kLongClass], false);
    const bool anyHbond = c.hbTotal != 0;
    t.line(true, true, " TOTAL HYDROGEN BOND RESTRAINTS            : %5d\n", c.hbTotal);
    // The H-bond sub-lines reach the screen only when there is a hydrogen bond; the long-range
    // line always goes to the file.
    t.line(anyHbond, false, "      SEQUENTIAL H-BOND RESTR.   (I-J)=1   : %5d\n", c.hbSequential);
    t.line(anyHbond, false, "      MEDIUM RANGE H-BOND RESTR.1<(I-J)<5  : %5d\n", c.hbMedium);
    t.line(anyHbond, true, "      LONG RANGE H-BOND RESTR.   (I-J)>=5  : %5d\n", c.hbLong);
    t.line(true, true, " DISULFIDE RESTRAINTS                      : %5d\n", c.disulfide);
    t.line(true, true, " INTRA-CHAIN RESTRAINTS                    : %5d\n", c.intraChain);
    t.line(true, true, " INTER-CHAIN RESTRAINTS                    : %5d\n", c.interChain);
    t.line(true, true, " AMBIGUOUS RESTRAINTS                      : %5d\n", c.ambiguous);
    listLines(t, c.perList);
    t.line(true, true, "%s", kSeparator);
}

void dihedralLines(SummaryText& t, const SummaryCounts& c) {
    static const struct {
        int kind;
        const char* text;
        bool inFile;
    } rows[] = {{kPhi, "     PHI                                   : %5d\n", true},
                {kPsi, "     PSI                                   : %5d\n", true},
                {kOmega, "     OMEGA                                 : %5d\n", true},
                {kChi1, "     CHI1                                  : %5d\n", true},
                {kChi2, "     CHI2                                  : %5d\n", true},
                {kChi3, "     CHI3                                  : %5d\n", false},
                {kChi21, "     CHI21                                 : %5d\n", false},
                {kAcoOther, "     Other                                 : %5d\n", true}};
    // Heading and Total come only with dihedral restraints; kinds with zero count are left out,
    // and CHI3 and CHI21 stay off the file.
    if (acocount > 0) t.line(true, true, " Dihedral angle restraints:                     \n");
    for (const auto& row : rows)
        if (c.aco[row.kind] != 0) t.line(true, row.inFile, row.text, c.aco[row.kind]);
    if (acocount > 0) t.line(true, true, "     Total                                 : %5d\n", acocount);
    t.line(true, true, "%s", kSeparator);
}

void rdcLines(SummaryText& t, const SummaryCounts& c) {
    static const char* const rows[kRdcKinds] = {"     HN-N                                  : %5d\n",
                                                "     CA-HA                                 : %5d\n",
                                                "     CA-CB                                 : %5d\n",
                                                "     CA-C                                  : %5d\n",
                                                "     N-C                                   : %5d\n",
                                                "     HN-C                                  : %5d\n",
                                                "     Other                                 : %5d\n"};
    // As for dihedrals, but every nonzero RDC kind also goes to the file.
    if (sanicount > 0) t.line(true, true, " Residual dipolar couplings                     \n");
    for (int k = 0; k < kRdcKinds; ++k)
        if (c.rdc[k] != 0) t.line(true, true, rows[k], c.rdc[k]);
    if (sanicount > 0) t.line(true, true, "     Total                                 : %5d\n", sanicount);
    t.line(true, true, " ----------------------------------------------------- \n\n");
}

struct TallyTotals {
    int intra = 0;
    double inter = 0, sequential = 0, medium = 0, longRange = 0, interChain = 0;
};

// Sums slots 1..nres; since each inter-residue restraint adds two halves, inter totals the number
// of those restraints.
TallyTotals totalsOf(const ResidueTallies& t, int nres) {
    TallyTotals s;
    for (int i = 1; i <= nres; ++i) {
        s.intra += t.intra[i];
        s.inter += t.inter[i];
        s.sequential += t.sequential[i];
        s.medium += t.medium[i];
        s.longRange += t.longRange[i];
        s.interChain += t.interChain[i];
    }
    return s;
}

// The screen table shows the chain; the file table does not.
void residueTableOnScreen(const ResidueTallies& t, int nres) {
    const ModelRecord& m = MODELS[0];
    std::printf("\n RES     NUM   INTRA  INTER    SEQ     MED    LONG   INTERCHAIN\n");
    for (int i = 1; i <= nres; ++i)
        std::printf(" %3s %s %4d %6d %7.1f %7.1f %7.1f %7.1f %7.1f\n", m.DIH[i].resName.c_str(), m.DIH[i].chain.c_str(),
                    m.DIH[i].resNum, t.intra[i], t.inter[i], t.sequential[i], t.medium[i], t.longRange[i],
                    t.interChain[i]);
    const TallyTotals s = totalsOf(t, nres);
    std::printf(" TOTAL      %6d %7.1f %7.1f %7.1f %7.1f %7.1f\n\n", s.intra, s.inter, s.sequential, s.medium,
                s.longRange, s.interChain);
}

// The file rows put resNum in column 2 and the inter tally in column 4, the columns the plot
// reads.
void residueTableInFile(std::FILE* f, const ResidueTallies& t, int nres) {
    const ModelRecord& m = MODELS[0];
    std::fprintf(f, "\n# RES   NUM  INTRA   INTER    SEQ   MEDIUM   LONG InterChain\n");
    for (int i = 1; i <= nres; ++i)
        std::fprintf(f, " %3s %5d %6d %7.1f %7.1f %7.1f %7.1f %7.1f\n", m.DIH[i].resName.c_str(), m.DIH[i].resNum,
                     t.intra[i], t.inter[i], t.sequential[i], t.medium[i], t.longRange[i], t.interChain[i]);
    const TallyTotals s = totalsOf(t, nres);
    std::fprintf(f, "# TOTAL    %6d %7.1f %7.1f %7.1f %7.1f %7.1f\n", s.intra, s.inter, s.sequential, s.medium,
                 s.longRange, s.interChain);
    // intra + inter equals the ranged restraints, totalNoe without the disulfides, as a
    // cross-check.
    std::fprintf(f, "\n# TOTAL NUMBER OF RESTRAINTS  (CHECKING): %6.1f \n", s.intra + s.inter);
}

// An existing file is replaced; on failure the error is printed and the empty OwnedFile is
// returned.
OwnedFile createFile(const std::string& name) {
    OwnedFile f = OpenOutput(name, OnExisting::Replace);
    if (!f) std::printf("  > ANALYZE_cns: ** cannot create `%s': %s\n", name.c_str(), std::strerror(errno));
    return f;
}

// The bounds of every record, active or not.
void writeBoundsFile(const std::vector<NoeRecord>& list, int count) {
    // One "lower upper" line per present record up to count, active or not.
    OwnedFile f = createFile(kBoundsFileName);
    if (!f) return;
    for (int i = 1; i <= count && static_cast<size_t>(i) < list.size() && list[i].present; ++i)
        std::fprintf(f.get(), "%5.2f  %5.2f\n", list[i].lower, list[i].upper);
    // A failed close marks the command failed but does not stop the caller.
    if (!CloseWritten(f)) MarkCommandFailed();
}

// The data file: the summary's lines and the per-residue table, left open
// (nothing open when it cannot be created).
OwnedFile writeDataFile(const std::string& name, const SummaryText& text, const ResidueTallies& tallies, int nres) {
    // The returned file stays open; the caller closes it before plotting.
    OwnedFile data = createFile(name);
    if (!data) return data;
    std::fputs(text.file.c_str(), data.get());
    residueTableInFile(data.get(), tallies, nres);
    return data;
}

// Writes ConsScript and runs gnuplot on it; the plot is named after the
// restraint file.
void plotPerResidue(const std::string& dataFile, int nres) {
    // The plot name is built from the restraint file's name.
    const std::string plotName = NoF_rst + "_ConsPerRes.png";
    std::string quotedPlot, quotedData;
    // Both names must quote for gnuplot before any script is written.
    if (!GnuplotQuoted(plotName, quotedPlot) || !GnuplotQuoted(dataFile, quotedData)) {
        std::printf("  > ANALYZE_cns: ** the file name holds control characters: no plot script, no plot\n");
        return;
    }
    OwnedFile scriptFile = createFile(kScriptName);
    if (!scriptFile) return;
    std::FILE* script = scriptFile.get();
    const ModelRecord& m = MODELS[0];
    // Half a bar beyond the first and last residue, so that their bars are drawn whole.
    std::fprintf(script, "set xrange [%.1f:%.1f]\n", m.DIH[1].resNum - 0.5, m.DIH[nres].resNum + 0.5);
    std::fprintf(script, "set term png truecolor enhanced\n");
    std::fprintf(script, "set out %s\n", quotedPlot.c_str());
    std::fprintf(script, "set title 'Inter-residue distance constraints per residue'\n");
    std::fprintf(script, "set ylabel '# Inter-residue distance constraints'\n");
    std::fprintf(script, "set xlabel 'Residue Number' center\n");
    std::fprintf(script, "set grid\n");
    std::fprintf(script, "unset key\n");
    // Draws residue number against inter-residue restraints as impulses.
    std::fprintf(script, "plot %s using 2:4 with impulses lc rgbcolor 'black' lw 6.0\n", quotedData.c_str());
    // gnuplot reads it before the command ends.
    if (!scriptFile.Close(Keep::Now)) return;
    // gnuplot's status is also kept in tmpRet.
    const GnuplotRun run = RunGnuplot(kScriptName);
    tmpRet = run.status;
    if (!run.started)
        std::printf("  > ANALYZE_cns: gnuplot could not be run: the plot %s was not drawn\n", plotName.c_str());
    else if (run.status != 0)
        std::printf("  > ANALYZE_cns: gnuplot ended with status %d: the plot %s was not drawn\n", run.status,
                    plotName.c_str());
}

}  // namespace

// Exact, case-sensitive match on HA and HN only.
bool NoeBB(const char* name) { return std::strcmp(name, "HA") == 0 || std::strcmp(name, "HN") == 0; }

void write_analysis(std::vector<NoeRecord>& list, int count, int summaryOnly) {
    if (!HaveSequence) {
        std::printf("  > ANALYZE_cns: ** First you need to read a sequence file \n");
        std::printf("  > ANALYZE_cns: ** for this molecule \n");
        return;
    }
    output_name = NoF_rst + "_USEFUL_DATA";
    // Residue numbering comes from model 0; with no models nres is 0 and nothing is counted.
    const int nres = MODELS.empty() ? 0 : MODELS[0].nres;
    if (nres < 1) {
        std::fprintf(stderr, " ** analyze_constraints(): Trying to allocate with _ZERO_ residues \n");
        std::fprintf(stderr, " ** analyze_constraints(): Try to read a sequence file first       \n");
        return;
    }
    SummaryCounts counts;
    ResidueTallies tallies(nres);
    for (int i = 1; i <= count && static_cast<size_t>(i) < list.size() && list[i].present; ++i) {
        const NoeRecord& r = list[i];
        // Inactive restraints, and ones without a group on either side, are skipped before any
        // count.
        if (!r.active || r.atom1.empty() || r.atom2.empty()) continue;
        // Every active restraint counts in its list, even one later dropped as outside the
        // sequence, a hydrogen bond or a disulfide.
        ++counts.perList.of(r);
        countRestraint(r, nres, counts, tallies);
    }
    if (acocount > 0 && ACO.size() > 1 && ACO[1].present) countDihedrals(counts);
    if (sanicount > 0 && RDC.size() > 1 && RDC[1].present) countRdcs(counts);
    if (counts.outsideSequence > 0)
        std::printf("\n  > ANALYZE_cns: %d restraints name a residue outside the sequence and are not counted",
                    counts.outsideSequence);

    SummaryText text;
    distanceLines(text, counts);
    dihedralLines(text, counts);
    rdcLines(text, counts);
    std::printf("%s", text.screen.c_str());
    // Only the summary is printed; no table, codes or files.
    if (summaryOnly) return;

    if (FullInfo) residueTableOnScreen(tallies, nres);
    if (DEBUG > 0) std::printf(" > ANALYZE_cns: calling do_codes_for_cosntraints\n");
    do_codes_for_constraints(list, 1);
    // The question is answered before any file is written: a command that
    // ends there writes nothing.
    bool boundsWanted = false;
    // Only a failed question ends the command here; the answer decides CONS.OUT alone.
    if (!AskYesNo("  > ANALYZE_cns: Do you want a CONS.OUT file [default no] ?_ ", false, boundsWanted)) return;
    // The data file is written whatever the answer was.
    OwnedFile data = writeDataFile(output_name, text, tallies, nres);
    if (DEBUG > 0) std::printf(" > ANALYZE_cns: CONS.OUT file\n");
    if (boundsWanted) writeBoundsFile(list, count);
    // The plot draws the data file, which is kept before gnuplot reads it;
    // a command that failed so far keeps neither file and draws nothing.
    if (!data || CurrentCommandFailed()) return;
    // The data file must be closed and kept before gnuplot reads it; a failed close marks the
    // command failed and skips the plot.
    if (CloseWritten(data, Keep::Now)) plotPerResidue(output_name, nres);
    else
        MarkCommandFailed();
}

}  // namespace quillon
