#include "restraints/cyana_numbering.h"

#include <strings.h>

#include <vector>

#include "core/text.h"
#include "model/atom_index.h"
#include "model/residues.h"
#include "model/state.h"
#include "restraints/held_residues.h"

namespace quillon {

namespace {

// The readers place numbers among the residues of the working model.
bool residuesHeld() { return !MODELS.empty() && MODELS[0].nres > 0; }

// The first working-model residue numbered resNum without an insertion code,
// of the chain (any chain for a blank); null when there is none.
const DihedralRecord* numberedResidue(int resNum, char chain = ' ') {
    if (!residuesHeld()) return nullptr;
    for (int r : ResiduesNumbered(0, resNum)) {
        const DihedralRecord& res = MODELS[0].DIH[r];
        if (res.insertion == ' ' && (chain == ' ' || res.chain[0] == chain)) return &res;
    }
    return nullptr;
}

// The numbers a residue of chain `chainNumber`, letter `chain`, may take, in
// the order the family's files have always given them: a later chain's
// number moved by its chain's offset, after its own number where that is
// past the offset already. The first that its readers place back on the
// working model's residue of that chain and number is the one; a residue
// the working model does not hold under that number (restraints renumbered
// for another model) has nothing to be placed back on, and takes the first.
std::optional<int> familyNumber(int chainNumber, char chain, int n) {
    const int offset = chainNumber > 1 ? (chainNumber - 1) * CyanaOffset : 0;
    std::vector<int> candidates;
    if (offset == 0 || n > CyanaOffset) candidates.push_back(n);
    if (offset != 0) candidates.push_back(n + offset);
    const DihedralRecord* own = numberedResidue(n, chain);
    if (!own) return candidates.front();
    for (int number : candidates) {
        const FamilyPlace p = PlaceFamilyNumber(number);
        if ((p.how == FamilyPlace::Numbered || p.how == FamilyPlace::LaterChain) && p.residue == own) return number;
    }
    return std::nullopt;
}

}  // namespace

int GroupChainNumber(const AtomDesc& d) {
    const DihedralRecord* res = HeldResidueOf(d);
    return res ? res->chainNumber : d.chainNumber;
}

char GroupChainLetter(const AtomDesc& d) {
    const DihedralRecord* res = HeldResidueOf(d);
    return ChainLetter(res ? res->chain[0] : d.chain[0]);
}

bool DimerNumbering() { return Xmer || CyanaDimer; }

FamilyPlace PlaceFamilyNumber(int fileNumber) {
    FamilyPlace p;
    if ((p.residue = numberedResidue(fileNumber))) {
        p.how = FamilyPlace::Numbered;
    } else if (fileNumber > CyanaOffset && residuesHeld()) {
        const ModelRecord& m = MODELS[0];
        for (int c = 2; c <= m.nchains && c < static_cast<int>(m.chains.size()) && !p.residue; ++c)
            p.residue = numberedResidue(fileNumber - (c - 1) * CyanaOffset, m.chains[c].chain[0]);
        if (p.residue) p.how = FamilyPlace::LaterChain;
    }
    if (p.residue) {
        p.chain = ChainLetter(p.residue->chain[0]);
        p.resNum = p.residue->resNum;
    } else if (DimerNumbering()) {
        p.how = FamilyPlace::Dimer;
        const bool second = fileNumber > CyanaOffset;
        p.chain = second ? 'B' : 'A';
        p.resNum = second ? fileNumber - CyanaOffset : fileNumber;
    }
    return p;
}

std::optional<int> FamilyNumber(const AtomDesc& d) {
    return familyNumber(GroupChainNumber(d), GroupChainLetter(d), d.resNum);
}

std::optional<int> FamilyNumber(const DihedralRecord& residue) {
    return familyNumber(residue.chainNumber, ChainLetter(residue.chain[0]), residue.resNum);
}

bool HeldUnderNumber(char chain, int resNum) { return numberedResidue(resNum, chain) != nullptr; }

int CyanaResidueShift(const char* angleName) { return strcasecmp(Trimmed(angleName).c_str(), "OMEGA") == 0 ? 1 : 0; }

}  // namespace quillon
