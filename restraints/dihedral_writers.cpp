#include "restraints/dihedral_writers.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <strings.h>

#include "model/library.h"
#include "model/nomenclature.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/held_residues.h"
#include "restraints/nef_blocks.h"
#include "restraints/program_forms.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

constexpr double kRadiansPerDegree = 0.01745329251994;

// Atom `position` (1-4) of alternative k (from 0) of a restraint.
const AtomDesc& atomOf(const AcoRecord& r, int position, int k) {
    return AlternativeGroup(r.group(position), r.ngroups[position - 1], k);
}

// An atom's name as another program reads it: without the neighbour mark
// of an atom in the residue before ("-", atoms 1 and 2) or after ("+",
// atoms 3 and 4) and without blanks, upper-cased for the forms that want
// it. The record keeps its name, so later writes see it as read.
std::string unmarkedName(const AtomDesc& d, int position, bool upper = false) {
    const char mark = position <= 2 ? '-' : '+';
    std::string name = d.atomName.str();
    for (size_t i = 0; i < name.size() && i < 4; ++i) {
        if (name[i] == mark) name[i] = ' ';
        else if (upper)
            name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    }
    return Trimmed(name);
}

// The four atoms of alternative k (from 0) of a restraint, and their names
// as written.
struct FourAtoms {
    const AtomDesc* atom[4];
    std::string name[4];

    FourAtoms(const AcoRecord& r, int k, bool upper = false) {
        for (int p = 1; p <= 4; ++p) {
            atom[p - 1] = &atomOf(r, p, k);
            name[p - 1] = unmarkedName(*atom[p - 1], p, upper);
        }
    }
    const AtomDesc& operator[](int i) const { return *atom[i]; }
    const char* written(int i) const { return name[i].c_str(); }
    bool found() const {
        for (const AtomDesc* d : atom)
            if (FirstResolvedAtom(*d) == 0) return false;
        return true;
    }
};

// The range an alternative allows, for the forms that write a centre and a
// half-width: the middle of its limits and half their span, a range through
// 180 degrees running on past it. Its target and uncertainty need not say
// the same: assignment programs give a target of uncertainty 0 beside the
// limits, which would make a restraint of no width.
struct CentredRange {
    float centre, halfWidth;
};

CentredRange rangeOf(const AcoAlternative& a) {
    const DihedralValues v = DihedralFromLimits(a.lower, a.upper);
    return {v.target, v.uncertainty};
}

// Why a restraint is left out of a write.
enum class Skip { None, Unset, NotFound, OtherAngle, OwnNumberLost, FamilyNumberLost, Unnamed };

// Every form writes the limits, as they are or as a centre and a half-width.
Skip needBounds(const AcoRecord&, const AcoAlternative& a, int) {
    return IsUnsetAngle(a.lower) || IsUnsetAngle(a.upper) ? Skip::Unset : Skip::None;
}

// A form that names no chain (IMPACT, ROSETTA, ECEPP) writes an alternative
// whose atoms its reader finds in their own chains by their residue numbers.
Skip chainsKept(const AcoRecord& r, int k) {
    return ChainsKept(ChainlessForm::OwnNumber, r, k) ? Skip::None : Skip::OwnNumberLost;
}

Skip chainlessBounds(const AcoRecord& r, const AcoAlternative& a, int k) {
    const Skip why = chainsKept(r, k);
    return why != Skip::None ? why : needBounds(r, a, k);
}

// The warning line of each reason a restraint is left out for.
const char* reasonLine(Skip why) {
    switch (why) {
        case Skip::Unset: return "  > WRITER: *WARN* %d dihedral restraints with unset bounds left out\n";
        case Skip::NotFound:
            return "  > WRITER: *WARN* %d dihedral restraints with atoms not found in model 1 left out\n";
        case Skip::OtherAngle:
            return "  > WRITER: *WARN* %d dihedral restraints on angles other than PHI and PSI left out\n";
        case Skip::Unnamed:
            return "  > WRITER: *WARN* %d dihedral restraints on angles the form has no name for (UNKN) left out\n";
        case Skip::OwnNumberLost: return DihedralChainsLost(ChainlessForm::OwnNumber);
        case Skip::FamilyNumberLost: return DihedralChainsLost(ChainlessForm::CyanaFamily);
        case Skip::None: break;
    }
    return nullptr;
}

