#include "structure/hydrogen_bonds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "core/atom_index.h"
#include "core/capacities.h"
#include "core/coordinate_math.h"
#include "core/failure.h"
#include "core/gathered_coords.h"
#include "core/neighbour_grid.h"
#include "core/owned_file.h"
#include "core/state.h"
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

bool candidate(const PDBRecord& a) {
    const char* n = nameOf(a);
    if (n[2] == 'A' || n[2] == 'B') return false;
    if (std::strncmp(n, " OE2", 4) == 0 && a.resName == "GLU") return false;
    return element(a) == 'H' || nitrogenOrOxygen(a);
}

Vec3 at(const ModelRecord& m, int i) { return PointOf(m.PDB[i].xyz); }

double degrees(const Vec3& a, const Vec3& vertex, const Vec3& c) { return BondAngle(a, vertex, c) / kDegree; }

// The first atom, in model order, of atom a's residue (its number and chain)
// other than a that fits; 0 for none.
template <class Fits>
int firstInResidue(int model, int a, Fits fits) {
    const ModelRecord& m = MODELS[model];
    const PDBRecord& atom = m.PDB[a];
    for (int j : AtomsOfResidue(model, atom.resNum))
        if (j != a && m.PDB[j].chain == atom.chain && fits(m.PDB[j])) return j;
    return 0;
}

// The atom of a's residue that is an N or O (donor) or a C (antecedent)
// within reach of a.
int partnerWithin(int model, int a, double reach, bool carbon) {
    const ModelRecord& m = MODELS[model];
    const Vec3 p = at(m, a);
    return firstInResidue(model, a, [&](const PDBRecord& b) {
        const bool kind = carbon ? element(b) == 'C' : nitrogenOrOxygen(b);
        return kind && Distance(PointOf(b.xyz), p) < reach;
    });
}

// A pair of a hydrogen and an N or O, measured with its donor and the
// acceptor's carbon; false when it is no such pair.
bool measureWithHydrogen(int model, int i, int k, double d, HydrogenBond& b) {
    const ModelRecord& m = MODELS[model];
    int h = i, acceptor = k;
    if (element(m.PDB[k]) == 'H') std::swap(h, acceptor);
    if (element(m.PDB[h]) != 'H' || !nitrogenOrOxygen(m.PDB[acceptor])) return false;
    b.hydrogenAcceptor = static_cast<float>(d);
    const int donor = partnerWithin(model, h, kDonorReach, false);
    if (donor) {
        b.atHydrogen = static_cast<float>(degrees(at(m, donor), at(m, h), at(m, acceptor)));
        b.donorAcceptor = static_cast<float>(Distance(at(m, donor), at(m, acceptor)));
    }
    const int carbon = partnerWithin(model, acceptor, kCarbonReach, true);
    if (carbon) b.atAcceptor = static_cast<float>(degrees(at(m, h), at(m, acceptor), at(m, carbon)));
    return donor != 0;
}

bool acceptedWithHydrogen(const HydrogenBond& b, const HydrogenBondCriteria& c) {
    const double dha = std::fabs(b.atHydrogen);
    return b.hydrogenAcceptor <= c.distance - kHydrogenShift && b.donorAcceptor <= c.distance && dha >= c.angle &&
           dha < 1111 && b.donorAcceptor > kShortest;
}

// A heavy-atom pair measured by the angle at its oxygen.
void measureCrystal(int model, int i, int k, double d, HydrogenBond& b) {
    const ModelRecord& m = MODELS[model];
    b.atHydrogen = 0;
    b.donorAcceptor = static_cast<float>(d);
    int oxygen = i, other = k;
    if (element(m.PDB[k]) == 'O') std::swap(oxygen, other);
    if (element(m.PDB[oxygen]) != 'O') return;
    const int carbon = partnerWithin(model, oxygen, kCarbonReach, true);
    if (carbon) b.atAcceptor = static_cast<float>(degrees(at(m, carbon), at(m, oxygen), at(m, other)));
}

bool acceptedCrystal(const HydrogenBond& b, const HydrogenBondCriteria& c) {
    const double haa = std::fabs(b.atAcceptor);
    return b.donorAcceptor <= c.distance && haa >= c.angle && haa < 1111 && b.donorAcceptor > kShortest;
}

bool polarHydrogen(const char* n) { return n[0] == ' ' && n[1] == 'H' && n[2] && std::strchr(" NDEGHZ", n[2]); }

bool modelHasAtoms(int model) {
    return model >= 1 && static_cast<size_t>(model) < MODELS.size() && MODELS[model].natoms >= 1 &&
           MODELS[model].PDB.size() > static_cast<size_t>(MODELS[model].natoms);
}

// ------------------------------------------------------------- report ---

// "%-5s %3s %s %4d": atom name, residue name, chain, residue number.
std::string labelOf(const PDBRecord& a) {
    char text[64];
    std::snprintf(text, sizeof text, "%-5s %3s %s %4d", nameOf(a), a.resName.c_str(), a.chain.c_str(), a.resNum);
    return text;
}

