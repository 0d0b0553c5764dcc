/*
 * Sorts distance restraints into range classes and backbone codes. Tests marked per pair hold only
 * when every group pair, as walked by WhileRestraintPairs, passes. The other tests look only at
 * the first group of each side and require both sides to be non-empty. AssignRestraints writes
 * rangeClass and hbond into each record, and do_codes_for_constraints writes bbCode. Each starts
 * at `first` and stops at the first record not present.
 */
#include "restraints/classify.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/fetch_ahead.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"

namespace quillon {

namespace {

// Atom names are compared without the blanks that pad them to their columns.
std::string_view bare(const AtomName& n) { return TrimmedView(n.c_str()); }

const AtomDesc& side1(const NoeRecord& r, int k) { return r.atom1[k]; }
const AtomDesc& side2(const NoeRecord& r, int k) { return r.atom2[k]; }

// Tests on first groups index [0], so both sides must hold a group.
bool hasFirstGroups(const NoeRecord& r) { return !r.atom1.empty() && !r.atom2.empty(); }

// How far the side-1 residue of the first groups lies after the side-2 one.
int firstSeparation(const NoeRecord& r) { return ResidueSeparation(r.atom1[0], r.atom2[0]); }

// True when the restraint has pairs and the test holds for each of them.
template <typename Test>
bool everyPair(const NoeRecord& r, Test test) {
    // Without this flag a restraint with no pairs would pass every per-pair test.
    bool any = false;
    const bool all = WhileRestraintPairs(r, [&](int i, int j) {
        any = true;
        return test(side1(r, i), side2(r, j));
    });
    return any && all;
}

// The ring closure of a cyclic chain joins its first and last residues.
bool closesRing(const AtomDesc& a, const AtomDesc& b) {
    int n = MODELS.empty() ? 0 : MODELS[0].nres;
    // The chain length comes from model 0. With 10 residues, orders 1 and 10 differ by 9 = n-1 and
    // close the ring; an order of 0 never does.
    return a.resOrder > 0 && b.resOrder > 0 && std::abs(a.resOrder - b.resOrder) == n - 1;
}

bool isHbondPair(const AtomDesc& a, const AtomDesc& b) {
    std::string_view x = bare(a.atomName), y = bare(b.atomName);
    // O paired with HN, H or N, in either order.
    auto donor = [](std::string_view n) { return n == "HN" || n == "H" || n == "N"; };
    return (x == "O" && donor(y)) || (y == "O" && donor(x));
}

// HB2/HB3, HG12/HG13, HD21/HD22: two protons on one carbon or nitrogen.
bool geminalNames(const AtomDesc& a, const AtomDesc& b) {
    std::string_view x = bare(a.atomName), y = bare(b.atomName);
    if (x.size() != y.size()) return false;
    // Three-character names share their first two characters (HB2, HB3); four-character names
    // share their first three (HG12, HG13). Residues are not compared here; rangeClassOf calls
    // this only for intra-residue pairs.
    if (x.size() == 3) return x.compare(0, 2, y, 0, 2) == 0;
    if (x.size() == 4) return x.compare(0, 3, y, 0, 3) == 0;
    return false;
}

bool isBackboneName(const AtomName& n) {
    // Compares the padded name as it stands, both bare and with one trailing blank, rather than
    // trimming it as the other tests do.
    static const char* const names[] = {"N", "CA", "C", "O", "HN", "H", "HA"};
    for (const char* b : names) {
        if (n == b) return true;
        std::string padded = std::string(b) + " ";
        if (n == padded.c_str()) return true;
    }
    return false;
}

bool ilvResidue(const AtomDesc& d) { return d.resName == "ILE" || d.resName == "VAL" || d.resName == "LEU"; }

}  // namespace

std::vector<std::pair<int, int>> RestraintPairs(const NoeRecord& r) {
    std::vector<std::pair<int, int>> pairs;
    WhileRestraintPairs(r, [&](int i, int j) {
        pairs.emplace_back(i, j);
        return true;
    });
    return pairs;
}

bool IsAmbiguous(const NoeRecord& r) { return r.ngroups1 > 1 || r.ngroups2 > 1 || r.nalt > 1; }

bool SameChain(const NoeRecord& r) { return hasFirstGroups(r) && r.atom1[0].chain == r.atom2[0].chain; }

bool IsIntra(const NoeRecord& r) {
    return everyPair(r, [](const AtomDesc& a, const AtomDesc& b) { return ResidueKeyOf(a) == ResidueKeyOf(b); });
}

// In a cyclic chain the pair closed by the ring is sequential as well.
bool IsSequential(const NoeRecord& r) {
    return everyPair(r, [](const AtomDesc& a, const AtomDesc& b) {
        return std::abs(ResidueSeparation(a, b)) == 1 || (Cyclic && closesRing(a, b));
    });
}

bool IsMediumRange(const NoeRecord& r) {
    if (!hasFirstGroups(r)) return false;
    // Only the first pair's separation counts: 2 to 4 is medium, and IsLongRange takes 5 and up.
    int d = std::abs(firstSeparation(r));
    return d >= 2 && d <= 4;
}

bool IsLongRange(const NoeRecord& r) { return hasFirstGroups(r) && std::abs(firstSeparation(r)) >= 5; }

bool IsHbond(const NoeRecord& r) { return everyPair(r, isHbondPair); }

bool IsILV(const NoeRecord& r) {
    if (!hasFirstGroups(r)) return false;
    const AtomDesc& a = r.atom1[0];
    const AtomDesc& b = r.atom2[0];
    std::string_view x = bare(a.atomName), y = bare(b.atomName);
    // An HN-HN pair counts whatever the residue type.
    if (x == "HN" && y == "HN") return true;
    // A name shorter than two characters never matches a prefix.
    auto methylish = [](std::string_view n) { return n.compare(0, 2, "HG") == 0 || n.compare(0, 2, "HD") == 0; };
    return methylish(x) && methylish(y) && ilvResidue(a) && ilvResidue(b);
}

bool IsBackbone(const NoeRecord& r) {
    if (!hasFirstGroups(r)) return false;
    // True when either side is HN or HA; IsSideChain is true when either side is some other name,
    // so an HN-CB restraint passes both.
    for (const AtomDesc* d : {&r.atom1[0], &r.atom2[0]}) {
        std::string_view n = bare(d->atomName);
        if (n == "HN" || n == "HA") return true;
    }
    return false;
}

bool IsSideChain(const NoeRecord& r) {
    if (!hasFirstGroups(r)) return false;
    for (const AtomDesc* d : {&r.atom1[0], &r.atom2[0]}) {
        std::string_view n = bare(d->atomName);
        if (n != "HN" && n != "HA") return true;
    }
    return false;
}

namespace {

const char* rangeClassOf(const NoeRecord& r) {
    // The order decides the class: inter chain first, then intra, sequential, medium and long; a
    // restraint failing all of them is "ambiguous".
    if (!SameChain(r)) return "inter chain";
    if (IsIntra(r)) return geminalNames(r.atom1[0], r.atom2[0]) ? "intra geminal" : "intra residue";
    if (IsSequential(r)) return "sequential";
    if (IsMediumRange(r)) return "medium range";
    if (IsLongRange(r)) return "long range";
    return "ambiguous";
}

}  // namespace

// The class is rebuilt on every run. A restraint whose alternatives join
// residues at different separations while its first pair is intra-residue
// or sequential fits no class of its own: it is "ambiguous".
void AssignRestraints(std::vector<NoeRecord>& list, int first) {
    // Stops at the first record not present; records past it are left as they are.
    for (size_t i = first; i < list.size() && list[i].present; ++i) {
        FetchGroupsAhead(list, i);
        // The class is written in the record itself.
        if (i + kRestraintsAhead < list.size()) __builtin_prefetch(&list[i + kRestraintsAhead].rangeClass, 1);
        NoeRecord& r = list[i];
        if (!hasFirstGroups(r)) continue;
        const char* cls = rangeClassOf(r);
        r.hbond = IsHbond(r) ? 1 : 0;
        // An hbond restraint keeps its range class with " hbond" appended, as in "sequential
        // hbond".
        if (r.hbond) r.rangeClass = std::string(cls) + " hbond";
        else
            r.rangeClass = cls;
    }
}

void do_codes_for_constraints(std::vector<NoeRecord>& list, int first) {
    // When all four counts are below 1, the list is left untouched.
    if (noecount < 1 && countnoexpected < 1 && closecount < 1 && matrixcount < 1) {
        std::printf("\n  ** Warning ** no constraints (NOE, any) to do codes, the");
        std::printf(" program will continue but expect not too much coming out\n");
        return;
    }
    if (DEBUG > 0) std::printf("  > do_codes_for_constraints: entering ..\n");
    for (size_t i = first; i < list.size() && list[i].present; ++i) {
        NoeRecord& r = list[i];
        // Inactive records keep whatever bbCode they had.
        if (!r.active || !hasFirstGroups(r)) continue;
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        if (DEBUG > 2) {
            std::printf("  do_codes_for_constraints(): Noe# %4d --", r.number);
            std::printf("  %4s [%3s %s %4d (ord: %4d)]", a.atomName.c_str(), a.resName.c_str(), a.chain.c_str(),
                        a.resNum, a.resOrder);
            std::printf("  %4s [%3s %s %4d (ord: %4d)]\n", b.atomName.c_str(), b.resName.c_str(), b.chain.c_str(),
                        b.resNum, b.resOrder);
        }
        int backbone = (isBackboneName(a.atomName) ? 1 : 0) + (isBackboneName(b.atomName) ? 1 : 0);
        // Two backbone atoms give "a", one gives "b", none gives "c".
        r.bbCode = backbone == 2 ? "a" : backbone == 1 ? "b" : "c";
    }
    if (DEBUG > 0) std::printf("  > do_codes_for_constraints: leaving ..\n");
    std::fflush(stdout);
}

}  // namespace quillon
