/*
 * Reads IMPACT distance restraints, one per line, into the distance list through a
 * RestraintsBeforeRead that the read sets up to replace the distances. Each line is split into
 * fields and gives two atoms, each a residue number and a name, followed by lower and upper
 * bounds. AppendBoundedPair builds the restraint from these. A line that cannot be read is
 * reported and passed over. A list past capacity refuses the whole file through the before-read
 * state.
 */
#include "restraints/impact_reader.h"

#include <string>
#include <vector>

#include "core/fileio.h"
#include "model/state.h"
#include "restraints/cyana_lines.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

// An IMPACT atom: residue number and name; the file names no chain.
bool atomAt(const std::vector<std::string>& w, size_t at, AtomDesc& group) {
    int resNum = 0;
    // An atom name longer than an AtomName can hold rejects the line rather than being cut short.
    // The caller's check of the field count keeps at and at+1 in range.
    if (!IntField(w[at], resNum) || w[at + 1].size() > AtomName::capacity()) return false;
    group = UnchainedGroup(resNum, w[at + 1].c_str());
    return true;
}

}  // namespace

// The target lies halfway between the bounds, as the other readers of bounds
// set it.
int read_constraints_impact(std::FILE* in) {
    RestraintsBeforeRead before;
    before.ReplaceDistances();
    ReaderProgress progress(2, "  > CNSTR_rdr: I'm readinggg!! (he) .... ");
    std::string raw;
    int lineNo = 0;
    while (ReadWholeLine(in, raw)) {
        ++lineNo;
        // Lines shorter than four characters are skipped with no message and are not shown to the
        // progress display.
        if (raw.size() < 4) continue;
        progress.line(raw);
        const std::vector<std::string> w = Fields(raw);
        AtomDesc a, b;
        float lower = 0, upper = 0;
        // The field count is tested first, so atomAt and RealField only index fields 0 to 5 when
        // they exist.
        if (w.size() < 6 || !atomAt(w, 0, a) || !atomAt(w, 2, b) || !RealField(w[4], lower) ||
            !RealField(w[5], upper)) {
            std::printf("  > CNSTR_rdr: ** line %d: no two atoms and two bounds, passed over\n", lineNo);
            continue;
        }
        // Capacity is tested before each append. Failing it ends the read with 0 and hands the
        // line number to Refuse instead of keeping a partial list.
        if (!RestraintFits(noecount)) {
            before.Refuse("  > CNSTR_rdr:", lineNo);
            return 0;
        }
        std::string why;
        // A pair that AppendBoundedPair rejects is reported with the reason it fills into why and
        // is passed over; the read goes on.
        if (!AppendBoundedPair(a, b, lower, upper, NAMES_FROM_SEQUENCE, lineNo, why)) {
            std::printf("  > CNSTR_rdr: ** line %d: %s, passed over\n", lineNo, why.c_str());
            continue;
        }
        progress.count(noecount);
    }
    // The second argument tells CloseDistanceRead whether any distance is held once the read is
    // done.
    CloseDistanceRead(1, noecount > 0);
    std::fflush(stdout);
    return noecount;
}

}  // namespace quillon
