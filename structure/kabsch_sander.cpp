#include "structure/kabsch_sander.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <utility>

#include "model/atom_index.h"
#include "core/coordinate_math.h"
#include "core/failure.h"
#include "model/gathered_coords.h"
#include "core/neighbour_grid.h"
#include "core/owned_file.h"
#include "core/paging.h"
#include "model/models_held.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/text.h"
#include "structure/hydrogen_bonds.h"

namespace quillon {

namespace {

constexpr double kPairReach = 5.2;
constexpr double kShortestCN = 1.4;
constexpr float kAccepted = -0.5f;
constexpr double kLongestPeptideBond = 2.5;  // a longer C-N means a chain break
constexpr float kFactor = 332.0f;

const char* nameOf(const PDBRecord& a) { return a.atomName.c_str(); }
bool named3(const PDBRecord& a, const char* three) { return std::strncmp(nameOf(a), three, 3) == 0; }
bool backboneN(const PDBRecord& a) { return named3(a, " N "); }
bool backboneO(const PDBRecord& a) { return named3(a, " O "); }
bool amideHydrogen(const PDBRecord& a) {
    const char* n = nameOf(a);
    return n[1] == 'H' && n[2] == ' ' && (n[0] == ' ' || n[0] == '1' || n[0] == '2' || n[0] == '3');
}

// The first atom of the residue with order index `order` on the chain that fits.
template <class Fits>
int firstOfResidueOrder(const ModelRecord& m, int model, int order, const FixedStr<2>& chain, Fits fits) {
    for (int j : AtomsOfResidueOrder(model, order))
        if (m.PDB[j].chain == chain && fits(m.PDB[j])) return j;
    return 0;
}

// The first atom of atom a's residue that fits.
template <class Fits>
int firstOfResidue(const ModelRecord& m, int model, int a, Fits fits) {
    for (int j : AtomsOfResidueOrder(model, m.PDB[a].resIndex))
        if (j != a && fits(m.PDB[j])) return j;
    return 0;
}

// What the energies need of one layout of atoms, found by name once for
// every model laid out alike: the backbone N and O atoms and, for each, the
// atoms its measure takes: an N's amide hydrogen, else the C and O of the
// residue before it on its chain (from which a hydrogen is placed); an O's
// carbonyl carbon.
struct EnergyLayout {
    struct Backbone {
        int atom = 0;
        bool nitrogen = false, proline = false;
        int residue = 0;                         // the atom's residue, its index in the model
        int hydrogen = 0;                        // an N's own amide hydrogen
        int carbonBefore = 0, oxygenBefore = 0;  // an N's residue before, when it has no hydrogen
        int carbon = 0;                          // an O's carbonyl carbon
        // Where the coordinates of those atoms are gathered (-1: no atom).
        int hydrogenAt = -1, carbonBeforeAt = -1, oxygenBeforeAt = -1, carbonAt = -1;
    };
    std::vector<Backbone> atoms;
    // The atoms whose coordinates a model's measure takes, gathered in one
    // pass: the backbone atoms at their places in atoms, then the others.
    std::vector<int> indices;
    std::vector<int> nitrogens, oxygens;  // places in atoms
    // By atom number, the residue and name of each backbone atom as a listed
    // pair shows them: the same in every model of the layout.
    std::vector<std::string> labels;
};

EnergyLayout layoutOf(int model) {
    EnergyLayout l;
    const ModelRecord& m = MODELS[model];
    auto isCarbon = [](const PDBRecord& a) { return named3(a, " C "); };
    l.labels.resize(static_cast<size_t>(m.natoms) + 1);
    for (int i = 1; i <= m.natoms; ++i) {
        const PDBRecord& a = m.PDB[i];
        if (!backboneN(a) && !backboneO(a)) continue;
        EnergyLayout::Backbone b;
        b.atom = i;
        b.nitrogen = backboneN(a);
        b.proline = a.resName == "PRO";
        b.residue = a.resIndex;
        if (b.nitrogen) {
            b.hydrogen = firstOfResidue(m, model, i, amideHydrogen);
            if (!b.hydrogen && !b.proline) {
                b.carbonBefore = firstOfResidueOrder(m, model, a.resIndex - 1, a.chain, isCarbon);
                b.oxygenBefore = firstOfResidueOrder(m, model, a.resIndex - 1, a.chain, backboneO);
            }
        } else {
            b.carbon = firstOfResidue(m, model, i, isCarbon);
        }
        l.labels[i] = Formatted("%3s %s %3s %5s", a.resName.c_str(), a.chain.c_str(), a.numberText().c_str(),
                                nameOf(a));
        (b.nitrogen ? l.nitrogens : l.oxygens).push_back(static_cast<int>(l.atoms.size()));
        l.atoms.push_back(b);
        l.indices.push_back(i);
    }
    auto gatheredAt = [&l](int atom) {
        if (!atom) return -1;
        l.indices.push_back(atom);
        return static_cast<int>(l.indices.size()) - 1;
    };
    for (EnergyLayout::Backbone& b : l.atoms) {
        b.hydrogenAt = gatheredAt(b.hydrogen);
        b.carbonBeforeAt = gatheredAt(b.carbonBefore);
        b.oxygenBeforeAt = gatheredAt(b.oxygenBefore);
        b.carbonAt = gatheredAt(b.carbon);
    }
    return l;
}

// The amide hydrogen of a nitrogen: its residue's own, else one placed 1.0 A
// from N along the C=O direction of the residue before (O to C), when that
// residue is bonded to it. False when there is none.
bool hydrogenOf(const std::vector<Vec3>& points, const EnergyLayout::Backbone& n, const Vec3& pn, Vec3& h) {
    if (n.hydrogen) {
        h = points[n.hydrogenAt];
        return true;
    }
    if (!n.carbonBefore || !n.oxygenBefore) return false;
    const Vec3 &pc = points[n.carbonBeforeAt], &po = points[n.oxygenBeforeAt];
    if (Distance(pc, pn) > kLongestPeptideBond) return false;
    const double co = Distance(pc, po);
    if (co <= 0) return false;
    h = pn + (pc - po) / co;
    return true;
}

// Whether a layout holds a backbone N and O that the energies can pair.
bool holdsBackbonePairs(const EnergyLayout& l) { return !l.nitrogens.empty() && !l.oxygens.empty(); }

float distanceF(const Vec3& a, const Vec3& b) { return static_cast<float>(Distance(a, b)); }

bool hasAtoms(int model) {
    return model >= 1 && static_cast<size_t>(model) < MODELS.size() && MODELS[model].natoms >= 1 &&
           MODELS[model].PDB.size() > static_cast<size_t>(MODELS[model].natoms);
}

BackboneEnergies energiesOf(int model, const EnergyLayout& l) {
    BackboneEnergies result;
    const float charges = 0.42f * 0.20f;
    const std::vector<Vec3> points = GatherCoordinates(model, l.indices);
    for (const NearPair& pair : PairsBetween(points, l.nitrogens, l.oxygens, kPairReach)) {
        int n = pair.i, o = pair.j;
        if (!l.atoms[n].nitrogen) std::swap(n, o);
        const EnergyLayout::Backbone &nitrogen = l.atoms[n], &oxygen = l.atoms[o];
        if (!nitrogen.nitrogen || oxygen.nitrogen || nitrogen.residue == oxygen.residue) continue;
        const Vec3 &pn = points[n], &po = points[o];
        const float rON = distanceF(po, pn);
        if (rON >= kPairReach) continue;
        Vec3 ph;
        if (!hydrogenOf(points, nitrogen, pn, ph)) continue;
        if (!oxygen.carbon) {
            if (!result.loneOxygen) {
                result.loneOxygen = oxygen.atom;
                result.nitrogenOfLoneOxygen = nitrogen.atom;
                result.hydrogenOfLoneOxygen = nitrogen.hydrogen;
            }
            continue;
        }
        const Vec3& pc = points[oxygen.carbonAt];
        const float rCN = distanceF(pc, pn), rCH = distanceF(pc, ph), rOH = distanceF(po, ph);
        if (rON <= 0 || rCN <= 0 || rCH <= 0 || rOH <= 0) {
            result.badDistance = true;
            continue;
        }
        const float energy = static_cast<float>(static_cast<double>(charges) * kFactor *
                                                (1.0 / rON + 1.0 / rCH - 1.0 / rOH - 1.0 / rCN));
        if (energy < kAccepted && rCN > kShortestCN && !nitrogen.proline && !oxygen.proline)
            result.bonds.push_back({l.atoms[pair.i].atom, l.atoms[pair.j].atom, energy, rON, rCN});
    }
    return result;
}

// What a run tells once, however many models show it.
struct RunWarnings {
    bool loneOxygen = false, badDistance = false;

