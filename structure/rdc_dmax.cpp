/*
 * Maps the names of two coupled atoms to one of seven bond types and keeps, per type, a signed
 * Dmax and a weight in a table indexed by the enum value. CalcRDC_DI copies each record's Dmax
 * from that table into the global RDC list. scale_rdc multiplies the values of selected bond types
 * by fixed factors, choosing the factor by bond type and by whether both atoms lie in one residue,
 * and flags each record so a later call does not scale it twice.
 */
#include "structure/rdc_dmax.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "model/state.h"
#include "model/residues.h"

namespace quillon {

namespace {

// Entries follow the enum values 0..6, so RdcBondInfo can index the table by the enum directly.
const RdcBondType kTypes[] = {
    {"HN-N", -21585.2973003997, 1.0},
    {"HN-C'", 6665.571132653069, 3.2383267496251587},
    {"C'-N", -2609.0536650299823, 8.273228561648482},
    {"HA-CA", 44536.15119871893, 0.4846691220372136},
    {"C'-CA", 4284.4368502574935, 5.038071059234408},
    {"CA-CB", 4152.363462070548, 5.198315970547611},
    {"N-CA", -1975.9929145635606, 10.923772621506219},
};

// Drops spaces and upper-cases the name: " ha2" becomes "HA2".
std::string bareUpper(const char* s) {
    std::string out;
    for (; *s; ++s)
        if (*s != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
    return out;
}

bool pairIs(const std::string& a, const std::string& b, const char* x, const char* y) {
    return (a == x && b == y) || (a == y && b == x);
}

bool isAmideProton(const std::string& n) { return n == "H" || n == "HN"; }

}  // namespace

// The amide proton is H or HN; a pair of two protons, or of two nitrogens,
// has no type (only one N and one H make an N-H bond).
RdcBond ClassifyRdcBond(const char* an, const char* bn) {
    std::string a = bareUpper(an), b = bareUpper(bn);
    if (a.empty() || b.empty()) return RDC_UNKNOWN;
    char fa = a[0], fb = b[0];
    // Tested first: any N-named atom against any H-named atom counts as N-H, so "NE2" with "HE2"
    // is typed here.
    if ((fa == 'N' && fb == 'H') || (fa == 'H' && fb == 'N')) return RDC_HN_N;
    if ((a == "C" && isAmideProton(b)) || (b == "C" && isAmideProton(a))) return RDC_HN_C;
    if (pairIs(a, b, "N", "C")) return RDC_C_N;
    if (pairIs(a, b, "N", "CA")) return RDC_N_CA;
    // A CA against any name starting with HA, such as HA2 or HA3.
    if ((a == "CA" && b.compare(0, 2, "HA") == 0) || (b == "CA" && a.compare(0, 2, "HA") == 0)) return RDC_HA_CA;
    // Other C/H pairs count as HA-CA only when the second letters agree: "CB" with "HB3" gives 'B'
    // and 'B'.
    if ((fa == 'C' && fb == 'H') || (fa == 'H' && fb == 'C')) {
        char sa = a.size() > 1 ? a[1] : '\0', sb = b.size() > 1 ? b[1] : '\0';
        if (sa == sb) return RDC_HA_CA;
    }
    // Any two carbon names of two or more characters, such as "CA" and "CB"; "C" fails the length
    // test and is left to the C'-CA check below.
    if (fa == 'C' && fb == 'C' && a.size() >= 2 && b.size() >= 2) return RDC_CA_CB;
    if (pairIs(a, b, "C", "CA")) return RDC_C_CA;
    return RDC_UNKNOWN;
}

// An unknown bond reads entry 0, the HN-N row.
const RdcBondType& RdcBondInfo(RdcBond bond) { return kTypes[bond == RDC_UNKNOWN ? 0 : bond]; }

void CalcRDC_DI(int first) {
    for (int i = first; i <= sanicount && static_cast<size_t>(i) < RDC.size() && RDC[i].present; ++i) {
        RdcRecord& r = RDC[i];
        const char* a = r.atom1.empty() ? "" : r.atom1[0].atomName.c_str();
        const char* b = r.atom2.empty() ? "" : r.atom2[0].atomName.c_str();
        RdcBond bond = ClassifyRdcBond(a, b);
        if (bond == RDC_UNKNOWN) {
            std::printf(" CalcRDC_DI(): *WARN* unknown RDC, %s %s \n", a, b);
            continue;
        }
        // Records of an unknown type keep their previous dmax.
        r.dmax = static_cast<float>(RdcBondInfo(bond).dmax);
    }
}

namespace {

struct Scaling {
    RdcBond bond;
    bool sameResidue;
    double factor;
    const char* message;  // printed with the factor
};

const Scaling kScalings[] = {
    {RDC_C_N, true, 0.019030152, "\n escalando C-N: %.3f"},
    {RDC_C_CA, true, -0.19838631, "\n escalando C-CA: %.3f"},
    {RDC_HN_C, false, -0.34978914, "\n escalando H-C: %.3f"},
    {RDC_C_N, false, 0.120837614, "\n escalando N-C: %.3f"},
};

// The first entry matching both the bond type and the same-residue test wins; bonds outside the
// four entries give null and are left unscaled.
const Scaling* scalingOf(const RdcRecord& r) {
    if (r.atom1.empty() || r.atom2.empty()) return nullptr;
    const AtomDesc& a = r.atom1[0];
    const AtomDesc& b = r.atom2[0];
    const RdcBond bond = ClassifyRdcBond(a.atomName.c_str(), b.atomName.c_str());
    const bool same = ResidueKeyOf(a) == ResidueKeyOf(b);
    for (const Scaling& s : kScalings)
        if (s.bond == bond && s.sameResidue == same) return &s;
    return nullptr;
}

}  // namespace

int scale_rdc() {
    int scaled = 0, before = 0;
    for (int i = 1; i <= sanicount && static_cast<size_t>(i) < RDC.size() && RDC[i].present; ++i) {
        RdcRecord& r = RDC[i];
        const Scaling* s = scalingOf(r);
        if (!s) continue;
        // The scaled flag keeps a second call from multiplying a value again.
        if (r.scaled) {
            ++before;
            continue;
        }
        std::printf(s->message, s->factor);
        r.value = static_cast<float>(r.value * s->factor);
        r.scaled = 1;
        ++scaled;
    }
    std::printf("\n");
    std::printf("  > scale_rdc(): %d RDCs scaled to the N-H scale", scaled);
    if (before) std::printf(", %d scaled before left as they are", before);
    std::printf("\n");
    return scaled;
}

}  // namespace quillon