// One bond of the merged table: its labels (the hydrogen's first, or the
// earlier atom's when the pair has none), residue numbers and models.
struct MergedBond {
    std::string label1, label2;
    int laterResNum = 0, earlierResNum = 0, count = 0;
    ModelPresence presence;
};

class Search {
public:
    Search(int first, int last, bool all, const HydrogenBondCriteria& c, OwnedFile& out)
        : first_(first), last_(last), all_(all), c_(c), out_(out.get()) {}

    // False when more bonds were found than can be held.
    bool run() {
        for (int model = first_; model <= last_; ++model) {
            for (const HydrogenBond& b : FindHydrogenBonds(model, c_))
                if (!record(model, b)) return false;
        }
        return true;
    }
    int found() const { return found_; }
    // The merged bonds in the order of the table: by the later atom's
    // residue number, then the earlier's, then as found.
    std::vector<MergedBond> merged() {
        std::stable_sort(merged_.begin(), merged_.end(), [](const MergedBond& a, const MergedBond& b) {
            return a.laterResNum != b.laterResNum ? a.laterResNum < b.laterResNum : a.earlierResNum < b.earlierResNum;
        });
        return merged_;
    }

private:
    bool record(int model, const HydrogenBond& b) {
        if (++found_ > MAXHHBONDS) {
            std::printf(" ** CalcHbonds(): found %5d h-bonds -- more than allocated %5d\n", found_, MAXHHBONDS);
            std::printf(" ** CalcHbonds(): please increase MAXHHBONDS and recompile ");
            MarkCommandFailed();
            return false;
        }
        const ModelRecord& m = MODELS[model];
        const PDBRecord& i = m.PDB[b.earlier];
        const PDBRecord& k = m.PDB[b.later];
        if (!all_) printBond(m, i, k, b);
        std::string label1 = labelOf(k), label2 = labelOf(i);
        if (element(k) != 'H') std::swap(label1, label2);
        if (all_) merge(model, label1, label2, k.resNum, i.resNum);
        MarkDonorHbonded(model, b.earlier);
        MarkDonorHbonded(model, b.later);
        return true;
    }

    void printBond(const ModelRecord& m, const PDBRecord& i, const PDBRecord& k, const HydrogenBond& b) const;

    void merge(int model, const std::string& label1, const std::string& label2, int laterResNum, int earlierResNum) {
        const std::string key = label1 + '\n' + label2;
        auto it = byLabels_.find(key);
        if (it == byLabels_.end()) {
            it = byLabels_.emplace(key, merged_.size()).first;
            merged_.push_back({label1, label2, laterResNum, earlierResNum, 0, ModelPresence(total_models)});
        }
        MergedBond& bond = merged_[it->second];
        ++bond.count;
        bond.presence.Mark(model);
    }

    int first_, last_;
    bool all_;
    HydrogenBondCriteria c_;
    std::FILE* out_;
    int found_ = 0;
    std::vector<MergedBond> merged_;
    std::unordered_map<std::string, size_t> byLabels_;
};

// The later atom (k) first, as the report's columns have it.
void Search::printBond(const ModelRecord& m, const PDBRecord& i, const PDBRecord& k, const HydrogenBond& b) const {
    const char* format = "%3d[%3d]  %3s %2s %3d %5s  %3s %2s %3d %5s %5.2f %8.2f %8.2f %5.2f\n";
    std::fprintf(out_, format, found_, m.modelNumber, k.resName.c_str(), k.chain.c_str(), k.resNum, nameOf(k),
                 i.resName.c_str(), i.chain.c_str(), i.resNum, nameOf(i), b.hydrogenAcceptor, b.atHydrogen,
                 b.atAcceptor, b.donorAcceptor);
    std::printf("  > HYDRGN_bnd:%3d[%3d] %3s %2s %3d %5s  %3s %2s %3d %5s %5.2f %8.2f %8.2f %5.2f\n", found_,
                m.modelNumber, k.resName.c_str(), k.chain.c_str(), k.resNum, nameOf(k), i.resName.c_str(),
                i.chain.c_str(), i.resNum, nameOf(i), b.hydrogenAcceptor, b.atHydrogen, b.atAcceptor, b.donorAcceptor);
}

