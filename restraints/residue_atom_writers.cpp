#include "restraints/residue_atom_writers.h"

#include "core/state.h"
#include "restraints/dihedral_writers.h"
#include "restraints/program_forms.h"

namespace quillon {

// One line per restraint; both atoms of residue 1 carry its N suffix. Atoms
// carry their IUPAC names, which the reader takes back.
void write_constraints_discover(std::FILE* out) {
    std::fprintf(out, "!BIOSYM restraint 1 \n#NOE_distance \n");
    LeftOut leftOut;
    NameSource iupac(NOM_IUPAC, "IUPAC");
    ForEachWrittenRestraint(false, leftOut, [&](const NoeRecord& r) {
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        const std::string first = DiscoverAtom(a, a.resName.c_str(), iupac(a));
        std::fprintf(out, "%s\t%s\t%6.3f  %6.3f  0.0  100.0  100.0  1000.0 \n", first.c_str(),
                     DiscoverAtom(b, b.resName.c_str(), iupac(b)).c_str(), r.lower, r.upper);
    });
    leftOut.report();
    std::fflush(out);
}

// The count line gives every restraint held, written or not. ECEPP names
// heavy atoms and the amide protons of ASN and GLN; the other protons go
// by their IUPAC names, as its reader takes them.
void write_constraints_ecepp(std::FILE* out) {
    std::fprintf(out, "! Distance bounds written by Quillon\n");
    std::fprintf(out, "! %4d  -- distance bounds written\n", noecount);
    LeftOut leftOut;
    NameSource ecepp(NOM_ECEPP, NOM_IUPAC, "ECEPP");
    ForEachWrittenRestraint(false, leftOut, [&](const NoeRecord& r) {
        if (!ChainsKeptByNumbers(r, leftOut)) return;
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        const char* first = ecepp(a);
        std::fprintf(out, " %11d %3d %-4s %4d %3d %-4s  %7.3f %7.3f %7.3f \n", 1, EceppResidue(a.resNum), first, 1,
                     EceppResidue(b.resNum), ecepp(b), r.lower, r.upper, 20.0);
    });
    leftOut.report();
    if (AcoTrue) write_aco(out, ACO_ECEPP);
    std::fflush(out);
}

// IMPACT names atoms as IUPAC does.
void write_constraints_impact(std::FILE* out) {
    LeftOut leftOut;
    NameSource iupac(NOM_IUPAC, "IUPAC");
    ForEachWrittenRestraint(false, leftOut, [&](const NoeRecord& r) {
        if (!ChainsKeptByNumbers(r, leftOut)) return;
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        const char* first = iupac(a);
        std::fprintf(out, "%4d %-4s %4d %-4s %6.1f %6.1f\n", a.resNum, first, b.resNum, iupac(b), r.lower, r.upper);
    });
    leftOut.report();
    std::fflush(out);
}

}  // namespace quillon
