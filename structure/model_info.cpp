#include "structure/model_info.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <initializer_list>
#include <vector>

#include "core/coordinate_math.h"
#include "model/residues.h"
#include "model/models_held.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/text.h"

namespace quillon {

namespace {

// Atomic masses (g/mol).
namespace mass {
constexpr float H = 1.0079f, C = 12.0107f, N = 14.0067f, O = 15.9994f, F = 18.998f, Mg = 24.305f, P = 30.97376f,
                S = 32.065f, Ca = 40.078f, Fe = 55.845f, Ni = 58.693f, Cu = 63.456f, Zn = 65.38f, Se = 78.96f,
                Ag = 107.8682f, Cd = 112.411f, Pt = 195.084f;
}

// Masses by the element symbol a file gives (upper case).
float elementMass(const char* symbol) {
    struct Element {
        const char* symbol;
        float mass;
    };
    static const Element kElements[] = {
        {"H", mass::H},    {"D", 2.0141f},     {"C", mass::C},   {"N", mass::N},   {"O", mass::O},   {"F", mass::F},
        {"NA", 22.98977f}, {"MG", mass::Mg},   {"P", mass::P},   {"S", mass::S},   {"CL", 35.453f},  {"K", 39.0983f},
        {"CA", mass::Ca},  {"MN", 54.938f},    {"FE", mass::Fe}, {"CO", 58.9332f}, {"NI", mass::Ni}, {"CU", mass::Cu},
        {"ZN", mass::Zn},  {"SE", mass::Se},   {"BR", 79.904f},  {"AG", mass::Ag}, {"CD", mass::Cd}, {"I", 126.90447f},
        {"PT", mass::Pt},  {"AU", 196.96657f}, {"HG", 200.59f},
    };
    for (const Element& e : kElements)
        if (std::strcmp(symbol, e.symbol) == 0) return e.mass;
    return 0.0f;
}

// Residue types the residue count and the composition know, in listing order.
const char* const kResidueTypes[] = {"ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE", "LEU", "LYS",
                                     "MET", "PHE", "PRO", "SER", "THR", "TYR", "TRP", "VAL", "ORN", "MSE", "ASH"};
constexpr int kNumTypes = sizeof kResidueTypes / sizeof kResidueTypes[0];

// What the census and the masses test of one atom. The record and residue
// names change rarely from one atom to the next: their tests are taken once
// a run and handed on.
struct Atom {
    const char* name;
    char c;  // second column: the element letter
    bool atom, hetatm, mse;
    bool primed;  // the name holds an apostrophe (sugar and nucleic-acid names)

    Atom(const PDBRecord& a, bool atomRecord, bool hetatmRecord, bool selenomethionine)
        : name(a.atomName.c_str()),
          c(a.atomName[0] ? a.atomName[1] : '\0'),
          atom(atomRecord),
          hetatm(hetatmRecord),
          mse(selenomethionine),
          primed(std::strchr(name, '\'') != nullptr) {}

