#include "structure/hydrogen_bonds.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "model/atom_index.h"
#include "core/capacities.h"
#include "core/coordinate_math.h"
#include "core/failure.h"
#include "model/gathered_coords.h"
#include "core/neighbour_grid.h"
#include "core/owned_file.h"
#include "model/models_held.h"
#include "model/resolve.h"
#include "model/state.h"
#include "structure/model_presence.h"

namespace quillon {

namespace {

constexpr double kPairReach = 4.5;       // pairs at this distance or more are not examined
constexpr double kDonorReach = 1.35;     // a hydrogen's donor lies closer than this
constexpr double kCarbonReach = 1.55;    // an acceptor's antecedent carbon lies closer than this
constexpr double kHydrogenShift = 1.08;  // H-A may be at most the cut-off less this
constexpr double kShortest = 1.1;        // D-A must be longer than this

const char* nameOf(const PDBRecord& a) { return a.atomName.c_str(); }
char element(const PDBRecord& a) { return a.atomName[1]; }
bool nitrogenOrOxygen(const PDBRecord& a) { return element(a) == 'N' || element(a) == 'O'; }

// The atom's residue number and insertion code as the listings name it.
std::string residueText(const PDBRecord& a) { return a.numberText(); }

bool polarHydrogen(const char* n) { return n[0] == ' ' && n[1] == 'H' && n[2] && std::strchr(" NDEGHZ", n[2]); }

bool candidate(const PDBRecord& a) {
    const char* n = nameOf(a);
    if (n[2] == 'A' || n[2] == 'B') return false;
    if (std::strncmp(n, " OE2", 4) == 0 && a.resName == "GLU") return false;
    return element(a) == 'H' || nitrogenOrOxygen(a);
}

Vec3 at(const ModelRecord& m, int i) { return PointOf(m.PDB[i].xyz); }

double degrees(const Vec3& a, const Vec3& vertex, const Vec3& c) { return BondAngle(a, vertex, c) / kDegree; }

// The atom of atom a's residue other than a that fits and lies nearest to
// it; 0 for none.
template <class Fits>
int nearestInResidue(int model, int a, Fits fits) {
    const ModelRecord& m = MODELS[model];
    const PDBRecord& atom = m.PDB[a];
    int nearest = 0;
    double shortest = 0;
    for (int j : AtomsOfResidueOrder(model, atom.resIndex)) {
        if (j == a || !fits(m.PDB[j])) continue;
        const double d = Distance(at(m, j), at(m, a));
        if (!nearest || d < shortest) nearest = j, shortest = d;
    }
    return nearest;
}

// The heavy atom that a bond of atom a marks (see MarkDonorHbonded); 0 for
// none. A polar hydrogen's is the N or O it is bound to, the nearest named
// like it, whatever the order its residue lists its atoms in (the amide H
// marks N, never O; HH21 marks NH2, not NH1).
int markedAtom(int model, int a) {
    const char* n = nameOf(MODELS[model].PDB[a]);
    if (!polarHydrogen(n)) return a;
    const char branch = n[2];
    return nearestInResidue(model, a,
                            [&](const PDBRecord& b) { return nitrogenOrOxygen(b) && b.atomName[2] == branch; });
}

// What the search needs of one layout of atoms, found by name once for every
// model laid out alike (their names, residues and chains in the same order):
// the candidates with their elements, the atoms among which each looks for
// its partner (a hydrogen's N and O, an N or O's carbons, of its own
// residue in model order), and the atom its bonds mark.
struct SearchLayout {
    std::vector<int> atoms;  // the candidates, in model order
    std::vector<char> elements;
    std::vector<int> partnerStart;  // of candidate c: partners[partnerStart[c] .. partnerStart[c + 1])
    std::vector<int> partners;
    std::vector<int> marks;
    // The candidates that are hydrogens, and those that are N or O: only
    // such pairs are bonds when the models hold hydrogens.
    std::vector<int> hydrogens, nitrogensOxygens;
};

SearchLayout layoutOf(int model) {
    SearchLayout l;
    const ModelRecord& m = MODELS[model];
    l.partnerStart.push_back(0);
    for (int i = 1; i <= m.natoms; ++i) {
        const PDBRecord& a = m.PDB[i];
        if (!candidate(a)) continue;
        const int c = static_cast<int>(l.atoms.size());
        if (element(a) == 'H') {
            l.hydrogens.push_back(c);
        } else if (nitrogenOrOxygen(a)) {
            l.nitrogensOxygens.push_back(c);
        }
        l.atoms.push_back(i);
        l.elements.push_back(element(a));
        l.marks.push_back(markedAtom(model, i));
        const bool hydrogen = element(a) == 'H';
        for (int j : AtomsOfResidueOrder(model, a.resIndex)) {
            const PDBRecord& b = m.PDB[j];
            if (j != i && (hydrogen ? nitrogenOrOxygen(b) : element(b) == 'C')) l.partners.push_back(j);
        }
        l.partnerStart.push_back(static_cast<int>(l.partners.size()));
    }
    return l;
}

// The first partner of candidate c within reach of it; 0 for none.
int partnerWithin(const ModelRecord& m, const SearchLayout& l, int c, double reach) {
    const Vec3 p = at(m, l.atoms[c]);
    for (int k = l.partnerStart[c]; k < l.partnerStart[c + 1]; ++k)
        if (Distance(at(m, l.partners[k]), p) < reach) return l.partners[k];
    return 0;
}

// A pair of a hydrogen and an N or O (candidates ci and ck), measured with
// its donor and the acceptor's carbon; false when it is no such pair.
bool measureWithHydrogen(const ModelRecord& m, const SearchLayout& l, int ci, int ck, double d, HydrogenBond& b) {
    int h = ci, acceptor = ck;
    if (l.elements[ck] == 'H') std::swap(h, acceptor);
    if (l.elements[h] != 'H' || !(l.elements[acceptor] == 'N' || l.elements[acceptor] == 'O')) return false;
    b.hydrogenAcceptor = static_cast<float>(d);
    const int donor = partnerWithin(m, l, h, kDonorReach);
    const int hAtom = l.atoms[h], acceptorAtom = l.atoms[acceptor];
    if (donor) {
        b.atHydrogen = static_cast<float>(degrees(at(m, donor), at(m, hAtom), at(m, acceptorAtom)));
        b.donorAcceptor = static_cast<float>(Distance(at(m, donor), at(m, acceptorAtom)));
    }
    const int carbon = partnerWithin(m, l, acceptor, kCarbonReach);
    if (carbon) b.atAcceptor = static_cast<float>(degrees(at(m, hAtom), at(m, acceptorAtom), at(m, carbon)));
    return donor != 0;
}

bool acceptedWithHydrogen(const HydrogenBond& b, const HydrogenBondCriteria& c) {
    const double dha = std::fabs(b.atHydrogen);
    return b.hydrogenAcceptor <= c.distance - kHydrogenShift && b.donorAcceptor <= c.distance && dha >= c.angle &&
           dha < 1111 && b.donorAcceptor > kShortest;
}

// A heavy-atom pair (candidates ci and ck) measured by the angle at its oxygen.
void measureCrystal(const ModelRecord& m, const SearchLayout& l, int ci, int ck, double d, HydrogenBond& b) {
    b.atHydrogen = 0;
    b.donorAcceptor = static_cast<float>(d);
    int oxygen = ci, other = ck;
    if (l.elements[ck] == 'O') std::swap(oxygen, other);
    if (l.elements[oxygen] != 'O') return;
    const int carbon = partnerWithin(m, l, oxygen, kCarbonReach);
    if (carbon)
        b.atAcceptor = static_cast<float>(degrees(at(m, carbon), at(m, l.atoms[oxygen]), at(m, l.atoms[other])));
}

bool acceptedCrystal(const HydrogenBond& b, const HydrogenBondCriteria& c) {
    const double haa = std::fabs(b.atAcceptor);
    return b.donorAcceptor <= c.distance && haa >= c.angle && haa < 1111 && b.donorAcceptor > kShortest;
}

// No pair farther apart than this can be accepted: the hydrogen-acceptor
// distance (in crystal mode the donor-acceptor distance) is at most the
// cut-off (less the shift), with a margin for its rounding to float.
double searchReach(const HydrogenBondCriteria& c) {
    constexpr double kRoundingMargin = 1e-3;
    const double longest = c.crystal ? c.distance : c.distance - kHydrogenShift;
    return std::min(kPairReach, longest + kRoundingMargin);
}

// The pairs of candidates within reach that may be bonds, in index order:
// every pair of different elements in crystal mode, else only those of a
// hydrogen and an N or O.
std::vector<NearPair> pairsToMeasure(int model, const SearchLayout& l, const HydrogenBondCriteria& criteria,
                                     double reach) {
    const std::vector<Vec3> points = GatherCoordinates(model, l.atoms);
    if (!criteria.crystal) return PairsBetween(points, l.nitrogensOxygens, l.hydrogens, reach);
    std::vector<NearPair> pairs = NeighbourGrid(points, std::max(reach, 1.0)).PairsWithin(reach);
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [&](const NearPair& p) { return l.elements[p.i] == l.elements[p.j]; }),
                pairs.end());
    return pairs;
}

