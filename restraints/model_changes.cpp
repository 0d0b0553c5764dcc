#include "restraints/model_changes.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "core/library.h"
#include "core/libnames.h"
#include "core/records.h"
#include "core/resolve.h"
#include "core/state.h"
#include "restraints/classify.h"
#include "restraints/nef_blocks.h"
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
    ForEachHeld(RDC, sanicount, [&](RdcRecord& r) {
        for (int g = 0; g < GroupsHeld(r.atom1, r.ngroups1); ++g) fn(r.atom1[g]);
        for (int g = 0; g < GroupsHeld(r.atom2, r.ngroups2); ++g) fn(r.atom2[g]);
    });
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

template <typename Record>
int leftOut(std::vector<Record>& list, int count) {
    int n = 0;
    ForEachHeld(list, count, [&n](Record& r) { n += r.outsideSequence; });
    return n;
}

void sayLeftOut(int count, const char* kind) {
    if (count > 0)
        std::printf("  ** WARNING ** %d %s name residues the models lack: left out, counted as not measured\n", count,
                    kind);
}

void distancesAgain() {
    if (noecount < 1) return;
    const Labels before = labelsOf([](auto fn) { eachDistanceGroup(fn); });
    ForEachHeld(NOE, noecount, [](NoeRecord& r) {
        ForEachGroupHeld(r, [](AtomDesc& d) { TakeReadLabelsBack(d, true); });
        TakeUpAgain(r);
        SetNoeOrden(r);
    });
    // The names and library names every read gives the whole list, without
    // the check of the names its own restraints are read with.
    LibraryStepsForNoes(noecount + 1, MaxLib, CodeCons, nullptr);
    {
        const ResolutionPass pass;
        ForEachHeld(NOE, noecount, [](NoeRecord& r) { iatNoe(r, 1); });
    }
    AssignRestraints(NOE, 1);
    if (labelsOf([](auto fn) { eachDistanceGroup(fn); }) != before) BuildNEFnoerecords(NOE, 1);
    sayLeftOut(leftOut(NOE, noecount), "distance restraints");
}

void dihedralsAgain() {
    if (acocount < 1) return;
    const Labels before = labelsOf([](auto fn) { eachDihedralGroup(fn); });
    ForEachHeld(ACO, acocount, [](AcoRecord& r) {
        // Names the file gave (not the atoms) stay.
        eachDihedralGroup(r, [&r](AtomDesc& d) { TakeReadLabelsBack(d, r.namedByAtoms); });
        r.resOrder = 0;
        r.resOrders = {};
        for (int k = 1; k <= 4; ++k)
            if (!r.group(k).empty()) r.chains[k - 1] = r.group(k)[0].chain;
        if (r.namedByAtoms) NameDihedralByAtoms(r);
        else
            SetAcoOrden(r);
    });
    if (labelsOf([](auto fn) { eachDihedralGroup(fn); }) != before) BuildNEFacorecords(1);
}

void rdcsAgain() {
    if (sanicount < 1) return;
    const Labels before = labelsOf([](auto fn) { eachRdcGroup(fn); });
    eachRdcGroup([](AtomDesc& d) { TakeReadLabelsBack(d, true); });
    ForEachHeld(RDC, sanicount, [](RdcRecord& r) {
        TakeUpAgain(r);
        SetRdcOrden(r);
    });
    AssignSequenceNameToRDC();
    ForEachHeld(RDC, sanicount, [](RdcRecord& r) {
        AssignRdcLibraryNames(r, MaxLib, CodeCons, "NMR");
        iatRdc(r, 1);
    });
    if (labelsOf([](auto fn) { eachRdcGroup(fn); }) != before) BuildNEFrdcrecords(1);
    sayLeftOut(leftOut(RDC, sanicount), "RDCs");
}

}  // namespace

void RestraintsAfterModelChange() {
    if (!IsThereAModel()) return;
    distancesAgain();
    dihedralsAgain();
    rdcsAgain();
}

}  // namespace quillon