// The restraints written: every record held whose residues the sequence
// held holds (the others the write says it left out, as out of use).
template <typename Visit>
void forEachRestraint(Visit visit) {
    ForEachHeld(ACO, acocount, [&visit](const AcoRecord& r) {
        if (DihedralResiduesHeld(r)) visit(r);
    });
}

// Writes each restraint as `line` gives it, for every alternative or only
// for the first. A restraint is left out whole when `check` finds a reason
// in one of the alternatives written.
template <typename Check, typename Line>
void writeRestraints(bool everyAlternative, Check check, Line line, LeftOut& leftOut) {
    forEachRestraint([&](const AcoRecord& r) {
        const int n = everyAlternative ? std::max(r.nalt, 1) : 1;
        for (int k = 0; k < n; ++k) {
            const Skip why = check(r, r.alt(k + 1), k);
            if (why != Skip::None) {
                leftOut.add(reasonLine(why), r);
                return;
            }
        }
        for (int k = 0; k < n; ++k) line(r, r.alt(k + 1), k);
    });
}

// ------------------------------------------------------------- CONGEN ---

void writeCongen(std::FILE* out, LeftOut& leftOut) {
    std::fprintf(out, "!\n! ACO file produced by Quillon [%s %s]\n!\n", kVersionText, kBuildDateText);
    writeRestraints(
        true, needBounds,
        [out](const AcoRecord& r, const AcoAlternative& a, int k) {
            const FourAtoms d(r, k);
            std::fprintf(out, " CONS DIHE %2s %3d %-4s :  %2s %3d %-4s :  %2s %3d %-4s :  %2s %3d %-4s ",
                         d[0].chain.c_str(), d[0].resNum, d.written(0), d[1].chain.c_str(), d[1].resNum, d.written(1),
                         d[2].chain.c_str(), d[2].resNum, d.written(2), d[3].chain.c_str(), d[3].resNum, d.written(3));
            std::fprintf(out, " FORCE 100.0 MIN %8.2f MAX %8.2f\n", a.lower, a.upper);
        },
        leftOut);
}

// ---------------------------------------------------- DISMAN and CYANA ---

// The residue that names an alternative in the CYANA family: its own (that
// of atom 2), or for OMEGA the residue of atom 3 (the nitrogen), numbered
// one on; chains after the first as the family numbers them.
void cyanaResidue(const AcoRecord& r, const AcoAlternative& a, int k, int& number, std::string& name) {
    const int shift = CyanaResidueShift(a.angleName.c_str());
    const AtomDesc& own = atomOf(r, 2, k);
    number = a.resNum + (WrittenNumber(ChainlessForm::CyanaFamily, own) - own.resNum) + shift;
    name = shift ? atomOf(r, 3, k).resName.str() : a.resName.str();
}

// The CYANA family names an angle, never its atoms: an angle its library
// has no name for would be read back with no atoms.
Skip cyanaWritable(const AcoRecord& r, const AcoAlternative& a, int k) {
    const Skip why = needBounds(r, a, k);
    if (why != Skip::None) return why;
    // The file names the residue of atom 2 alone, which its reader places.
    if (!NumberInForm(ChainlessForm::CyanaFamily, atomOf(r, 2, k))) return Skip::FamilyNumberLost;
    int number = 0;
    std::string name;
    cyanaResidue(r, a, k, number, name);
    return LibraryNamesAngle(name.c_str(), a.angleName.c_str()) ? Skip::None : Skip::Unnamed;
}

void writeCyana(std::FILE* out, LeftOut& leftOut) {
    std::fprintf(out, "#--\n#--  Torsion Angle Constraints\n#--  ACO file produced by Quillon [%s %s]\n#--\n",
                 kVersionText, kBuildDateText);
    writeRestraints(
        true, cyanaWritable,
        [out](const AcoRecord& r, const AcoAlternative& a, int k) {
            int number = 0;
            std::string name;
            cyanaResidue(r, a, k, number, name);
            std::fprintf(out, " %3d %-6s%-6s%7.1f %7.1f %4.2f\n", number, name.c_str(), a.angleName.c_str(), a.lower,
                         a.upper, DihedralWeight(r, a));
        },
        leftOut);
}