// Calls found(bond, earlier candidate, later candidate) for every bond of
// the model, laid out as `l`, in the order of its atoms.
template <class Found>
void ForEachBond(int model, const SearchLayout& l, const HydrogenBondCriteria& criteria, Found found) {
    const ModelRecord& m = MODELS[model];
    const double reach = searchReach(criteria);
    if (!(reach > 0)) return;
    for (const NearPair& pair : pairsToMeasure(model, l, criteria, reach)) {
        const double d = std::sqrt(pair.d2);
        if (d >= kPairReach) continue;
        HydrogenBond bond;
        bond.earlier = l.atoms[pair.i];
        bond.later = l.atoms[pair.j];
        bool accepted;
        if (criteria.crystal) {
            measureCrystal(m, l, pair.i, pair.j, d, bond);
            accepted = acceptedCrystal(bond, criteria);
        } else {
            accepted = measureWithHydrogen(m, l, pair.i, pair.j, d, bond) && acceptedWithHydrogen(bond, criteria);
        }
        if (accepted) found(bond, pair.i, pair.j);
    }
}

bool modelHasAtoms(int model) {
    return model >= 1 && static_cast<size_t>(model) < MODELS.size() && MODELS[model].natoms >= 1 &&
           MODELS[model].PDB.size() > static_cast<size_t>(MODELS[model].natoms);
}

