#include "restraints/cyana_reader.h"

#include <strings.h>
#include <vector>

#include "core/capacities.h"
#include "core/resolve.h"
#include "core/state.h"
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
    int firstNoe_ = noecount + 1, firstAco_ = acocount + 1;
    int ambiguous_ = 0;
    int lineNo_ = 0;
    CarriedLine carried_;
    // The restraint that alternative lines extend (0: none), and whether
    // the last restraint line was dropped, taking its alternatives along.
    int extended_ = 0;
    bool dropping_ = false;

    RestraintsBeforeRead before_;

    // Whether a list this file adds to is full: the file is then refused.
    bool atCapacity();
    void interpret(const std::string& line);
    void dihedralLine(const std::vector<std::string>& f);
    void distanceLine(const std::vector<std::string>& f);
    bool groupsOf(const std::vector<std::string>& f, AtomDesc& a, AtomDesc& b);
    void newRestraint(AtomDesc a, AtomDesc b, float upper, const std::vector<std::string>& f);
    void alternative(AtomDesc a, AtomDesc b, float upper);
    void convertOldGlycine();
    void finish();
};

bool UplReader::atCapacity() { return !RestraintFits(noecount) || !RestraintFits(acocount); }

int UplReader::run(std::FILE* in) {
    if (DEBUG > 0) std::printf("\n read_constraints_dyana() entering routine \n");
    std::string raw;
    while (ReadWholeLine(in, raw)) {
        ++lineNo_;
        if (Contains(raw, "Entry H atom name")) break;
        const std::vector<std::string> words = Fields(raw);
        if ((!words.empty() && words[0][0] == '#') || (!raw.empty() && raw[0] == '*')) continue;
        const std::string prepared = detab(WithoutTrailingBlanks(raw), 512);
        if (DEBUG > 0) std::printf(" read_constraints_dyana(): line %5d contains [%s] \n", lineNo_, prepared.c_str());
        if (prepared.find_first_not_of(' ') == std::string::npos) continue;
        if (atCapacity()) {
            before_.Refuse("  > CNSTR_rdr:", lineNo_);
            return 0;
        }
        carried_.take(prepared);
        interpret(carried_.text());
    }
    if (DEBUG > 1) std::printf(" read_constraints_dyana(): out of reader\n");
    finish();
    return acocount + noecount;
}

void UplReader::interpret(const std::string& line) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() < 3 || !IsResidueName(f[1])) return;
    if (IsACO(f[2])) {
        dihedralLine(f);
        return;
    }
    if (f.size() < 7) {
        std::printf("  > CNSTR_rdr: ** line %d: fewer than two atoms and a bound, passed over\n", lineNo_);
        return;
    }
    for (const std::string* word : {&f[2], &f[5]})
        if (!IsDyanaName(*word)) {
            std::printf("  > CNSTR_rdr: ** line %d: `%s' is no CYANA atom name, line passed over\n", lineNo_,
                        word->c_str());
            return;
        }
    if (!IsResidueName(f[4])) {
        std::printf("  > CNSTR_rdr: ** line %d: `%s' is no residue name, line passed over\n", lineNo_, f[4].c_str());
        return;
    }
    distanceLine(f);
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

bool UplReader::groupsOf(const std::vector<std::string>& f, AtomDesc& a, AtomDesc& b) {
    int n1 = 0, n2 = 0;
    if (!IntField(f[0], n1) || !IntField(f[3], n2)) return false;
    a = FamilyGroup(n1, f[1], f[2]);
    b = FamilyGroup(n2, f[4], f[5]);
    if (f[2].size() > AtomName::capacity() || f[5].size() > AtomName::capacity() || !SetFamilyKey(a) ||
        !SetFamilyKey(b)) {
        std::printf("  > CNSTR_rdr: ** line %d names an atom too long to hold, passed over\n", lineNo_);
        return false;
    }
    return true;
}