// ------------------------------------------------------------- IMPACT ---

// Each atom with its own residue number: the C of a phi restraint lies in
// the residue before. The form names no chain.
void writeImpact(std::FILE* out, LeftOut& leftOut) {
    writeRestraints(
        true, chainlessBounds,
        [out](const AcoRecord& r, const AcoAlternative& a, int k) {
            const FourAtoms d(r, k);
            std::fprintf(out,
                         "  assign (resid %3d and name %-4s)  (resid %3d and name %-4s)  (resid %3d and name %-4s)"
                         "  (resid %3d and name %-4s)",
                         d[0].resNum, d.written(0), d[1].resNum, d.written(1), d[2].resNum, d.written(2), d[3].resNum,
                         d.written(3));
            std::fprintf(out, "   1  %8.2f %8.2f  2\n", a.lower, a.upper);
        },
        leftOut);
}

// ------------------------------------------------------ XPLOR, CHARMM ---

// Every alternative with its own atoms: XPLOR and CHARMM have no "or" for
// dihedral restraints, so each alternative is a statement of its own.
std::string selectionOf(const FourAtoms& d, int i, bool withSegid) {
    return XplorSelection(d[i], d.written(i), withSegid);
}

void writeXplor(std::FILE* out, LeftOut& leftOut) {
    std::fprintf(out, "!\n! ACO file produced by Quillon [%s %s] \n!\n", kVersionText, kBuildDateText);
    const bool segid = ChainsNamed();
    writeRestraints(
        true, needBounds,
        [out, segid](const AcoRecord& r, const AcoAlternative& a, int k) {
            const FourAtoms d(r, k);
            std::fprintf(out, "   assign %s   %s\n          %s   %s", selectionOf(d, 0, segid).c_str(),
                         selectionOf(d, 1, segid).c_str(), selectionOf(d, 2, segid).c_str(),
                         selectionOf(d, 3, segid).c_str());
            const CentredRange range = rangeOf(a);
            std::fprintf(out, "   %2.1f  %8.3f %8.3f   2 \n", DihedralWeight(r, a), range.centre, range.halfWidth);
        },
        leftOut);
}

void writeCharmm(std::FILE* out, LeftOut& leftOut) {
    const bool segid = ChainsNamed();
    writeRestraints(
        true, needBounds,
        [out, segid](const AcoRecord& r, const AcoAlternative& a, int k) {
            const FourAtoms d(r, k);
            std::fprintf(out, "  assign %s\n         %s\n         %s\n         %s ", selectionOf(d, 0, segid).c_str(),
                         selectionOf(d, 1, segid).c_str(), selectionOf(d, 2, segid).c_str(),
                         selectionOf(d, 3, segid).c_str());
            std::fprintf(out, "  1 %8.3f %8.3f 2\n", a.lower, a.upper);
        },
        leftOut);
}

// -------------------------------------------------------------- ECEPP ---

// ECEPP restrains backbone angles by type: 1 PHI, 2 PSI; 0 for any other.
int eceppAngleType(const AcoAlternative& a) {
    const std::string angle = Trimmed(a.angleName.c_str());
    if (strcasecmp(angle.c_str(), "PHI") == 0) return 1;
    if (strcasecmp(angle.c_str(), "PSI") == 0) return 2;
    return 0;
}

// Side-chain angles have no ECEPP type: their restraints are left out with
// a warning rather than written under another type.
Skip eceppWritable(const AcoRecord& r, const AcoAlternative& a, int k) {
    if (eceppAngleType(a) == 0) return Skip::OtherAngle;
    return chainlessBounds(r, a, k);
}