// "donor", "acceptor", "both" or "none" by the atom's name (the backbone N
// of a proline is an acceptor).
const char* donorAcceptorLabel(const PDBRecord& a) {
    const char* n = nameOf(a);
    const char* label = "none";
    if (std::strncmp(n, " N  ", 4) == 0) label = a.resName == "PRO" ? "acceptor" : "donor";
    else
        for (const char* both : {" NZ ", " NH1", " NH2", " OG ", " OG1", " OH "})
            if (std::strncmp(n, both, 4) == 0) label = "both";
    for (const char* acceptor : {" O  ", " NE1", " ND1", " NE2"})
        if (std::strncmp(n, acceptor, 4) == 0) label = "acceptor";
    return label;
}

// ------------------------------------------------------------- report ---

// "%-5s %3s %s %4s": atom name, residue name, chain, residue number and
// insertion code.
std::string labelOf(const PDBRecord& a) {
    char text[64];
    std::snprintf(text, sizeof text, "%-5s %3s %s %4s", nameOf(a), a.resName.c_str(), a.chain.c_str(),
                  residueText(a).c_str());
    return text;
}

// One bond of the merged table: its labels (the hydrogen's first, or the
// earlier atom's when the pair has none), residues and models.
struct MergedBond {
    std::string label1, label2;
    std::pair<int, unsigned char> later, earlier;  // the residues in their order (ResidueOrderOf)
    int count = 0;
    ModelPresence presence;
};

class Search {
public:
    // `layouts` numbers the models of a search of all models as
    // ResolutionLayouts() does; empty for a search of one model.
    Search(const std::vector<int>& models, const std::vector<int>& layouts, const HydrogenBondCriteria& c,
           OwnedFile& out)
        : models_(models), all_(!layouts.empty()), layouts_(layouts), c_(c), out_(out.get()) {}

