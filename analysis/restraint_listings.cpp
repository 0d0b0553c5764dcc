#include "analysis/restraint_listings.h"

#include <algorithm>

#include "analysis/dihedral_violations.h"
#include "core/paging.h"
#include "core/state.h"

namespace quillon {

namespace {

const char* const kAcoListingPrompt = "\n  --  Type <return> or  'q' or 'e' <return> to quit -- \n";

int firstAtom(const std::vector<AtomDesc>& group, int alt) {
    return group.size() >= static_cast<size_t>(alt) ? FirstResolvedAtom(group[alt - 1]) : 0;
}

}  // namespace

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