void UplReader::distanceLine(const std::vector<std::string>& f) {
    float upper = 0;
    if (!RealField(f[6], upper)) {
        std::printf("  > CNSTR_rdr: ** line %d: bound `%s' is no number, line passed over\n", lineNo_, f[6].c_str());
        return;
    }
    AtomDesc a, b;
    if (!groupsOf(f, a, b)) return;
    if (DEBUG > 1) std::printf(" read_constraints_dyana(): is a NOE loading ... ");
    if (upper > 0) newRestraint(a, b, upper, f);
    else
        alternative(a, b, upper);
    if (DEBUG > 1) std::printf(" read_constraints_dyana(): NOE loaded \n");
}

// The text after the seventh field, without leading '#', blanks and tabs.
std::string annotationOf(const std::vector<std::string>& f) {
    std::string note;
    for (size_t i = 7; i < f.size(); ++i) note += (note.empty() ? "" : " ") + f[i];
    const size_t b = note.find_first_not_of("# \t");
    return b == std::string::npos ? "" : note.substr(b);
}

void UplReader::newRestraint(AtomDesc a, AtomDesc b, float upper, const std::vector<std::string>& f) {
    extended_ = 0;
    if (SameFamilyAtom(a, b)) {
        std::printf("  ** Warning, _IGNORING_ same atom constraint,");
        sameAtomDetail(a, b, 1.8f, upper, lineNo_);
        dropping_ = true;
        return;
    }
    dropping_ = false;
    NoeRecord& r = AppendDistanceRestraint({a}, {b}, PAIRWISE,
                                           DistanceBounds::FromLimits(1.8f, (upper + 1.8f) / 2.0f, upper));
    r.origin = ".";
    r.annotation = r.savedAnnotation = annotationOf(f);
    OrderGroups(r, NAMES_AS_READ);
    ResolveInModel1(r);
    if (!NoeMatchSequence(r)) warnNotMatched("NOE", r);
    extended_ = noecount;
}

void UplReader::alternative(AtomDesc a, AtomDesc b, float upper) {
    if (dropping_) return;
    if (extended_ == 0) {
        std::printf("  > CNSTR_rdr: ** line %d: alternative (bound %.2f) before any restraint, passed over\n", lineNo_,
                    upper);
        return;
    }
    NoeRecord& r = NOE[extended_];
    if (SameFamilyAtom(a, b)) {
        std::printf("  ** Warning, _IGNORING_ same atom constraint ambiguous,");
        sameAtomDetail(a, b, r.lower, r.upper, lineNo_);
        return;
    }
    if (!r.ambiguous) ++ambiguous_;
    NefDesc row;
    InitNEF(row);
    AddDistanceAlternative(r, row);
    r.atom1.back() = a;
    r.atom2.back() = b;
    OrderGroups(r, NAMES_AS_READ);
    ResolveInModel1(r);
    if (!NoeMatchSequence(r)) warnNotMatched("ambi NOE", r);
}

void UplReader::convertOldGlycine() {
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
    if (noecount >= firstNoe_) {
        convertOldGlycine();
        CloseDistanceRead(firstNoe_, true);
        CheckNew(firstNoe_);
        std::printf("  > CNSTR_rdr: %5d NOE read (%d ambiguous) \n", noecount - firstNoe_ + 1, ambiguous_);
        SayHeldInAll("  > CNSTR_rdr: ", noecount - firstNoe_ + 1, noecount, "NOE");
    } else {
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
    for (int i = std::max(first, 1); static_cast<size_t>(i) < NOE.size() && NOE[i].present; ++i) CheckNewXpl(NOE[i]);
}

int IsNewAtom(const NoeRecord& r, const std::string& line, int side) {
    if (side != 1 && side != 2) return 1;
    const std::vector<std::string> f = Fields(line);
    const size_t at = side == 1 ? 0 : 3;
    if (f.size() < at + 3) return 1;
    const std::string named = f[at] + FamilyResidueName(f[at + 1]) + " " + f[at + 2];
    const std::vector<AtomDesc>& groups = side == 1 ? r.atom1 : r.atom2;
    const int count = GroupsHeld(groups, side == 1 ? r.ngroups1 : r.ngroups2);
    for (int k = 0; k + 1 < count; ++k) {
        const AtomDesc& g = groups[k];
        const std::string held = std::to_string(g.resNum) + FamilyResidueName(g.resName.str()) + " " + g.atomName.str();
        if (strcasecmp(held.c_str(), named.c_str()) == 0) return 0;
    }
    return 1;
}

}  // namespace quillon