    // False when more bonds were found than can be held. The atoms of a
    // layout are found by name once, for every model laid out alike.
    bool run() {
        int layoutId = -1;
        SearchLayout layout;
        std::vector<std::pair<HydrogenBond, std::array<int, 2>>> bonds;
        for (int model : models_) {
            const int id = all_ ? layouts_[model] : -1;
            if (id < 0 || id != layoutId) layout = layoutOf(model);
            layoutId = id;
            bonds.clear();
            ForEachBond(model, layout, c_, [&](const HydrogenBond& b, int ci, int ck) {
                bonds.push_back({b, {ci, ck}});
            });
            for (const auto& [b, candidates] : bonds) {
                if (!record(model, layoutId, b)) return false;
                for (int c : candidates)
                    if (layout.marks[c]) MODELS[model].PDB[layout.marks[c]].hbonded = 1;
            }
        }
        return true;
    }
    int found() const { return found_; }
    // The merged bonds in the order of the table: by the later atom's
    // residue, then the earlier's, then as found.
    std::vector<MergedBond> merged() {
        std::stable_sort(merged_.begin(), merged_.end(), [](const MergedBond& a, const MergedBond& b) {
            return a.later != b.later ? a.later < b.later : a.earlier < b.earlier;
        });
        return merged_;
    }

private:
    bool record(int model, int layoutId, const HydrogenBond& b) {
        if (++found_ > MAXHHBONDS) {
            std::printf(" ** CalcHbonds(): found %5d h-bonds -- more than allocated %5d\n", found_, MAXHHBONDS);
            std::printf(" ** CalcHbonds(): please increase MAXHHBONDS and recompile ");
            MarkCommandFailed();
            return false;
        }
        const ModelRecord& m = MODELS[model];
        const PDBRecord& i = m.PDB[b.earlier];
        const PDBRecord& k = m.PDB[b.later];
        if (all_) merge(model, layoutId, b, i, k);
        else
            printBond(model, i, k, b);
        return true;
    }

    void printBond(int model, const PDBRecord& i, const PDBRecord& k, const HydrogenBond& b) const;

    // Bonds of the same labels are one row of the table; the row of a pair of
    // atoms is found by its labels once per layout.
    void merge(int model, int layoutId, const HydrogenBond& b, const PDBRecord& i, const PDBRecord& k) {
        const uint64_t pair = (static_cast<uint64_t>(layoutId) << 42) | (static_cast<uint64_t>(b.earlier) << 21) |
                              static_cast<uint64_t>(b.later);
        const auto known = layoutId >= 0 ? byPair_.find(pair) : byPair_.end();
        size_t row;
        if (known != byPair_.end()) {
            row = known->second;
        } else {
            row = rowOfLabels(i, k);
            if (layoutId >= 0) byPair_.emplace(pair, row);
        }
        ++merged_[row].count;
        merged_[row].presence.Mark(model);
    }
    size_t rowOfLabels(const PDBRecord& i, const PDBRecord& k) {
        std::string label1 = labelOf(k), label2 = labelOf(i);
        if (element(k) != 'H') std::swap(label1, label2);
        const auto it = byLabels_.emplace(label1 + '\n' + label2, merged_.size());
        if (it.second)
            merged_.push_back({label1, label2, ResidueOrderOf(k.resNum, k.insertion),
                               ResidueOrderOf(i.resNum, i.insertion), 0, ModelPresence(total_models)});
        return it.first->second;
    }

    std::vector<int> models_;
    bool all_;
    std::vector<int> layouts_;
    HydrogenBondCriteria c_;
    std::FILE* out_;
    int found_ = 0;
    std::vector<MergedBond> merged_;
    std::unordered_map<std::string, size_t> byLabels_;
    std::unordered_map<uint64_t, size_t> byPair_;  // (layout, earlier, later) -> row
};

// The later atom (k) first, as the report's columns have it.
void Search::printBond(int model, const PDBRecord& i, const PDBRecord& k, const HydrogenBond& b) const {
    const char* format = "%3d[%3d]  %3s %2s %3s %5s  %3s %2s %3s %5s %5.2f %8.2f %8.2f %5.2f\n";
    const std::string later = residueText(k), earlier = residueText(i);
    std::fprintf(out_, format, found_, model, k.resName.c_str(), k.chain.c_str(), later.c_str(), nameOf(k),
                 i.resName.c_str(), i.chain.c_str(), earlier.c_str(), nameOf(i), b.hydrogenAcceptor, b.atHydrogen,
                 b.atAcceptor, b.donorAcceptor);
    std::printf("  > HYDRGN_bnd:%3d[%3d] %3s %2s %3s %5s  %3s %2s %3s %5s %5.2f %8.2f %8.2f %5.2f\n", found_, model,
                k.resName.c_str(), k.chain.c_str(), later.c_str(), nameOf(k), i.resName.c_str(), i.chain.c_str(),
                earlier.c_str(), nameOf(i), b.hydrogenAcceptor, b.atHydrogen, b.atAcceptor, b.donorAcceptor);
}

