/*
 * Gathers per-residue distances and J couplings for a HYPER input file, either from the loaded NOE
 * and J-coupling lists or from the coordinates of a model, and writes them out one residue block
 * at a time. The model route scans each atom against the atoms of its own residue and of the next
 * one in the chain: pair names pick a distance or a Karplus coupling, and the coupling's dihedral
 * is measured from the model. WriteNoeJcoupHyper groups consecutive distances of one residue into
 * a block headed by that residue's dihedral record, then appends the couplings that share the
 * residue's number. The question routines set file-level tolerances and switches that the writer
 * reads later, so the questions must come before the file is written.
 */
#include "analysis/hyper_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <strings.h>
#include <vector>

#include "model/atom_index.h"
#include "core/coordinate_math.h"
#include "core/failure.h"
#include "model/geometry.h"
#include "core/number_words.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"

namespace quillon {

namespace {

// Settings the questions of a run leave for the later ones.
float allowed_rd = 0.5f, allowed_rj = 2.0f, RangeDih = 0;
// These switches are only ever turned on here by selec_dis_for_hyper; they go back to off only
// through the start-up reset below, so a later for_hyper run still sees them on.
bool RELATIVE_CNS = false, WantPriorKnowledge = false;
const ResetHook forgetHyperSettings(ResetScope::StartUpOnly, [] {
    allowed_rd = 0.5f;
    allowed_rj = 2.0f;
    RangeDih = 0;
    RELATIVE_CNS = WantPriorKnowledge = false;
});

// Stored in a restraint's hyperMark when HyperFromRestraints gave it a HYPER name; every restraint
// it visits is first reset to 0.
constexpr float kHyperMark = -1999.0f;
// Lower bounds are never written below this, however large the allowed distance margin.
constexpr float kShortestLower = 1.6f;

// ------------------------------------------------------------- Karplus ---

enum class Angle { Phi, Psi, Chi1 };

// One Karplus curve: J = a·cos²(θ+delta) + b·cos(θ+delta) + c, with θ the dihedral `angle` in
// radians.
struct Karplus {
    const char* type;
    Angle angle;
    double delta, a, b, c;
};

const Karplus kKarplus[] = {
    {"j1", Angle::Phi, -1.0471975511964, 7.09, -1.42, 1.55},
    {"j1p", Angle::Phi, 1.0471975511964, 7.09, -1.42, 1.55},
    {"j2", Angle::Chi1, -2.0943951023928, 9.4, -1.4, 1.6},
    {"j3", Angle::Chi1, 0, 9.4, -1.4, 1.6},
    {"j4", Angle::Chi1, 2.0943951023928, -4.4, 1.2, 0.1},
    {"j5", Angle::Chi1, -2.0943951023928, -4.4, 1.2, 0.1},
    {"j6", Angle::Psi, 1.0471975511964, -0.88, -0.61, -0.27},
    {"j6p", Angle::Psi, -1.0471975511964, -0.88, -0.61, -0.27},
    {"j7", Angle::Phi, 3.1415926535892, 4.29, -1.01, 0},
    {"j8", Angle::Phi, 1.0471975511964, 3.06, -0.74, 0.13},
    {"j9", Angle::Chi1, 0, 7.2, -2.04, 0.6},
    {"j10", Angle::Chi1, 2.0943951023928, 7.2, -2.04, 0.6},
    {"j11", Angle::Phi, -2.0943951023928, 1.28, 1.02, 0.3},
    {"j12", Angle::Chi1, 1.0471975511964, 2.02, 0.67, 0.59},
    {"j13", Angle::Phi, 0, 1.36, -0.93, 0.6},
};

// Linear search by exact type name; null for a type not in the table.
const Karplus* karplusOf(const std::string& type) {
    for (const Karplus& k : kKarplus)
        if (type == k.type) return &k;
    return nullptr;
}

// ---------------------------------------------------------- atom names ---

std::string four(std::string s) {
    // Pads a name to the four PDB columns: "CA" becomes " CA ", while "1HB" (starting with a
    // digit) becomes "1HB " with no leading space; longer names are cut to four characters.
    if (s.size() < 4 && !s.empty() && !std::isdigit(static_cast<unsigned char>(s[0])) && s[0] != ' ') s = " " + s;
    s.resize(4, ' ');
    return s;
}

// The PDB version 2 name of an atom: two protons of a group stored as 2X
// and 3X (IUPAC X2, X3) are 1X and 2X; names stored as 1X, 2X (version 2,
// or a methyl group) and single protons are kept.
std::string v2Name(int model, const PDBRecord& a) {
    std::string name = four(a.atomName.str());
    // Only names starting with 2 or 3 can change. If the residue also has the "1" form (for
    // example "1HB " next to "2HB "), the numbering already starts at 1 and the name is kept.
    if (name[0] != '2' && name[0] != '3') return name;
    const std::string first = "1" + name.substr(1);
    for (int k : AtomsOfResidueOrder(model, a.resIndex))
        if (four(MODELS[model].PDB[k].atomName.str()) == first) return name;
    // Otherwise the digit shifts down one: "2HB " becomes "1HB " and "3HB " becomes "2HB ".
    name[0] = static_cast<char>(name[0] - 1);
    return name;
}

// Compares the first four characters of name against each entry, so a padded name must match an
// entry in full.
bool is(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name.compare(0, 4, n) == 0) return true;
    return false;
}
bool amideH(const std::string& n) { return n == " H  "; }
bool amideHN(const std::string& n) { return amideH(n) || n == " HN "; }
bool alpha1(const std::string& n) { return is(n, {" HA ", " HA1", "1HA "}); }
bool alpha2(const std::string& n) { return is(n, {" HA2", "2HA "}); }
bool beta1(const std::string& n) { return is(n, {" HB ", "1HB "}); }
bool betaN1(const std::string& n) { return is(n, {" HB1", "1HB ", " HB "}); }
bool betaN2(const std::string& n) { return is(n, {" HB2", "2HB "}); }
// Both tests compare three characters, so " N  " and " C  " match, but " NE " and " CA " do not.
bool nitrogen(const std::string& n) { return n.compare(0, 3, " N ") == 0; }
bool carbonyl(const std::string& n) { return n.compare(0, 3, " C ") == 0; }

// ------------------------------------------------------- the model route ---

// The place of the residue `step` (-1 or 1) away from the residue at place
// r in its chain (9A after 9); 0 when the model holds none there.
int placeBeside(int model, int r, int step) {
    const ModelRecord& m = MODELS[model];
    const int other = r + step;
    // The neighbour counts only if its dihedral record has the key that ResidueBeside gives for
    // that side. A chain break or a residue missing from the model therefore yields 0, not the
    // adjacent slot.
    if (r < 1 || r > ResiduesHeld(m) || other < 1 || other > ResiduesHeld(m)) return 0;
    return ResidueKeyOf(m.DIH[other]) == ResidueBeside(m, r, step) ? other : 0;
}

// Per-model scanner. `kinds` is the number of J couplings asked for (0, 6 or 13), and `input`
// collects what the scan finds.
struct ModelScan {
    int model;
    int kinds;
    HyperInput input;

