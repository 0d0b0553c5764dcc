/*
 * Writes the held distance restraints in the layouts of XPLOR/CNS, CYANA/DYANA, DIANA and DISMAN.
 * Each writer walks the active restraints and asks a shared chain of filters whether to skip each
 * one: no lower bound, no upper bound, cut by comment, whole residue, or chain not kept. Each
 * skipped restraint is counted in a LeftOut, whose report is printed at the end. The CYANA writer
 * prints one line per atom pair. DIANA and DISMAN share writeByResidue, which uses only the first
 * atom of each side. The XPLOR writer applies an XplorRelaxation filled earlier by
 * AskXplorRelaxation, then flushes the stream.
 */
#include "restraints/distance_writers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/library.h"
#include "model/nomenclature.h"
#include "core/number_words.h"
#include "core/prompts.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/classify.h"
#include "restraints/program_forms.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

// A lower-limit file holds the restraints that have a lower bound: one of 0
// or less is none.
constexpr const char* kNoLowerBound =
    "  > WRITER: %d restraints without a lower bound left out of the lower-limit file\n";
// True only when lower limits are being written and the lower bound is 0 or less; the restraint is
// then counted under kNoLowerBound, and upper-limit writes never skip here.
bool withoutLowerBound(const NoeRecord& r, bool lower, LeftOut& leftOut) {
    if (!lower || r.lower > 0) return false;
    leftOut.add(kNoLowerBound, r);
    return true;
}

// The CYANA family numbers the residues of later chains at CyanaOffset
// steps, upper and lower limits alike.
constexpr ChainlessForm kFamily = ChainlessForm::CyanaFamily;

// A kind such as "expected" selects ExpNOE; a null kind or any word without "exp" selects NOE.
std::vector<NoeRecord>& chooseList(const char* kind) { return (kind && std::strstr(kind, "exp")) ? ExpNOE : NOE; }

// ------------------------------------------------------------- CYANA ---

void writeCyanaLimits(std::FILE* out, std::vector<NoeRecord>& list, bool lower) {
    std::fprintf(out,
                 lower ? "#\n# LOL file -- produced by Quillon [%s %s] \n#\n"
                       : "#\n# UPL file -- produced by Quillon [%s %s] \n#\n",
                 kVersionText, kBuildDateText);
    NameSource cyana(NOM_CYANA, "CYANA");
    LeftOut leftOut;
    int written = 0, ambiguous = 0;
    // The filters run in order and the first that refuses records the restraint in leftOut, so
    // each restraint left out is counted once.
    ForEachActiveRestraint(list, [&](const NoeRecord& r) {
        if (withoutLowerBound(r, lower, leftOut) ||
            LacksUpperBound(r, lower ? BoundsWritten::LowerOnly : BoundsWritten::Upper, leftOut))
            return;
        const auto pairs = RestraintPairs(r);
        // Every pair is checked before any line is printed, so a restraint is either written whole
        // or left out whole, never as a partial group of lines.
        for (const auto& p : pairs)
            if (CutByComment(cyana, r.atom1[p.first], r.atom2[p.second], leftOut) ||
                WholeResidueLeftOut(r.atom1[p.first], r.atom2[p.second], leftOut))
                return;
        if (!ChainsKept(kFamily, r, leftOut)) return;
        // Ambiguity is counted only among restraints that passed every filter.
        if (IsAmbiguous(r)) ++ambiguous;
        bool firstPair = true;
        for (const auto& p : pairs) {
            const AtomDesc& a = r.atom1[p.first];
            const AtomDesc& b = r.atom2[p.second];
            // Only the first pair carries the bound, and the later pairs print 0.00. Because the
            // annotation is printed only when bound > 0, a three-pair restraint gives one
            // annotated line and two bare lines.
            float bound = firstPair ? (lower ? r.lower : r.upper) : 0.0f;
            firstPair = false;
            std::fprintf(out, lower ? "%3d %3s  %-5s%4d %3s  %-5s%6.2f" : "%3d %3s  %-5s%4d %3s  %-5s %6.2f ",
                         WrittenNumber(kFamily, a), a.resName.c_str(), cyana(a), WrittenNumber(kFamily, b),
                         b.resName.c_str(), cyana(b), bound);
            if (bound > 0) std::fprintf(out, "   #%s\n", r.annotation.c_str());
            else
                std::fprintf(out, "\n");
        }
        // Counts restraints, not printed lines.
        ++written;
    });
    std::printf(" > write_constraints_dyana():  %5d Final NOEs (%5d ambiguous) written \n", written, ambiguous);
    leftOut.report();
    std::fflush(out);
}

