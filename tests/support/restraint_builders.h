// Restraint atoms and chemical shifts built in memory, as the readers leave
// them, for tests that need restraints before (or without) a reader.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "model/records.h"
#include "model/state.h"
#include "restraints/restraint_builder.h"

namespace quillon_test {

// An atom description as read: the name as read is the current name.
inline quillon::AtomDesc RestraintAtom(const char* chain, int resNum, const char* resName, const char* name) {
    quillon::AtomDesc a = quillon::RestraintGroup(chain[0], "", resNum, name);
    a.resName = resName;
    return a;
}

// Appends a distance restraint to a list (NOE and noecount unless another
// is given) through the readers' builder: pairwise when both sides hold as
// many groups, else every group against every group.
inline quillon::NoeRecord& AppendDistanceRestraint(std::vector<quillon::NoeRecord>& list, int& count,
                                                   std::vector<quillon::AtomDesc> side1,
                                                   std::vector<quillon::AtomDesc> side2, float lower, float target,
                                                   float upper) {
    using namespace quillon;
    const GroupPairing pairing = side1.size() == side2.size() ? PAIRWISE : EVERY_WITH_EVERY;
    return quillon::AppendDistanceRestraint(list, count, std::move(side1), std::move(side2), pairing,
                                            DistanceBounds::FromLimits(lower, target, upper));
}
inline quillon::NoeRecord& AppendDistanceRestraint(std::vector<quillon::AtomDesc> side1,
                                                   std::vector<quillon::AtomDesc> side2, float lower, float target,
                                                   float upper) {
    return AppendDistanceRestraint(quillon::NOE, quillon::noecount, std::move(side1), std::move(side2), lower, target,
                                   upper);
}

// A distance restraint of the groups given, made by hand and held outside
// any list: pairwise when both sides hold as many groups, else every group
// against every group, unless `combination` (0 pairwise, 1 every with
// every) says which.
inline quillon::NoeRecord RestraintOfGroups(std::vector<quillon::AtomDesc> side1, std::vector<quillon::AtomDesc> side2,
                                            int combination = -1) {
    quillon::NoeRecord r;
    r.present = true;
    r.ngroups1 = static_cast<int>(side1.size());
    r.ngroups2 = static_cast<int>(side2.size());
    r.atom1 = std::move(side1);
    r.atom2 = std::move(side2);
    r.combination = combination >= 0 ? combination : (r.ngroups1 == r.ngroups2 ? 0 : 1);
    r.nalt = r.combination == 1 ? r.ngroups1 * r.ngroups2 : r.ngroups1;
    return r;
}

// Appends a dihedral restraint with one alternative to ACO through the
// readers' builder: its four atoms, the angle (of atom 2's residue, as the
// XPLOR reader names it), the bounds with the target and half-width between
// them (a range may cross 180 degrees) and the weight.
inline quillon::AcoRecord& AppendDihedralRestraint(const std::array<quillon::AtomDesc, 4>& atoms, const char* angle,
                                                   float lower, float upper, float weight = 1.0f) {
    using namespace quillon;
    AcoRecord& r = quillon::AppendDihedralRestraint(atoms);
    AcoAlternative& a = r.alt(1);
    a.resName = atoms[1].resName;
    a.angleName = angle;
    r.resName = a.resName;
    r.angleName = a.angleName;
    const float width = upper >= lower ? upper - lower : upper - lower + 360.0f;
    DihedralValues v;
    v.weight = weight;
    v.lower = lower;
    v.upper = upper;
    v.uncertainty = width / 2;
    v.target = lower + width / 2 > 180.0f ? lower + width / 2 - 360.0f : lower + width / 2;
    SetDihedralValues(r, v);
    return r;
}

// Appends a shift to CS (records from 0 on, then the end record) through the
// readers' builder.
inline quillon::CSRecord& AddShift(const char* chain, int resNum, const char* resName, const char* name, float value,
                                   int ambiguityCode) {
    quillon::CSRecord& s = quillon::AppendShiftRecord();
    s.chain = chain;
    s.resNum = resNum;
    s.resName = resName;
    s.atomName = name;
    s.value = value;
    s.ambiguityCode = static_cast<int16_t>(ambiguityCode);
    return s;
}

}  // namespace quillon_test