void writeEcepp(std::FILE* out, LeftOut& leftOut) {
    std::fprintf(out, "!\n! ACO file produced by Quillon\n!\n");
    writeRestraints(
        false, eceppWritable,
        [out](const AcoRecord&, const AcoAlternative& a, int) {
            const CentredRange range = rangeOf(a);
            std::fprintf(out, "DIHEDRAL %4d %9d  %8.3f  %8.3f  1000.0 \n", EceppResidue(a.resNum), eceppAngleType(a),
                         range.centre, range.halfWidth);
        },
        leftOut);
}

// ------------------------------------------------------------ ROSETTA ---

void writeRosetta(std::FILE* out, LeftOut& leftOut) {
    std::fprintf(out, "\n# Dihedral angle --ACO--  file produced by Quillon\n");
    writeRestraints(
        false, chainlessBounds,
        [out](const AcoRecord& r, const AcoAlternative& a, int k) {
            const FourAtoms d(r, k, true);
            const CentredRange range = rangeOf(a);
            std::fprintf(out, "Dihedral  %-3s %4d  %-3s %4d   %-3s %4d   %-3s %4d  CIRCULARHARMONIC  %8.5f %8.5f \n",
                         d.written(0), d[0].resNum, d.written(1), d[1].resNum, d.written(2), d[2].resNum, d.written(3),
                         d[3].resNum, range.centre * kRadiansPerDegree, range.halfWidth * kRadiansPerDegree);
        },
        leftOut);
}

// ----------------------------------------------------------- DISCOVER ---

// Each atom is named with its own residue, so the C of a phi restraint
// keeps the name of its residue; the atom name fills a column of four.
std::string discoverAtom(const FourAtoms& d, int i, const AcoAlternative& a) {
    const std::string name = d.written(i);
    std::string text = DiscoverAtom(d[i], d[i].resName.empty() ? a.resName.c_str() : d[i].resName.c_str(),
                                    name.c_str());
    if (name.size() < 4) text.append(4 - name.size(), ' ');
    return text;
}

// The lower and the upper angle in degrees, then DISCOVER's force constants,
// in the layout its reader takes.
void writeDiscover(std::FILE* out, LeftOut& leftOut) {
    std::fprintf(out, "!\n#NMR_dihedral              -- file produced by Quillon\n!\n");
    writeRestraints(
        true, needBounds,
        [out](const AcoRecord& r, const AcoAlternative& a, int k) {
            const FourAtoms d(r, k, true);
            std::fprintf(out, "%s      %s     %s    %s   %8.3f %8.3f 100.00 100.00 1000.000\n",
                         discoverAtom(d, 0, a).c_str(), discoverAtom(d, 1, a).c_str(), discoverAtom(d, 2, a).c_str(),
                         discoverAtom(d, 3, a).c_str(), a.lower, a.upper);
        },
        leftOut);
}

// ---------------------------------------------------- GROMACS, AMBER ---

// The atom numbers of the GROMACS and AMBER forms are the atoms' places in
// model 1: the atoms of every restraint written are resolved there first.
// A restraint with an atom not found there cannot be written.
Skip gromacsWritable(const AcoRecord& r, const AcoAlternative& a, int k) {
    if (!FourAtoms(r, k).found()) return Skip::NotFound;
    return needBounds(r, a, k);
}

void writeGromacs(std::FILE* out, LeftOut& leftOut) {
    std::fprintf(out, "[ dihedral_restraints ]\n");
    ResolveListInModel1(ACO);
    writeRestraints(
        true, gromacsWritable,
        [out](const AcoRecord& r, const AcoAlternative& a, int k) {
            const FourAtoms d(r, k);
            const CentredRange range = rangeOf(a);
            std::fprintf(out, "%6d %6d %6d %6d  1  %10.2f %10.2f 1      # %3d %-3s %3d %-3s %3d %-3s %3d %-3s \n",
                         FirstResolvedAtom(d[0]), FirstResolvedAtom(d[1]), FirstResolvedAtom(d[2]),
                         FirstResolvedAtom(d[3]), range.centre, range.halfWidth, d[0].resNum, d[0].atomName.c_str(),
                         d[1].resNum, d[1].atomName.c_str(), d[2].resNum, d[2].atomName.c_str(), d[3].resNum,
                         d[3].atomName.c_str());
        },
        leftOut);
}

