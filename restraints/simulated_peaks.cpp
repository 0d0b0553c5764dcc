#include "restraints/simulated_peaks.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/library.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/nef_blocks.h"
#include "restraints/shift_index.h"

namespace quillon {

namespace {

constexpr float kNearestNoe = 4.0f;  // Angstrom: expected NOEs below it give NOESY peaks
constexpr int kAmideWindow = 3;      // residues between an amide and the partners of its strip
constexpr int kCarbonWindow = 2;

const char* const kStripLine = " %25s  %9.3f %10.3f %7.3f\n";

bool expectedListHeld() { return countnoexpected > 0 && ExpNOE.size() > 1 && ExpNOE[1].present; }

// An atom in a peak label: one-letter residue code, number, name.
std::string labelPart(const char* resName, const ResidueKey& residue, const char* atomName) {
    return Formatted("%s%s%s", ThreeToOne(resName), residue.numberText().c_str(), atomName);
}
std::string labelPart(const AtomDesc& d) { return labelPart(d.resName, d, d.atomName); }
std::string labelPart(const CSRecord& s) { return labelPart(s.resName, s, s.atomName); }

// A proton of one residue: the residue (a blank chain and "A" alike) and the
// proton's name.
using ProtonKey = std::pair<ResidueKey, std::string>;

ProtonKey keyOf(const ResidueKey& residue, const char* name) {
    return {MakeResidueKey(residue.resNum, NefChainCode(residue.chain)[0], residue.insertion), name};
}

// The expected NOEs by their first atom, in list order.
std::map<ProtonKey, std::vector<int>> expectedByFirstAtom() {
    std::map<ProtonKey, std::vector<int>> index;
    for (size_t i = 1; i < ExpNOE.size() && ExpNOE[i].present; ++i) {
        const AtomDesc& a = ExpNOE[i].atom1[0];
        index[keyOf(a, a.atomName)].push_back(static_cast<int>(i));
    }
    return index;
}

// The strip of one proton and its heavy atom: a peak for every expected NOE
// from that proton, closer than 4 A, whose partner lies within the window
// along the chain.
void writeStrip(std::FILE* out, const std::map<ProtonKey, std::vector<int>>& byFirst, const CSRecord& heavy,
                const CSRecord& proton, int window) {
    auto found = byFirst.find(keyOf(proton, proton.atomName));
    if (found == byFirst.end()) return;
    for (int i : found->second) {
        const NoeRecord& e = ExpNOE[i];
        const AtomDesc& partner = e.atom2[0];
        if (e.target >= kNearestNoe || std::abs(ResidueSeparation(partner, e.atom1[0])) > window) continue;
        const std::string label = labelPart(partner) + "-" + labelPart(heavy) + "-" + labelPart(proton);
        std::fprintf(out, kStripLine, label.c_str(), partner.shift, heavy.value, proton.value);
    }
}

void writeExpected2D(std::FILE* out) {
    for (size_t i = 1; i < ExpNOE.size() && ExpNOE[i].present; ++i) {
        const AtomDesc &a = ExpNOE[i].atom1[0], &b = ExpNOE[i].atom2[0];
        std::fprintf(out, " %25s  %7.3f %9.3f \n", (labelPart(a) + "-" + labelPart(b)).c_str(), a.shift, b.shift);
        std::fprintf(out, " %25s  %7.3f %9.3f \n", (labelPart(b) + "-" + labelPart(a)).c_str(), b.shift, a.shift);
    }
}

// The residues of the shift list in the order they first appear, each with
// its shift records.
template <typename Visit>
void forEachResidue(const ShiftIndex& shifts, Visit visit) {
    std::set<const std::vector<int>*> seen;
    for (size_t i = 0; i < CS.size() && CS[i].present; ++i)
        if (const std::vector<int>* records = shifts.shiftsOf(CS[i]))
            if (seen.insert(records).second) visit(*records);
}

// One strip per residue whose own H and N shifts are both in the list.
void writeN15Noesy(std::FILE* out) {
    ShiftIndex shifts;
    shifts.build();
    const auto byFirst = expectedByFirstAtom();
    forEachResidue(shifts, [&](const std::vector<int>& records) {
        const CSRecord *h = nullptr, *n = nullptr;
        for (int r : records) {
            if (!h && CS[r].atomName == "H") h = &CS[r];
            if (!n && CS[r].atomName == "N") n = &CS[r];
        }
        if (!h || !n) return;
        std::printf(" ~~nnoesy: found %s - %s\n", labelPart(*h).c_str(), labelPart(*n).c_str());
        std::fflush(stdout);
        writeStrip(out, byFirst, *n, *h, kAmideWindow);
    });
}

// A proton attached to a carbon: its name begins with H (or Q for a group)
// and names the same branch, the second letter and, for a carbon name of
// three or more characters, the third.
bool attachedTo(const char* carbon, const char* proton) {
    if (proton[0] != 'H' && proton[0] != 'Q') return false;
    if (proton[1] != carbon[1]) return false;
    return std::strlen(carbon) <= 2 || proton[2] == carbon[2];
}

void writeC13Noesy(std::FILE* out) {
    ShiftIndex shifts;
    shifts.build();
    const auto byFirst = expectedByFirstAtom();
    for (size_t i = 0; i < CS.size() && CS[i].present; ++i) {
        const CSRecord& c = CS[i];
        if (c.atomName[0] != 'C' || std::strlen(c.atomName) < 2) continue;
        std::printf(" Found carbon: %5s %3s %4s \n", c.resName.c_str(), c.numberText().c_str(), c.atomName.c_str());
        for (int r : *shifts.shiftsOf(c)) {
            const CSRecord& h = CS[r];
            if (!attachedTo(c.atomName, h.atomName)) continue;
            std::printf(" Found hydrogen: %3s %3s %4s \n", h.resName.c_str(), h.numberText().c_str(),
                        h.atomName.c_str());
            writeStrip(out, byFirst, c, h, kCarbonWindow);
        }
        std::printf(" -------------\n");
    }
}

}  // namespace

bool PeakListReady(PeakList kind) {
    const bool shifts = ShiftListLoaded(), expected = expectedListHeld();
    switch (kind) {
        case PeakList::Expected2D:
            if (!shifts) std::printf("  ** no CS available, please load chemical shifts\n");
            else if (!expected)
                std::printf("  ** no expected NOEs present: please run first \"eval expe shift 4.0\" or some other "
                            "cutoff \n");
            break;
        case PeakList::N15Noesy:
        case PeakList::C13Noesy: {
            const char* tag = kind == PeakList::N15Noesy ? "nnoesy" : "cnoesy";
            if (!shifts) std::printf(" ~~%s: no CS available, please load chemical shifts\n", tag);
            else if (!expected)
                std::printf(" ~~%s: no Expected peaks vailable, please run 'eval expe shift' \n", tag);
            break;
        }
    }
    return shifts && expected;
}

void WritePeakListHeader(PeakList kind, std::FILE* out) {
    switch (kind) {
        case PeakList::Expected2D:
            std::fprintf(out, "# RP list (Sparky compatible) made by Quillon %s %s\n", kVersionText, kBuildDateText);
            break;
        case PeakList::N15Noesy:
            std::fprintf(out, "# NNoesy RP list (Sparky compatible) made by Quillon %s %s\n", kVersionText,
                         kBuildDateText);
            std::fprintf(out, "# N15NOESY      H   N   HN \n");
            break;
        case PeakList::C13Noesy:
            std::fprintf(out, "# CNoesy RP list (Sparky compatible) made by Quillon %s %s\n", kVersionText,
                         kBuildDateText);
            std::fprintf(out, "# C13NOESY      H   C   HC \n");
            break;
    }
}

void WritePeakListBody(PeakList kind, std::FILE* out) {
    switch (kind) {
        case PeakList::Expected2D: writeExpected2D(out); break;
        case PeakList::N15Noesy: writeN15Noesy(out); break;
        case PeakList::C13Noesy: writeC13Noesy(out); break;
    }
}

}  // namespace quillon