    const PDBRecord& atom(int i) const { return MODELS[model].PDB[i]; }

    // Records the distance under atom i's residue and residue name, using the actual i–k distance
    // measured in the model.
    void distance(int i, int k, const char* name) {
        const PDBRecord& a = atom(i);
        input.distances.push_back({ResidueKeyOf(a), a.resName.str(), name, quillon::distance(i, k)});
    }

    // A coupling is kept only when kinds reaches its threshold. With kinds 6, only the threshold-1
    // couplings pass; with 13, every threshold up to 13 passes; with 0, none do.
    void coupling(int i, int threshold, bool allowed, const char* type, const char* name) {
        if (kinds < threshold || !allowed) return;
        input.couplings.push_back({ResidueKeyOf(atom(i)).inChain(' '), type, name, couplingAt(i, type)});
    }

    // The atom of the residue at place r of the model named (first four
    // characters) `name`; 0 when none.
    int find(int r, const char* name) const {
        for (int k : AtomsOfResidueOrder(model, r))
            if (std::strncmp(atom(k).atomName.c_str(), name, 4) == 0) return k;
        return 0;
    }

    float couplingAt(int a, const std::string& type) const {
        const Karplus* k = karplusOf(type);
        const int r = atom(a).resIndex;
        int at[4] = {0, 0, 0, 0};
        // Phi uses C of the previous residue with N, CA, C; psi uses N, CA, C with N of the next
        // residue. Any other curve is chi1: N, CA, CB and the residue's gamma atom.
        if (k->angle == Angle::Phi) {
            at[0] = find(placeBeside(model, r, -1), " C  ");
            at[1] = find(r, " N  ");
            at[2] = find(r, " CA ");
            at[3] = find(r, " C  ");
        } else if (k->angle == Angle::Psi) {
            at[0] = find(r, " N  ");
            at[1] = find(r, " CA ");
            at[2] = find(r, " C  ");
            at[3] = find(placeBeside(model, r, 1), " N  ");
        } else if (!atom(a).resName.startsWith("ALA") && !atom(a).resName.startsWith("GLY")) {
            const std::string res = atom(a).resName.str();
            const char* gamma = res.rfind("CYS", 0) == 0                               ? " SG "
                                : res.rfind("ILE", 0) == 0 || res.rfind("VAL", 0) == 0 ? " CG1"
                                : res.rfind("SER", 0) == 0                             ? " OG "
                                : res.rfind("THR", 0) == 0                             ? " OG1"
                                                                                       : " CG ";
            at[0] = find(r, " N  ");
            at[1] = find(r, " CA ");
            at[2] = find(r, " CB ");
            at[3] = find(r, gamma);
        }
        // A missing atom, including a missing neighbour residue, is reported and gives a coupling
        // of 0 instead of a dihedral.
        if (!at[0] || !at[1] || !at[2] || !at[3]) {
            std::printf("\n  >> ** Something wrong with atom: %4d (indices i: %4d j: %4d k: %4d l: %4d)", a, at[0],
                        at[1], at[2], at[3]);
            return 0.0f;
        }
        // dihang returns radians (the debug line divides by kDegree). For example, j1 at θ = -π/3
        // takes the cosine of -2π/3, which is -0.5: 7.09·0.25 + 0.71 + 1.55 ≈ 4.03.
        const double theta = dihang(at[0], at[1], at[2], at[3]);
        const float value = KarplusCoupling(type, theta);
        if (type == "j8" && DEBUG > 3)
            std::printf("  > QUILLON_hyper_j8: ResNum: %3d PHI: %6.1f j8:%6.2f \n", atom(a).resNum, theta / kDegree,
                        value);
        return value;
    }

