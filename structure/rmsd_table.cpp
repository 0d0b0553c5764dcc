#include "structure/rmsd_table.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "model/atom_index.h"
#include "core/failure.h"
#include "core/owned_file.h"
#include "model/resolve.h"
#include "model/selection_presets.h"
#include "model/selections.h"
#include "model/models_held.h"
#include "model/state.h"
#include "core/prompts.h"
#include "core/text.h"
#include "core/words.h"
#include "structure/model_info.h"
#include "structure/superposition.h"

namespace quillon {

namespace {

constexpr float kUnset = 9999.0f;

void storeIn(std::vector<float>& table, int column, float value) {
    if (table.size() <= static_cast<size_t>(column)) table.resize(column + 1, kUnset);
    table[column] = value;
}

float storedIn(const std::vector<float>& table, int column) {
    return static_cast<size_t>(column) < table.size() ? table[column] : kUnset;
}

// Every model selected when no selection is in force.
void selectEveryModelUnlessSelected() {
    if (SELECTED) return;
    for (int m : EveryModelSlot()) MODELS[m].selected = 1;
}

// Every model moved so that the mass-weighted centre of its backbone in the
// residue ranges lies at the origin; the current model stays.
void centreEveryModel() {
    const ScopedKeyModel keep;
    for (const int m : ModelsWithAtoms()) {
        key_model = m;
        CenterMass(CM_RANGES_BACKBONE);
    }
}

}  // namespace

void StoreRmsdPair(int i, int j, float backbone, float heavy) {
    storeIn(MODELS[i].rmsdTableBb, j, backbone);
    storeIn(MODELS[j].rmsdTableBb, i, backbone);
    storeIn(MODELS[i].rmsdTableSc, j, heavy);
    storeIn(MODELS[j].rmsdTableSc, i, heavy);
}

void PrintRmsdTable(std::FILE* out, const std::string& ranges, const char* measured) {
    std::fprintf(out, "\n  Printing RMSD table for residue range: %s", ranges.c_str());
    if (measured) std::fprintf(out, "\n  (%s)", measured);
    std::fprintf(out, "\n  (up diagonal--backbone, below diagonal--all heavy) \n\n");
    // A model without atoms has no row and no column.
    const std::vector<int> held = ModelsWithAtoms();
    for (int j : held) std::fprintf(out, j == held.front() ? "       %3d" : "   %3d", j);
    std::fprintf(out, "\n");
    for (int i : held) {
        std::fprintf(out, " %3d", i);
        for (int j : held) {
            if (i == j) std::fprintf(out, "      ");
            else
                std::fprintf(out, "%6.2f", storedIn(i < j ? MODELS[i].rmsdTableBb : MODELS[i].rmsdTableSc, j));
        }
        std::fprintf(out, "\n");
    }
}

bool CalcRmsdTable(const std::string& ranges, const std::string& fileName) {
    selectEveryModelUnlessSelected();
    // The ranges of the table are its own.
    const ScopedRanges kept;
    ResRanges = 0;
    // Ranges that hold no backbone atom would give a table of nothing measured.
    if (SelectRangeText(ranges.c_str()) < 0 || !RangesHoldAtoms("RMSD_table", 1, "backbone")) {
        MarkCommandFailed();
        return false;
    }
    OwnedFile out = fileName.empty() ? OwnedFile::Screen() : OpenOutput(fileName, OnExisting::Number);
    if (!out) return false;
    SayResiduesLeftOutOfFit("RMSD_table", 1, "heavy");
    SayModelsWithoutAtomsLeftOut("RMSD_table");
    // Atoms paired once for the ensemble, each pair fitted and measured on
    // its own, on copies: a fit does not depend on where the models stand,
    // and the models stay where they are.
    const EnsembleMatch backbone("backbone"), heavy("heavy");
    const EnsembleSnapshot models;
    const std::vector<int> held = ModelsWithAtoms();
    for (size_t a = 0; a < held.size(); ++a)
        for (size_t b = a + 1; b < held.size(); ++b) {
            const int i = held[a], j = held[b];
            StoreRmsdPair(i, j, FittedRmsd(models, i, j, backbone.pairs(i, j), "backbone"),
                          FittedRmsd(models, i, j, heavy.pairs(i, j), "heavy"));
        }
    PrintRmsdTable(out.get(), ranges);
    if (CloseWritten(out)) return true;
    MarkCommandFailed();
    return false;
}

// ----------------------------------------------------- representative ---

namespace {

// The residues the search measures, printed as it names them.
std::string selectResidues(const std::string& residues) {
    struct Preset {
        const char* word;
        const char* printed;
        const char* core;
    };
    if (residues.empty() || residues == "all") {
        SeleCore(0, "all", 1);
        return "all";
    }
    if (residues == "well") {
        SeleCore(0, "well", 1);
        return "Well defined";
    }
    const Preset presets[] = {{"expanded", "Expanded Core residues", "expa"},
                              {"core", "Core residues", "core"},
                              {"daop", "DAOP residues", "daop"},
                              {"selected", "selected residues", "sele"}};
    for (const Preset& p : presets)
        if (residues == p.word) {
            SeleCore(0, p.core, 1);
            return p.printed;
        }
    SelectRangeText(residues.c_str());
    return residues;
}

// Marks the atoms of the list in the residue ranges of every model.
void selectAtoms(const std::string& atoms) {
    for (int m : EveryModelSlot(0)) {
        MODELS[m].atomsSelected = 0;
        for (int k = 1; k <= MODELS[m].natoms; ++k) MODELS[m].PDB[k].selected = 0;
    }
    if (total_models >= 1) SelectionMade();
    for (int m : EveryModelSlot()) {
        ModelRecord& model = MODELS[m];
        for (int k = 1; k <= model.natoms; ++k) {
            PDBRecord& a = model.PDB[k];
            if (!InResidueRanges(a, m) || !SelectAtom(m, k, atoms.c_str()) || a.selected) continue;
            a.selected = 1;
            if (VERBOSE)
                std::printf(" -- ATOM SELECTION, model: %3d, Chain: %s, Res: %3d, Atom:  %4d [%-4s]\n", model.serial,
                            a.chain.c_str(), a.resNum, a.resIndex, a.atomName.c_str());
        }
        model.atomsSelected = 1;
    }
}

}  // namespace

const char* RepresentedResidues(const std::string& word) {
    return WordNamed(word, {"all", "well", "expanded", "core", "daop", "selected"});
}

int RepresentativeOf(const float* means, int models) {
    int best = 0;
    float smallest = 900.0f;
    for (int i = 1; i <= models; ++i)
        if (means[i] >= 0.0f && means[i] < smallest) {
            smallest = means[i];
            best = i;
        }
    return best;
}

namespace {

// True when the model holds a selected atom in the residue ranges: one the
// search measures.
bool holdsSelectedAtom(int model) {
    const ModelRecord& m = MODELS[model];
    for (int k = 1; k <= m.natoms && static_cast<size_t>(k) < m.PDB.size(); ++k)
        if (m.PDB[k].selected && InResidueRanges(m.PDB[k], model)) return true;
    return false;
}

}  // namespace

bool CalcRmsdRepresentative(std::string& residues, std::string& atoms) {
    if (IsAbsent(residues)) residues.clear();
    if (IsAbsent(atoms)) atoms.clear();
    selectEveryModelUnlessSelected();
    // The residues the line names are the search's own.
    const ScopedRanges kept;
    ResRanges = 0;
    // Every residue is every residue of the heavy atoms; ranges given hold
    // the atoms of the list.
    const bool everyResidue = residues.empty() || residues == "all";
    const bool rangesGiven = !everyResidue && IsResidueRangeText(residues);
    residues = selectResidues(residues);
    if (atoms.empty()) atoms = "heavy";
    const std::string named = atoms;
    if (atoms == "all") atoms = "*";
    if (atoms != "selected") {
        selectAtoms(atoms);
        atoms = "sele";
    }
    const int n = total_models;
    // A model without atoms to measure (emptied, or none in the ranges)
    // takes no part: it is neither measured nor counted in the others' means.
    std::vector<char> measured(n + 1, 0);
    for (int i = 1; i <= n; ++i) measured[i] = holdsSelectedAtom(i);
    if (std::count(measured.begin(), measured.end(), 1) == 0) {
        std::printf("  > REPRESENT: ** no %s atom in res. %s of the models: nothing measured\n", named.c_str(),
                    residues.c_str());
        MarkCommandFailed();
        return false;
    }
    centreEveryModel();
    std::printf("\n Representative model using %s and %s atoms \n", residues.c_str(), named.c_str());
    if (everyResidue) SayResiduesLeftOutOfFit("RMSD_represent", 1, "heavy", false);
    else if (rangesGiven)
        SayResiduesLeftOutOfFit("RMSD_represent", 1, named.c_str());
    std::vector<float> means(n + 1, kNoRmsd);
    for (int i = 1; i <= n; ++i) {
        MODELS[i].modelRmsd = kNoRmsd;
        if (!measured[i]) continue;
        // A model's mean is over the other models: its own zero would pull
        // every mean down by (n - 1) / n.
        float sum = 0.0f;
        int others = 0;
        for (int j = 1; j <= n; ++j) {
            if (j == i || !measured[j]) continue;
            optimal_rotate(i, j, atoms.c_str());
            const float r = rmsd_coords(i, j, atoms.c_str());
            if (r < 0.0f) continue;
            sum += r;
            ++others;
        }
        means[i] = others > 0 ? sum / static_cast<float>(others) : 0.0f;
        MODELS[i].modelRmsd = means[i];
    }
    const int best = RepresentativeOf(means.data(), n);
    for (int i = 1; i <= n; ++i) {
        if (!measured[i]) std::printf("\n       Model: %3d   holds no atom measured", i);
        else
            std::printf(i == best ? "\n       Model: %3d   RMSD: %8.3f (*)" : "\n       Model: %3d   RMSD: %8.3f", i,
                        means[i]);
    }
    std::printf("\n     Most representative model: %d\n", best);
    ClassByRMSD();
    std::printf("\n");
    return true;
}

// ----------------------------------------------------- classification ---

namespace {

// Models 1..n put in the order of ascending key, equal keys in the order
// they had; whole records move, and every slot's atom index is renewed.
template <typename Key>
void reorderModels(Key key) {
    const int n = total_models;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(MODELS[a]) < key(MODELS[b]); });
    std::vector<ModelRecord> sorted;
    sorted.reserve(n);
    for (int m : order) sorted.push_back(std::move(MODELS[m]));
    for (int p = 1; p <= n; ++p) {
        MODELS[p] = std::move(sorted[p - 1]);
        MODELS[p].serial = p;
        ModelAtomsChanged(p);
    }
}

