#include "restraints/model_changes.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "model/library.h"
#include "model/libnames.h"
#include "model/records.h"
#include "model/resolve.h"
#include "model/state.h"
#include "restraints/classify.h"
#include "restraints/nef_blocks.h"
#include "restraints/program_forms.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

// The chain and residue name of every description of a list, in order:
// what its NEF rows take from the models.
using Labels = std::vector<std::pair<FixedStr<2>, FixedStr<5>>>;

template <typename EachGroup>
Labels labelsOf(EachGroup each) {
    Labels labels;
    each([&labels](AtomDesc& d) { labels.emplace_back(d.chain, d.resName); });
    return labels;
}

template <typename Fn>
void eachDistanceGroup(Fn fn) {
    ForEachHeld(NOE, noecount, [&](NoeRecord& r) { ForEachGroupHeld(r, fn); });
}

template <typename Fn>
void eachRdcGroup(Fn fn) {
    ForEachHeld(RDC, sanicount, [&](RdcRecord& r) { ForEachGroupHeld(r, fn); });
}

// The four atoms of every alternative of a dihedral restraint.
template <typename Fn>
void eachDihedralGroup(AcoRecord& r, Fn fn) {
    for (int a = 0; a < r.nalt; ++a)
        for (int k = 1; k <= 4; ++k)
            if (static_cast<size_t>(a) < r.group(k).size()) fn(r.group(k)[a]);
}

template <typename Fn>
void eachDihedralGroup(Fn fn) {
    ForEachHeld(ACO, acocount, [&](AcoRecord& r) { eachDihedralGroup(r, fn); });
}

// The restraints of a list left out for naming residues the models lack,
// counted and the first named, with the command that lists them all.
template <typename Record>
void sayLeftOut(std::vector<Record>& list, int count, const char* kind, const char* listedBy) {
    int n = 0;
    std::string first;
    ForEachHeld(list, count, [&](Record& r) {
        if (r.outOfUse != OutOfUse::ResidueLacking) return;
        if (n++ == 0) first = RecordText(r);
    });
    if (n == 0) return;
    std::printf("  ** WARNING ** %d %s name residues the models lack: left out, counted as not measured\n", n, kind);
    std::printf("  ** WARNING **   the first: %s; %s lists them\n", first.c_str(), listedBy);
}

// Which restraints take from the models again: every one, or only those
// left out for naming a residue the models lacked.
enum class Taken { Every, LeftOut };

template <typename Record>
bool takes(Taken which, const Record& r) {
    return which == Taken::Every || OutFor(r.outOfUse, OutOfUse::ResidueLacking);
}

// A dihedral restraint is not left out, but an atom the models lacked has
// no residue order (nor a residue name, where the atoms name the residue).
bool takes(Taken which, AcoRecord& r) {
    bool unplaced = false;
    eachDihedralGroup(r, [&unplaced](const AtomDesc& d) { unplaced = unplaced || d.resOrder == 0; });
    return which == Taken::Every || unplaced;
}

// The distance restraints or RDCs that `which` takes, with their read
// labels back, in use again where they were left out for naming a residue
// the models lacked, and placed on the models' residues.
template <typename Record>
std::vector<Record*> placedAgain(std::vector<Record>& list, int count, Taken which, void (*place)(Record&)) {
    std::vector<Record*> taken;
    ForEachHeld(list, count, [&](Record& r) {
        if (!takes(which, r)) return;
        ForEachGroupHeld(r, [](AtomDesc& d) { TakeReadLabelsBack(d, true); });
        TakeUpAgain(r);
        place(r);
        taken.push_back(&r);
    });
    return taken;
}

void distancesAgain(Taken which) {
    if (noecount < 1) return;
    const Labels before = labelsOf([](auto fn) { eachDistanceGroup(fn); });
    const std::vector<NoeRecord*> taken = placedAgain(NOE, noecount, which, SetNoeOrden);
    // The names every read gives the whole list (the others keep theirs),
    // then the library names of those taken, as a read gives them.
    AssignSequenceNameToNOE();
    {
        const ResolutionPass pass;
        for (NoeRecord* r : taken) {
            AssignNoeLibraryNames(*r, MaxLib, CodeCons, "NMR");
            iatNoe(*r, 1);
        }
    }
    AssignRestraints(NOE, 1);
    if (labelsOf([](auto fn) { eachDistanceGroup(fn); }) != before) BuildNEFnoerecords(NOE, 1);
    sayLeftOut(NOE, noecount, "distance restraints", "see noes remo");
}