    // Pairs inside one residue. Names are padded version-2 names, and the tests are directional,
    // so when both orders of a pair are visited, only the order that matches adds a line.
    void sameResidue(int i, int k, const std::string& a, const std::string& b) {
        const bool val = atom(i).resName == "VAL";
        const bool noAl = !atom(i).resName.startsWith("AL");
        const bool second = atom(i).resNum > 1;
        if (amideHN(a) && alpha1(b)) {
            distance(i, k, "dhn-ha");
            coupling(i, 1, true, "j1", "jhn-ha");
        }
        if (amideHN(a) && alpha2(b)) {
            distance(i, k, "d1p");
            coupling(i, 1, true, "j1p", "jhn-ha2");
        }
        // Valine's single beta proton gets the valine name d3 in place of the hb2/hb3 names.
        if (amideHN(a) && beta1(b)) distance(i, k, val ? "d3" : "dhn-hb2");
        if (amideHN(a) && is(b, {"2HB "})) distance(i, k, val ? "d3" : "dhn-hb3");
        if (alpha1(a) && beta1(b)) {
            distance(i, k, val ? "dha-hb3" : "dha-hb2");
            coupling(i, 1, noAl, val ? "j3" : "j2", val ? "jha-hb3" : "jha-hb2");
        }
        if (alpha1(a) && is(b, {"2HB "})) {
            distance(i, k, "dha-hb3");
            coupling(i, 1, noAl, "j3", "jha-hb3");
        }
        if (nitrogen(a) && betaN1(b)) coupling(i, 1, noAl, val ? "j5" : "j4", val ? "jn-hb3" : "jn-hb2");
        if (nitrogen(a) && betaN2(b)) coupling(i, 1, noAl, "j5", "jn-hb3");
        // Couplings of thresholds 7 to 13 need kinds 13. The `second` flag skips residue number 1.
        if (amideHN(a) && carbonyl(b)) coupling(i, 7, second, "j7", "jhn-c");
        if (amideHN(a) && is(b, {" CB "})) coupling(i, 8, second, "j8", "jhn-cb");
        if (carbonyl(a) && betaN1(b)) coupling(i, 9, noAl, val ? "j10" : "j9", val ? "jc-hb3" : "jc-hb2");
        if (carbonyl(a) && betaN2(b)) coupling(i, 10, noAl, "j10", "jc-hb3");
        if (carbonyl(a) && is(b, {" CG ", " CG1"})) coupling(i, 13, true, "j12", "jc-cg");
    }