void listModel(const char* tag, const char* keyName, int p, float value) {
    const ModelRecord& m = MODELS[p];
    std::printf("  > %s: Family %10s, Model %3d[Serial Orig: %3d Model No: %3d], %s: %8.3f\n", tag, m.family.c_str(), p,
                m.serialRead, NumberReadAs(p), keyName, value);
}

// A model the ranking holds no figure of: one without atoms to measure.
void listUnmeasured(const char* tag, int p) {
    const ModelRecord& m = MODELS[p];
    std::printf("  > %s: Family %10s, Model %3d[Serial Orig: %3d Model No: %3d], holds no atom measured\n", tag,
                m.family.c_str(), p, m.serialRead, NumberReadAs(p));
}

// Whether some model holds a figure other than `unset`.
bool someModelHolds(float ModelRecord::*figure, float unset) {
    for (int p : EveryModelSlot())
        if (MODELS[p].*figure != unset) return true;
    return false;
}

const ModelRecord& firstModel() {
    if (MODELS.size() < 2) MODELS.resize(2);
    return MODELS[1];
}

}  // namespace

bool ClassByEnergy() {
    if (!someModelHolds(&ModelRecord::energy, kNoEnergy))
        return FailCommand("  > CLASS_enrgy: ** no model holds an energy: the files read gave none; the models keep "
                           "their order\n");
    reorderModels([](const ModelRecord& m) { return m.energy; });
    const std::vector<int> models = ModelsMeasured("CLASS_enrgy");
    for (auto p = models.rbegin(); p != models.rend(); ++p) listModel("CLASS_enrgy", "energy", *p, MODELS[*p].energy);
    std::printf("\n  > CLASS_enrgy: Lowest energy is:%.4f for model (conformer) 1%s\n", firstModel().energy,
                ReadAsNote(1).c_str());
    return true;
}

bool ClassByRMSD() {
    if (!someModelHolds(&ModelRecord::modelRmsd, kNoModelRmsd))
        return FailCommand("  > CLASS_rmsd: ** no model holds an RMSD: rmsd or represent measures them; the models "
                           "keep their order\n");
    // An empty model's negative mean sorts after every measured one.
    reorderModels([](const ModelRecord& m) {
        return m.modelRmsd < 0.0f ? std::make_pair(1, 0.0f) : std::make_pair(0, m.modelRmsd);
    });
    for (int p : ModelsMeasured("CLASS_rmsd")) {
        if (MODELS[p].modelRmsd >= 0.0f) listModel("CLASS_rmsd", "RMSD", p, MODELS[p].modelRmsd);
        else
            listUnmeasured("CLASS_rmsd", p);
    }
    std::printf("\n  > CLASS_rmsd: Lowest rmsd is:%.4f for model (conformer) 1%s\n", firstModel().modelRmsd,
                ReadAsNote(1).c_str());
    return true;
}

}  // namespace quillon
