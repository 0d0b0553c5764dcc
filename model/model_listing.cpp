/*
 * Prints one-line tables of a model's chains and of its backbone and side-chain residue ranges,
 * and reports restraint atoms that have no chemical shift. PrintClosest either prints a warning
 * naming a shift record of the same residue, or, when the residue has no shift at all, adds one
 * entry for it to MissingResShift. That string gathers each residue only once and stops growing at
 * MISSINGRESSHIFTLEN characters, reporting the capacity once per flag reset.
 */
#include "model/model_listing.h"

#include <cstdio>
#include <cstring>

#include "core/capacities.h"
#include "core/messages.h"
#include "model/residues.h"
#include "model/state.h"

namespace quillon {

std::string MissingResShift;

namespace {
// The capacity of MissingResShift is reported once, until a reset.
bool missingShiftCapacityReported = false;
const ResetHook forgetCapacityReport(ResetScope::FullReset, [] { missingShiftCapacityReported = false; });
const ResetHook forgetMissingShifts(ResetScope::StartUpOnly, [] { MissingResShift.clear(); });
}  // namespace

namespace {

// ------------------------------------------------------------ ranges ---

void dumpRangeTable(const char* title, int model, int count, const ResidueRangeRows& ranges) {
    std::printf(" %20s Model %2d -- %2d [", title, model, count);
    if (count > MAXRANGES) {
        std::printf(" %20s Model %2d -- wrong ResRanges %4d\n", title, model, count);
        return;
    }
    // The range entries are read from index 1, up to count or the vector's end, whichever comes
    // first.
    for (int k = 1; k <= count && static_cast<size_t>(k) < ranges.size(); ++k)
        std::printf("(%s) ", WrittenRangeText(ranges[k], " to ").c_str());
    std::printf("]\n");
}

}  // namespace

void DumpChains(const char* title, int slot) {
    const ModelRecord& model = MODELS[slot];
    std::printf(" %20s Model %2d -- %2d [", title, slot, model.nchains);
    for (int c = 1; c <= model.nchains && c <= MAXCHAINS; ++c)
        std::printf("(%s %3d) ", model.chains[c].chain.c_str(), model.chains[c].nres);
    std::printf("]\n");
}

void DumpRanges(const char* title, int slot) {
    dumpRangeTable(title, slot, MODELS[slot].nbbRanges, MODELS[slot].bbRanges);
}

void DumpSCRanges(const char* title, int slot) {
    dumpRangeTable(title, slot, MODELS[slot].nscRanges, MODELS[slot].scRanges);
}

void PrintClosest(const AtomDesc& desc, int restraint, int side, const std::vector<int>* residueShifts) {
    std::string closest;
    bool residuePresent = false;
    const size_t nameLength = desc.atomName.size();
    // A null residueShifts walks an empty list, so the residue counts as having no shift.
    for (int i : residueShifts ? *residueShifts : std::vector<int>()) {
        const CSRecord& shift = CS[i];
        if (shift.resName != desc.resName) continue;
        residuePresent = true;
        // A candidate has the atom name's length and agrees with the NEF name on all but its last
        // character: asked HB3, a shift HB2 matches through "HB". A record repeating the previous
        // record's name is skipped, and the last candidate found is the one printed.
        if (shift.atomName.size() != nameLength || nameLength == 0) continue;
        if (std::strncmp(shift.atomName.c_str(), desc.nefName.c_str(), nameLength - 1) != 0) continue;
        if (i > 0 && shift.atomName == CS[i - 1].atomName) continue;
        char text[16];
        std::snprintf(text, sizeof text, " %-4s", shift.atomName.c_str());
        closest = text;
    }
    const std::string residue = desc.numberText();
    if (residuePresent) {
        std::printf("\n   AssignCStonoes(): PrintClosest() **WARNING** missing shift in NOE %4d for at%d: %s %3s %3s "
                    "%4s [NEF %4s] closest: %s",
                    restraint, side, desc.chain.c_str(), residue.c_str(), desc.resName.c_str(), desc.atomName.c_str(),
                    desc.nefName.c_str(), closest.c_str());
        return;
    }
    char entry[32];
    std::snprintf(entry, sizeof entry, "%5s %4s ", residue.c_str(), desc.resName.c_str());
    // Entries are fixed-width, so a residue already listed is found by its exact text and not
    // added twice.
    if (MissingResShift.find(entry) != std::string::npos) return;
    // Past capacity nothing more is added; the report is printed only while the flag is clear.
    if (MissingResShift.size() + std::strlen(entry) > MISSINGRESSHIFTLEN) {
        if (!missingShiftCapacityReported)
            CapacityReached("PrintClosest", "MISSINGRESSHIFTLEN", static_cast<int>(MISSINGRESSHIFTLEN));
        missingShiftCapacityReported = true;
        return;
    }
    MissingResShift += entry;
}

}  // namespace quillon
