#include "restraints/residue_atom_writers.h"

#include <string>

#include "model/state.h"
#include "core/text.h"
#include "restraints/dihedral_writers.h"
#include "restraints/held_residues.h"
#include "restraints/program_forms.h"

namespace quillon {

// One line per restraint; both atoms of residue 1 carry its N suffix. Atoms
// carry their IUPAC names, which the reader takes back. A restraint without
// a lower bound gets -1.000, as deposited DISCOVER files write it.
void write_constraints_discover(std::FILE* out) {
    std::fprintf(out, "!BIOSYM restraint 1 \n#NOE_distance \n");
    LeftOut leftOut;
    NameSource iupac(NOM_IUPAC, "IUPAC");
    ForEachWrittenRestraint(false, leftOut, [&](const NoeRecord& r) {
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        const std::string first = DiscoverAtom(a, a.resName.c_str(), iupac(a));
        std::fprintf(out, "%s\t%s\t%6.3f  %6.3f  0.0  100.0  100.0  1000.0 \n", first.c_str(),
                     DiscoverAtom(b, b.resName.c_str(), iupac(b)).c_str(), r.lower > 0 ? r.lower : -1.0f, r.upper);
    });
    leftOut.report();
    std::fflush(out);
}

namespace {

// The dihedral restraints an ECEPP distance file ends with, said apart: the
// distance restraints written are counted without them.
void appendEceppDihedrals(std::FILE* out) {
    LeftOutApart apart;
    write_aco(out, ACO_ECEPP);
    int inUse = 0, outside = 0;
    ForEachHeld(ACO, acocount, [&](const AcoRecord& r) { ++(DihedralResiduesHeld(r) ? inUse : outside); });
    std::printf("  > WRITER: %d dihedral restraints written after the distance restraints\n", inUse - apart.counted());
    if (outside > 0)
        std::printf("  > WRITER: *WARN* %d dihedral restraints left out: %s\n", outside, kDihedralOutsideSequence);
}

}  // namespace

// The count line gives the restraint lines that follow it. ECEPP names
// heavy atoms and the amide protons of ASN and GLN; the other protons go by
// their IUPAC names, as its reader takes them.
void write_constraints_ecepp(std::FILE* out) {
    std::string lines;
    int written = 0;
    LeftOut leftOut;
    NameSource ecepp(NOM_ECEPP, NOM_IUPAC, "ECEPP");
    ForEachWrittenRestraint(false, leftOut, [&](const NoeRecord& r) {
        if (!ChainsKept(ChainlessForm::OwnNumber, r, leftOut)) return;
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        const char* first = ecepp(a);
        AppendFormatted(lines, " %11d %3d %-4s %4d %3d %-4s  %7.3f %7.3f %7.3f \n", 1, EceppResidue(a.resNum), first, 1,
                        EceppResidue(b.resNum), ecepp(b), r.lower, r.upper, 20.0);
        ++written;
    });
    std::fprintf(out, "! Distance bounds written by Quillon\n");
    std::fprintf(out, "! %4d  -- distance bounds written\n", written);
    std::fputs(lines.c_str(), out);
    leftOut.report();
    if (AcoTrue) appendEceppDihedrals(out);
    std::fflush(out);
}

// IMPACT names atoms as IUPAC does.
void write_constraints_impact(std::FILE* out) {
    LeftOut leftOut;
    NameSource iupac(NOM_IUPAC, "IUPAC");
    ForEachWrittenRestraint(false, leftOut, [&](const NoeRecord& r) {
        if (!ChainsKept(ChainlessForm::OwnNumber, r, leftOut)) return;
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        const char* first = iupac(a);
        std::fprintf(out, "%4d %-4s %4d %-4s %6.1f %6.1f\n", a.resNum, first, b.resNum, iupac(b), r.lower, r.upper);
    });
    leftOut.report();
    std::fflush(out);
}

}  // namespace quillon