void writeHeader(std::FILE* out, bool all, int model, int models, const HydrogenBondCriteria& c) {
    // The cut-offs in use, which differ between all and one model.
    std::printf("  > HYDRGN_bnd: Calculating hydrogen bonds\n");
    std::printf("  > HYDRGN_bnd: with %5.2f angs %5.2f deg cutoff\n", c.distance, c.angle);
    if (all) {
        std::fprintf(out, "# Possible hydrogen bonds for molecule `%s' all models (%d) \n", NoF_crd.c_str(), models);
        std::fprintf(out, "# %7.2f angstrom and %7.2f degrees cutoff\n", c.distance, c.angle);
        return;
    }
    std::printf("  > HYDRGN_bnd: Sample of Hydr. bonds for molecule `%s' model #%d\n", NoF_crd.c_str(), model);
    std::fprintf(out, "Possible hydrogen bonds for molecule `%s' model #%d \n", NoF_crd.c_str(), model);
    std::fprintf(out, " %7.2f angstrom and %7.2f degrees cutoff\n", c.distance, c.angle);
    std::fprintf(out, "                                             DIST    ANGLE    ANGLE   DIST   \n");
    std::fprintf(out, "      #     ATOM 1           ATOM2            H-A      DHA      HAA    D-A   \n");
    std::fprintf(out, "     -------------------   --------------    -----   ------   ------ ----- \n");
    std::printf("  > HYDRGN_bnd:                                            DIST    ANGLE    ANGLE   DIST \n");
    std::printf("  > HYDRGN_bnd:      #     ATOM 1          ATOM2            H-A     DHA      HAA     D-A  \n");
    std::printf("  > HYDRGN_bnd:     ------------------  ---------------    -----   ------   ------  ---- \n");
}

void writeMergedTable(std::FILE* out, const std::vector<MergedBond>& bonds) {
    std::fprintf(out, "#       Atom 1             Atom 2            #\n");
    std::fprintf(out, "#   ---------------   ----------------       --\n");
    for (const MergedBond& b : bonds) {
        for (std::FILE* to : {out, stdout})
            std::fprintf(to, "   %s - %s     %3d%s\n", b.label1.c_str(), b.label2.c_str(), b.count,
                         b.presence.text().c_str());
    }
    std::printf("  > HYDRGN_bnd: %d distinct hydrogen bonds (atom pairs, each once) written to `%s'\n",
                static_cast<int>(bonds.size()), output_name.c_str());
    std::fprintf(out, "    %d distinct hydrogen bonds \n", static_cast<int>(bonds.size()));
}

}  // namespace

std::vector<int> AssignDonorAcceptor() {
    std::vector<PooledStr<10>> labels;  // of the atoms of the layout labelled last
    int labelled = -1;
    return ResolutionLayouts(total_models, [&](int model, int id) {
        ModelRecord& m = MODELS[model];
        const int atoms = AtomsHeld(m);
        if (id != labelled) {
            labels.resize(static_cast<size_t>(atoms) + 1);
            for (int i = 1; i <= atoms; ++i) labels[i] = donorAcceptorLabel(m.PDB[i]);
            labelled = id;
        }
        // Labels already in place are left untouched: a run after the first
        // then only reads the ensemble instead of writing all of it again.
        for (int i = 1; i <= atoms; ++i)
            if (!SameBytes(m.PDB[i].donorAcceptor, labels[i])) m.PDB[i].donorAcceptor = labels[i];
    });
}

std::vector<HydrogenBond> FindHydrogenBonds(int model, const HydrogenBondCriteria& criteria) {
    std::vector<HydrogenBond> bonds;
    if (!modelHasAtoms(model)) return bonds;
    ForEachBond(model, layoutOf(model), criteria, [&](const HydrogenBond& b, int, int) { bonds.push_back(b); });
    return bonds;
}

