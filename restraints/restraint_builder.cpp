/*
 * Builds the restraint records that readers append to the global NOE, ACO, RDC and CS lists, and
 * closes each read. Group descriptions come from RestraintGroup, MoleculeGroup or UnchainedGroup.
 * A distance, dihedral or RDC record is appended with its counter (noecount, acocount, sanicount),
 * then ordered, named and resolved in model 1 when a model is held. Shifts are appended one at a
 * time with a blank record kept past the last, and ReplaceRepeatedShifts then folds the rows of a
 * read into those already held. The Close* functions recompute the ConsTrue, AcoTrue and SaniTrue
 * flags from the counters and build the NEF rows from the first record read.
 */
#include "restraints/restraint_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/failure.h"
#include "model/atom_index.h"
#include "core/capacities.h"
#include "model/library.h"
#include "model/nomenclature.h"
#include "model/residues.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/held_residues.h"
#include "restraints/nef_blocks.h"
#include "restraints/nef_shift_rows.h"
#include "restraints/star_names.h"

namespace quillon {

// The single chain character becomes the key's chain, and the insertion code is blank.
AtomDesc RestraintGroup(char chain, const char* segName, int resNum, const char* atomName) {
    return RestraintGroup(MakeResidueKey(resNum, chain, ' '), segName, atomName);
}

// InitDesc sets the defaults first; only the ResidueKey part is then replaced, resNumRead copies
// resNum, and the one name fills both atomName and atomName2.
AtomDesc RestraintGroup(const ResidueKey& residue, const char* segName, const char* atomName) {
    AtomDesc d;
    InitDesc(d);
    // Assigning through the base reference overwrites only the ResidueKey fields and keeps the
    // rest of what InitDesc set.
    static_cast<ResidueKey&>(d) = residue;
    d.resNumRead = residue.resNum;
    d.segName = segName;
    d.atomName = atomName;
    d.atomName2 = atomName;
    d.present = true;
    return d;
}

namespace {

// Model 1 when models are held, else the sequence read without them.
int workingSlot() { return IsThereAModel() ? 1 : 0; }

// The chain number is narrowed to uint16_t.
void placeInChain(AtomDesc& g, const FixedStr<2>& chain, int chainNumber) {
    g.chain = chain;
    g.chainNumber = static_cast<uint16_t>(chainNumber);
}

}  // namespace

// 'A' is only a starting chain, which PlaceOnNumber with OnlyNumbered then sets.
AtomDesc UnchainedGroup(int resNum, const char* atomName) {
    AtomDesc g = RestraintGroup('A', "", resNum, atomName);
    PlaceOnNumber(g, ChainPlacement::OnlyNumbered, 'A');
    return g;
}

// With a chain letter, the group takes the full label and number of the working model's chain
// whose first character matches. Without one (' '), molecule is a 1-based index into the model's
// chains.
AtomDesc MoleculeGroup(int molecule, char chain, int resNum, const char* atomName) {
    const int m = workingSlot();
    if (chain != ' ') {
        AtomDesc g = RestraintGroup(chain, "", resNum, atomName);
        if (static_cast<size_t>(m) >= MODELS.size()) return g;
        const ModelRecord& model = MODELS[m];
        // Slot 0 of chains is never read, and both nchains and the vector's size bound c. The loop
        // does not stop at a match, so the last matching chain wins.
        for (int c = 1; c <= model.nchains && c < static_cast<int>(model.chains.size()); ++c)
            if (model.chains[c].chain[0] == chain) placeInChain(g, model.chains[c].chain, model.chains[c].chainNumber);
        return g;
    }
    // With no model slot, or a molecule outside 1..nchains (molecule 3 of 2 chains, say), the
    // group is left unchained.
    if (static_cast<size_t>(m) >= MODELS.size() || molecule < 1 || molecule > MODELS[m].nchains ||
        molecule >= static_cast<int>(MODELS[m].chains.size()))
        return UnchainedGroup(resNum, atomName);
    AtomDesc g = RestraintGroup('A', "", resNum, atomName);
    const ChainRecord& c = MODELS[m].chains[molecule];
    placeInChain(g, c.chain, c.chainNumber);
    return g;
}

void TakeSequenceName(AtomDesc& group) {
    // resOrder 0 and indices past SeqRes leave the group unchanged. KeepReadLabels runs before
    // resName is overwritten with the sequence's name.
    if (group.resOrder < 1 || static_cast<size_t>(group.resOrder) >= SeqRes.size()) return;
    KeepReadLabels(group);
    group.resName = SeqRes[group.resOrder].c_str();
}

std::string SequenceResidueName(const ResidueKey& residue) {
    // Looks through the working model's dihedral records numbered resNum, and the first one the
    // key takes gives the name. It returns empty when there is no such model slot or no match.
    const int m = workingSlot();
    if (static_cast<size_t>(m) >= MODELS.size()) return "";
    for (int k : ResiduesNumbered(m, residue.resNum)) {
        const DihedralRecord& r = MODELS[m].DIH[k];
        if (residue.takes(r)) return r.resName.str();
    }
    return "";
}

// ------------------------------------------------------------- distances ---

DistanceBounds DistanceBounds::FromMargins(float target, float minus, float plus) {
    // Margins in, limits derived: target 3.0, minus 1.2, plus 0.5 give lower 1.8 and upper 3.5.
    DistanceBounds b;
    b.target = target;
    b.targetMinusLower = minus;
    b.upperMinusTarget = plus;
    b.lower = target - minus;
    b.upper = target + plus;
    return b;
}

DistanceBounds DistanceBounds::FromLimits(float lower, float target, float upper) {
    // Limits in, margins derived: lower 1.8, target 2.5, upper 5.0 give margins 0.7 and 2.5.
    DistanceBounds b;
    b.lower = lower;
    b.target = target;
    b.upper = upper;
    b.targetMinusLower = target - lower;
    b.upperMinusTarget = upper - target;
    return b;
}

// ----------------------------------------------------------------- checks ---

bool NumbersUsable(const std::vector<double>& numbers, std::string& why) {
    // Stops at the first number that is NaN or infinite, or whose size passes float's largest
    // (1e39, say), so no later conversion to float becomes infinite.
    for (double v : numbers) {
        if (!std::isfinite(v)) {
            why = "number that is not finite";
            return false;
        }
        if (std::fabs(v) > std::numeric_limits<float>::max()) {
            why = "number too large";
            return false;
        }
    }
    return true;
}

bool CheckDistanceBounds(const DistanceBounds& b, int line, std::string& why) {
    // Only a non-finite value refuses the restraint; such a value can come from float overflow
    // when the margins or limits were derived.
    for (float v : {b.lower, b.target, b.upper, b.targetMinusLower, b.upperMinusTarget})
        if (!std::isfinite(v)) {
            why = "distance bound too large";
            return false;
        }
    // Negative or inverted bounds are only warned about, so the function still returns true for
    // them.
    if (b.target < 0 || b.lower < 0 || b.upper < 0)
        std::printf("  **WARNING** negative distance (target %.2f, lower %.2f, upper %.2f) around line %d, kept\n",
                    b.target, b.lower, b.upper, line);
    if (b.lower > b.upper)
        std::printf("  **WARNING** lower bound %.2f above upper bound %.2f around line %d, kept\n", b.lower, b.upper,
                    line);
    return true;
}

NoeRecord& AppendDistanceRestraint(std::vector<AtomDesc> side1, std::vector<AtomDesc> side2, GroupPairing pairing,
                                   const DistanceBounds& bounds) {
    // The main distance list and its counter.
    return AppendDistanceRestraint(NOE, noecount, std::move(side1), std::move(side2), pairing, bounds);
}

NoeRecord& AppendDistanceRestraint(std::vector<NoeRecord>& list, int& count, std::vector<AtomDesc> side1,
                                   std::vector<AtomDesc> side2, GroupPairing pairing, const DistanceBounds& bounds) {
    // Every-with-every pairing gives n1*n2 alternatives, any other pairing gives n1. With 2 and 3
    // groups that is 6 and 2.
    const int n1 = static_cast<int>(side1.size()), n2 = static_cast<int>(side2.size());
    const int nalt = pairing == EVERY_WITH_EVERY ? n1 * n2 : n1;
    NoeRecord& r = AppendRecord(list, count);
    // The counter rises before number is set, so a list at count 0 gets a first record numbered 1.
    ++count;
    r.present = true;
    r.number = count;
    r.combination = pairing;
    r.nalt = nalt;
    r.ngroups1 = n1;
    r.ngroups2 = n2;
    r.ambiguous = nalt > 1 ? 1 : 0;
    r.atom1 = std::move(side1);
    r.atom2 = std::move(side2);
    // Blocks are given for the largest of the alternative and group counts.
    GiveBlocks(r, std::max({nalt, n1, n2}));
    r.target = bounds.target;
    r.targetMinusLower = bounds.targetMinusLower;
    r.upperMinusTarget = bounds.upperMinusTarget;
    r.lower = bounds.lower;
    r.upper = bounds.upper;
    return r;
}

namespace {

void takeSequenceNames(std::vector<AtomDesc>& side1, std::vector<AtomDesc>& side2) {
    for (AtomDesc& d : side1) TakeSequenceName(d);
    for (AtomDesc& d : side2) TakeSequenceName(d);
}

}  // namespace

void OrderGroups(NoeRecord& r, SequenceNames names) {
    // The order is set before the names are taken. TakeSequenceName skips any group whose resOrder
    // falls outside SeqRes.
    SetNoeOrden(r);
    if (names == NAMES_FROM_SEQUENCE) takeSequenceNames(r.atom1, r.atom2);
}

void OrderGroups(RdcRecord& r, SequenceNames names) {
    SetRdcOrden(r);
    if (names == NAMES_FROM_SEQUENCE) takeSequenceNames(r.atom1, r.atom2);
}

void ResolveInModel1(NoeRecord& r) {
    // Atoms are resolved only when a model is held, and then in model 1.
    if (IsThereAModel()) iatNoe(r, 1);
}

bool AppendBoundedPair(const AtomDesc& a, const AtomDesc& b, float lower, float upper, SequenceNames names, int line,
                       std::string& why) {
    // The target is the midpoint, so lower 2.0 and upper 5.0 give 3.5. The check comes before the
    // append, so refused bounds leave the list unchanged.
    const DistanceBounds bounds = DistanceBounds::FromLimits(lower, (lower + upper) / 2.0f, upper);
    if (!CheckDistanceBounds(bounds, line, why)) return false;
    NoeRecord& r = AppendDistanceRestraint({a}, {b}, PAIRWISE, bounds);
    OrderGroups(r, names);
    ResolveInModel1(r);
    return true;
}

void ResolveInModel1(RdcRecord& r) {
    // Same rule as for distances: resolved in model 1 only when a model is held.
    if (IsThereAModel()) iatRdc(r, 1);
}

// -------------------------------------------------------------- dihedrals ---

AcoRecord& AppendDihedralRestraint(const std::array<AtomDesc, 4>& atoms) {
    // The four atoms fill groups 1 to 4 and the per-position arrays. Alternative 1 takes the
    // record's number and the second atom's residue number.
    AcoRecord& r = AppendRecord(ACO, acocount);
    ++acocount;
    r.present = true;
    r.number = acocount;
    GiveBlocks(r, 1);
    for (int k = 0; k < 4; ++k) {
        const AtomDesc& d = atoms[k];
        r.group(k + 1)[0] = d;
        r.chains[k] = d.chain;
        r.segNames[k] = d.segName;
        r.resNums[k] = d.resNum;
        r.resNumsRead[k] = d.resNumRead;
        r.atomNames[k] = d.atomName;
    }
    AcoAlternative& a = r.alt(1);
    a.number = r.number;
    a.resNum = atoms[1].resNum;
    return r;
}

// The record and its first alternative hold the same five values.
void SetDihedralValues(AcoRecord& r, const DihedralValues& v) {
    AcoAlternative& a = r.alt(1);
    r.weight = a.weight = v.weight;
    r.target = a.target = v.target;
    r.uncertainty = a.uncertainty = v.uncertainty;
    r.lower = a.lower = v.lower;
    r.upper = a.upper = v.upper;
}

DihedralValues DihedralFromLimits(float lower, float upper) {
    // Angles above 180 lose 360 once, so 250 and 290 become -110 and -70, giving target -90 and
    // uncertainty 20. Values below -180 are not moved.
    auto inRange = [](float a) { return a > 180.0f ? a - 360.0f : a; };
    const float l = inRange(lower), h = inRange(upper);
    DihedralValues v;
    v.lower = l;
    v.upper = h;
    float width;
    // lower above upper means the range wraps through 180. For 170 and -170 the target is
    // (170+360-170)/2 = 180, the width is |-170+360-170| = 20, and the uncertainty is 10.
    if (l > h) {
        v.target = (l + 360.0f + h) / 2.0f;
        // When both limits have the same sign, as with -60 and -120, the width is
        // 360-|(-120)-(-60)| = 300 and the target is 90.
        width = (h < 0.0f && l >= 0.0f) ? std::fabs(h + 360.0f - l) : std::fabs(360.0f - std::fabs(h - l));
    } else {
        v.target = (l + h) / 2.0f;
        width = std::fabs(h - l);
    }
    v.target = inRange(v.target);
    v.uncertainty = width / 2.0f;
    return v;
}

bool MarkNeighbourAtoms(std::array<std::string, 4>& names, const std::array<ResidueKey, 4>& res) {
    // The marks go on a copy, so names is untouched when any marked name would pass AtomName's
    // capacity. A pair already ending in '+' is not marked twice.
    std::array<std::string, 4> marked = names;
    if (FollowsInResiduesHeld(res[0], res[1])) marked[0] += "-";
    if (FollowsInResiduesHeld(res[2], res[3])) marked[3] += "+";
    // When the first two atoms share a residue and the third lies elsewhere, atoms 3 and 4 are
    // also checked against the first residue.
    if (res[0] == res[1] && res[2] != res[0]) {
        auto endsWithPlus = [&](int g) { return !marked[g].empty() && marked[g].back() == '+'; };
        if (FollowsInResiduesHeld(res[0], res[2]) && !endsWithPlus(2)) marked[2] += "+";
        if (FollowsInResiduesHeld(res[0], res[3]) && !endsWithPlus(3)) marked[3] += "+";
    }
    for (const std::string& n : marked)
        if (n.size() > AtomName::capacity()) return false;
    names = marked;
    return true;
}

// The atoms are taken by value, so the marked names never reach the caller. nullptr means nothing
// was appended.
AcoRecord* AppendNamedDihedral(std::array<AtomDesc, 4> atoms, const DihedralValues& v) {
    std::array<std::string, 4> names;
    std::array<ResidueKey, 4> res;
    for (int k = 0; k < 4; ++k) {
        names[k] = atoms[k].atomName.str();
        res[k] = ResidueKeyOf(atoms[k]);
    }
    if (!MarkNeighbourAtoms(names, res)) return nullptr;
    // Both name fields get the marked name.
    for (int k = 0; k < 4; ++k) atoms[k].atomName = atoms[k].atomName2 = names[k].c_str();
    AcoRecord& r = AppendDihedralRestraint(atoms);
    r.naming = AcoRecord::Naming::ByAtoms;
    NameDihedralByAtoms(r);
    SetDihedralValues(r, v);
    return &r;
}

void NameDihedralByAtoms(AcoRecord& r) {
    // With a model, names come from the sequence through each group's order. Without one, they
    // come from the dihedral records of the sequence as read.
    if (IsThereAModel()) {
        SetAcoOrden(r);
        for (int k = 1; k <= 4; ++k) TakeSequenceName(r.group(k)[0]);
    } else {
        for (int k = 1; k <= 4; ++k) {
            AtomDesc& g = r.group(k)[0];
            g.resName = SequenceResidueName(g).c_str();
        }
    }
    // The names as read keep the marks of the neighbour residues, which the
    // NEF rows take off the names held.
    auto named = [&r](int k) {
        const AtomDesc& g = r.group(k)[0];
        return g.atomName2.empty() ? g.atomName.c_str() : g.atomName2.c_str();
    };
    AcoAlternative& a = r.alt(1);
    a.resName = r.group(2)[0].resName;
    // The angle is looked up by the second group's residue and the four names as read. An index
    // outside DihLib, or 0, leaves the angle name empty.
    const int dih = NamesToDih(a.resName.c_str(), named(1), named(2), named(3), named(4));
    a.angleName = dih > 0 && static_cast<size_t>(dih) < DihLib.size() ? DihLib[dih].angleName.c_str() : "";
    r.resName = a.resName;
    r.angleName = a.angleName;
}

void NameDihedralRows(AcoRecord& r, int alternatives) {
    // Alternative k takes its atoms from slot k-1 of each group. Unlike NameDihedralByAtoms, an
    // unknown angle keeps the angleName it had.
    if (IsThereAModel()) {
        SetAcoOrden(r);
        if (r.resOrder > 0 && static_cast<size_t>(r.resOrder) < SeqRes.size() && !SeqRes[r.resOrder].empty()) {
            // A row naming a residue of another kind keeps its name: the
            // restraint is not measured on the residue the models hold.
            const char* held = SeqRes[r.resOrder].c_str();
            for (int k = 1; k <= alternatives; ++k)
                if (!OtherResidueKind(r.alt(k).resName.c_str(), held)) r.alt(k).resName = held;
        }
    }
    for (int k = 1; k <= alternatives; ++k) {
        AcoAlternative& alt = r.alt(k);
        const int dih = NamesToDih(alt.resName.c_str(), r.group(1)[k - 1].atomName.c_str(),
                                   r.group(2)[k - 1].atomName.c_str(), r.group(3)[k - 1].atomName.c_str(),
                                   r.group(4)[k - 1].atomName.c_str());
        if (dih > 0 && static_cast<size_t>(dih) < DihLib.size()) alt.angleName = DihLib[dih].angleName.c_str();
    }
    r.resName = r.alt(1).resName;
    r.angleName = r.alt(1).angleName;
}

// -------------------------------------------------------------------- RDC ---

RdcRecord& AppendRdcRestraint(std::vector<AtomDesc> side1, std::vector<AtomDesc> side2, int number, int medium,
                              float value, float error) {
    // The number comes from the caller, not from sanicount. listNumber and the NEF list id both
    // equal the medium.
    RdcRecord& r = AppendRecord(RDC, sanicount);
    ++sanicount;
    r.present = true;
    r.number = number;
    r.medium = medium;
    r.listNumber = medium;
    GiveBlocks(r, 1);
    r.nef[0].listId = medium;
    r.ngroups1 = static_cast<int>(side1.size());
    r.ngroups2 = static_cast<int>(side2.size());
    r.atom1 = std::move(side1);
    r.atom2 = std::move(side2);
    r.value = value;
    r.error = error;
    return r;
}

namespace {

bool inSequence(const std::vector<AtomDesc>& groups, int declared) {
    // The declared count is capped at the vector's size, so an empty side passes. Each group
    // counted must point at a non-blank SeqRes entry.
    const int n = std::min<int>(declared, static_cast<int>(groups.size()));
    for (int g = 0; g < n; ++g) {
        const int order = groups[g].resOrder;
        if (order < 1 || static_cast<size_t>(order) >= SeqRes.size() || Trimmed(SeqRes[order]).empty()) return false;
    }
    return true;
}

}  // namespace

int NoeMatchSequence(const NoeRecord& r) {
    // With no sequence held, any distance restraint counts as matched, which RDCs are not. The
    // result is also stored in NOEmatched.
    NOEmatched = !HaveSequence || (inSequence(r.atom1, r.ngroups1) && inSequence(r.atom2, r.ngroups2)) ? 1 : 0;
    return NOEmatched;
}

int RdcMatchSequence(const RdcRecord& r) {
    RDCmatched = inSequence(r.atom1, r.ngroups1) && inSequence(r.atom2, r.ngroups2) ? 1 : 0;
    return RDCmatched;
}

RdcRecord& AppendLineRdc(const AtomDesc& a, const AtomDesc& b, int medium, float value, float error, float weight) {
    // A line numbers on from the last record only when that record is in the same medium. Three
    // lines in medium 2 get 1, 2 and 3; a medium 3 line then restarts at 1, and so does a later
    // medium 2 line.
    const bool continues = sanicount > 0 && RDC[sanicount].present && RDC[sanicount].medium == medium;
    RdcRecord& r = AppendRdcRestraint({a}, {b}, continues ? RDC[sanicount].number + 1 : 1, medium, value, error);
    r.weight = weight;
    // The first two characters of the first name plus the second name, cut to five: "CA" and "HA"
    // give "CAHA", and "N" and "HN" give "NHN".
    r.rdcCode = (std::string(a.atomName.c_str()).substr(0, 2) + b.atomName.c_str()).substr(0, 5);
    OrderGroups(r, NAMES_AS_READ);
    ResolveInModel1(r);
    // An unmatched RDC is only warned about and stays in the list.
    if (!RdcMatchSequence(r))
        std::printf("    *warn* RDC  %3d %-3s %-4s -- %3d %-3s %-4s  *not* matched in seq. \n", a.resNum,
                    a.resName.c_str(), a.atomName.c_str(), b.resNum, b.resName.c_str(), b.atomName.c_str());
    return r;
}

// --------------------------------------------------------------- shifts ---

CSRecord& AppendShiftRecord() {
    // Growth by the vector's own doubling keeps appends amortised.
    if (CS.size() < static_cast<size_t>(cshiftcount) + 2) CS.resize(cshiftcount + 2);
    // The size keeps one slot past the new record. Clearing that slot leaves one blank record
    // after the last, which DropShiftsFrom and ReplaceRepeatedShifts also keep.
    CSRecord& s = CS[cshiftcount];
    s = CSRecord();
    s.present = true;
    CS[cshiftcount + 1] = CSRecord();
    ++cshiftcount;
    return CS[cshiftcount - 1];
}

// ------------------------------------------------------------- capacity ---

namespace {

// What the read that held the last RestraintsBeforeRead replaced.
bool noesReplacedLast = false, acosReplacedLast = false;

}  // namespace

// These report only the most recent RestraintsBeforeRead, because its constructor clears both
// flags.
bool RestraintsBeforeRead::DistancesReplaced() { return noesReplacedLast; }
bool RestraintsBeforeRead::DihedralsReplaced() { return acosReplacedLast; }

RestraintsBeforeRead::RestraintsBeforeRead() : before_(StateBeforeRead::Unsettled::Keep) {
    noesReplacedLast = acosReplacedLast = false;
}

void RestraintsBeforeRead::ReplaceDistances() {
    // ConsTrue stays 0 until CloseDistanceRead recomputes it from noecount.
    before_.setAsideDistances();
    noesReplacedLast = true;
    ConsTrue = 0;
}

void RestraintsBeforeRead::ReplaceDihedrals() {
    // AcoTrue stays 0 until CloseDihedralRead recomputes it from acocount.
    before_.setAsideDihedrals();
    acosReplacedLast = true;
    AcoTrue = 0;
}

void RestraintsBeforeRead::Refuse(const char* tag, int line) {
    // The capacity printed is MAXNOES - 1. Both replaced flags are cleared, because a refused read
    // replaces nothing.
    std::printf("%s ** more restraints than the %d a list holds (MAXNOES), at line %d: the file is refused and the "
                "restraints held stay as they were\n",
                tag, MAXNOES - 1, line);
    before_.refuse();
    noesReplacedLast = acosReplacedLast = false;
    MarkCommandFailed();
}

void DropShiftsFrom(int first) {
    // An out-of-range first does nothing. Otherwise the list is cut to first rows, a blank record
    // follows them, and ShiftTrue follows the new count.
    if (first < 0 || first >= cshiftcount) return;
    cshiftcount = first;
    CS.resize(first + 1);
    CS[first] = CSRecord();
    ShiftTrue = cshiftcount > 0 ? 1 : 0;
}

namespace {

// The list and the atom a shift is for, its residue named by its codes (24B
// beside 24, NEF's 28-1 and @2 SS@12 off the sequence); empty for a shift
// of no residue. Lists of other names (shifts of other conditions) or of
// other files stay apart.
std::string ShiftAtomKey(const CSRecord& s) {
    // A shift whose residue has no codes gets no key, so it is never merged or replaced.
    const std::string residue = ResidueCodesOfShift(s);
    if (residue.empty()) return "";
    return s.sourceFile + '|' + s.category + '|' + residue + '|' + Trimmed(s.resName.c_str()) + '|' +
           Trimmed(s.atomName.c_str());
}

// Only the first ten replacements are printed; the count returned covers all of them.
constexpr int kReplacementsShown = 10;

// A row's value and error as the key of a row read: "%.9g" gives each
// float a text of its own, so their bytes tell the same rows apart (every
// NaN of one sign alike, as its text is) without formatting each row.
std::string ValueKey(const CSRecord& s) {
    // The key is the raw bytes of value and error. NaNs are reduced to one quiet NaN per sign so
    // they match, while -0 and +0 still differ.
    std::string key(2 * sizeof(float), '\0');
    float values[2] = {s.value, s.error};
    for (float& v : values)
        if (std::isnan(v)) v = std::copysign(std::numeric_limits<float>::quiet_NaN(), v);
    std::memcpy(&key[0], values, sizeof values);
    return key;
}

}  // namespace

// Rows from first on are this read's. Every row is tagged with file and named even when nothing is
// dropped, and the return value counts replacements only.
int ReplaceRepeatedShifts(int first, const std::string& file) {
    if (first < 0 || first >= cshiftcount) return 0;
    std::unordered_map<std::string, int> slotOf;
    // Only rows before first can be replaced. Two rows of this read for one atom with different
    // values are both kept.
    for (int i = 0; i < first; ++i) {
        const std::string key = ShiftAtomKey(CS[i]);
        if (!key.empty()) slotOf[key] = i;
    }
    // The rows of this read by atom and value: a row given again (a loop
    // repeated in its file) is read once, as the list gives it once.
    std::unordered_set<std::string> rowsRead;
    int replaced = 0, repeated = 0, kept = first;
    for (int i = first; i < cshiftcount; ++i) {
        CSRecord& s = CS[i];
        s.sourceFile = file;
        NameShiftList(s);
        const std::string key = ShiftAtomKey(s);
        // A row whose atom and value repeat an earlier row of this read is dropped, and the rows
        // after it move down.
        if (!key.empty() && !rowsRead.insert(key + '|' + ValueKey(s)).second) {
            ++repeated;
            continue;
        }
        const auto held = key.empty() ? slotOf.end() : slotOf.find(key);
        if (held == slotOf.end()) {
            // Kept rows are packed down toward first. For example, with rows 0-4 held, row 5 kept,
            // row 6 repeating row 5 and row 7 replacing held row 2, the count ends at 6.
            if (kept != i) CS[kept] = std::move(s);
            ++kept;
            continue;
        }
        // KeepHeldShift runs on the held slot before its record is overwritten.
        KeepHeldShift(held->second);
        CSRecord& old = CS[held->second];
        if (replaced++ < kReplacementsShown)
            std::printf("\n  ** shift of %s %s held already: %.3f replaced by %.3f", ResidueCodesOfShift(s).c_str(),
                        Trimmed(s.atomName.c_str()).c_str(), old.value, s.value);
        old = std::move(s);
    }
    if (replaced == 0 && repeated == 0) return 0;
    // Clears from the packed end through the old count, which includes the old trailing blank.
    for (int i = kept; i <= cshiftcount && static_cast<size_t>(i) < CS.size(); ++i) CS[i] = CSRecord();
    cshiftcount = kept;
    if (repeated > 0)
        std::printf("\n    %7d rows that repeat a row of the list (atom and value) read once \n", repeated);
    if (replaced > 0) std::printf("\n    %7d shifts replaced the shifts held for their atoms \n", replaced);
    return replaced;
}

// ------------------------------------------------- rows read one by one ---

namespace {

// A group that names no atom yet: a fresh description, in a chain.
AtomDesc EmptyGroup(const char* chain) {
    AtomDesc d;
    d.chain = chain;
    return d;
}

// One more such group on a side, made in place.
void AppendEmptyGroup(std::vector<AtomDesc>& side, const char* chain) { side.emplace_back().chain = chain; }

}  // namespace

// A new record's one alternative is an empty group on each side, without
// bounds, and one empty NEF block: those of a row are filled in place.
NoeRecord& AppendDistanceRow(const SharedText& listName, const SharedText& category) {
    // The first alternative is filled in place through atom1[0] and atom2[0], both set to chain "
    // ".
    NoeRecord& r = AppendRecord(NOE, noecount, listName, category);
    ++noecount;
    r.present = true;
    r.number = noecount;
    r.combination = PAIRWISE;
    r.atom1[0].chain = " ";
    r.atom2[0].chain = " ";
    return r;
}

NefDesc& AddDistanceAlternative(NoeRecord& r) {
    // Each alternative adds one group per side and one NEF block, and the block is returned for
    // the caller to fill. ambiguous is set to 1 even for the first added.
    ++r.nalt;
    ++r.ngroups1;
    ++r.ngroups2;
    r.ambiguous = 1;
    AppendEmptyGroup(r.atom1, " ");
    AppendEmptyGroup(r.atom2, " ");
    return r.nef.emplace_back();
}

// The given row replaces the new block.
void AddDistanceAlternative(NoeRecord& r, NefDesc row) { AddDistanceAlternative(r) = std::move(row); }

namespace {

bool SameGroup(const AtomDesc& a, const AtomDesc& b) {
    // Only the residue key and the trimmed atom name are compared.
    return ResidueKeyOf(a) == ResidueKeyOf(b) && Trimmed(a.atomName) == Trimmed(b.atomName);
}

}  // namespace

int MergeRepeatedAlternatives(NoeRecord& r) {
    // Applies only to pairwise records. An alternative whose two groups both equal an earlier
    // one's is removed, and the earlier one is kept.
    if (r.combination != PAIRWISE) return 0;
    int n = std::min({r.nalt, static_cast<int>(r.atom1.size()), static_cast<int>(r.atom2.size())});
    int merged = 0;
    // k does not advance after an erase, because the next alternative moves into slot k. For
    // (A,B), (C,D), (A,B), the third is removed and nalt goes from 3 to 2.
    for (int k = 1; k < n;) {
        bool repeated = false;
        for (int j = 0; j < k && !repeated; ++j)
            repeated = SameGroup(r.atom1[j], r.atom1[k]) && SameGroup(r.atom2[j], r.atom2[k]);
        if (!repeated) {
            ++k;
            continue;
        }
        r.atom1.erase(r.atom1.begin() + k);
        r.atom2.erase(r.atom2.begin() + k);
        // nef may be shorter than the groups, so it is erased only where it reaches k.
        if (static_cast<size_t>(k) < r.nef.size()) r.nef.erase(r.nef.begin() + k);
        --n;
        ++merged;
    }
    r.nalt -= merged;
    r.ngroups1 -= merged;
    r.ngroups2 -= merged;
    r.ambiguous = r.nalt > 1 ? 1 : 0;
    return merged;
}

AcoRecord& AppendDihedralRow(NefDesc row, const char* chain) {
    // All four groups start empty in the given chain, and the row becomes NEF block 0.
    const AtomDesc group = EmptyGroup(chain);
    AcoRecord& r = AppendDihedralRestraint({group, group, group, group});
    r.nef[0] = std::move(row);
    return r;
}

void AddDihedralAlternative(AcoRecord& r, NefDesc row, const char* chain) {
    // Each of the four groups gains one empty group, and each group count is set to the new
    // alternative count.
    ++r.nalt;
    for (int g = 1; g <= 4; ++g) {
        AppendEmptyGroup(r.group(g), chain);
        r.ngroups[g - 1] = r.nalt;
    }
    r.nef.push_back(std::move(row));
}

// -------------------------------------------------------- while reading ---

void ReaderProgress::line(const std::string& text) {
    // The countdown runs on every call, so only the first echoes_ lines are printed.
    if (echoes_-- > 0) std::printf("  > CNSTR_rdr: %s\n", text.c_str());
}

void ReaderProgress::count(int next) const {
    // Only in interactive use. The label appears at count 10; each count divisible by 10 is
    // printed, then six backspaces so the next one overwrites it.
    if (!Interactive) return;
    if (next == 10) std::printf("%s", reading_.c_str());
    if (next % 10 == 0) std::printf("%6d\b\b\b\b\b\b", next);
}

// ------------------------------------------------------- close of a read ---

void CloseDistanceRead(int first, bool rowsWanted) {
    // The flag follows the whole list, while NEF rows are built from first, or from 1 when first
    // is 0 or less.
    ConsTrue = noecount > 0 ? 1 : 0;
    if (ConsTrue && rowsWanted) BuildNEFnoerecords(NOE, first > 0 ? first : 1);
}

void CloseDihedralRead(int first, bool rowsWanted) {
    // Dihedrals also get NMR-STAR rows and a report of the restraints outside the sequence.
    AcoTrue = acocount > 0 ? 1 : 0;
    if (!AcoTrue || !rowsWanted) return;
    BuildNEFacorecords(first > 0 ? first : 1);
    BuildNMRStar_aco_rec(first > 0 ? first : 1);
    SayDihedralsOutsideSequence(first);
}

void CloseRdcRead(int first, bool rowsWanted) {
    // The same rule for RDCs: the flag follows sanicount and NEF rows start at first, or 1.
    SaniTrue = sanicount > 0 ? 1 : 0;
    if (SaniTrue && rowsWanted) BuildNEFrdcrecords(first > 0 ? first : 1);
}

void SayHeldInAll(const char* lead, int read, int held, const char* kind) {
    // The total is printed only when the list held more than this read, so read and held differ.
    if (held != read) std::printf("%s%5d %s held in all \n", lead, held, kind);
}

void SayAnglesAndDistancesRead(int firstAco, int firstNoe) {
    // The first values are indices of the first record read: first 11 with 20 held gives 10 read,
    // and then "20 … held in all" is printed.
    const int angles = acocount - firstAco + 1, distances = noecount - firstNoe + 1;
    if (angles > 0) {
        std::printf("   %5d ACO (dihedral) constraints read \n", angles);
        SayHeldInAll("   ", angles, acocount, "ACO (dihedral) constraints");
    }
    if (distances > 0) {
        std::printf("   %5d NOE-distance constraints \n", distances);
        SayHeldInAll("   ", distances, noecount, "NOE-distance constraints");
    }
}

}  // namespace quillon