    // Pairs with atom i in residue r and atom k in the next residue of the chain.
    void sequential(int i, int k, const std::string& a, const std::string& b) {
        const bool second = atom(i).resNum > 1;
        if (alpha1(a) && nitrogen(b)) coupling(i, 1, true, "j6", "jha-n");
        if (alpha2(a) && nitrogen(b)) coupling(i, 1, true, "j6p", "j6p");
        if (amideH(a) && amideH(b)) distance(i, k, "dhn-hn");
        if (alpha1(a) && amideHN(b)) distance(i, k, "dha-hn");
        if (alpha2(a) && amideHN(b)) distance(i, k, "d7p");
        if (beta1(a) && amideH(b)) distance(i, k, atom(i).resName == "VAL" ? "d9" : "dhb2-hn");
        if (is(a, {"2HB "}) && amideH(b)) distance(i, k, "dhb3-hn");
        if (carbonyl(a) && is(b, {" CB "}))
            coupling(i, 11, second && !atom(i).resName.startsWith("GL"), "j11", "jc-cb");
        if (carbonyl(a) && carbonyl(b)) coupling(i, 12, second, "j13", "jc-c");
    }
};

// The atoms of the residue at place r of the model and of the residue
// after it in the chain from `first` on, in atom order.
std::vector<int> partnersOf(int model, int r, int first) {
    // Atoms below `first` are dropped. HyperFromModel passes i-30, so a partner more than 30 atoms
    // before i is never paired with it.
    std::vector<int> atoms;
    for (int rr : {r, placeBeside(model, r, 1)})
        for (int k : AtomsOfResidueOrder(model, rr))
            if (k >= first) atoms.push_back(k);
    std::sort(atoms.begin(), atoms.end());
    return atoms;
}

// ------------------------------------------------------------ the file ---

void rangeLine(std::FILE* out, const std::string& name, float v, float hi, float lo) {
    // Fixed-width line: name, value, upper bound, lower bound.
    std::fprintf(out, "              %-8s  %8.2f %8.2f %8.2f \n", name.c_str(), v, hi, lo);
}

// Writes a commented banner with the source and file name and the four tolerances, then opens the
// djlist brace that WriteNoeJcoupHyper closes.
void writeHeader(std::FILE* out, const char* source) {
    const char* const rule = "\n //----------------------------------------------------------------------------";
    std::fprintf(out, "%s", rule);
    std::fprintf(out, "\n //   Simulate Hyper from Noe constraints or PDB coordinates, simulate_hyper ");
    std::fprintf(out, "\n //   Data coming from %s in file %s", source, NamFile.c_str());
    std::fprintf(out, "\n //   Ilvar Dossen, March 2001, Castrel ");
    std::fprintf(out, "%s", rule);
    std::fprintf(out,
                 "\n // Input for hyper made by QUILLON for %s \n //       +/- %6.2f Angstroms allowed in distances \n"
                 " //       +/- %6.2f Hertz allowed in J's \n //       +/- %6.2f Angstroms allowed in relative "
                 "distances \n //       +/- %6.2f Hertz allowed in relative J's",
                 NamFile.c_str(), allowed_d, allowed_j, allowed_rd, allowed_rj);
    std::fprintf(out, "%s", rule);
    std::fprintf(out, "\n\n djlist ' Test of Hyper '\n  {\n");
}

// The dihedral record of a block's residue; null when none.
const DihedralRecord* residueRecord(int model, const HyperDistance& d) {
    // The residue is first matched by its full key among the residues with that number.
    const ModelRecord& m = MODELS[model];
    const IndexSpan numbered = ResiduesNumbered(model, d.resNum);
    for (int r : numbered)
        if (static_cast<size_t>(r) < m.DIH.size() && ResidueKeyOf(m.DIH[r]) == d.residueKey()) return &m.DIH[r];
    // A restraint read without chain letters names its residue by number alone.
    const int only = numbered.size() == 1 ? *numbered.begin() : 0;
    // Fallback for a key that does not match: if exactly one residue carries the number, for
    // example a single residue 12 in one chain, its record is used. Otherwise the result is null.
    return only > 0 && static_cast<size_t>(only) < m.DIH.size() ? &m.DIH[only] : nullptr;
}

void openBlock(std::FILE* out, const HyperDistance& d, const DihedralRecord& r) {
    // Names shorter than three characters are written as "ZQV".
    const std::string name = d.resName.size() < 3 ? "ZQV" : d.resName;
    std::fprintf(out, "      Residue_%s_%d[%.0f,%.0f,%.0f]\n        {\n", name.c_str(), d.resNum, r.phi, r.psi, r.chi1);
    // Without prior knowledge, the block header carries only the three angles.
    if (!WantPriorKnowledge) return;
    std::fprintf(out, "\t      allow 'Dihedrals' { \n");
    const std::pair<const char*, float> angles[] = {{"phi", r.phi}, {"psi", r.psi}, {"chi", r.chi1}};
    // Each angle widens by RangeDih on both sides, for example phi -60 with a range of 20 gives
    // -80 -40. An angle of exactly 999 is left out.
    for (const auto& a : angles)
        if (a.second != 999.0f)
            std::fprintf(out, "\t\t\t\t    %s %8.1f %8.1f\n", a.first, a.second - RangeDih, a.second + RangeDih);
    std::fprintf(out, "\t\t\t\t }\n");
}

// The J lines of a block's residue; with `relative`, the ratios j2/j3 and
// j4/j5 once each right after the line that completes them.
void couplingLines(std::FILE* out, const HyperInput& in, const HyperDistance& block, bool relative) {
    // The latest j2 and j4 values and the two ratios, each ratio written at most once per block.
    float j2 = 0, j4 = 0, r23 = 0, r45 = 0;
    for (const HyperCoupling& c : in.couplings) {
        // Couplings are matched by residue number, not by full key. Couplings of a residue that
        // has no distance block are never written.
        if (!c.sameNumberAs(block)) continue;
        rangeLine(out, c.name, c.value, c.value + allowed_j, c.value - allowed_j);
        const bool j3 = c.type == "j3", j5 = c.type == "j5";
        if (c.type == "j2") j2 = c.value;
        if (c.type == "j4") j4 = c.value;
        // For types other than j3, this binds to r45, but the reference is used only for j3 or j5.
        float& ratio = j3 ? r23 : r45;
        // The ratio is taken at the j3 (or j5) line from a j2 (or j4) seen earlier. If none was
        // seen, the ratio stays 0 and a later j3 can set it. For example, j2 3.0 and j3 6.0 give
        // rj23r 0.50 2.50 -1.50 with allowed_rj at 2.0.
        if ((j3 || j5) && ratio == 0) {
            const float top = j3 ? j2 : j4;
            ratio = c.value != 0 ? top / c.value : 0;
            if (relative && RELATIVE_CNS && ratio != 0)
                std::fprintf(out, "            %s       %8.2f %8.2f %8.2f \n", j3 ? "rj23r" : "rj45r", ratio,
                             ratio + allowed_rj, ratio - allowed_rj);
        }
    }
}

// An uncertainty; an empty answer keeps the value it had.
bool askUncertainty(const char* prompt, float& value) {
    // Uncertainties are accepted from 0 to 100.
    static constexpr NumberRange kUncertainties{"uncertainty", 0, 100};
    std::string answer;
    return AskAccepted(prompt, answer, [&value](std::string& a) {
        // An empty answer is accepted and leaves `value` as it was. A refused number prints why
        // and returns false.
        if (a.empty()) return true;
        if (const std::optional<double> v = NumberIn(a, kUncertainties)) {
            value = static_cast<float>(*v);
            return true;
        }
        std::printf("  > HYPER_builder: %s\n", NumberRefusal(a, kUncertainties, false).c_str());
        return false;
    });
}

// WriteNoeJcoupHyper: the questions, then the file, block by block.
bool WriteNoeJcoupHyper(const char* source, int model, const HyperInput& in) {
    // The relative tolerances are asked for only when relative restraints were switched on.
    if (RELATIVE_CNS &&
        (!askUncertainty("  > HYPER_builder: Uncertainty in relative distances [0.5A]?:_ ", allowed_rd) ||
         !askUncertainty("  > HYPER_builder: Uncertainty in relative J's [2.0unities]?:_ ", allowed_rj)))
        return false;
    std::string name;
    if (!AskName("\n  > HYPER_builder: Output file name ?:_  ", name)) {
        MarkCommandFailed();
        return false;
    }
    // An existing file of that name is not overwritten; OnExisting::Number decides the name used.
    OwnedFile out = OpenOutput(name, OnExisting::Number);
    if (!out) return false;
    writeHeader(out.get(), source);
    // From coordinates, a distance gets an upper bound of distance + allowed_d; from restraints,
    // the restraint's own upper limit is the upper bound.
    const bool fromModel = std::strncmp(source, "coo", 3) == 0;
    const HyperDistance* block = nullptr;
    bool skipping = false;
    int coded = 0;  // blocks of residues with an insertion code
    // Blocks follow the order of `distances`. A residue that comes back after another one opens a
    // second block.
    for (const HyperDistance& d : in.distances) {
        // A new residue key closes the open block (its couplings and brace) before the next one
        // opens.
        if (!block || d.residueKey() != block->residueKey()) {
            if (block && !skipping) {
                couplingLines(out.get(), in, *block, true);
                std::fprintf(out.get(), "        }\n");
            }
            block = &d;
            const DihedralRecord* r = residueRecord(model, d);
            // A residue with no dihedral record is skipped whole: header, distance lines and
            // couplings.
            skipping = r == nullptr;
            if (r) openBlock(out.get(), d, *r);
            if (r && InsertionLetter(d.insertion) != ' ') ++coded;
        }
        if (skipping) continue;
        // For example, 2.0 Å with allowed_d 0.5 gives 1.5, which is raised to 1.6.
        const float lower = std::max(d.distance - allowed_d, kShortestLower);
        rangeLine(out.get(), d.name, d.distance, fromModel ? d.distance + allowed_d : d.distance, lower);
    }
    // The last block is closed here, since the loop closes a block only when a new one starts.
    if (block && !skipping) {
        couplingLines(out.get(), in, *block, false);
        std::fprintf(out.get(), "        }\n");
    }
    if (coded > 0)
        std::printf("  > HYPER_builder: %d residues are named by their number without their insertion code: "
                    "HYPER's blocks have no place for it\n",
                    coded);
    std::fprintf(out.get(), "  }\n");
    if (CloseWritten(out)) return true;
    MarkCommandFailed();
    return false;
}

// Strips spaces at both ends; an all-space string becomes empty.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    const size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b);
}

}  // namespace