// ------------------------------------------------------ DIANA, DISMAN ---

// One residue line before the first restraint of each side-1 residue, then
// one line per restraint; ambiguous restraints cannot be written. Atoms are
// named in the program's convention, which its reader takes back; residues
// are numbered as in the CYANA files.
void writeByResidue(std::FILE* out, NameSource names, const char* residueForm, const char* lineForm, bool lower) {
    // A residue line is printed whenever the side-1 residue number changes, not once per residue.
    // Restraints on residues 5, 5, 7, 5 print residue lines before the first, third and fourth.
    bool any = false;
    int lastResidue = 0;
    LeftOut leftOut;
    const BoundsWritten bounds = lower ? BoundsWritten::LowerOnly : BoundsWritten::Upper;
    ForEachWrittenRestraint(
        false, leftOut,
        [&](const NoeRecord& r) {
            // Only the first atom of each side is written; further alternatives are not looked at
            // here.
            const AtomDesc& a = r.atom1[0];
            const AtomDesc& b = r.atom2[0];
            if (withoutLowerBound(r, lower, leftOut) || CutByComment(names, a, b, leftOut) ||
                WholeResidueLeftOut(a, b, leftOut) || !ChainsKept(kFamily, r, leftOut))
                return;
            const int residue = WrittenNumber(kFamily, a);
            if (!any || residue != lastResidue) std::fprintf(out, residueForm, residue, a.resName.c_str());
            any = true;
            lastResidue = residue;
            const char* first = names(a);
            std::fprintf(out, lineForm, first, WrittenNumber(kFamily, b), b.resName.c_str(), names(b),
                         lower ? r.lower : r.upper, r.annotation.c_str());
        },
        bounds);
    leftOut.report();
    std::fflush(out);
}

void writeDiana(std::FILE* out, bool lower) {
    std::fprintf(out,
                 lower ? "#\n# LOL file -- produced by Quillon \n#\n" : "#\n# UPL file -- produced by Quillon \n#\n");
    writeByResidue(out, NameSource(NOM_DIANA, "DIANA"), "%3d %3s\n", "         %-5s%4d %3s  %-5s%6.1f   #%s\n", lower);
}

// -------------------------------------------------------------- XPLOR ---

constexpr NumberRange kPercentages{"percentage", 0, 1000};

// The lower-bound question also takes "vdw" (every lower bound 1.8).
bool lowerRelaxationAnswer(std::string& answer) {
    // An empty answer is accepted and leaves the lower bounds unrelaxed.
    if (answer.empty() || StartsWithNoCase(answer, "vdw") || NumberIn(answer, kPercentages)) return true;
    std::printf("  > XPLOR_writer: ** %s, nor vdw\n", NumberRefusal(answer, kPercentages, false).c_str());
    return false;
}

}  // namespace

bool AskXplorRelaxation(XplorRelaxation& rx) {
    rx = XplorRelaxation();
    double upper = 0;
    if (!AskNumber("\n  > XPLOR_writer: percentage range for upper bound (upp+range)?: ", 0, kPercentages, upper))
        return false;
    // Per cent becomes a fraction: 10 gives 0.10.
    rx.upper = static_cast<float>(upper / 100.0);
    std::string answer;
    if (!AskAccepted("  > XPLOR_writer: range for lower bound (low-range)?: ", answer, lowerRelaxationAnswer))
        return false;
    if (StartsWithNoCase(answer, "vdw")) {
        rx.vdw = true;
    } else if (!answer.empty()) {
        // Only an answer that is zero itself ("0.0") sets the bounds to
        // zero; "0.05" is a relaxation of 0.05 per cent.
        const double v = NumberIn(answer, kPercentages).value_or(0);
        // An answer of "0" fails the three-character "0.0" test, so it sets rx.lower to 0, which
        // the writer treats as no relaxation, not as zero bounds.
        if (v == 0.0 && answer.compare(0, 3, "0.0") == 0) rx.zero = true;
        else
            rx.lower = static_cast<float>(v / 100.0);
    }
    return true;
}

