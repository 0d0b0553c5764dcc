#include "restraints/cyana_aco_reader.h"

#include <string>
#include <vector>

#include "core/capacities.h"
#include "model/state.h"
#include "restraints/cyana_lines.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

// Whether the words are those of a distance line: residue number, residue
// and atom of each side, then the bound.
bool IsDistanceLine(const std::vector<std::string>& f) {
    int number = 0;
    float bound = 0;
    return f.size() >= 7 && IntField(f[0], number) && IntField(f[3], number) && RealField(f[6], bound);
}

// The lines that give no angle, said once at the end with their count and
// the first of them, which tells what the file holds.
class PassedOverLines {
public:
    void take(const std::vector<std::string>& f, const std::string& raw, int lineNo) {
        if (count_++ > 0) return;
        firstLine_ = lineNo;
        first_ = raw;
        distance_ = IsDistanceLine(f);
    }
    void tell() const {
        if (count_ == 0) return;
        std::printf("  > CNSTR_rdr: ** %d line(s) give no residue number, residue, angle and two bounds: passed "
                    "over; the first (line %d): %s\n",
                    count_, firstLine_, first_.c_str());
        if (distance_)
            std::printf("  > CNSTR_rdr: ** that line names two atoms and a distance, as upper- and lower-limit "
                        "files do: read upl cyana or read lol cyana reads such a file\n");
    }

private:
    int count_ = 0, firstLine_ = 0;
    std::string first_;
    bool distance_ = false;
};

}  // namespace

int read_aco_dyana(std::FILE* in) {
    const int first = acocount + 1;
    RestraintsBeforeRead before;
    int lineNo = 0, echoed = 0;
    PassedOverLines passedOver;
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
        // A '#' starts a comment, a whole line or the end of one.
        const std::vector<std::string> f = Fields(std::string_view(raw).substr(0, raw.find('#')));
        if (f.empty()) continue;
        FamilyDihedral d;
        if (!ParseFamilyDihedral(f, d)) {
            passedOver.take(f, raw, lineNo);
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
    passedOver.tell();
    CloseDihedralRead(first, acocount >= first);
    std::fflush(stdout);
    return acocount;
}

}  // namespace quillon