// An unknown type gives 0 rather than failing.
float KarplusCoupling(const std::string& type, double theta) {
    const Karplus* k = karplusOf(type);
    if (!k) return 0;
    const double c = std::cos(theta + k->delta);
    return static_cast<float>(k->a * c * c + k->b * c + k->c);
}

// Builds the HYPER name of a restraint between trimmed DIANA atom names. steps is 0 for one
// residue and 1 for the next one; any other value gives an empty name.
std::string HyperRestraintName(const std::string& a, const std::string& resA, const std::string& b,
                               const std::string& resB, int steps) {
    std::string name;
    const bool hbB = b.rfind("HB", 0) == 0, hbA = a.rfind("HB", 0) == 0;
    const bool valB = resB == "VAL", ileThrB = resB == "ILE" || resB == "THR";
    const bool valA = resA == "VAL", ileThrA = resA == "ILE" || resA == "THR";
    // Later matches overwrite earlier ones. For example, HN to HB2 of a VAL is first named
    // dhn-hb2, then d3.
    if (steps == 0) {
        if (a == "HN" && b == "HA") name = "dhn-ha";
        if (a == "HN" && b == "HA1") name = "d1";
        if (a == "HN" && b == "HA2") name = "d1p";
        if (a == "HN" && b == "HB2") name = "dhn-hb2";
        if (a == "HN" && b == "HB3") name = "dhn-hb3";
        if (a == "HN" && hbB && valB) name = "d3";
        if (a == "HN" && hbB && ileThrB) name = "d2";
        if (a == "HA" && b == "HB2") name = "dha-hb2";
        if (a == "HA" && b == "HB3") name = "dha-hb3";
        if (a == "HA" && hbB && valB) name = "d6";
        if (a == "HA" && hbB && ileThrB) name = "d5";
    } else if (steps == 1) {
        if (a == "HN" && b == "HN") name = "dhn-hn";
        if ((a == "HA" || a == "HA1") && b == "HN") name = "dha-hn";
        if (a == "HA2" && b == "HN") name = "d7p";
        if (a == "HB2" && b == "HN") name = "dhb2-hn";
        if (a == "HB3" && b == "HN") name = "dhb3-hn";
        if (hbA && valA && b == "HN") name = "d9";
        if (hbA && ileThrA && b == "HN") name = "d8";
    }
    return name;
}

