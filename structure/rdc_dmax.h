// Bond types of residual dipolar couplings and their maximal dipolar
// couplings (Dmax), by the names of the two coupled atoms.
#pragma once

namespace quillon {

enum RdcBond { RDC_UNKNOWN = -1, RDC_HN_N = 0, RDC_HN_C, RDC_C_N, RDC_HA_CA, RDC_C_CA, RDC_CA_CB, RDC_N_CA };

struct RdcBondType {
    const char* label;  // "HN-N", "HN-C'" ...
    double dmax;        // Hz, signed
    double weight;      // |Dmax(HN-N)| / |Dmax| of the type
};

// The bond type of a coupling between atoms named a and b, either order.
RdcBond ClassifyRdcBond(const char* a, const char* b);
const RdcBondType& RdcBondInfo(RdcBond bond);

// Gives every RDC record from RDC[first] on (at most sanicount) the Dmax of
// its bond type; an unrecognised pair is reported and keeps its value.
void CalcRDC_DI(int first = 1);

// Rescales to the N-H scale the couplings of four bond types: C'-N and
// C'-CA within a residue, HN-C' and N-C' across residues (C' the carbonyl
// carbon); every other coupling, N-H among them, keeps its value. A coupling
// is scaled once: a second call leaves the scaled ones as they are and says
// so. Returns the number scaled by this call.
int scale_rdc();

}  // namespace quillon
