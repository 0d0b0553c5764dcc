#include "restraints/rdc_writers.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "model/atom_index.h"
#include "core/failure.h"
#include "model/library.h"
#include "model/nomenclature.h"
#include "core/owned_file.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/cyana_lines.h"
#include "restraints/program_forms.h"

namespace quillon {

const char* const kRdcAngleFile = "AngleRestraintsForRDC.rst";

namespace {

// The CYANA and PALES tables number residues as the CYANA family does.
constexpr ChainlessForm kFamily = ChainlessForm::CyanaFamily;

const char* const kNotInModel1 = "  > WRITER: *WARN* %d RDCs with atoms not found in model 1 left out\n";

// The RDCs written: the active ones of the medium asked for (0: all), from
// the first record to the end of the list or to record sanicount.
template <typename Visit>
void forEachRdc(int medium, Visit visit) {
    for (int i = 1; i <= sanicount && static_cast<size_t>(i) < RDC.size() && RDC[i].present; ++i) {
        const RdcRecord& r = RDC[i];
        if (r.active && (medium == 0 || r.medium == medium) && !r.atom1.empty() && !r.atom2.empty()) visit(r);
    }
}

// The alignment tensor of each medium among the RDCs written whose list
// gave one, in the order of the media's first RDCs.
struct MediumTensor {
    int medium;
    const RdcListTensor* tensor;
};

std::vector<MediumTensor> tensorsWritten(int medium) {
    std::vector<MediumTensor> tensors;
    std::vector<bool> seen(MAXMEDIA + 1, false);
    forEachRdc(medium, [&](const RdcRecord& r) {
        if (!r.tensor || r.tensor->empty() || r.medium < 0 || r.medium > MAXMEDIA || seen[r.medium]) return;
        seen[r.medium] = true;
        tensors.push_back({r.medium, r.tensor.get()});
    });
    return tensors;
}

const char* orDot(const std::string& text) { return text.empty() ? "." : text.c_str(); }

// A form with no place for a tensor says which it leaves out.
void sayTensorsLeftOut(int medium, const char* form) {
    for (const MediumTensor& m : tensorsWritten(medium))
        std::printf("  > WRITER: *WARN* the alignment tensor of medium %d (magnitude %s, rhombicity %s) not written: "
                    "the %s form has no place for it\n",
                    m.medium, orDot(m.tensor->magnitude), orDot(m.tensor->rhombicity), form);
}

// An atom name as the bond-type rules compare it: upper case, no blanks.
std::string bareName(const AtomDesc& d) {
    std::string name;
    for (char c : std::string(d.atomName.c_str()))
        if (c != ' ') name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The two atoms of a coupling, the heavy atom first: NEF and NMR-STAR list
// the proton of an N-H coupling first, the programs' own forms the nitrogen.
struct Coupling {
    const AtomDesc* heavy;
    const AtomDesc* light;
    std::string a, b;  // their names, for the rules

    explicit Coupling(const RdcRecord& r) : heavy(&r.atom1[0]), light(&r.atom2[0]) {
        if (firstLetter(*heavy) == 'H' && firstLetter(*light) != 'H') std::swap(heavy, light);
        a = bareName(*heavy);
        b = bareName(*light);
    }
    static char firstLetter(const AtomDesc& d) {
        const std::string n = bareName(d);
        return n.empty() ? '\0' : n[0];
    }
    // The pair is x and y, either order.
    bool is(const char* x, const char* y) const { return (a == x && b == y) || (a == y && b == x); }
    // One name begins with letter x and the other with letter y.
    bool letters(char x, char y) const {
        return !a.empty() && !b.empty() && ((a[0] == x && b[0] == y) || (a[0] == y && b[0] == x));
    }
    bool bothLong() const { return a.size() > 1 && b.size() > 1; }
};

// ------------------------------------------------------ bond-type factors ---

// PALES and GROMACS print a factor per bond type: the ratio of the N-H
// maximal coupling to the type's. GROMACS also prints its constant c, which
// is known for the types below only; a coupling of any other type is left
// out of the GROMACS form rather than given another type's constant.
double palesFactor(const Coupling& p) {
    const std::string& a = p.a;
    const std::string& b = p.b;
    auto either = [&](auto test) { return test(a, b) || test(b, a); };
    if ((a[0] == 'N' || a[0] == 'H') && (b[0] == 'N' || b[0] == 'H')) return 1.0;
    if (either([](const std::string& x, const std::string& y) { return x[0] == 'H' && y == "C"; })) return 3.238;
    if (p.is("N", "C")) return 8.273;
    if (either([](const std::string& x, const std::string& y) { return x.compare(0, 2, "HA") == 0 && y == "CA"; })) {
        return 0.485;
    }
    if (p.is("C", "CA")) return 5.037;
    if (p.is("CA", "CB") || (a[0] == 'C' && b[0] == 'C' && p.bothLong())) return 5.201;
    if (p.is("N", "CA")) return 10.923;
    return 1.0;
}

struct GromacsType {
    double factor = 0, c = 0;
    bool known = false;
};

GromacsType gromacsType(const Coupling& p) {
    const std::string& a = p.a;
    const std::string& b = p.b;
    if (p.letters('N', 'H')) return {1.0, -6.087657, true};
    if (p.is("C", "CA")) return {5.037, 3.7987723, true};
    if (a[0] == 'C' && b[0] == 'C' && p.bothLong()) return {5.201, 3.7987723, true};
    if (p.is("C", "C")) return {0.485, 15.104124, true};
    if (p.letters('C', 'H') || (a[0] == 'H' && b[0] == 'H' && a.size() > 1 && b.size() > 1 && a[1] == b[1]))
        return {0.485, 15.104124, true};
    if (p.is("N", "C")) return {8.273, -1.5310802, true};
    return {};
}

}  // namespace

// --------------------------------------------------------------- XPLOR ---

namespace {

// An XPLOR table of SANI assignments has no statement for a tensor: the
// sani statement that reads it takes the magnitude and rhombicity as its
// coefficients. Each tensor is written as a comment that says so, and said.
void writeXplorTensors(std::FILE* out, int medium) {
    for (const MediumTensor& m : tensorsWritten(medium)) {
        const RdcListTensor& t = *m.tensor;
        std::fprintf(out, "! alignment tensor of medium %d (residue %d): magnitude %s, rhombicity %s", m.medium,
                     m.medium + 899, orDot(t.magnitude), orDot(t.rhombicity));
        if (!t.sequence.empty()) std::fprintf(out, ", given for residue %s", t.sequence.c_str());
        std::fprintf(out, "\n!   sani: coefficients 0.0 %s %s\n!\n", orDot(t.magnitude), orDot(t.rhombicity));
        std::printf("  > WRITER: the alignment tensor of medium %d (magnitude %s, rhombicity %s) written as a comment: "
                    "XPLOR takes it in the sani statement that reads the table (coefficients)\n",
                    m.medium, orDot(t.magnitude), orDot(t.rhombicity));
    }
}

}  // namespace

// The tensor pseudo-residue of a medium: 900 for medium 1, 901 for 2 ...
void write_rdc_xplor(std::FILE* out, int medium) {
    std::fprintf(out, "!\n! RDC file produced by Quillon [%s %s]\n!\n", kVersionText, kBuildDateText);
    writeXplorTensors(out, medium);
    const bool segid = ChainsNamed();
    NameSource xplor(NOM_XPLOR, "XPLOR");
    forEachRdc(medium, [&](const RdcRecord& r) {
        const int t = r.medium + 899;
        std::fprintf(out,
                     "assign (resid %3d and name OO) (resid %3d and name Z) (resid %3d and name X) (resid %3d and "
                     "name Y)",
                     t, t, t, t);
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        std::fprintf(out, " %s %s %8.3f %8.3f \n", XplorSelection(a, xplor(a), segid).c_str(),
                     XplorSelection(b, xplor(b), segid).c_str(), r.value, r.error);
    });
    std::fflush(out);
}

// --------------------------------------------------------------- CYANA ---

namespace {

// The orientation line of a medium whose list gave its tensor: the medium,
// the magnitude and rhombicity as the list gave them, and the residue that
// stands for the tensor where the list named one. None where the list gave
// no magnitude and rhombicity, which CYANA takes no line without: said.
void writeCyanaOrientations(std::FILE* out, int medium) {
    for (const MediumTensor& m : tensorsWritten(medium)) {
        const RdcListTensor& t = *m.tensor;
        float magnitude = 0, rhombicity = 0;
        if (!RealField(t.magnitude, magnitude) || !RealField(t.rhombicity, rhombicity)) {
            std::printf("  > WRITER: *WARN* the alignment tensor of medium %d (magnitude %s, rhombicity %s) not "
                        "written: a CYANA orientation line needs both numbers\n",
                        m.medium, orDot(t.magnitude), orDot(t.rhombicity));
            continue;
        }
        int residue = 0;
        std::fprintf(out, " %11d %10s %11s", m.medium, t.magnitude.c_str(), t.rhombicity.c_str());
        if (IntField(t.sequence, residue)) std::fprintf(out, " %10d", residue);
        std::fprintf(out, "\n");
    }
}

}  // namespace

void write_rdc_cyana(std::FILE* out, int medium) {
    std::fprintf(out, "#Orientation  Magnitude  Rhombicity  ORI residue number\n");
    writeCyanaOrientations(out, medium);
    std::fprintf(out, "#  First atom      Second atom           RDC   Error  Weight Orientation\n");
    NameSource cyana(NOM_CYANA, "CYANA");
    LeftOut leftOut;
    forEachRdc(medium, [&](const RdcRecord& r) {
        if (!ChainsKept(kFamily, r, leftOut)) return;
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        std::fprintf(out, " %4d %6s %6s   %4d %6s %5s %11.3f %9.3f %7.3f %2d\n", WrittenNumber(kFamily, a),
                     a.resName.c_str(), cyana(a), WrittenNumber(kFamily, b), b.resName.c_str(), cyana(b), r.value,
                     r.error, r.weight, r.medium);
    });
    leftOut.report();
    std::fflush(out);
}

// --------------------------------------------------------------- PALES ---

namespace {

// The one-letter sequence of model 1 (of the sequence read, without
// models), an unknown residue as X.
std::string oneLetterSequence() {
    const int m = IsThereAModel() ? 1 : 0;
    std::string letters;
    if (static_cast<size_t>(m) >= MODELS.size()) return letters;
    const ModelRecord& model = MODELS[m];
    for (int r = 1; r <= model.nres && static_cast<size_t>(r) < model.DIH.size(); ++r) {
        const char c = model.DIH[r].oneLetter.c_str()[0];
        letters += std::isupper(static_cast<unsigned char>(c)) && c != 'U' ? c : 'X';
    }
    return letters;
}

// Groups of ten letters, sixty to a DATA SEQUENCE line.
void writeSequenceLines(std::FILE* out, const std::string& letters) {
    std::fprintf(out, "\nDATA SEQUENCE ");
    for (size_t i = 0; i < letters.size(); ++i) {
        if (i > 0 && i % 60 == 0) std::fprintf(out, "\nDATA SEQUENCE ");
        else if (i > 0 && i % 10 == 0)
            std::fputc(' ', out);
        std::fputc(letters[i], out);
    }
}

}  // namespace

void write_rdc_pales(std::FILE* out, int medium) {
    writeSequenceLines(out, oneLetterSequence());
    std::fprintf(out, "\n\n");
    std::fprintf(out, "VARS    RESID_I RESNAME_I ATOMNAME_I RESID_J RESNAME_J ATOMNAME_J D DD W DI\n");
    std::fprintf(out, "FORMAT %%5d %%6s %%6s %%5d %%6s %%6s %%9.3f %%9.3f %%.3f %%9.2f\n\n");
    NameSource xplor(NOM_XPLOR, "XPLOR");
    std::vector<int> media;
    LeftOut leftOut;
    forEachRdc(medium, [&](const RdcRecord& r) {
        if (!ChainsKept(kFamily, r, leftOut)) return;
        const Coupling p(r);
        const AtomDesc& a = *p.heavy;
        const AtomDesc& b = *p.light;
        std::fprintf(out, "%5d %6s %6s %5d %6s %6s %9.3f %9.3f %.2f %9.2f\n", WrittenNumber(kFamily, a),
                     a.resName.c_str(), xplor(a), WrittenNumber(kFamily, b), b.resName.c_str(), xplor(b), r.value,
                     r.error, palesFactor(p), r.dmax);
        if (std::find(media.begin(), media.end(), r.medium) == media.end()) media.push_back(r.medium);
    });
    // The table has no column for the medium: couplings of several media
    // read back as one.
    if (media.size() > 1)
        std::printf("  > WRITER: *WARN* the RDCs of %d alignment media written as one PALES table, which holds one "
                    "medium: `write rdc pales FILE MEDIUM' writes one\n",
                    static_cast<int>(media.size()));
    leftOut.report();
    sayTensorsLeftOut(medium, "PALES");
    std::fflush(out);
}

// ------------------------------------------------------------- GROMACS ---

// Atom numbers are places in model 1; the fifth column counts the
// restraints written, the sixth (the power of the distance) is 3.
void write_rdc_gromacs(std::FILE* out, int) {
    std::fprintf(out, "[ orientation_restraints ]\n");
    ResolveListInModel1(RDC);
    LeftOut leftOut;
    int label = 0;
    forEachRdc(0, [&](const RdcRecord& r) {
        const Coupling p(r);
        const GromacsType type = gromacsType(p);
        if (!type.known) {
            leftOut.add("  > WRITER: *WARN* %d RDCs of bond types without a GROMACS constant left out\n", r);
            return;
        }
        const AtomDesc& a = *p.heavy;
        const AtomDesc& b = *p.light;
        if (!FirstResolvedAtom(a) || !FirstResolvedAtom(b)) {
            leftOut.add(kNotInModel1, r);
            return;
        }
        std::fprintf(out, "%5d %5d  1  %2d  %4d  3  %9.5f  %8.3f  %7.3f      # %5d %-4s %-5s  %5d %-4s %-5s\n",
                     FirstResolvedAtom(a), FirstResolvedAtom(b), r.medium, ++label, type.c, r.value, type.factor,
                     a.resNum, a.resName.c_str(), a.atomName.c_str(), b.resNum, b.resName.c_str(), b.atomName.c_str());
    });
    leftOut.report();
    sayTensorsLeftOut(0, "GROMACS");
    std::fflush(out);
}

// ------------------------------------------------------------- ROSETTA ---

namespace {

// The RDCs of a ROSETTA form: those whose two atoms ROSETTA names (the
// library marks an atom it has no name for).
template <typename Visit>
void forEachRosettaRdc(int medium, Visit visit) {
    LeftOut leftOut;
    forEachRdc(medium, [&](const RdcRecord& r) {
        const AtomName& a = r.atom1[0].nameColumns[NOM_ROSETTA];
        const AtomName& b = r.atom2[0].nameColumns[NOM_ROSETTA];
        auto unnamed = [](const AtomName& n) { return !n.empty() && (HasNoName(n.c_str()) || n.c_str()[0] == '#'); };
        if (unnamed(a) || unnamed(b))
            leftOut.add("  > WRITER: *WARN* %d RDCs of atoms without ROSETTA names left out\n", r);
        else if (ChainsKept(ChainlessForm::OwnNumber, r, leftOut))
            visit(r);
    });
    leftOut.report();
}

}  // namespace

void write_rdc_rosetta(std::FILE* out, int medium) {
    NameSource rosetta(NOM_ROSETTA, "ROSETTA");
    forEachRosettaRdc(medium, [&](const RdcRecord& r) {
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        std::fprintf(out, "%4d %4s %4d %4s %10.2f\n", a.resNum, rosetta(a), b.resNum, rosetta(b), r.value);
    });
    sayTensorsLeftOut(medium, "ROSETTA");
    std::fflush(out);
}

void write_rdc_rosetta2(std::FILE* out, int medium) {
    std::vector<const RdcRecord*> written;
    forEachRosettaRdc(medium, [&](const RdcRecord& r) { written.push_back(&r); });
    std::fprintf(out, "Rosetta RDC file written by Quillon [%s %s] \n", kVersionText, kBuildDateText);
    std::fprintf(out, "Note: multiple atom case avoided \n");
    std::fprintf(out, "%d \n", static_cast<int>(written.size()));
    NameSource rosetta(NOM_ROSETTA, "ROSETTA");
    for (const RdcRecord* r : written) {
        const AtomDesc& a = r->atom1[0];
        const AtomDesc& b = r->atom2[0];
        std::fprintf(out, "%1d  %4d %4s %4d %4s %10.2f\n", r->medium, a.resNum, rosetta(a), b.resNum, rosetta(b),
                     r->value);
    }
    sayTensorsLeftOut(medium, "ROSETTA 2");
    std::fflush(out);
}

// --------------------------------------------------------------- AMBER ---

namespace {

// The AMBER constants of the couplings it takes: the product of the two
// gyromagnetic ratios (in AMBER's units) and the bond length. An N-H
// coupling restrains the angles at the nitrogen, a CA-HA coupling those at
// the alpha carbon. The C-H product is the N-H one times gamma(C)/gamma(N).
struct AmberBond {
    double gigj = 0, dij = 0;
    bool atNitrogen = false;
    bool known = false;
};

AmberBond amberBond(const Coupling& p) {
    if (Coupling::firstLetter(*p.light) != 'H') return {};
    if (p.a[0] == 'N') return {-3.163182, 1.04, true, true};
    if (p.a == "CA" && p.b.compare(0, 2, "HA") == 0) return {-3.163182 * (67.2828 / -27.116), 1.09, false, true};
    return {};
}

// The atom of model 1 named `name` in the residue of order index
// `resIndex` and chain `chain`; 0 when there is none.
int atomInResidue(int resIndex, const char* chain, const char* name) {
    for (int i : AtomsOfResidueOrder(1, resIndex)) {
        const PDBRecord& a = MODELS[1].PDB[i];
        if (a.chain == chain && Trimmed(a.atomName.c_str()) == name) return i;
    }
    return 0;
}

// The angle restraints of one coupling: at the nitrogen H-N-C(i-1) and
// H-N-CA, at the alpha carbon HA-CA-CB, HA-CA-N and HA-CA-C. An angle whose
// atom the residue lacks (the first residue's C(i-1), glycine's CB) is
// passed over; the first one written carries the force constants.
void writeAngles(std::FILE* side, const AmberBond& bond, int n, int proton, int heavy) {
    const PDBRecord& centre = MODELS[1].PDB[heavy];
    const int res = centre.resIndex;
    const char* chain = centre.chain.c_str();
    std::vector<int> thirds;
    const char* limits;
    if (bond.atNitrogen) {
        std::fprintf(side, "#  N angles for rdc restraint %d\n", n);
        thirds = {atomInResidue(res - 1, chain, "C"), atomInResidue(res, chain, "CA")};
        limits = "r1=110., r2=119., r3=119., r4=130.,";
    } else {
        std::fprintf(side, "#  C angles for rdc restraint %d\n", n);
        thirds = {atomInResidue(res, chain, "CB"), atomInResidue(res, chain, "N"), atomInResidue(res, chain, "C")};
        limits = "r1=100., r2=109.5, r3=109.5, r4=120.,";
    }
    bool first = true;
    for (int third : thirds) {
        if (!third) continue;
        std::fprintf(side, " &rst   iat= %d, %d, %d, 0, %s %s/\n", proton, heavy, third, limits,
                     first ? "rk2=100., rk3=100. " : " ");
        first = false;
    }
}

}  // namespace

void write_rdc_amber(std::FILE* out, int medium) {
    std::fprintf(out, "!\n! Conversion of RDC to AMBER by Quillon [%s %s] \n!\n", kVersionText, kBuildDateText);
    std::fprintf(out, "\n&align\n");
    OwnedFile side = OpenOutput(kRdcAngleFile, OnExisting::Replace);
    if (side) {
        std::fprintf(side.get(), "# Restriction of Angles to keep ideal geometry for applying RDC restraints \n");
        // The minus signs and the dash of the reference are the Unicode ones.
        std::fprintf(side.get(), "# Force constants can be set up to 1000 kcal mol\xe2\x88\x92"
                                 "1 rad\xe2\x88\x92"
                                 "2 (J Biomol NMR, 16: 9\xe2\x80\x93"
                                 "21, 2000)\n");
    } else {
        std::fprintf(stderr, "\n ** Could not open file: %s ** \n", kRdcAngleFile);
        // The restraints are written all the same, without their angles.
        KeepWholeOutputsOfFailedCommand();
        MarkCommandFailed();
    }
    ResolveListInModel1(RDC);
    NameSource cyana(NOM_CYANA, "CYANA");
    LeftOut leftOut;
    int n = 0, datasets = 0;
    forEachRdc(medium, [&](const RdcRecord& r) {
        const Coupling p(r);
        const AmberBond bond = amberBond(p);
        if (!bond.known) {
            leftOut.add("  > WRITER: *WARN* %d RDCs of bond types without AMBER constants (N-H, CA-HA) left out\n", r);
            return;
        }
        const AtomDesc& a = *p.heavy;
        const AtomDesc& b = *p.light;
        const int heavy = FirstResolvedAtom(a), proton = FirstResolvedAtom(b);
        if (!heavy || !proton) {
            leftOut.add(kNotInModel1, r);
            return;
        }
        ++n;
        datasets = std::max(datasets, r.medium);
        if (side) writeAngles(side.get(), bond, n, proton, heavy);
        std::fprintf(out, "\n!\n!  %6s %6s   %6s %5s %11.3f %9.3f %7.3f %2d\n", a.resName.c_str(), cyana(a),
                     b.resName.c_str(), cyana(b), r.value, r.error, r.weight, r.medium);
        std::fprintf(out, "id(%d)=%d, jd(%d)=%d, dobsl(%d)= %.2f, dobsu(%d)= %.2f,\n", n, heavy, n, proton, n, r.value,
                     n, r.value);
        std::fprintf(out, "    gigj(%d)=%.4f, dij(%d)=%.4f, dataset(%d)=%d,\n", n, bond.gigj, n, bond.dij, n, r.medium);
    });
    std::fprintf(out, "   ndip=%d,  num_datasets=%d, dwt=%d*0.5,\n  /\n", n, datasets, n);
    leftOut.report();
    sayTensorsLeftOut(medium, "AMBER &align");
    if (side && !CloseWritten(side)) MarkCommandFailed();
    std::fflush(out);
}

}  // namespace quillon
