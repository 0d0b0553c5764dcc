#include "restraints/cyana_aco_reader.h"

#include <string>
#include <vector>

#include "core/capacities.h"
#include "core/state.h"
#include "restraints/cyana_lines.h"
#include "restraints/restraint_builder.h"

namespace quillon {

int read_aco_dyana(std::FILE* in) {
    const int first = acocount + 1;
    RestraintsBeforeRead before;
    FileSections sections(FamilyFile::Dihedrals, "  > CNSTR_rdr:");
    int lineNo = 0, echoed = 0;
    std::string raw;
    while (ReadWholeLine(in, raw)) {
        ++lineNo;
        if (raw.empty()) continue;
        if (!RestraintFits(acocount)) {
            before.Refuse("  > CNSTR_rdr:", lineNo);
            return 0;
        }
        if (echoed < 2) {
            std::printf("  > CNSTR_rdr: %s\n", raw.c_str());
            ++echoed;
        }
        if (!sections.reads(raw, lineNo)) continue;
        // A '#' starts a comment, a whole line or the end of one.
        const std::vector<std::string> f = Fields(std::string_view(raw).substr(0, raw.find('#')));
        if (f.empty()) continue;
        FamilyDihedral d;
        if (!ParseFamilyDihedral(f, d)) {
            std::printf("  > CNSTR_rdr: ** line %d gives no residue number, residue, angle and two bounds: "
                        "passed over\n",
                        lineNo);
            continue;
        }
        if (DEBUG > 0)
            std::printf(" Line:  %-4s %4d %-4s %7.2f %7.2f %3.1f\n", d.resName.c_str(), d.resNum, d.angle.c_str(),
                        d.lower, d.upper, d.weight);
        const AcoRecord& r = AppendFamilyDihedral(d);
        const AcoAlternative& a = r.alt(1);
        const char chain = r.group(2)[0].chain[0];
        if ((IsThereAModel() || HaveSequence) && SequenceResidueName(chain, a.resNum).empty())
            std::printf("  > CNSTR_rdr: ** line %d: residue %d of chain %c is not in the model, its angle kept\n",
                        lineNo, a.resNum, chain == ' ' ? 'A' : chain);
    }
    sections.end(lineNo);
    CloseDihedralRead(first, acocount >= first);
    std::fflush(stdout);
    return acocount;
}

}  // namespace quillon