namespace {

// How far group b's residue lies after group a's along their chain (0: one
// residue); -1 for residues of two chains.
int stepsBetween(const AtomDesc& a, const AtomDesc& b) {
    // A step of -1 for two chains falls outside HyperRestraintName's 0 and 1, so such restraints
    // get no name.
    if (ResidueKeyOf(a) == ResidueKeyOf(b)) return 0;
    if (ChainLetter(a.chain[0]) != ChainLetter(b.chain[0])) return -1;
    return ResidueSeparation(b, a);
}

}  // namespace

// Reads restraints 1..count, stopping at the first record that is not present. Only the first atom
// of each side names the restraint, and the restraint's upper limit becomes the distance.
HyperInput HyperFromRestraints(std::vector<NoeRecord>& list, int count) {
    std::printf("  > HYPER_builder: Running for_hyper for %d constraints \n", count);
    HyperInput in;
    for (int i = 1; i <= count && static_cast<size_t>(i) < list.size() && list[i].present; ++i) {
        NoeRecord& r = list[i];
        r.hyperMark = 0;
        // A side with no atoms leaves the restraint unnamed, with hyperMark still 0.
        if (r.atom1.empty() || r.atom2.empty()) continue;
        const AtomDesc& a = r.atom1[0];
        const AtomDesc& b = r.atom2[0];
        const std::string name = HyperRestraintName(trimmed(a.nameColumns[NOM_DIANA].str()), trimmed(a.resName.str()),
                                                    trimmed(b.nameColumns[NOM_DIANA].str()), trimmed(b.resName.str()),
                                                    stepsBetween(a, b));
        if (name.empty()) continue;
        r.hyperName = name;
        r.hyperMark = kHyperMark;
        in.distances.push_back({ResidueKeyOf(a), a.resName.str(), name, r.upper});
    }
    // J couplings marked 'y' are keyed by number alone, with blank chain and insertion, which is
    // enough because couplingLines matches them by number.
    for (int j = 1; j <= jcoupcount && static_cast<size_t>(j) < JCOUP.size() && JCOUP[j].present; ++j)
        if (JCOUP[j].use == 'y')
            in.couplings.push_back(
                {MakeResidueKey(JCOUP[j].resNum, ' ', ' '), JCOUP[j].type.str(), JCOUP[j].name.str(), JCOUP[j].value});
    return in;
}