void write_constraints_xplor(std::FILE* out, const char* kind, const XplorRelaxation& rx) {
    std::printf("  > XPLOR_writer:  ... writing %s ... wait \n", kind ? kind : "");
    if (DEBUG == -1)
        std::printf(" write_constraints_xplor(): applying relax upper: %f, lower: %f \n", rx.upper, rx.lower);
    const bool segid = ChainsNamed();
    NameSource xplor(NOM_XPLOR, "XPLOR");
    LeftOut leftOut;
    ForEachActiveRestraint(chooseList(kind), [&](const NoeRecord& r) {
        if (LacksUpperBound(r, BoundsWritten::Upper, leftOut)) return;
        // The lower bound is replaced by 1.8 or 0, or scaled. With rx.lower 0.2, a lower bound of
        // 2.0 becomes 1.6.
        float t = TargetOrMiddle(r), l = r.lower, u = r.upper;
        if (rx.vdw) l = 1.8f;
        else if (rx.zero)
            l = 0.0f;
        else if (rx.lower != 0.0f)
            l = (1.0f - rx.lower) * l;
        // Target and upper bound grow together, so u - t grows as well: with rx.upper 0.1, t 3.0
        // and u 5.0 become 3.3 and 5.5.
        if (std::fabs(rx.upper) >= 0.0001f) {
            t *= 1.0f + rx.upper;
            u *= 1.0f + rx.upper;
        }
        char comment[96];
        std::snprintf(comment, sizeof comment, " target:%5.2f  lo:%5.2f  up:%5.2f", t, l, u);
        bool firstPair = true;
        for (const auto& p : RestraintPairs(r)) {
            const AtomDesc& a = r.atom1[p.first];
            const AtomDesc& b = r.atom2[p.second];
            std::string sa = XplorSelection(a, xplor(a), segid), sb = XplorSelection(b, xplor(b), segid);
            if (firstPair) {
                std::fprintf(out, " assign %s  %s", sa.c_str(), sb.c_str());
                // XPLOR takes the distance, the amount below it and the amount above it. t 3.5, l
                // 1.8 and u 5.0 print 3.500 1.700 1.500.
                if (segid) std::fprintf(out, " %6.3f %6.3f %6.3f   !%s\n", t, t - l, u - t, comment);
                else
                    std::fprintf(out, " %6.3f %6.3f %6.3f   !%s [%d, idx: %4d %4d]\n", t, t - l, u - t, comment, r.nalt,
                                 FirstResolvedAtom(a), FirstResolvedAtom(b));
            } else if (segid || r.combination != 1) {
                // Later pairs become "or" selections; with segids, or a combination other than 1,
                // they carry no comment.
                std::fprintf(out, "     or %s  %s \n", sa.c_str(), sb.c_str());
            } else {
                // Otherwise each later pair repeats the bounds comment with the atom indexes of
                // its own pair.
                std::fprintf(out, "     or %s  %s", sa.c_str(), sb.c_str());
                std::fprintf(out, "                        !%s [%d, idx: %4d %4d]\n", comment, r.nalt,
                             FirstResolvedAtom(a), FirstResolvedAtom(b));
            }
            firstPair = false;
        }
    });
    leftOut.report();
    std::fflush(out);
}

void write_constraints_dyana(std::FILE* out, const char* kind) { writeCyanaLimits(out, chooseList(kind), false); }

// Lower limits always come from NOE, whatever list the upper limits were written from.
void write_constraints_dyana_lol(std::FILE* out) { writeCyanaLimits(out, NOE, true); }

void write_constraints_diana(std::FILE* out) { writeDiana(out, false); }

void write_constraints_diana_lol(std::FILE* out) { writeDiana(out, true); }

void write_constraints_disman(std::FILE* out, bool lower) {
    // DISMAN output has no header lines and differs from DIANA only in name source and column
    // widths.
    writeByResidue(out, NameSource(NOM_DISMAN, "DISMAN"), "%2d %3s \n", "        %-6s%4d %3s  %-5s%6.1f   #%s\n",
                   lower);
}

}  // namespace quillon
