/*
 * Reads a CYANA-family upper-limit file through UplReader. Each data line is merged into
 * CarriedLine, and its text is then taken as a dihedral line or, through LimitLineRule, as a
 * distance limit. A positive bound opens a new NOE restraint; a later line with a bound of 0 or
 * less adds an alternative pair to it, tracked by extended_ and dropping_. After the last line,
 * finish() renames old-style glycine HA1/HA2 if any appear, closes the NOE and ACO reads of this
 * file and reports counts. CheckNew and IsNewAtom compare alternatives against the groups already
 * held.
 */
#include "restraints/cyana_reader.h"

#include <strings.h>
#include <vector>

#include "core/capacities.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/text.h"
#include "core/words.h"
#include "restraints/cyana_lines.h"
#include "restraints/restraint_builder.h"
#include "restraints/xplor_scanner.h"

namespace quillon {

namespace {

void sameAtomDetail(const AtomDesc& a, const AtomDesc& b, float lower, float upper, int line) {
    std::printf(" for '%s' '%s' %3d   '%s' '%s' %3d %.2f %.2f, around line %5d \n", a.atomName.c_str(),
                a.resName.c_str(), a.resNum, b.atomName.c_str(), b.resName.c_str(), b.resNum, lower, upper, line);
}

// Names only the first group of each side.
void warnNotMatched(const char* what, const NoeRecord& r) {
    const AtomDesc& a = r.atom1[0];
    const AtomDesc& b = r.atom2[0];
    std::printf("    *warn* %s %4d %-3s %-4s -- %3d %-3s %-4s *not* matched in seq.\n", what, a.resNum,
                a.resName.c_str(), a.atomName.c_str(), b.resNum, b.resName.c_str(), b.atomName.c_str());
}

class UplReader {
public:
    int run(std::FILE* in);

private:
    // Where this file's restraints start in NOE and ACO, fixed at construction, so finish() works
    // only on what this file added.
    int firstNoe_ = noecount + 1, firstAco_ = acocount + 1;
    // Grows when an alternative is added to a restraint not yet marked ambiguous.
    int ambiguous_ = 0;
    int lineNo_ = 0;
    CarriedLine carried_;
    // The restraint that alternative lines extend (0: none), and whether
    // the last restraint line was dropped, taking its alternatives along.
    int extended_ = 0;
    bool dropping_ = false;

    RestraintsBeforeRead before_;
    LimitLineRule rule_{true};

