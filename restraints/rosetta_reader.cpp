/*
 * Parses ROSETTA restraint lines into distance and dihedral records added after those already
 * held. run dispatches each line on a keyword found anywhere in it. A pair line outside a block
 * becomes one restraint, while pairs inside an AmbiguousNMRConstraint block gather in side1_ and
 * side2_ until closeBlock makes them one restraint. A restraint that no longer fits stops the read
 * and refuses the file through before_, and run then returns 0.
 */
#include "restraints/rosetta_reader.h"

#include <array>
#include <vector>

#include "core/fileio.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/cyana_lines.h"
#include "restraints/cyana_reader.h"
#include "restraints/lines_passed_over.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

constexpr float kDegreesPerRadian = 57.29577951308232f;

// One atom of a line: name and residue number from word `at` on.
bool atomAt(const std::vector<std::string>& w, size_t at, AtomDesc& group) {
    int resNum = 0;
    // A missing or non-integer residue number fails the atom, and the caller then passes over the
    // whole line.
    if (at + 1 >= w.size() || !IntField(w[at + 1], resNum)) return false;
    const std::string name = RosettaAtomName(w[at]);
    // The length is checked after conversion, since RosettaAtomName adds an H and a '*' to a
    // pseudo-atom name.
    if (name.size() > AtomName::capacity()) return false;
    group = UnchainedGroup(resNum, name.c_str());
    return true;
}

class RosettaReader {
public:
    int run(std::FILE* in);

private:
    // These are taken at construction, so the closing calls of run know the index from which the
    // restraints of this read begin.
    const int firstNoe_ = noecount + 1, firstAco_ = acocount + 1;
    RestraintsBeforeRead before_;
    int lineNo_ = 0;
    bool inBlock_ = false;
    // The pairs of the open block, with the bounds of its last pair.
    std::vector<AtomDesc> side1_, side2_;
    float lower_ = 0, upper_ = 0;
    LinesPassedOver notTaken_;

    void passOver(const char* what) const {
        std::printf("  > CNSTR_rdr: ** line %d of the ROSETTA file: %s, passed over\n", lineNo_, what);
    }
    bool pair(const std::vector<std::string>& w);
    bool dihedral(const std::vector<std::string>& w);
    bool closeBlock();
    bool append(std::vector<AtomDesc> side1, std::vector<AtomDesc> side2, float lower, float upper);
};

int RosettaReader::run(std::FILE* in) {
    std::rewind(in);
    std::string raw;
    bool read = true;
    while (read && ReadWholeLine(in, raw)) {
        ++lineNo_;
        const std::vector<std::string> w = Fields(raw);
        if (w.empty() || w[0][0] == '#') continue;
        // The longest keyword is tested first, because each shorter one is contained in the
        // longer: End_AmbiguousNMRConstraint contains AmbiguousNMRConstr, which contains
        // AmbiguousNMR.
        if (ContainsNoCase(raw, "End_AmbiguousNMRCons")) {
            read = closeBlock();
            inBlock_ = false;
        } else if (ContainsNoCase(raw, "AmbiguousNMRConstr")) {
            // Opening a block first closes any block left open, so a missing End line still yields
            // the earlier block as its own restraint.
            read = closeBlock();
            inBlock_ = true;
        } else if (ContainsNoCase(raw, "AmbiguousNMR")) {
            read = pair(w);
        } else if (ContainsNoCase(raw, "Dihedral")) {
            read = dihedral(w);
        } else {
            notTaken_.Add("`" + w[0] + "'", lineNo_, raw);
        }
    }
    notTaken_.Tell("  > CNSTR_rdr:", "lines", "it takes AmbiguousNMRDistance, AmbiguousNMRConstraint and Dihedral");
    // A stopped read returns 0 at once; otherwise a block still open at the end of the file is
    // closed here.
    if (!read || !closeBlock()) return 0;
    CloseDihedralRead(firstAco_, acocount >= firstAco_);
    CloseDistanceRead(firstNoe_, noecount >= firstNoe_);
    SayAnglesAndDistancesRead(firstAco_, firstNoe_);
    CheckNew(firstNoe_);
    std::fflush(stdout);
    return noecount + acocount + sanicount + jcoupcount;
}

