#include "restraints/shift_assign.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/model_listing.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/nef_blocks.h"
#include "restraints/nef_duplicates.h"
#include "restraints/shift_index.h"
#include "restraints/star_names.h"

namespace quillon {

namespace {

// A shift below this value was found for the atom; the two marks lie above.
constexpr float kFoundBelow = 995.0f;
// Names are compared over this many positions at most.
constexpr size_t kComparedPositions = 6;

bool isOneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

char at(const std::string& name, size_t k) { return k < name.size() ? name[k] : '\0'; }

// The shift's atom under its NEF name, whatever convention its list used
// (an XEASY list's HN and QG2 are H and HG2%), so that it meets the NEF name
// of the restraint atom.
std::string nefNameOf(const CSRecord& shift) {
    if (!shift.nefAtomName.empty()) return Trimmed(shift.nefAtomName);
    return NefNameOfShiftAtom(Trimmed(shift.resName), Trimmed(shift.atomName));
}

void takeShift(AtomDesc& atom, const CSRecord& shift) {
    atom.ambiguityCode = shift.ambiguityCode;
    atom.shift = shift.value;
}

// Walks the NEF name of the atom (R) and the shift's name (S) together. A
// digit (1, 2 or 3: IUPAC numbers a methylene's protons 2 and 3) or x/y of
// R meets a "%" of S: the atom joins the shift's group and takes its name. A "%" of R meets x/y or a digit 1/2 of S:
// the group takes the shift of the first stereo partner listed, and its name only in NEF style. Elsewhere the names
// must agree position by position.
void compareNames(const NoeRecord& r, AtomDesc& atom, const CSRecord& shift, NefDesc& row, const char* side) {
    const std::string R = Trimmed(atom.nefName), S = nefNameOf(shift);
    for (size_t k = 0; k < kComparedPositions; ++k) {
        const char rc = at(R, k), sc = at(S, k);
        if (isOneOf(rc, "123xy")) {
            if (sc == '%') {
                UpdateNEFname(r, atom, shift, row, side);
                takeShift(atom, shift);
                return;
            }
        } else if (sc == 'x' || sc == 'y' || (rc == '%' && (sc == '1' || sc == '2'))) {
            if (rc != '%') return;
            if (NEFstyle) UpdateNEFname(r, atom, shift, row, side);
            takeShift(atom, shift);
            return;
        }
        if (rc == '\0' || rc != sc) return;
    }
}

// A "%" of the atom's name over a stereo mark or a number of the shift's
// name, the names agreeing before it: the shift belongs to the atom's group
// (VAL HG% takes HG1%, never the carbon CG1).
void takeGroupMemberShift(AtomDesc& atom, const CSRecord& shift) {
    const std::string R = Trimmed(atom.nefName), S = nefNameOf(shift);
    for (size_t k = 0; k < std::min(R.size(), kComparedPositions); ++k)
        if (R[k] == '%' && isOneOf(at(S, k), "xy123") && S.compare(0, k, R, 0, k) == 0) atom.shift = shift.value;
}

// Oxygens, the SG of cysteine, the ring HZ of PHE/TYR, the methyl groups of
// LEU/VAL and the hydroxyl proton of THR carry no shift of their own.
bool hasNoShiftOfItsOwn(const AtomDesc& atom) {
    const std::string R = Trimmed(atom.nefName), res = Trimmed(atom.resName);
    if (!R.empty() && R[0] == 'O') return true;
    if (R == "SG") return true;
    if ((res == "PHE" || res == "TYR") && R == "HZ") return true;
    if ((res == "LEU" || res == "VAL") && (R == "HD*" || R == "HG*")) return true;
    return res == "THR" && R == "HG1";
}

// One shift of the atom's residue; true when the search ends with it.
bool tryShift(const NoeRecord& r, AtomDesc& atom, const CSRecord& shift, NefDesc& row, const char* side) {
    compareNames(r, atom, shift, row, side);
    takeGroupMemberShift(atom, shift);
    if (hasNoShiftOfItsOwn(atom)) {
        atom.shift = kNoShiftOfItsOwn;
        return true;
    }
    if (Trimmed(atom.nefName) != nefNameOf(shift) && atom.shift >= kFoundBelow) return false;
    if (atom.shift != kNoShiftOfItsOwn) atom.shift = shift.value;
    return true;
}

void assignAtom(const NoeRecord& r, AtomDesc& atom, NefDesc& row, int side, const ShiftIndex& shifts) {
    const char* sideText = side == 1 ? "1" : "2";
    atom.shift = kShiftNotFound;
    const std::vector<int>* ofResidue = shifts.shiftsOf(atom);
    if (ofResidue) {
        const std::string res = Trimmed(atom.resName);
        for (int i : *ofResidue) {
            if (Trimmed(CS[i].resName) != res) continue;
            if (tryShift(r, atom, CS[i], row, sideText)) break;
        }
    }
    if (atom.shift > kFoundBelow && Trimmed(atom.nefName).compare(0, 1, "O") != 0)
        PrintClosest(atom, r.number, side, ofResidue);
}

}  // namespace

void UpdateNEFname(const NoeRecord& r, AtomDesc& atom, const CSRecord& shift, NefDesc& row, const char* side) {
    const std::string tag = std::string("_nef_distance_restraint.atom_name_") + side;
    // A row as a NEF file wrote it keeps its names.
    const int n = r.nef.empty() || row.asRead ? 0 : std::min(r.nef[0].ntags, row.valueCount());
    const std::string name = nefNameOf(shift).substr(0, 5);
    for (int i = 0; i < n; ++i) {
        if (row.tag(i) != tag) continue;
        row.setValue(i, name);
        if (DEBUG == -1)
            std::printf("\n   UpdateNEFname(): %5d atom %s [%3s %3d %4s] %4s shift found, nef updated", r.number, side,
                        atom.resName.c_str(), atom.resNum, atom.nefName.c_str(), name.c_str());
    }
    atom.nefName = name;
}

void AssignCStoNoes() {
    if (DEBUG == 1) std::printf("   ...  AssignCStoNoes() called, entering ");
    ShiftIndex shifts;
    shifts.build();
    // The report names the residues this pass found without shifts.
    MissingResShift.clear();
    for (size_t i = 1; i < NOE.size() && NOE[i].present; ++i) {
        NoeRecord& r = NOE[i];
        if (r.nef.size() < static_cast<size_t>(std::max(r.nalt, 1))) r.nef.resize(std::max(r.nalt, 1));
        for (int j = 0; j < r.nalt; ++j) {
            NefDesc& row = r.nef[j];
            AtomDesc& a1 = AlternativeGroup(r.atom1, r.ngroups1, j);
            assignAtom(r, a1, row, 1, shifts);
            AtomDesc& a2 = AlternativeGroup(r.atom2, r.ngroups2, j);
            assignAtom(r, a2, row, 2, shifts);
            row.key = NoeRowKey(a1, Trimmed(a1.nefName), a2, Trimmed(a2.nefName));
            row.bounds = NoeRowBounds(r);
        }
    }
    if (!MissingResShift.empty()) {
        std::printf("\n   Missing residues in shifts: %s", MissingResShift.c_str());
        std::printf("\n");
    }
    if (DEBUG == 1) std::printf("   ...  AssignCStoNoes(): returning");
    std::printf("\n   Removing possible new NEF noe duplicates after updating shifts");
    RemoveNEFnoeduplicates(NOE);
}

}  // namespace quillon