// AMBER takes the restraint's own bounds, from its first alternative's atoms.
Skip amberWritable(const AcoRecord& r, const AcoAlternative&, int) {
    if (!FourAtoms(r, 0).found()) return Skip::NotFound;
    return IsUnsetAngle(r.lower) || IsUnsetAngle(r.upper) ? Skip::Unset : Skip::None;
}

void writeAmber(std::FILE* out, LeftOut& leftOut) {
    ResolveListInModel1(ACO);
    std::fprintf(out, "# ACO, diherdral restraint, converted by Quillon [%s %s] \n", kVersionText, kBuildDateText);
    bool first = true;
    writeRestraints(
        false, amberWritable,
        [out, &first](const AcoRecord& r, const AcoAlternative& a, int) {
            const FourAtoms d(r, 0);
            std::fprintf(out, "\n#   %s %3d %-4s| %s %3d %-4s| %s %3d %-4s| %s %3d %-4s| %7.1f %7.1f %s",
                         d[0].chain.c_str(), d[0].resNum, d[0].atomName.c_str(), d[1].chain.c_str(), d[1].resNum,
                         d[1].atomName.c_str(), d[2].chain.c_str(), d[2].resNum, d[2].atomName.c_str(),
                         d[3].chain.c_str(), d[3].resNum, d[3].atomName.c_str(), r.lower, r.upper, a.angleName.c_str());
            // A range across 180 degrees (170 to -170) runs on past 180.
            const float upper = r.lower > r.upper ? r.upper + 360.0f : r.upper;
            std::fprintf(out, "\n &rst   iat=%6d,%6d,%6d,%6d,", FirstResolvedAtom(d[0]), FirstResolvedAtom(d[1]),
                         FirstResolvedAtom(d[2]), FirstResolvedAtom(d[3]));
            std::fprintf(out, "\n        r1 = %7.1f, r2 = %7.1f, r3 = %7.1f, r4 = %7.1f,", r.lower - 1.0f, r.lower,
                         upper, upper + 1.0f);
            // The force constants, given once, hold for the namelists after.
            std::fprintf(out, first ? "\n        rk2 =   2.0, rk3 =   2.0,\n /\n" : "\n /\n");
            first = false;
        },
        leftOut);
}

// ------------------------------------------------------------ dispatch ---

// The writer of each code; null for codes outside the table.
using FormWriter = void (*)(std::FILE*, LeftOut&);

FormWriter formWriter(int code) {
    switch (code) {
        case ACO_CONGEN: return writeCongen;
        case ACO_DISMAN:
        case ACO_CYANA: return writeCyana;
        case ACO_IMPACT: return writeImpact;
        case ACO_XPLOR_5:
        case ACO_XPLOR: return writeXplor;
        case ACO_CHARMM: return writeCharmm;
        case ACO_ECEPP: return writeEcepp;
        case ACO_ROSETTA: return writeRosetta;
        case ACO_DISCOVER: return writeDiscover;
        case ACO_GROMACS: return writeGromacs;
        default: return nullptr;
    }
}

void writeForm(std::FILE* out, FormWriter writer) {
    LeftOut leftOut;
    writer(out, leftOut);
    leftOut.report();
    if (std::fflush(out) != 0 || std::ferror(out))
        std::printf("  > WRITER: **ERROR** the dihedral restraints could not be written in full\n");
    std::fflush(stdout);
}

}  // namespace

bool AcoWriterReady(int code) {
    if (code != ACO_AMBER && code != ACO_GROMACS) return true;
    return ModelNumberingReady(code == ACO_AMBER ? "AMBER" : "GROMACS");
}

void write_aco(std::FILE* out, int code) {
    if (code == ACO_AMBER) {
        write_aco_amber(out);
        return;
    }
    const FormWriter writer = formWriter(code);
    if (!writer) {
        std::fprintf(stderr, "     **error**  Format for output *NOT* recognized \n");
        return;
    }
    if (AcoWriterReady(code)) writeForm(out, writer);
}

void write_aco_amber(std::FILE* out) {
    if (AcoWriterReady(ACO_AMBER)) writeForm(out, writeAmber);
}

}  // namespace quillon
