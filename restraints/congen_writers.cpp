#include "restraints/congen_writers.h"

#include <string>

#include "model/chain_codes.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/program_forms.h"

namespace quillon {

namespace {

// CONGEN takes a segment name for every atom: a group without a chain is in
// segment A.
const char* congenSegment(const AtomDesc& d) { return d.chain[0] == '\0' || d.chain[0] == ' ' ? "A" : d.chain.c_str(); }

// A CHARMM atom selection; on a molecule of several chains the chain is the
// segment, as the residue number alone would select that residue of every
// chain.
std::string charmmSelection(const AtomDesc& d, bool withSegid) {
    if (withSegid && d.chain[0] != '\0' && d.chain[0] != ' ')
        return Formatted("SELE SEGID %s .AND. RESID %3d .AND. TYPE %-4s END", CodeOfChain(d.chain[0], kLongestSegid),
                         d.resNum, d.atomName.c_str());
    return Formatted("SELE RESID %3d .AND. TYPE %-4s END", d.resNum, d.atomName.c_str());
}

}  // namespace

void write_constraints_congen(std::FILE* out) {
    std::fprintf(out, "*----- \n*  Title default produced by Quillon \n*\n");
    std::fprintf(out, "TYPE NOE\nWEIGHT 1.0\n");
    LeftOut leftOut;
    int written = 0;
    ForEachWrittenRestraint(false, leftOut, [&](const NoeRecord& r) {
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        const float lower = r.lower <= 0.0f ? 1.8f : r.lower;
        std::fprintf(out, "CONS ATOM %s %3d %-4s : ATOM %s %3d %-4s  LOWE %7.2f  UPPE %7.2f  !%6d\n", congenSegment(a),
                     a.resNum, a.atomName.c_str(), congenSegment(b), b.resNum, b.atomName.c_str(), lower, r.upper,
                     ++written);
    });
    leftOut.report();
    std::fflush(out);
}

void write_constraints_charmm(std::FILE* out) {
    std::fprintf(out, "*  Title default produced by Quillon\n*\n");
    std::fprintf(out, "NOE \n  RESET\n  SCALE @noescale\n\n");
    LeftOut leftOut;
    const bool segid = ChainsNamed();
    ForEachWrittenRestraint(false, leftOut, [&](const NoeRecord& r) {
        std::fprintf(out, "ASSI RMIN %6.2f RMAX %6.2f - \n", 1.8, r.upper);
        for (const AtomDesc* d : {&r.atom1[0], &r.atom2[0]})
            std::fprintf(out, "     %s - \n", charmmSelection(*d, segid).c_str());
        std::fprintf(out, "     REXP @rexp FMAX @fmax RSWI @rswi SEXP @sexp KMIN @kmin KMAX @kmax SUMR\n\n");
    });
    std::fprintf(out, "END \n");
    leftOut.report();
    std::fflush(out);
}

}  // namespace quillon