// Scans every atom of the model for its pairs within its own residue and with the next residue.
HyperInput HyperFromModel(int model, int kinds) {
    const ScopedKeyModel keep(model);
    ModelScan scan{model, kinds, {}};
    const int n = MODELS[model].natoms;
    // Names are computed once, indexed from 1 like the atoms, so every pair test compares
    // version-2 names.
    std::vector<std::string> names(n + 1);
    for (int i = 1; i <= n; ++i) names[i] = v2Name(model, scan.atom(i));
    for (int i = 1; i <= n; ++i) {
        const int r = scan.atom(i).resIndex;
        // Partners come from atom i's residue and the next residue, no more than 30 atoms before
        // i.
        for (int k : partnersOf(model, r, std::max(i - 30, 1))) {
            if (scan.atom(k).resIndex == r) scan.sameResidue(i, k, names[i], names[k]);
            else
                scan.sequential(i, k, names[i], names[k]);
        }
    }
    return scan.input;
}

namespace {

// How many J couplings per residue: none (or a beginning of it), 6 or 13.
bool isCouplingKinds(std::string& answer, int& kinds) {
    // kinds stays 0 for a command-line answer or any answer that is not 6 or 13.
    kinds = 0;
    if (IsCommandLine(answer)) return TakesAsText(answer);
    // Any non-empty case-insensitive beginning of "none", such as "n" or "NO", means no couplings.
    if (!answer.empty() && strncasecmp(answer.c_str(), "none", answer.size()) == 0) return true;
    // Only 6 and 13 pass, so 7 through 12 fall through to the refusal even though they lie in the
    // range.
    const std::optional<int> n = WholeNumberIn(answer, {"number of J couplings", 6, 13});
    if (n && (*n == 6 || *n == 13)) {
        kinds = *n;
        return true;
    }
    std::printf("  > HYPER_selecdist: `%s' is none of none, 6 or 13\n", Excerpt(answer).c_str());
    return false;
}

}  // namespace