    // Whether a list this file adds to is full: the file is then refused.
    bool atCapacity();
    void interpret(const std::string& line);
    void dihedralLine(const std::vector<std::string>& f);
    void distanceLine(LimitLine& l);
    void newRestraint(const LimitLine& l);
    void alternative(const LimitLine& l);
    void convertOldGlycine();
    void finish();
};

// Either list being full refuses the file, even when it holds lines of one kind only.
bool UplReader::atCapacity() { return !RestraintFits(noecount) || !RestraintFits(acocount); }

int UplReader::run(std::FILE* in) {
    if (DEBUG > 0) std::printf("\n read_constraints_dyana() entering routine \n");
    std::string raw;
    while (ReadWholeLine(in, raw)) {
        ++lineNo_;
        // The read ends at a line containing this text; later lines are never looked at.
        if (Contains(raw, "Entry H atom name")) break;
        const std::vector<std::string> words = Fields(raw);
        if ((!words.empty() && words[0][0] == '#') || (!raw.empty() && raw[0] == '*')) continue;
        const std::string prepared = detab(WithoutTrailingBlanks(raw), 512);
        if (DEBUG > 0) std::printf(" read_constraints_dyana(): line %5d contains [%s] \n", lineNo_, prepared.c_str());
        if (prepared.find_first_not_of(' ') == std::string::npos) continue;
        // Checked before anything from the line is added.
        if (atCapacity()) {
            before_.Refuse("  > CNSTR_rdr:", lineNo_);
            return 0;
        }
        carried_.take(prepared);
        interpret(carried_.text());
    }
    if (DEBUG > 1) std::printf(" read_constraints_dyana(): out of reader\n");
    rule_.tell("  > CNSTR_rdr:");
    finish();
    return acocount + noecount;
}

void UplReader::interpret(const std::string& line) {
    const std::vector<std::string> f = Fields(line);
    // Dihedral when field 3 is an angle name and field 2 a residue name the rule knows; every
    // other line goes to the limit-line rule, which may reject it.
    if (f.size() >= 3 && IsACO(f[2]) && rule_.knownResidue(f[1])) {
        dihedralLine(f);
        return;
    }
    LimitLine l;
    if (rule_.take(f, lineNo_, l)) distanceLine(l);
}

void UplReader::dihedralLine(const std::vector<std::string>& f) {
    FamilyDihedral d;
    if (!ParseFamilyDihedral(f, d)) {
        std::printf("  > CNSTR_rdr: ** dihedral line %d without its residue number or two bounds, passed over\n",
                    lineNo_);
        return;
    }
    AcoRecord& r = AppendFamilyDihedral(d);
    if (DEBUG > 2 || DEBUG == -2)
        std::printf(" read_constraints_dyana(): Aco -> %s %4d %-4s %-4s %7.2f %7.2f %2.1f\n", r.chains[1].c_str(),
                    r.alt(1).resNum, r.alt(1).resName.c_str(), r.alt(1).angleName.c_str(), r.lower, r.upper, r.weight);
}

void UplReader::distanceLine(LimitLine& l) {
    SetFamilyKey(l.a);
    SetFamilyKey(l.b);
    if (DEBUG > 1) std::printf(" read_constraints_dyana(): is a NOE loading ... ");
    // "12 ALA HA 15 LEU HB2 5.0" opens a restraint; a next line with 0.0 in its place adds an
    // alternative to it.
    if (l.bound > 0) newRestraint(l);
    else
        alternative(l);
    if (DEBUG > 1) std::printf(" read_constraints_dyana(): NOE loaded \n");
}

void UplReader::newRestraint(const LimitLine& l) {
    // Cleared first, so a dropped restraint leaves no restraint for its alternatives to extend.
    extended_ = 0;
    if (SameFamilyAtom(l.a, l.b)) {
        std::printf("  ** Warning, _IGNORING_ same atom constraint,");
        sameAtomDetail(l.a, l.b, 1.8f, l.bound, lineNo_);
        dropping_ = true;
        return;
    }
    dropping_ = false;
    // Lower limit 1.8, target midway, upper the bound: a bound of 5.0 gives 1.8, 3.4, 5.0.
    NoeRecord& r = AppendDistanceRestraint({l.a}, {l.b}, PAIRWISE,
                                           DistanceBounds::FromLimits(1.8f, (l.bound + 1.8f) / 2.0f, l.bound));
    r.origin = ".";
    r.annotation = r.savedAnnotation = l.rest;
    OrderGroups(r, NAMES_AS_READ);
    ResolveInModel1(r);
    if (!NoeMatchSequence(r)) warnNotMatched("NOE", r);
    // The restraint just appended is the one its alternative lines extend.
    extended_ = noecount;
}

void UplReader::alternative(const LimitLine& l) {
    if (dropping_) return;
    if (extended_ == 0) {
        std::printf("  > CNSTR_rdr: ** line %d: alternative (bound %.2f) before any restraint, passed over\n", lineNo_,
                    l.bound);
        return;
    }
    NoeRecord& r = NOE[extended_];
    // A same-atom alternative is skipped alone; its restraint is kept, unlike in newRestraint.
    if (SameFamilyAtom(l.a, l.b)) {
        std::printf("  ** Warning, _IGNORING_ same atom constraint ambiguous,");
        sameAtomDetail(l.a, l.b, r.lower, r.upper, lineNo_);
        return;
    }
    if (!r.ambiguous) ++ambiguous_;
    NefDesc row;
    InitNEF(row);
    AddDistanceAlternative(r, row);
    // The slot added last on each side takes the line's two atoms; the groups are then ordered and
    // resolved again.
    r.atom1.back() = l.a;
    r.atom2.back() = l.b;
    OrderGroups(r, NAMES_AS_READ);
    ResolveInModel1(r);
    if (!NoeMatchSequence(r)) warnNotMatched("ambi NOE", r);
}

void UplReader::convertOldGlycine() {
    // The scan stops at the first old-style name; only then is every restraint of this file
    // renamed, so a file is converted whole or not at all.
    GLY_HA12 = 0;
    bool old = false;
    for (int i = firstNoe_; i <= noecount && !old; ++i)
        for (const auto* side : {&NOE[i].atom1, &NOE[i].atom2})
            for (const AtomDesc& g : *side) old = old || IsOldGlycineHA1(g);
    if (!old) return;
    GLY_HA12 = 1;
    std::printf("  > CNSTR_rdr:  converting  old style GLY HA1/2 to HA2/HA3 \n");
    for (int i = firstNoe_; i <= noecount; ++i) {
        bool renamed = false;
        for (auto* side : {&NOE[i].atom1, &NOE[i].atom2})
            for (AtomDesc& g : *side) renamed = RenameOldGlycine(g, true) || renamed;
        if (renamed) ResolveInModel1(NOE[i]);
    }
}

void UplReader::finish() {
    // Glycine names are converted before the read is closed, so the closing steps see the new
    // names.
    if (noecount >= firstNoe_) {
        convertOldGlycine();
        CloseDistanceRead(firstNoe_, true);
        CheckNew(firstNoe_);
        std::printf("  > CNSTR_rdr: %5d NOE read (%d ambiguous) \n", noecount - firstNoe_ + 1, ambiguous_);
        SayHeldInAll("  > CNSTR_rdr: ", noecount - firstNoe_ + 1, noecount, "NOE");
    } else {
        // No NOE from this file: ConsTrue tells only whether any NOE is held from earlier reads.
        ConsTrue = noecount > 0 ? 1 : 0;
    }
    if (acocount >= firstAco_) {
        CloseDihedralRead(firstAco_, true);
        std::printf("  > CNSTR_rdr: %5d ACO read\n", acocount - firstAco_ + 1);
        SayHeldInAll("  > CNSTR_rdr: ", acocount - firstAco_ + 1, acocount, "ACO");
    } else {
        AcoTrue = acocount > 0 ? 1 : 0;
    }
    std::fflush(stdout);
}

}  // namespace

int read_constraints_dyana(std::FILE* in) {
    UplReader reader;
    return reader.run(in);
}

void CheckNew(int first) {
    // Runs from index 1 at the least and stops at the end of NOE or at the first record not
    // present.
    for (int i = std::max(first, 1); static_cast<size_t>(i) < NOE.size() && NOE[i].present; ++i) CheckNewXpl(NOE[i]);
}

int IsNewAtom(const NoeRecord& r, const std::string& line, int side) {
    // An unknown side, or a line with too few fields, counts as new.
    if (side != 1 && side != 2) return 1;
    const std::vector<std::string> f = Fields(line);
    const size_t at = side == 1 ? 0 : 3;
    if (f.size() < at + 3) return 1;
    // Compared without case as number, family residue name, a blank and atom name: fields "12 ALA
    // HA" give 12, the family name of ALA, then " HA".
    const std::string named = f[at] + FamilyResidueName(f[at + 1]) + " " + f[at + 2];
    const std::vector<AtomDesc>& groups = side == 1 ? r.atom1 : r.atom2;
    const int count = GroupsHeld(groups, side == 1 ? r.ngroups1 : r.ngroups2);
    // The last group held on the side is left out of the comparison.
    for (int k = 0; k + 1 < count; ++k) {
        const AtomDesc& g = groups[k];
        const std::string held = std::to_string(g.resNum) + FamilyResidueName(g.resName.str()) + " " + g.atomName.str();
        if (strcasecmp(held.c_str(), named.c_str()) == 0) return 0;
    }
    return 1;
}

}  // namespace quillon