void MarkDonorHbonded(int model, int atom) {
    if (const int marked = markedAtom(model, atom)) MODELS[model].PDB[marked].hbonded = 1;
}

bool hydrogen_bonds(const std::string& selector, float distance, float angle) {
    const std::vector<int> layouts = AssignDonorAcceptor();
    HydrogenBondCriteria c;
    c.crystal = cristal == 1;
    c.distance = distance > 0 ? distance : 3.5f;
    c.angle = angle > 0 ? angle : (c.crystal ? 60.0f : 120.0f);
    const bool all = strncasecmp(selector.c_str(), "all", 3) == 0;
    const int first = all ? 1 : std::atoi(selector.c_str());
    const std::vector<int> models = all ? ModelsMeasured("HYDROGEN_prep") : std::vector<int>{first};
    if (models.empty() || !modelHasAtoms(models.front())) {
        std::printf("  > HYDROGEN_prep: ** No molecule read \n");
        MarkCommandFailed();
        return false;
    }
    OwnedFile out = OpenOutput("HydrogenBondData_" + NoF_crd, OnExisting::Number);
    if (!out) {
        MarkCommandFailed();
        return false;
    }
    output_name = out.name();
    writeHeader(out.get(), all, first, static_cast<int>(models.size()), c);
    for (int model : models)
        for (int i = 1; i <= MODELS[model].natoms; ++i) MODELS[model].PDB[i].hbonded = 0;
    Search search(models, all ? layouts : std::vector<int>(), c, out);
    const bool complete = search.run();
    if (complete && all) {
        // A bond counts once in every model it occurs in; the table that
        // follows lists each distinct bond once.
        std::printf("  > HYDRGN_bnd: %d Possible hydrogen bonds have been found over all %d models \n", search.found(),
                    static_cast<int>(models.size()));
        writeMergedTable(out.get(), search.merged());
    } else if (complete) {
        std::printf("  > HYDRGN_bnd: %d Possible hydrogen bonds have been found \n", search.found());
        std::printf("  > HYDRGN_bnd: %d Possible hydrogen bonds written to `%s'\n", search.found(),
                    output_name.c_str());
    }
    return CloseWritten(out) && complete;
}

namespace {

bool searchEveryModel() { return hydrogen_bonds("all", 3.4f, 120.0f); }

bool donorOrAcceptor(const PDBRecord& a) { return std::strncmp(a.donorAcceptor.c_str(), "non", 3) != 0; }

}  // namespace

bool ShowDonorAcceptorTable() {
    if (!searchEveryModel()) return false;
    const ModelRecord& first = MODELS[1];
    for (int i = 1; i <= first.natoms; ++i) {
        const PDBRecord& a = first.PDB[i];
        if (!donorOrAcceptor(a)) continue;
        std::printf("     %3s%4s %s %4s [%-8s]   ", a.resName.c_str(), residueText(a).c_str(), a.chain.c_str(),
                    nameOf(a), a.donorAcceptor.c_str());
        for (int model : ModelsWithAtoms()) {
            const ModelRecord& m = MODELS[model];
            std::putchar(i <= m.natoms && m.PDB[i].hbonded ? '+' : ' ');
        }
        std::putchar('\n');
    }
    return true;
}

bool ShowUnbondedDonorsAcceptors(int first, int last) {
    if (!searchEveryModel()) return false;
    std::printf("   Donors or acceptors with no hbond ... \n");
    for (int model = first; model <= last; ++model) {
        const ModelRecord& m = MODELS[model];
        for (int i = 1; i <= m.natoms; ++i) {
            const PDBRecord& a = m.PDB[i];
            if (!donorOrAcceptor(a) || a.hbonded) continue;
            std::printf("     Mdl %3d, %3s%4s %s %4s [%-8s -- %-10s] \n", model, a.resName.c_str(),
                        residueText(a).c_str(), a.chain.c_str(), nameOf(a), a.donorAcceptor.c_str(),
                        a.atomClass.c_str());
        }
    }
    std::fflush(stdout);
    return true;
}

}  // namespace quillon