void writeHeader(std::FILE* out, bool all, int model, const HydrogenBondCriteria& c) {
    // The cut-offs in use, which differ between all and one model.
    std::printf("  > HYDRGN_bnd: Calculating hydrogen bonds\n");
    std::printf("  > HYDRGN_bnd: with %5.2f angs %5.2f deg cutoff\n", c.distance, c.angle);
    if (all) {
        std::fprintf(out, "# Possible hydrogen bonds for molecule `%s' all models (%d) \n", NoF_crd.c_str(),
                     total_models);
        std::fprintf(out, "# %7.2f angstrom and %7.2f degrees cutoff\n", c.distance, c.angle);
        return;
    }
    const int number = MODELS[model].modelNumber;
    std::printf("  > HYDRGN_bnd: Sample of Hydr. bonds for molecule `%s' model #%d\n", NoF_crd.c_str(), number);
    std::fprintf(out, "Possible hydrogen bonds for molecule `%s' model #%d \n", NoF_crd.c_str(), number);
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

void AssignDonorAcceptor() {
    for (int model = 1; model <= total_models && static_cast<size_t>(model) < MODELS.size(); ++model) {
        ModelRecord& m = MODELS[model];
        for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) {
            PDBRecord& a = m.PDB[i];
            const char* n = nameOf(a);
            const char* label = "none";
            if (std::strncmp(n, " N  ", 4) == 0) label = a.resName == "PRO" ? "acceptor" : "donor";
            else
                for (const char* both : {" NZ ", " NH1", " NH2", " OG ", " OG1", " OH "})
                    if (std::strncmp(n, both, 4) == 0) label = "both";
            for (const char* acceptor : {" O  ", " NE1", " ND1", " NE2"})
                if (std::strncmp(n, acceptor, 4) == 0) label = "acceptor";
            a.donorAcceptor = label;
        }
    }
}

std::vector<HydrogenBond> FindHydrogenBonds(int model, const HydrogenBondCriteria& criteria) {
    std::vector<HydrogenBond> bonds;
    if (!modelHasAtoms(model)) return bonds;
    const ModelRecord& m = MODELS[model];
    std::vector<int> atoms;
    for (int i = 1; i <= m.natoms; ++i)
        if (candidate(m.PDB[i])) atoms.push_back(i);
    const NeighbourGrid grid(GatherCoordinates(model, atoms), kPairReach);
    for (const NearPair& pair : grid.PairsWithin(kPairReach)) {
        const int i = atoms[pair.i], k = atoms[pair.j];
        const PDBRecord &a = m.PDB[i], &b = m.PDB[k];
        if (element(a) == element(b) || a.atomName == b.atomName) continue;
        const double d = std::sqrt(pair.d2);
        if (d >= kPairReach) continue;
        HydrogenBond bond;
        bond.earlier = i;
        bond.later = k;
        bool accepted;
        if (criteria.crystal) {
            measureCrystal(model, i, k, d, bond);
            accepted = acceptedCrystal(bond, criteria);
        } else {
            accepted = measureWithHydrogen(model, i, k, d, bond) && acceptedWithHydrogen(bond, criteria);
        }
        if (accepted) bonds.push_back(bond);
    }
    return bonds;
}

void MarkDonorHbonded(int model, int atom) {
    ModelRecord& m = MODELS[model];
    PDBRecord& a = m.PDB[atom];
    const char* n = nameOf(a);
    if (!polarHydrogen(n)) {
        a.hbonded = 1;
        return;
    }
    const char branch = n[2];
    const int heavy = firstInResidue(model, atom, [&](const PDBRecord& b) {
        return nitrogenOrOxygen(b) && b.atomName[2] == branch;
    });
    if (heavy) m.PDB[heavy].hbonded = 1;
}

bool hydrogen_bonds(const std::string& selector, float distance, float angle) {
    AssignDonorAcceptor();
    HydrogenBondCriteria c;
    c.crystal = cristal == 1;
    c.distance = distance > 0 ? distance : 3.5f;
    c.angle = angle > 0 ? angle : (c.crystal ? 60.0f : 120.0f);
    const bool all = strncasecmp(selector.c_str(), "all", 3) == 0;
    const int first = all ? 1 : std::atoi(selector.c_str());
    const int last = all ? total_models : first;
    for (int model = first; model <= last; ++model) {
        if (!modelHasAtoms(model)) {
            std::printf("  > HYDROGEN_prep: ** No molecule read \n");
            MarkCommandFailed();
            return false;
        }
    }
    OwnedFile out = OpenOutput("HydrogenBondData_" + NoF_crd, OnExisting::Number);
    if (!out) {
        MarkCommandFailed();
        return false;
    }
    output_name = out.name();
    writeHeader(out.get(), all, first, c);
    for (int model = first; model <= last; ++model)
        for (int i = 1; i <= MODELS[model].natoms; ++i) MODELS[model].PDB[i].hbonded = 0;
    Search search(first, last, all, c, out);
    const bool complete = search.run();
    if (complete && all) {
        // A bond counts once in every model it occurs in; the table that
        // follows lists each distinct bond once.
        std::printf("  > HYDRGN_bnd: %d Possible hydrogen bonds have been found over all %d models \n", search.found(),
                    last - first + 1);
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
        std::printf("     %3s%4d %s %4s [%-8s]   ", a.resName.c_str(), a.resNum, a.chain.c_str(), nameOf(a),
                    a.donorAcceptor.c_str());
        for (int model = 1; model <= total_models; ++model) {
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
            std::printf("     Mdl %3d, %3s%4d %s %4s [%-8s -- %-10s] \n", m.modelNumber, a.resName.c_str(), a.resNum,
                        a.chain.c_str(), nameOf(a), a.donorAcceptor.c_str(), a.atomClass.c_str());
        }
    }
    std::fflush(stdout);
    return true;
}

}  // namespace quillon