    // A HETATM named like a metal; the atoms of selenomethionine are the
    // amino acid's own, whatever their names look like (its SE excepted).
    bool metalName(std::initializer_list<const char*> symbols) const {
        return hetatm && !mse && ContainsAny(name, symbols);
    }
};

enum Element { E_C, E_H, E_O, E_N, E_S, E_Q, E_METAL, E_FUNNY, E_COUNT };

Element censusOf(const Atom& a) {
    if (a.metalName({"NI"})) return E_METAL;
    if (a.c == 'N' && (a.atom || a.mse)) return E_N;
    if (a.metalName({"CA", "CU", "CD"})) return E_METAL;
    if (a.c == 'C' && (a.atom || a.mse)) return E_C;
    if (a.c == 'O' && (a.atom || a.mse)) return E_O;
    if (a.hetatm && std::strstr(a.name, "SE")) return E_METAL;
    if (a.c == 'S' && a.atom) return E_S;
    if (a.c == 'H' && a.atom) return E_H;
    if (a.primed && ContainsAny(a.name, {"H'", "H5'"})) return E_H;
    if (a.c == 'Q') return E_Q;
    if (a.metalName({"PT", "MG", "AG", "FE"}) || (a.c == 'F' && a.hetatm) || (a.c != 'F' && a.metalName({"ZN"})))
        return E_METAL;
    return E_FUNNY;
}

// Mass of an atom by its name; false when no rule gives it one.
bool massByName(const Atom& a, float& m) {
    const bool any = a.atom || a.hetatm;
    if (a.metalName({" NI"})) m = mass::Ni;
    else if (a.c == 'N' && (any || a.mse))
        m = mass::N;
    else if ((a.c == 'H' && any) || (a.primed && ContainsAny(a.name, {"'H", "H5''", "H2''"})))
        m = mass::H;
    else if (a.metalName({"CA"}))
        m = mass::Ca;
    else if (a.metalName({"CD"}))
        m = mass::Cd;
    else if (a.metalName({"CU"}))
        m = mass::Cu;
    else if (a.c == 'C' && (any || a.mse))
        m = mass::C;
    else if (a.c == 'O' && (any || a.mse))
        m = mass::O;
    else if (a.hetatm && std::strstr(a.name, "SE"))
        m = mass::Se;
    else if (a.c == 'S' && a.atom)
        m = mass::S;
    else if (a.metalName({"PT"}))
        m = mass::Pt;
    else if (a.c == 'P' && any)
        m = mass::P;
    else if (a.metalName({"MG"}))
        m = mass::Mg;
    else if (a.metalName({"AG"}))
        m = mass::Ag;
    else if (std::strstr(a.name, "FE"))
        m = mass::Fe;
    else if (a.c == 'F' && a.hetatm)
        m = mass::F;
    else if (a.metalName({"ZN"}))
        m = mass::Zn;
    else {
        m = 0.0f;
        return a.c == 'Q';
    }
    return true;
}

// Mass of an atom by the element its file gives, else by its name: a
// modified residue's CA is a carbon, not calcium.
bool massOf(const Atom& a, const PDBRecord& rec, float& m) {
    m = elementMass(rec.elementRead.c_str());
    return m > 0.0f || massByName(a, m);
}

// The census class of the element a file gives (upper case); E_COUNT for
// none or one the census has no class of, which its name then decides: a
// modified residue's CA and CD are carbons, not calcium and cadmium.
Element censusOfElement(const char* symbol) {
    static const char* const kMetals[] = {"NA", "MG", "K",  "CA", "MN", "FE", "CO", "NI",
                                          "CU", "ZN", "AG", "CD", "PT", "AU", "HG"};
    const std::string e = symbol;
    if (e == "C") return E_C;
    if (e == "H" || e == "D") return E_H;
    if (e == "O") return E_O;
    if (e == "N") return E_N;
    if (e == "S") return E_S;
    for (const char* metal : kMetals)
        if (e == metal) return E_METAL;
    return E_COUNT;
}

Element censusOf(const Atom& a, const PDBRecord& rec) {
    const Element byElement = censusOfElement(rec.elementRead.c_str());
    return byElement != E_COUNT ? byElement : censusOf(a);
}

}  // namespace

int MolWeight(int print) {
    if (key_model < 0 || static_cast<size_t>(key_model) >= MODELS.size()) return 0;
    ModelRecord& m = MODELS[key_model];
    const int n = AtomsHeld(m);
    if (n < 1) {
        std::printf("\n  > INFO_mol: MolWeight() -- ** No atoms read for model %3d ** \n", key_model);
        return 0;
    }
    int counts[E_COUNT] = {0};
    // Every residue of the model, as its sequence lists them: a modified
    // residue, a ligand or an ion as well as the amino acids.
    const int residues = ResiduesHeld(m);
    double weight = 0.0;
    cristal = 0;
    m.noHydrogens = 0;
    bool atomRecord = false, hetatmRecord = false, selenomethionine = false;
    for (int i = 1; i <= n; ++i) {
        PDBRecord& rec = m.PDB[i];
        if (i == 1 || !SameBytes(rec.recordName, m.PDB[i - 1].recordName)) {
            atomRecord = Contains(rec.recordName.c_str(), "ATOM");
            hetatmRecord = Contains(rec.recordName.c_str(), "HETAT");
        }
        if (i == 1 || !SameBytes(rec.resName, m.PDB[i - 1].resName))
            selenomethionine = Contains(rec.resName.c_str(), "MSE");
        const Atom a(rec, atomRecord, hetatmRecord, selenomethionine);
        ++counts[censusOf(a, rec)];
        float w = 0.0f;
        if (!massOf(a, rec, w))
            std::printf("  > INFO_mol: ** Warning atom without mass, %4d %-3s %3d %-4s\n", rec.serial,
                        rec.resName.c_str(), rec.resNum, rec.atomName.c_str());
        rec.mass = w;
        weight += w;
    }
    int result = 0;
    if (counts[E_H] == 0) {
        cristal = 1;
        m.noHydrogens = 1;
        result = 1;
    }
    if (!print) return result;
    if (counts[E_FUNNY])
        std::printf("  > INFO_mol: # atoms:  %7d (%d C, %d H, %d O, %d N, %d S, %d Q, %d Metals, %d funny)\n", m.natoms,
                    counts[E_C], counts[E_H], counts[E_O], counts[E_N], counts[E_S], counts[E_Q], counts[E_METAL],
                    counts[E_FUNNY]);
    else
        std::printf("  > INFO_mol: # atoms:  %7d (%d C, %d H, %d O, %d N, %d S, %d Q, %d Metals)\n", m.natoms,
                    counts[E_C], counts[E_H], counts[E_O], counts[E_N], counts[E_S], counts[E_Q], counts[E_METAL]);
    std::printf("  > INFO_mol: # residues:  %6d (Avg. mol. weight: %4.1f)\n", residues,
                residues > 0 ? weight / residues : 0.0);
    std::printf("  > INFO_mol: # -- M.W. :%8.1f g/mol. (%.2f kD)     Estimated RoG <S2>: %6.2f \n", weight,
                weight / 1000.0, 2.2 * std::pow(static_cast<double>(residues), 0.38));
    return result;
}

namespace {

// The four columns compared as bytes: each backbone name fills all four,
// so equal bytes are what a comparison of the texts finds.
bool backboneName(const AtomName& name) {
    if (name[0] != ' ' || (name[1] != 'N' && name[1] != 'C')) return false;
    static const char kBackbone[][5] = {" N  ", " NT ", " NP ", " CA ", " C  "};
    for (const auto& b : kBackbone)
        if (name.startsWithFour(b)) return true;
    return false;
}

// Whether the residue ranges take an atom's residue, asked once for the
// atoms of a residue, which follow each other.
class RangesOfResidues {
public:
    bool take(const PDBRecord& a) {
        const ResidueKey residue = ResidueKeyOf(a);
        if (!asked_ || residue != last_) {
            takes_ = InResidueRanges(a, key_model);
            last_ = residue;
            asked_ = true;
        }
        return takes_;
    }

private:
    bool asked_ = false, takes_ = false;
    ResidueKey last_;
};

bool weighs(const PDBRecord& a, int mode, RangesOfResidues& ranges) {
    if (mode == CM_SELECTED) return a.selected != 0;
    if (mode == CM_RANGES_BACKBONE) return backboneName(a.atomName) && ranges.take(a);
    return true;
}

bool talks(int mode) { return mode >= 1 && mode <= 99; }

void printCentre(const ModelRecord& m) {
    std::printf("  > INFO_mol: Radius of Gyration <S2> :  %9.4f  angstroms \n", m.radiusOfGyration);
    std::printf("  > INFO_mol: Center of Masses: x_cm(%.3f), y_cm(%.3f), z_cm(%.3f) \n", m.center[0], m.center[1],
                m.center[2]);
}

}  // namespace

bool MeasureCentre(int mode, MeasuredCentre& found) {
    if (key_model < 0 || static_cast<size_t>(key_model) >= MODELS.size()) return false;
    ModelRecord& m = MODELS[key_model];
    const int n = AtomsHeld(m);
    if (n < 1) {
        std::printf("\n  > CenterMass():        ** No atoms read for model %3d ** \n", key_model);
        return false;
    }
    if (talks(mode)) {
        std::printf("  > INFO_mol: CenterMass() -- Working PDB model %d in file, model no. %d \n", key_model,
                    NumberReadAs(key_model));
        std::printf("  > INFO_mol: CenterMass() -- Molecule `%s' model #%d, TOTAL RESIDUES: %d\n", m.family.c_str(),
                    key_model, m.nres);
    }
    // The atom records are read in place, twice: once for the centre, once
    // for the spread about it (and the move); gathering every atom of every
    // model into arrays first cost more than both passes.
    WeightedSum weighed;
    RangesOfResidues ranges;
    for (int i = 1; i <= n; ++i) {
        const PDBRecord& a = m.PDB[i];
        if (weighs(a, mode, ranges)) weighed.add(PointOf(a.xyz), a.mass);
    }
    if (weighed.total() <= 0.0) {
        // Dividing by no mass would move every atom to NaN.
        std::printf("  > INFO_mol: CenterMass() -- ** No mass to weigh in model %d, the model stays as it is ** \n",
                    key_model);
        return false;
    }
    const Vec3 centre = weighed.centre();
    found = {centre.x, centre.y, centre.z, weighed.total()};
    m.center[0] = static_cast<float>(centre.x);
    m.center[1] = static_cast<float>(centre.y);
    m.center[2] = static_cast<float>(centre.z);
    return true;
}

namespace {

// The spread of the atoms about the centre (over their mass) and, when
// `moves`, each atom settled on the centre and then moved by `then`: the
// model's centre and the move in locals, since the stores of the
// coordinates could otherwise alias them, read again for every atom.
template <typename Then>
double settleAtoms(ModelRecord& m, const Vec3& centre, bool moves, Then then) {
    const float shift[3] = {m.center[0], m.center[1], m.center[2]};
    PDBRecord* atoms = m.PDB.data();
    const int n = AtomsHeld(m);
    double spread = 0;
    for (int i = 1; i <= n; ++i) {
        PDBRecord& a = atoms[i];
        spread += SpreadOf(PointOf(a.xyz), a.mass, centre);
        if (!moves) continue;
        for (int k = 0; k < 3; ++k) a.xyz[k] -= shift[k];
        then(a.xyz);
        for (int k = 0; k < 3; ++k) a.xyzWork[k] = a.xyz[k];
    }
    return spread;
}

}  // namespace

void SettleOnCentre(int model, int mode, const MeasuredCentre& found, const SingleRigidMove* then) {
    ModelRecord& m = MODELS[model];
    const Vec3 centre{found.x, found.y, found.z};
    // Every atom spreads about the centre of the atoms weighed, over their mass.
    const bool moves = mode != CM_REPORT;
    const double spread = then ? settleAtoms(m, centre, moves, [move = *then](float* xyz) { move.apply(xyz); })
                               : settleAtoms(m, centre, moves, [](float*) {});
    m.radiusOfGyration = static_cast<float>(std::sqrt(spread / found.mass));
    if (talks(mode)) printCentre(m);
}

void CenterMass(int mode) {
    MeasuredCentre found;
    if (MeasureCentre(mode, found)) SettleOnCentre(key_model, mode, found);
}

// ------------------------------------------------------------ info_res ---

namespace {

void printLetters(const std::string& sequence) {
    std::printf("\n  > INFO_res:  ");
    for (size_t i = 1; i < sequence.size(); ++i) {
        std::printf("%c", sequence[i]);
        if (i % 10 == 0) std::printf(" ");
        if (i % 50 == 0) std::printf("\n  > INFO_res:  ");
    }
    std::printf("\n  > INFO_res:  \n  > INFO_res:  ");
}

void printNames(ModelRecord& m) {
    for (int r = 1; r <= m.nres; ++r) {
        std::printf("%-5s", m.nameOfResidue(r).c_str());
        if (r % 12 == 0) std::printf("\n  > INFO_res:  ");
    }
    std::printf("\n  > INFO_res:  ");
}

int typeOf(const char* resName) {
    for (int t = 0; t < kNumTypes; ++t) {
        bool his = std::strcmp(kResidueTypes[t], "HIS") == 0;
        if (his ? std::strncmp(resName, "HI", 2) == 0 : std::strcmp(resName, kResidueTypes[t]) == 0) return t;
    }
    return -1;
}

void printComposition(const ModelRecord& m) {
    int counts[kNumTypes] = {0};
    for (int i = 1; i <= AtomsHeld(m); ++i) {
        const PDBRecord& a = m.PDB[i];
        if (i > 1 && SameResidue(a, m.PDB[i - 1])) continue;
        int t = typeOf(a.resName.c_str());
        if (t >= 0) ++counts[t];
    }
    int shown = 0;
    for (int t = 0; t < kNumTypes; ++t) {
        if (!counts[t]) continue;
        std::printf(shown % 6 == 0 ? "\n  > INFO_res: %3d %s  " : " %3d %s  ", counts[t], kResidueTypes[t]);
        ++shown;
    }
    std::printf("\n");
}

void printDisulfides() {
    if (disulfide_bonds <= 0) {
        std::printf("  > INFO_res: DISULFIDE: ** NO INFO FOR DISULFIDES IN FILE \n");
        return;
    }
    WriteSSinfo = 1;
    std::printf("  > INFO_res: DISULFIDE\n");
    std::printf("  > INFO_res: %4d\n", disulfide_bonds);
    for (int k = 1; k <= std::min(disulfide_bonds, 10) && static_cast<size_t>(k) < infodisu.size(); ++k)
        std::printf("  > INFO_res:%5s%5s \n", infodisu[k].residue1.numberText().c_str(),
                    infodisu[k].residue2.numberText().c_str());
}

}  // namespace

int info_res(int model) {
    if (model <= 0 || static_cast<size_t>(model) >= MODELS.size() || AtomsHeld(MODELS[model]) < 1) {
        std::printf("  > INFO_res: ** No molecule read ** \n");
        return 0;
    }
    ModelRecord& m = MODELS[model];
    if (WriteSequence) {
        printLetters(m.sequence);
        printNames(m);
    }
    printComposition(m);
    printDisulfides();
    return 1;
}

}  // namespace quillon