// Keyword, atom, residue, atom, residue, function, lower and upper bound.
bool RosettaReader::pair(const std::vector<std::string>& w) {
    AtomDesc a, b;
    float lower = 0, upper = 0;
    if (w.size() < 8 || !atomAt(w, 1, a) || !atomAt(w, 3, b) || !RealField(w[6], lower) || !RealField(w[7], upper)) {
        passOver("no two atoms with their residues and two bounds");
        return true;
    }
    // The same atom twice would restrain it to itself, so the line is dropped with a warning and
    // reading goes on.
    if (ResidueKeyOf(a) == ResidueKeyOf(b) && a.atomName == b.atomName) {
        std::printf("  ** Warning, _IGNORING_ same atom constraint [%-4s %3s %3d %4s]  [%-4s %3s %3d %4s]  %.2f %.2f, "
                    "around line %5d \n",
                    a.atomName.c_str(), SequenceResidueName('A', a.resNum).c_str(), a.resNum, "", b.atomName.c_str(),
                    SequenceResidueName('A', b.resNum).c_str(), b.resNum, "", lower, upper, lineNo_);
        return true;
    }
    if (!inBlock_) return append({a}, {b}, lower, upper);
    side1_.push_back(a);
    side2_.push_back(b);
    // Each pair overwrites the bounds, so a block's restraint takes the bounds of its last pair.
    lower_ = lower;
    upper_ = upper;
    return true;
}

bool RosettaReader::closeBlock() {
    if (side1_.empty()) return true;
    const bool kept = append(std::move(side1_), std::move(side2_), lower_, upper_);
    // Moved-from vectors have no guaranteed contents; clearing them makes the next block start
    // empty.
    side1_.clear();
    side2_.clear();
    return kept;
}

// False when the file overfills the list: it is then refused.
bool RosettaReader::append(std::vector<AtomDesc> side1, std::vector<AtomDesc> side2, float lower, float upper) {
    if (!RestraintFits(noecount)) {
        before_.Refuse("  > CNSTR_rdr:", lineNo_);
        return false;
    }
    // The target is the midpoint: lower 1.8 and upper 5.0 give 3.4. Bounds that fail the check
    // skip only this restraint.
    const DistanceBounds bounds = DistanceBounds::FromLimits(lower, (lower + upper) / 2.0f, upper);
    std::string why;
    if (!CheckDistanceBounds(bounds, lineNo_, why)) {
        passOver(why.c_str());
        return true;
    }
    NoeRecord& r = AppendDistanceRestraint(std::move(side1), std::move(side2), PAIRWISE, bounds);
    OrderGroups(r, NAMES_FROM_SEQUENCE);
    ResolveInModel1(r);
    return true;
}

// Keyword, four atoms with their residues, function, centre and width.
bool RosettaReader::dihedral(const std::vector<std::string>& w) {
    std::array<AtomDesc, 4> atoms;
    float centre = 0, width = 0;
    // Words 2, 4, 6 and 8 are residue numbers; word 9, the function, is not read.
    bool read = w.size() >= 12 && RealField(w[10], centre) && RealField(w[11], width);
    for (int k = 0; k < 4 && read; ++k) read = atomAt(w, 1 + 2 * k, atoms[k]);
    if (!read) {
        passOver("no four atoms with their residues, centre and width");
        return true;
    }
    if (!RestraintFits(acocount)) {
        before_.Refuse("  > CNSTR_rdr:", lineNo_);
        return false;
    }
    float target = centre * kDegreesPerRadian;
    const float uncertainty = width * kDegreesPerRadian;
    // Radians become degrees, and a negative centre moves into 0..360: -1.05 rad gives -60.16,
    // then 299.84. A width of 0.35 rad, 20.05 degrees, makes the limits 279.79 and 319.89.
    if (target < 0) target += 360.0f;
    DihedralValues v = DihedralFromLimits(target - uncertainty, target + uncertainty);
    v.weight = 1.0f;
    if (!AppendNamedDihedral(atoms, v)) passOver("an atom name too long for its neighbour mark");
    return true;
}

}  // namespace

std::string RosettaAtomName(const std::string& name) {
    if (name.empty() || (name[0] != 'Q' && name[0] != 'q')) return name;
    // QB and QD1 drop the Q, QQD drops both letters: HB*, HD1*, HD*. A lower-case q is taken too,
    // but the rest of the name keeps its case.
    const size_t from = name.size() > 1 && (name[1] == 'Q' || name[1] == 'q') ? 2 : 1;
    return "H" + name.substr(from) + "*";
}

int read_constraints_rosetta(std::FILE* in) { return RosettaReader().run(in); }

}  // namespace quillon
