#include "analysis/restraint_listings.h"

#include <algorithm>

#include "analysis/dihedral_violations.h"
#include "analysis/restraint_distance.h"
#include "restraints/classify.h"
#include "core/paging.h"
#include "core/state.h"

namespace quillon {

namespace {

const char* const kAcoListingPrompt = "\n  --  Type <return> or  'q' or 'e' <return> to quit -- \n";

int firstAtom(const std::vector<AtomDesc>& group, int alt) {
    return group.size() >= static_cast<size_t>(alt) ? FirstResolvedAtom(group[alt - 1]) : 0;
}

const AtomDesc& groupOf(const std::vector<AtomDesc>& side, int k) {
    static const AtomDesc none;
    return k >= 0 && static_cast<size_t>(k) < side.size() ? side[k] : none;
}

// The atom-group pairs of a restraint: group k with group k, or every group
// of side 1 with every group of side 2.
std::vector<std::pair<int, int>> groupPairs(const NoeRecord& r) {
    std::vector<std::pair<int, int>> pairs;
    if (r.combination == 0) {
        for (int k = 0; k < std::max(1, r.nalt); ++k) pairs.emplace_back(k, k);
    } else {
        for (int a = 0; a < std::max(1, r.ngroups1); ++a)
            for (int b = 0; b < std::max(1, r.ngroups2); ++b) pairs.emplace_back(a, b);
    }
    return pairs;
}

}  // namespace

void SeeNoesMeasured(std::vector<NoeRecord>& list, std::FILE* out, std::string& method, bool ambiguousOnly) {
    if (list.size() < 2 || !list[1].present) {
        std::printf(" \n  ** First read a constraint file \n");
        return;
    }
    std::fprintf(out, " Debug is: %d \n", DEBUG);
    Pager pager(out, ScreenPageLength(4, 40));
    for (size_t i = 1; i < list.size() && list[i].present; ++i) {
        NoeRecord& r = list[i];
        if (!r.active || (ambiguousOnly && !IsAmbiguous(r))) continue;
        const char* lead = "";
        std::fprintf(out, "%5d-> ", r.number);
        for (const auto& [ka, kb] : groupPairs(r)) {
            const AtomDesc &a = groupOf(r.atom1, ka), &b = groupOf(r.atom2, kb);
            std::fprintf(out, "%s%3s%2s %3d %-4s - %3s %2s %3d %-4s [%5.2f %5.2f]", lead, a.resName.c_str(),
                         a.chain.c_str(), a.resNum, a.atomName.c_str(), b.resName.c_str(), b.chain.c_str(), b.resNum,
                         b.atomName.c_str(), r.lower, r.upper);
            lead = "\n        ";
        }
        for (int m = 1; m <= total_models; ++m) {
            const float d = DistNoe(m, r, method);
            r.modelDistance.set(m, d);
            std::fprintf(out, " %5.2f", d);
        }
        std::fprintf(out, "\n");
        if (!pager.LinePrinted()) return;
    }
}

void SeeAco(std::FILE* out) {
    if (acocount < 1) return;
    if (ACO.size() < 2 || !ACO[1].present) {
        std::printf(" \n  ** First read a ACO file \n");
        return;
    }
    std::fprintf(out, " Debug is: %d \n", DEBUG);
    Pager pager(out, ScreenPageLength(4, 40), kAcoListingPrompt);
    const int count = std::min<int>(acocount, static_cast<int>(ACO.size()) - 1);
    for (int i = 1; i <= count && ACO[i].present; ++i) {
        AcoRecord& r = ACO[i];
        for (int k = 1; k <= std::max(1, r.nalt); ++k) {
            const AcoAlternative& alt = r.alt(k);
            const char* chain = r.atom1.size() >= static_cast<size_t>(k) ? r.atom1[k - 1].chain.c_str() : "";
            std::fprintf(out, "%3d [%-3s %s%3d] %-4s [%6.1f %6.1f] -- IATs[%4d %4d %4d %4d]", alt.number,
                         alt.resName.c_str(), chain, alt.resNum, alt.angleName.c_str(), alt.lower, alt.upper,
                         firstAtom(r.atom1, k), firstAtom(r.atom2, k), firstAtom(r.atom3, k), firstAtom(r.atom4, k));
            for (int m = 1; m <= total_models; ++m) {
                const float a = AcoAngleInModel(r, k, m);
                r.modelValue.set(m, a);
                std::fprintf(out, " %6.1f", a);
            }
            std::fprintf(out, "\n");
        }
        if (!pager.LinePrinted()) return;
    }
}

}  // namespace quillon
