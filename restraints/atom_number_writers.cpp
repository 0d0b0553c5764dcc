#include "restraints/atom_number_writers.h"

#include <cmath>
#include <string>
#include <vector>

#include "model/library.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/classify.h"
#include "restraints/program_forms.h"
#include "restraints/restraint_builder.h"

namespace quillon {

namespace {

const char* const kNotInModel1 = "  > WRITER: *WARN* %d restraints with atoms not found in model 1 left out\n";

bool foundInModel1(const AtomDesc& d) { return FirstResolvedAtom(d) > 0; }

// The atoms of a group in model 1: its resolved indices.
std::vector<int> atomsOf(const AtomDesc& d) {
    std::vector<int> atoms;
    for (int k = 1; k <= d.iat[0]; ++k) atoms.push_back(d.iat[k]);
    return atoms;
}

const PDBRecord& model1Atom(int index) { return MODELS[1].PDB[index]; }

// ----------------------------------------------------------------- AMBER ---

void writeAmberAtoms(std::FILE* out, const char* list, const std::vector<int>& atoms) {
    std::fprintf(out, "%s", list);
    for (int i : atoms) std::fprintf(out, "%4d,", i);
    std::fprintf(out, "\n");
}

// The namelist of one restraint, by the atom counts of its sides: a side of
// several atoms (a methyl group, a pseudo-atom) is given as a group list
// (iat -1 and igr1 or igr2).
void writeAmberRestraint(std::FILE* out, const NoeRecord& r, bool first) {
    const AtomDesc& a = r.atom1[0];
    const AtomDesc& b = r.atom2[0];
    std::fprintf(out, "\n# %3d %3s  %-5s%4d %3s  %-5s %6.2f \n", a.resNum, a.resName.c_str(),
                 a.nefName.empty() ? a.atomName.c_str() : a.nefName.c_str(), b.resNum, b.resName.c_str(),
                 b.nefName.empty() ? b.atomName.c_str() : b.nefName.c_str(), r.upper);
    const std::vector<int> side1 = atomsOf(a), side2 = atomsOf(b);
    const size_t p = side1.size(), q = side2.size();
    const float upper = r.upper *
                        static_cast<float>(std::pow(static_cast<double>(p * q * std::max(r.nalt, 1)), 1.0 / 6.0));
    const float lower = r.lower == 0.0f ? 1.8f : r.lower;
    if (p == 1 && q == 1) {
        std::fprintf(out, " &rst\n  ixpk= 0, nxpk= 0, iat=");
        std::fprintf(out, " %4d, %4d, r1= 1.30, r2= %.2f, r3= %.2f, r4= %.2f, ", side1[0], side2[0], lower, upper,
                     upper + 0.5f);
    } else if (q == 1) {
        std::fprintf(out, " &rst\n  ixpk= 0, nxpk= 0, iat=   -1,");
        std::fprintf(out, " %4d, r1= 1.30, r2= %.2f, r3= %.2f, r4= %.2f, ", side2[0], lower, upper, upper + 0.5f);
        writeAmberAtoms(out, "\n igr1=", side1);
    } else if (p == 1) {
        std::fprintf(out, " &rst\n  ixpk= 0, nxpk= 0, iat=%4d,   -1,", side1[0]);
        std::fprintf(out, " r1= 1.30, r2= %.2f,  r3= %.2f, r4= %.2f, ", lower, upper, upper + 0.5f);
        writeAmberAtoms(out, "\n igr2=", side2);
    } else {
        std::fprintf(out, " &rst\n  ixpk= 0, nxpk= 0, iat=   -1,   -1,");
        std::fprintf(out, " r1= 1.30, r2= %.2f,  r3= %.2f, r4= %.2f, ", lower, upper, upper + 0.5f);
        std::fprintf(out, "\n  igr1=");
        for (int i : side1) std::fprintf(out, "%4d,", i);
        writeAmberAtoms(out, "\n  igr2=", side2);
    }
    // The force constants, given once, hold for the namelists after.
    std::fprintf(out, first ? "\n  rk2=20.0, rk3=20.0, ir6=1, ialtd=0,\n/\n" : " /\n");
}

// ----------------------------------------------------------- GROMACS ---

struct AtomPair {
    int i, j;
    const AtomDesc *a, *b;
};

// Every pair of atoms of the restraint's group pairs; none when a group of
// those pairs has no atom in model 1.
std::vector<AtomPair> atomPairs(const NoeRecord& r) {
    std::vector<AtomPair> pairs;
    for (const auto& g : RestraintPairs(r)) {
        const AtomDesc& a = r.atom1[g.first];
        const AtomDesc& b = r.atom2[g.second];
        if (!foundInModel1(a) || !foundInModel1(b)) return {};
        for (int i : atomsOf(a))
            for (int j : atomsOf(b)) pairs.push_back({i, j, &a, &b});
    }
    return pairs;
}

// A restraint of several alternatives or groups whose first atoms on both
// sides are the atom such a restraint started from before: a record left
// degenerate by an edit. It is passed over with its message; the file goes on.
class DegenerateGuard {
public:
    bool passes(const NoeRecord& r) {
        if (r.nalt == 1 && (r.ngroups1 == 1 || r.ngroups2 == 1)) return true;
        const int i = FirstResolvedAtom(r.atom1[0]), j = FirstResolvedAtom(r.atom2[0]);
        if (i == remembered_ && j == remembered_) {
            std::printf("\n ** PrintNoeRecords(): Strange to get here ** check NOE records, getting back \n\n");
            return false;
        }
        remembered_ = i == remembered_ ? j : i;
        return true;
    }

private:
    int remembered_ = -999;
};

}  // namespace

void write_constraints_amber(std::FILE* out) {
    std::fprintf(out, "# AMBER restraint file produced by Quillon [%s %s] \n", kVersionText, kBuildDateText);
    ResolveListInModel1(NOE);
    LeftOut leftOut;
    bool first = true;
    ForEachWrittenRestraint(false, leftOut, [&](const NoeRecord& r) {
        if (!foundInModel1(r.atom1[0]) || !foundInModel1(r.atom2[0])) {
            leftOut.add(kNotInModel1, r);
            return;
        }
        writeAmberRestraint(out, r, first);
        first = false;
    });
    leftOut.report();
    std::fflush(out);
}

void write_constraints_gromacs(std::FILE* out) {
    std::fprintf(out, "[ distance_restraints ]\n");
    ResolveListInModel1(NOE);
    LeftOut leftOut;
    DegenerateGuard guard;
    int label = 0, ambiguous = 0;
    ForEachWrittenRestraint(true, leftOut, [&](const NoeRecord& r) {
        if (!guard.passes(r)) return;
        const std::vector<AtomPair> pairs = atomPairs(r);
        if (pairs.empty()) {
            leftOut.add(kNotInModel1, r);
            return;
        }
        ++label;
        if (IsAmbiguous(r)) ++ambiguous;
        for (const AtomPair& p : pairs)
            std::fprintf(
                out, " %6d %6d  1  %5d   1  %7.2f %7.2f %7.2f %5.2f \t #%5d %-4s %-5s  %5d %-4s %-5s  [%2d %2d %2d]\n",
                p.i, p.j, label, r.lower, r.upper, r.upper + 0.5f, r.weight, p.a->resNum, p.a->resName.c_str(),
                Trimmed(model1Atom(p.i).atomName.c_str()).c_str(), p.b->resNum, p.b->resName.c_str(),
                Trimmed(model1Atom(p.j).atomName.c_str()).c_str(), r.nalt, r.ngroups1, r.ngroups2);
    });
    leftOut.report();
    std::printf(" > write_constraints_gromacs():  %5d Final NOEs (%5d ambiguous) written \n", label, ambiguous);
    std::fflush(out);
}

// The AMMP serial of an atom is residue number x 100 plus its place in the
// residue from 0 (coords/model_builder): it names no chain, and repeats in
// every chain that holds the residue number, so a restraint of a later such
// chain is left out. The margins are those of the bounds as they stand. A
// side that names a group of atoms (a methyl, a pseudo-atom) is written by
// its first atom, the form naming one atom a side: the write says how many
// restraints that changed.
void write_constraints_ammp(std::FILE* out) {
    ResolveListInModel1(NOE);
    LeftOut leftOut;
    ReasonCounts byFirstAtom;
    ForEachWrittenRestraint(false, leftOut, [&](const NoeRecord& r) {
        const int i = FirstResolvedAtom(r.atom1[0]), j = FirstResolvedAtom(r.atom2[0]);
        if (!i || !j) {
            leftOut.add(kNotInModel1, r);
            return;
        }
        if (!ChainsKept(ChainlessForm::OwnNumber, r, leftOut)) return;
        if (r.atom1[0].iat[0] > 1 || r.atom2[0].iat[0] > 1)
            byFirstAtom.add("  > WRITER: *WARN* %d restraints to a group of atoms written by the group's first atom: "
                            "the form names one atom a side\n");
        const float target = TargetOrMiddle(r);
        std::fprintf(out, "noel %6d %6d %7.3f %7.3f %7.3f 10.0 10.0 ; \n", model1Atom(i).atomKey, model1Atom(j).atomKey,
                     target, target - r.lower, r.upper - target);
    });
    leftOut.report();
    byFirstAtom.report();
    std::fflush(out);
}

}  // namespace quillon
