/*
 * Writes the held distance restraints in two ROSETTA forms, naming each atom through RosettaNames.
 * Both walk the restraints with ForEachWrittenRestraint, drop those that ChainsKept rejects, and
 * pair the alternatives with namedPairs. A restraint with a name over four characters is counted
 * in leftOut and reported once at the end. The 2.3 form collects its restraints first, because its
 * count line comes before the restraint lines.
 */
#include "restraints/rosetta_writers.h"

#include <string>
#include <vector>

#include "model/library.h"
#include "model/nomenclature.h"
#include "model/state.h"
#include "restraints/classify.h"
#include "restraints/program_forms.h"

namespace quillon {

namespace {

const char* const kLongName =
    "  > WRITER: *WARN* %d restraints with a ROSETTA name of more than four characters left out\n";

// The ROSETTA name of a group: the library's (without a leading "#"), the
// CYANA pseudo-atom where ROSETTA has none, else the current name.
class RosettaNames {
public:
    std::string operator()(const AtomDesc& d) {
        const char* rosetta = d.nameColumns[NOM_ROSETTA].c_str();
        // A library name '#QB' is written as QB. A group with no ROSETTA entry falls through to a
        // CYANA pseudo-atom name, then to current_.
        if (!HasNoName(rosetta)) return rosetta[0] == '#' ? rosetta + 1 : rosetta;
        const char* cyana = d.nameColumns[NOM_CYANA].c_str();
        if (cyana[0] == 'Q') return cyana;
        return current_(d);
    }

private:
    NameSource current_{NOM_ROSETTA, "ROSETTA"};
};

// One side pair of a restraint with the names it is written with.
struct NamedPair {
    const AtomDesc *a, *b;
    std::string nameA, nameB;
};

// The pairs of a restraint's alternatives (by its combination mode); false
// when a name does not fit ROSETTA's four characters.
bool namedPairs(const NoeRecord& r, RosettaNames& names, std::vector<NamedPair>& pairs) {
    pairs.clear();
    for (const auto& g : RestraintPairs(r)) {
        const AtomDesc& a = r.atom1[g.first];
        const AtomDesc& b = r.atom2[g.second];
        pairs.push_back({&a, &b, names(a), names(b)});
        // The check stops at the first long name and leaves pairs partly filled; callers then
        // write nothing of that restraint.
        if (pairs.back().nameA.size() > 4 || pairs.back().nameB.size() > 4) return false;
    }
    return true;
}

}  // namespace

void write_constraints_rosetta2(std::FILE* out) {
    RosettaNames names;
    LeftOut leftOut;
    std::vector<std::pair<const NoeRecord*, NamedPair>> written;
    std::vector<NamedPair> pairs;
    ForEachWrittenRestraint(false, leftOut, [&](const NoeRecord& r) {
        if (!ChainsKept(ChainlessForm::OwnNumber, r, leftOut)) return;
        if (!namedPairs(r, names, pairs)) leftOut.add(kLongName, r);
        else if (!pairs.empty())
            written.emplace_back(&r, pairs[0]);
    });
    std::fprintf(out, "Rosetta constraints (v2.3.0) written by Quillon [%s %s]\n", kVersionText, kBuildDateText);
    std::fprintf(out, "Note: ambiguous constraints have been avoided \n");
    std::fprintf(out, "%d \n", static_cast<int>(written.size()));
    for (const auto& w : written) {
        const NamedPair& p = w.second;
        // Columns: the residue and name of each atom, then the record's upper bound, its lower
        // bound and 0.0.
        std::fprintf(out, "%7d %-4s %4d %-4s    %7.2f    %7.2f    %7.2f \n", p.a->resNum, p.nameA.c_str(), p.b->resNum,
                     p.nameB.c_str(), w.first->upper, w.first->lower, 0.0);
    }
    leftOut.report();
    std::fflush(out);
}

void write_constraints_rosetta3(std::FILE* out) {
    std::fprintf(out, "## Rosetta constraints (v3.x) written by Quillon [%s %s]\n", kVersionText, kBuildDateText);
    RosettaNames names;
    LeftOut leftOut;
    std::vector<NamedPair> pairs;
    ForEachWrittenRestraint(true, leftOut, [&](const NoeRecord& r) {
        if (!ChainsKept(ChainlessForm::OwnNumber, r, leftOut)) return;
        if (!namedPairs(r, names, pairs)) {
            leftOut.add(kLongName, r);
            return;
        }
        // A one-pair restraint is a single line. For more pairs, each line of the block is
        // indented two places and its name field is two narrower, so the later columns stay
        // aligned; each line ends with lower, upper and a fixed 0.3.
        const bool block = pairs.size() > 1;
        if (block) std::fprintf(out, "AmbiguousNMRConstraint\n");
        for (const NamedPair& p : pairs)
            std::fprintf(out,
                         block ? "  %-22s  %-5s%4d  %-5s%4d   BOUNDED %6.2f %6.2f %6.1f  NOE \n"
                               : "%-24s  %-5s%4d  %-5s%4d   BOUNDED %6.2f %6.2f %6.1f  NOE \n",
                         "AmbiguousNMRDistance", p.nameA.c_str(), p.a->resNum, p.nameB.c_str(), p.b->resNum, r.lower,
                         r.upper, 0.3);
        if (block) std::fprintf(out, "End_AmbiguousNMRConstraint\n");
    });
    leftOut.report();
    std::fflush(out);
}

}  // namespace quillon