    void show(const BackboneEnergies& e, int natoms) {
        if (e.loneOxygen && !loneOxygen) {
            loneOxygen = true;
            std::printf("  > KABSCH_sander: ** something wrong with indices **\n");
            std::printf("  > KABSCH_sander: nitrogen: %4d, hydrogen: %4d, HBND: %4d\n", e.nitrogenOfLoneOxygen,
                        e.hydrogenOfLoneOxygen, static_cast<int>(e.bonds.size()) + 1);
            std::printf("  > KABSCH_sander: carbon: %4d, oxygen: %4d, MAXATOM: %4d\n", 0, e.loneOxygen, natoms + 1);
            std::printf("  > KABSCH_sander: ** pairs of an oxygen without its carbon are left out **\n");
        }
        if (e.badDistance && !badDistance) {
            badDistance = true;
            std::printf("  > KABSCH_sander: ** something wrong with the distances **\n");
            std::printf("  > KABSCH_sander: ** pairs with a distance of 0 or less are left out **\n");
        }
    }
};

// The line of a bond after `text`: its number, the two atoms, E, dON and dCN.
void appendBondRow(std::string& text, size_t number, const EnergyLayout& layout, const BackboneHydrogenBond& b) {
    AppendFormatted(text, "%4d %s  %s %5.2f %5.2f %5.2f \n", static_cast<int>(number), layout.labels[b.first].c_str(),
                    layout.labels[b.second].c_str(), b.energy, b.rON, b.rCN);
}

// Without a bond there is no mean to give.
std::string meanEnergy(size_t count, float total) {
    return count > 0 ? Formatted("%.2f", total / static_cast<float>(count)) : "none";
}

// A model's summary on the screen, its total taken from energyHb.
void saySummary(int model, size_t count) {
    const ModelRecord& m = MODELS[model];
    std::printf("  > KABSCH_sander: Family: %12s  Model: %3d, average EHbond: %s for %4d hbonds; ET=%.2f Kcal\n",
                m.family.c_str(), model, meanEnergy(count, m.energyHb).c_str(), static_cast<int>(count), m.energyHb);
}

// The bonds of one model on the screen, paged, then its summary.
void listBonds(int model, const EnergyLayout& layout, const BackboneEnergies& e) {
    std::printf("  > KABSCH_sander:    #    ATOM 1            ATOM 2        E    dON   dCN \n");
    std::printf("  > KABSCH_sander: -------------------  ---------------  ----- ----- ----- \n");
    Pager pager(stdout, ScreenPageLength(5, 9999), "\n  --  Type <return> or  'q' or 'e' <return> to quit -- ");
    std::string line;
    for (size_t b = 0; b < e.bonds.size(); ++b) {
        line = "  > KABSCH_sander: ";
        appendBondRow(line, b + 1, layout, e.bonds[b]);
        std::fputs(line.c_str(), stdout);
        if (!pager.LinePrinted()) return;
    }
    saySummary(model, e.bonds.size());
}

}  // namespace

BackboneEnergies KabschSanderPairs(int model) {
    return hasAtoms(model) ? energiesOf(model, layoutOf(model)) : BackboneEnergies();
}

bool kabsch_sander(const std::string& selector) {
    const std::vector<int> layouts = AssignDonorAcceptor();
    const bool all = strncasecmp(selector.c_str(), "al", 2) == 0;
    const int one = strncasecmp(selector.c_str(), "av", 2) == 0 ? AverageModel : std::atoi(selector.c_str());
    const std::vector<int> models = all ? ModelsMeasured("KABSCH_sander") : std::vector<int>{one};
    if (models.empty() || !hasAtoms(models.front())) {
        std::printf("  > KABSCH_sander: ** No molecule read \n");
        MarkCommandFailed();
        return false;
    }
    // The layouts of the models chosen, each found once for the models laid
    // out alike, before anything is written: models without a backbone N
    // and O (a nucleic acid) have no energy to measure.
    std::vector<EnergyLayout> layoutsFound;
    std::vector<size_t> layoutOfModel;
    int layoutId = -1;
    bool measurable = false;
    for (int model : models) {
        const int id = model <= total_models ? layouts[model] : -1;
        if (id < 0 || id != layoutId) layoutsFound.push_back(layoutOf(model));
        layoutId = id;
        layoutOfModel.push_back(layoutsFound.size() - 1);
        measurable = measurable || holdsBackbonePairs(layoutsFound.back());
    }
    if (!measurable) {
        std::printf("  > KABSCH_sander: ** no amino-acid backbone (N and O) in the models: no hydrogen-bond energy "
                    "measured \n");
        MarkCommandFailed();
        return false;
    }
    OwnedFile out = OpenOutput(NoF_crd + "_Kabsch_Sander", OnExisting::Replace);
    if (!out) {
        std::printf(" Something went wrong while opening output file \n");
        MarkCommandFailed();
        return false;
    }
    output_name = out.name();
    std::fprintf(out.get(), "    #    ATOM 1           ATOM 2         E    dON   dCN \n");
    std::fprintf(out.get(), " -------------------  ---------------  ----- ----- ----- \n");
    RunWarnings warnings;
    std::string rows;         // a model's lines of the file, written at once
    BackboneEnergies listed;  // the bonds of the one model the screen lists
    for (size_t k = 0; k < models.size(); ++k) {
        const int model = models[k];
        ModelRecord& m = MODELS[model];
        const EnergyLayout& layout = layoutsFound[layoutOfModel[k]];
        BackboneEnergies e = energiesOf(model, layout);
        warnings.show(e, m.natoms);
        float total = 0;
        rows.clear();
        for (size_t b = 0; b < e.bonds.size(); ++b) {
            total += e.bonds[b].energy;
            rows += ' ';
            appendBondRow(rows, b + 1, layout, e.bonds[b]);
        }
        AppendFormatted(rows, " Model %3d, average EHbond: %s for %d hbonds; ET=%.2f Kcal\n", model,
                        meanEnergy(e.bonds.size(), total).c_str(), static_cast<int>(e.bonds.size()), total);
        m.energyHb = total;
        std::fwrite(rows.data(), 1, rows.size(), out.get());
        if (all) saySummary(model, e.bonds.size());
        else
            listed = std::move(e);
    }
    // The file whole and kept before the listing pages: stopping it, which
    // ends the command, cuts no file and takes none away.
    const bool written = CloseWritten(out, Keep::Now);
    if (!all) listBonds(models.front(), layoutsFound[layoutOfModel.front()], listed);
    return written;
}

}  // namespace quillon