// The alternatives of rows take the residue names of their rows (those of
// atom 2) back before they are named again.
void nameRowsAgain(AcoRecord& r) {
    int alternatives = r.nalt;
    for (int k = 1; k <= 4; ++k) alternatives = std::min(alternatives, static_cast<int>(r.group(k).size()));
    for (int k = 1; k <= alternatives; ++k) r.alt(k).resName = r.group(2)[k - 1].resName;
    NameDihedralRows(r, alternatives);
}

void dihedralsAgain(Taken which) {
    if (acocount < 1) return;
    const Labels before = labelsOf([](auto fn) { eachDihedralGroup(fn); });
    ForEachHeld(ACO, acocount, [which](AcoRecord& r) {
        if (!takes(which, r)) return;
        // Residue names of the atoms that a file gave stay.
        const bool byAtoms = r.naming == AcoRecord::Naming::ByAtoms;
        eachDihedralGroup(r, [byAtoms](AtomDesc& d) { TakeReadLabelsBack(d, byAtoms); });
        r.resOrder = 0;
        r.resOrders = {};
        for (int k = 1; k <= 4; ++k)
            if (!r.group(k).empty()) r.chains[k - 1] = r.group(k)[0].chain;
        switch (r.naming) {
            case AcoRecord::Naming::ByAtoms: NameDihedralByAtoms(r); break;
            case AcoRecord::Naming::ByRows: nameRowsAgain(r); break;
            case AcoRecord::Naming::FromFile: SetAcoOrden(r); break;
        }
    });
    if (labelsOf([](auto fn) { eachDihedralGroup(fn); }) != before) BuildNEFacorecords(1);
}

void rdcsAgain(Taken which) {
    if (sanicount < 1) return;
    const Labels before = labelsOf([](auto fn) { eachRdcGroup(fn); });
    const std::vector<RdcRecord*> taken = placedAgain(RDC, sanicount, which, SetRdcOrden);
    AssignSequenceNameToRDC();
    for (RdcRecord* r : taken) {
        AssignRdcLibraryNames(*r, MaxLib, CodeCons, "NMR");
        iatRdc(*r, 1);
    }
    if (labelsOf([](auto fn) { eachRdcGroup(fn); }) != before) BuildNEFrdcrecords(1);
    sayLeftOut(RDC, sanicount, "RDCs", "see rdc remo");
}

// The NEF sequence rows that give model 1's residues one by one (made from
// the models by their read, or read from a file of the same residues) take
// the chain and residue number each residue has now, as the restraints do:
// a file names a residue alike in its sequence and in its restraints. Rows
// of other residues stay as they were read.
void sequenceRowsAgain() {
    const ModelRecord& m = MODELS[1];
    const int n = ResiduesHeld(m);
    if (n < 1 || seqnef.size() != static_cast<size_t>(n) + 1) return;
    for (int r = 1; r <= n; ++r)
        if (TrimmedView(m.DIH[r].resName.c_str()) != TrimmedView(seqnef[r].resName.c_str())) return;
    for (int r = 1; r <= n; ++r) {
        SeqNefRecord& s = seqnef[r];
        s.chain = NefChainCode(m.DIH[r].chain.c_str());
        s.row.setValueOf("_nef_sequence.chain_code", s.chain.str());
        s.row.setValueOf("_nef_sequence.sequence_code", std::to_string(m.DIH[r].resNum));
    }
}

}  // namespace

void RestraintsAfterModelChange() {
    if (!IsThereAModel()) return;
    sequenceRowsAgain();
    distancesAgain(Taken::Every);
    dihedralsAgain(Taken::Every);
    rdcsAgain(Taken::Every);
}

void RestraintsLeftOutTakenUp() {
    if (!IsThereAModel()) return;
    distancesAgain(Taken::LeftOut);
    dihedralsAgain(Taken::LeftOut);
    rdcsAgain(Taken::LeftOut);
}

}  // namespace quillon
