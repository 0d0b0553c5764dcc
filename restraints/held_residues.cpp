/*
 * Finds the residue that an atom group names in the sequence held, and uses it to decide which
 * dihedral restraints every write takes. heldSlot turns the record ResiduesHeld points at into an
 * index into MODELS. HeldResidueOf looks a group up in that slot, first by residue order and then
 * by number, insertion code and chain. DihedralResiduesHeld applies that lookup to each group of
 * each alternative. SayDihedralsOutsideSequence runs it over the restraints just read and sums up
 * the failures.
 */
#include "restraints/held_residues.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "model/atom_index.h"
#include "model/residues.h"
#include "model/state.h"
#include "restraints/nef_blocks.h"
#include "restraints/program_forms.h"

namespace quillon {

namespace {

// The slot of the residues held, or -1 when it holds none.
int heldSlot() {
    const ModelRecord* held = ResiduesHeld();
    if (!held || held->nres <= 0) return -1;
    // The pointer difference is a slot number only because the held record lies in MODELS' own
    // storage.
    return static_cast<int>(held - MODELS.data());
}

// A blank, NUL or '*' chain letter stands for any chain.
bool anyChain(char chain) { return chain == ' ' || chain == '\0' || chain == '*'; }

}  // namespace

const char* const kDihedralOutsideSequence =
    "on a residue the sequence held lacks (out of use until it holds the residue)";

const DihedralRecord* HeldResidueOf(const AtomDesc& d) {
    const int slot = heldSlot();
    if (slot < 0) return nullptr;
    const ModelRecord& m = MODELS[slot];
    // A residue order from 1 to nres that also lies inside DIH is used directly; an order of 0 or
    // less falls through to the search by number.
    if (d.resOrder > 0 && d.resOrder <= m.nres && static_cast<size_t>(d.resOrder) < m.DIH.size())
        return &m.DIH[d.resOrder];
    // The first residue with this number whose insertion code matches and whose chain matches (or
    // whose group chain is a wildcard) wins.
    for (int r : ResiduesNumbered(slot, d.resNum)) {
        const DihedralRecord& res = m.DIH[r];
        if (res.insertion == d.insertion && (anyChain(d.chain[0]) || res.chain[0] == d.chain[0])) return &res;
    }
    return nullptr;
}

bool DihedralResiduesHeld(const AcoRecord& r) {
    // When no sequence is held, every dihedral restraint counts as held.
    if (heldSlot() < 0) return true;
    // max(nalt, 1) makes a restraint with no alternatives still check alternative 0; empty groups
    // among the four are skipped.
    for (int k = 0; k < std::max(r.nalt, 1); ++k)
        for (int p = 1; p <= 4; ++p)
            if (!r.group(p).empty() && !HeldResidueOf(AlternativeGroup(r.group(p), r.ngroups[p - 1], k))) return false;
    return true;
}

void SayDihedralsOutsideSequence(int first) {
    int read = 0, outside = 0;
    std::string firstOutside;
    // The walk starts no lower than 1 and stops at acocount, at the end of ACO, or at the first
    // record not present.
    for (int i = std::max(first, 1); i <= acocount && static_cast<size_t>(i) < ACO.size() && ACO[i].present; ++i) {
        ++read;
        if (DihedralResiduesHeld(ACO[i])) continue;
        // The post-increment is 0 only on the first failure, so firstOutside keeps the text of the
        // first restraint left out.
        if (outside++ == 0) firstOutside = RecordText(ACO[i]);
    }
    if (outside > 0)
        std::printf("  ** WARNING ** of %d dihedral restraints, %d name residues the sequence held lacks (the first "
                    "%s): no write takes them\n",
                    read, outside, firstOutside.c_str());
}

}  // namespace quillon
