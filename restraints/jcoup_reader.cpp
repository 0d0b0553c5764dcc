#include "restraints/jcoup_reader.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/failure.h"
#include "model/read_undo.h"
#include "model/state.h"
#include "restraints/cyana_lines.h"

namespace quillon {

namespace {

constexpr int kMaxCouplings = 50004;

struct CouplingType {
    const char* atom1;
    const char* atom2;
    const char* code;
    const char* text;
};

// The couplings typed by their two atom names, names compared exactly.
constexpr CouplingType kTypes[] = {
    {"HN", "HA", "j1", "jhn-ha "},   {"HA", "HN", "j1", "jhn-ha "}, {"HA", "HB2", "j2", "jha-hb2"},
    {"HA", "HB3", "j3", "jha-hb3"},  {"N", "HB2", "j4", "jn-hb2 "}, {"N", "HB3", "j5", "jn-hb3 "},
    {"N", "HA", "j6", "jha-n "},     {"HA", "N", "j6", "jha-n  "},  {"HB2", "C'", "j9", "jhb2-c "},
    {"HB3", "C'", "j10", "jhb3-c "},
};

void typeCoupling(JcoupRecord& j) {
    for (const CouplingType& t : kTypes)
        if (j.atom1 == t.atom1 && j.atom2 == t.atom2) {
            j.name = t.code;
            j.type = t.text;
            j.use = 'y';
            return;
        }
}

}  // namespace

int read_jcoup_diana(std::FILE* in) {
    std::printf("  > CNSTR_rdr: Reading JCOUP file in DYANA format ...\n");
    StateBeforeRead before(StateBeforeRead::Unsettled::Keep);
    int read = 0, lineNo = 0;
    std::string raw;
    while (ReadWholeLine(in, raw)) {
        ++lineNo;
        const std::vector<std::string> f = Fields(std::string_view(raw).substr(0, raw.find('#')));
        if (f.empty()) continue;
        // A list past the capacity is refused whole, as a restraint list is.
        if (jcoupcount + read >= kMaxCouplings) {
            std::printf("  > CNSTR_rdr: ** more J couplings than the %d held at most, at line %d: the file is "
                        "refused and the couplings held stay as they were\n",
                        kMaxCouplings, lineNo);
            before.refuse();
            MarkCommandFailed();
            return 0;
        }
        int resNum = 0;
        float value = 0, value2 = 0, number = 0;
        // The second atom is a name: a line of a dihedral list (residue,
        // name, angle, two bounds) is no coupling.
        if (f.size() < 5 || !IntField(f[0], resNum) || RealField(f[3], number) || !RealField(f[4], value) ||
            (f.size() > 5 && !RealField(f[5], value2)) || f[2].size() > AtomName::capacity() ||
            f[3].size() > AtomName::capacity()) {
            std::printf("  > CNSTR_rdr: ** line %d gives no residue, two atoms and a coupling: passed over\n", lineNo);
            continue;
        }
        JcoupRecord& j = AppendRecord(JCOUP, jcoupcount + read);
        j.present = true;
        // A DYANA/CYANA list names a residue by its number alone (an
        // integer field; no chain, no insertion code): the record holds
        // the number and no key.
        j.resNum = resNum;
        j.resName = f[1].c_str();
        j.atom1 = f[2].c_str();
        j.atom2 = f[3].c_str();
        j.value = value;
        j.value2 = value2;
        typeCoupling(j);
        ++read;
    }
    jcoupcount += read;
    JcoupTrue = jcoupcount > 0 ? 1 : 0;
    std::fflush(stdout);
    return read;
}

}  // namespace quillon
