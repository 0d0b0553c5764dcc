/*
 * Reads an ECEPP restraint file into the distance and dihedral lists, replacing both.
 * read_constraints_ecepp runs a fresh EceppReader, whose run empties the lists, reads whole lines
 * and skips blank ones and those starting with "!". It sends lines that begin with DIHEDRAL to
 * dihedral() and all others to distance(). A malformed line is reported with its line number and
 * passed over. A line that would overflow its list refuses the whole file and returns 0.
 */
#include "restraints/ecepp_reader.h"

#include <array>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/cyana_lines.h"
#include "restraints/program_forms.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

class EceppReader {
public:
    int run(std::FILE* in);

private:
    // Empties both lists at the start and refuses the file when a list would overflow.
    RestraintsBeforeRead before_;
    // Counts every line read, comments included, so messages name the line as it stands in the
    // file.
    int lineNo_ = 0;

    void passOver(const char* what) const {
        std::printf("  > CNSTR_rdr: ** line %d of the ECEPP file: %s, passed over\n", lineNo_, what);
    }
    void distance(const std::vector<std::string>& w);
    void dihedral(const std::vector<std::string>& w);
};

int EceppReader::run(std::FILE* in) {
    before_.ReplaceDistances();
    before_.ReplaceDihedrals();
    std::string raw;
    while (ReadWholeLine(in, raw)) {
        ++lineNo_;
        const std::vector<std::string> w = Fields(raw);
        // The field test comes first, so raw[0] is only read on a line that has text; a "!" after
        // leading spaces does not make a comment.
        if (w.empty() || raw[0] == '!') continue;
        const bool angle = StartsWithNoCase(raw, "DIHEDRAL");
        // Capacity is checked against the list the line would add to, before it is parsed; a
        // refusal returns 0 even when restraints were already appended.
        if (!RestraintFits(angle ? acocount : noecount)) {
            before_.Refuse("  > CNSTR_rdr:", lineNo_);
            return 0;
        }
        if (angle) dihedral(w);
        else
            distance(w);
    }
    // Both reads close from index 1 because the file replaced the lists.
    CloseDihedralRead(1, acocount > 0);
    CloseDistanceRead(1, noecount > 0);
    std::printf("   %5d ACO constraints read\n", acocount);
    std::printf("   %5d NOE-distance constraints read\n", noecount);
    std::fflush(stdout);
    return noecount + acocount;
}

// Serial, residue and atom of each atom, lower and upper bound.
void EceppReader::distance(const std::vector<std::string>& w) {
    int res1 = 0, res2 = 0;
    float lower = 0, upper = 0;
    // Fields 0 and 3 (serials) are not read. Atom names longer than AtomName holds are refused
    // rather than cut short.
    if (w.size() < 8 || !IntField(w[1], res1) || !IntField(w[4], res2) || !RealField(w[6], lower) ||
        !RealField(w[7], upper) || w[2].size() > AtomName::capacity() || w[5].size() > AtomName::capacity()) {
        passOver("no two atoms with their residues and two bounds");
        return;
    }
    const AtomDesc a = UnchainedGroup(ResidueFromEcepp(res1), w[2].c_str());
    const AtomDesc b = UnchainedGroup(ResidueFromEcepp(res2), w[5].c_str());
    std::string why;
    if (!AppendBoundedPair(a, b, lower, upper, NAMES_FROM_SEQUENCE, lineNo_, why)) passOver(why.c_str());
}

// Residue, type (1 phi: C- N CA C, 2 psi: N CA C N+), target, half-width and
// weight.
void EceppReader::dihedral(const std::vector<std::string>& w) {
    int eceppResidue = 0, type = 0;
    float target = 0, halfWidth = 0, weight = 1;
    if (w.size() < 5 || !IntField(w[1], eceppResidue) || !IntField(w[2], type) || !RealField(w[3], target) ||
        !RealField(w[4], halfWidth) || (w.size() > 5 && !RealField(w[5], weight))) {
        passOver("no residue, type, target and half-width");
        return;
    }
    // Any other type would leave the four atoms undefined.
    if (type != 1 && type != 2) {
        passOver("a dihedral type other than 1 (phi) and 2 (psi)");
        return;
    }
    // A phi at residue 5 joins C of 4 with N, CA and C of 5; a psi joins N, CA and C of 5 with N
    // of 6.
    const int r = ResidueFromEcepp(eceppResidue);
    // Placed as the distances are: the one chain that holds the number.
    const std::array<AtomDesc, 4> atoms = type == 1
                                              ? std::array<AtomDesc, 4>{UnchainedGroup(r - 1, "C"),
                                                                        UnchainedGroup(r, "N"), UnchainedGroup(r, "CA"),
                                                                        UnchainedGroup(r, "C")}
                                              : std::array<AtomDesc, 4>{UnchainedGroup(r, "N"), UnchainedGroup(r, "CA"),
                                                                        UnchainedGroup(r, "C"),
                                                                        UnchainedGroup(r + 1, "N")};
    // Target 60 with half-width 30 gives limits 30 to 90.
    DihedralValues v = DihedralFromLimits(target - halfWidth, target + halfWidth);
    // Stays 1 when the line has no sixth field.
    v.weight = weight;
    AppendNamedDihedral(atoms, v);
}

}  // namespace

int read_constraints_ecepp(std::FILE* in) { return EceppReader().run(in); }

}  // namespace quillon
