#include "restraints/cyana_numbering.h"

#include <strings.h>

#include "core/state.h"
#include "core/text.h"

namespace quillon {

int GroupChainNumber(const AtomDesc& d) {
    const int m = IsThereAModel() ? 1 : 0;
    if (d.resOrder > 0 && static_cast<size_t>(m) < MODELS.size()) {
        const ModelRecord& mod = MODELS[m];
        if (d.resOrder <= mod.nres && static_cast<size_t>(d.resOrder) < mod.DIH.size())
            return mod.DIH[d.resOrder].chainNumber;
    }
    return d.chainNumber;
}

int CyanaResidue(const AtomDesc& d) {
    const int chain = GroupChainNumber(d);
    return WithCyanaOffset(d.resNum, chain > 1 ? (chain - 1) * CyanaOffset : 0);
}

int WithCyanaOffset(int resNum, int chainOffset) {
    if (chainOffset == 0 || resNum > CyanaOffset) return resNum;
    return resNum + chainOffset;
}

int CyanaResidueShift(const char* angleName) { return strcasecmp(Trimmed(angleName).c_str(), "OMEGA") == 0 ? 1 : 0; }

}  // namespace quillon