// Asks for the coupling count, relative restraints, prior knowledge and its angle range (0 to
// 180), then builds from the model and writes the file. A refused answer fails the command before
// any setting changes.
bool selec_dis_for_hyper(int model) {
    int kinds = 0;
    std::string answer;
    if (!AskAccepted("  > HYPER_selecdist: How many jotas (none, 6 or 13)?_ : ", answer,
                     [&kinds](std::string& given) { return isCouplingKinds(given, kinds); }))
        return FailCommand("");
    const std::vector<Offer> yesNo{{"yes", "y"}, {"no", "n"}};
    if (!AskChoice({"  > HYPER_selecdist: Do you like relative constraints [", yesNo, "/", "]?_ : "}, answer))
        return FailCommand("");
    const bool relative = answer == "yes";
    std::printf("  > HYPER_builder: Running hyper from coordinates for %d atoms \n", MODELS[model].natoms);
    if (!AskChoice({"  > HYPER_selecdist: Do you like prior knowledge extracted from dihedral angles [", yesNo, "/",
                    "]?_ : "},
                   answer))
        return FailCommand("");
    const bool prior = answer == "yes";
    double range = 0;
    if (prior && !AskNumber("  > HYPER_selecdist: Amount to add/subtract to each angle ?_ : ", 0,
                            {"angle in degrees", 0, 180}, range))
        return FailCommand("");
    // The switches are only turned on here. A "no" leaves any earlier "yes" in place until the
    // start-up reset.
    if (relative) RELATIVE_CNS = true;
    if (prior) {
        WantPriorKnowledge = true;
        RangeDih = static_cast<float>(range);
    }
    if (DEBUG > 5) std::printf("  > HYPER_builder: Working residue ...");
    const HyperInput in = HyperFromModel(model, kinds);
    std::printf("\n  > HYPER_builder: %4d constr. and  %4d j's from coordinates \n",
                static_cast<int>(in.distances.size()), static_cast<int>(in.couplings.size()));
    return WriteNoeJcoupHyper("coordinates", model, in);
}

// Builds from the whole NOE list and writes with the settings left by earlier questions.
bool for_hyper(int model) { return WriteNoeJcoupHyper("constraints", model, HyperFromRestraints(NOE, noecount)); }

}  // namespace quillon
