#include "restraints/cyana_numbering.h"

#include <strings.h>

#include "model/state.h"
#include "core/text.h"

namespace quillon {

namespace {

// The residue record of the sequence that a group has been placed in, or null.
const DihedralRecord* placedResidue(const AtomDesc& d) {
    const int m = IsThereAModel() ? 1 : 0;
    if (d.resOrder <= 0 || static_cast<size_t>(m) >= MODELS.size()) return nullptr;
    const ModelRecord& mod = MODELS[m];
    if (d.resOrder > mod.nres || static_cast<size_t>(d.resOrder) >= mod.DIH.size()) return nullptr;
    return &mod.DIH[d.resOrder];
}

}  // namespace

int GroupChainNumber(const AtomDesc& d) {
    const DihedralRecord* res = placedResidue(d);
    return res ? res->chainNumber : d.chainNumber;
}

char GroupChainLetter(const AtomDesc& d) {
    const DihedralRecord* res = placedResidue(d);
    const char c = res ? res->chain[0] : d.chain[0];
    return c == '\0' ? ' ' : c;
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
