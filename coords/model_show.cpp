/*
 * Lists held models for a SHOW command line. ShowModel reads words 2 and 3 and passes word 3 to
 * one listing: selected atoms, per-model quality marks, a good or bad list, one dihedral angle, or
 * all dihedrals. Model sets come from everyModelListed and chosenModels. forEachResidue walks the
 * 1-based DIH records of those models. Phi, psi, omega and chi1 are read as the geometry screen
 * (check_planar_sc) leaves them. Chi2 to chi5, and all eight angles for the full listing, are
 * first recomputed from coordinates and written back into the records.
 */
#include "coords/model_show.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "coords/screening.h"
#include "core/failure.h"
#include "core/paging.h"
#include "model/models_held.h"
#include "model/state.h"
#include "core/text.h"
#include "core/words.h"
#include "structure/dihedrals.h"

namespace quillon {

namespace {

// A stored angle equal to this marks an undefined angle, which the angle listings skip.
constexpr float kUndefinedAngle = 999.0f;

bool defined(float angle) { return angle != kUndefinedAngle; }

// The models a listing of every model covers: those that hold atoms and the
// average when one is built; `say`: after the line that names those left
// out.
std::vector<int> everyModelListed(bool say) {
    // With `say`, ModelsMeasured("SHOW") chooses the models and reports those it leaves out;
    // without it, every model holding atoms is taken silently.
    std::vector<int> models = say ? ModelsMeasured("SHOW") : ModelsWithAtoms();
    // The average model is added only when its index lies past the models read and it holds atoms.
    if (AverageModel > total_models && ModelHasAtoms(AverageModel)) models.push_back(AverageModel);
    return models;
}

// The models an angle listing covers: "*" (or "all" where allowed) every
// model listed; a number of a model held that model; anything else model 1.
std::vector<int> chosenModels(const std::string& w3, bool allWord, const std::vector<int>& every) {
    if (w3 == "*" || (allWord && StartsWithNoCase(w3, "all"))) return every;
    // A word not starting with a digit gives 0 and so model 1. An empty word reads its terminating
    // null character and also gives model 1.
    const int n = std::isdigit(static_cast<unsigned char>(w3[0])) ? std::atoi(w3.c_str()) : 0;
    // A number out of range falls back to model 1: with total_models 3, "5" lists model 1.
    const int m = n >= 1 && n <= total_models ? n : 1;
    // An empty list, so nothing is printed, when MODELS has no slot for the chosen index.
    return static_cast<size_t>(m) < MODELS.size() ? std::vector<int>{m} : std::vector<int>();
}

// Calls fn(model index, residue record) for every residue of the models.
template <typename Fn>
void forEachResidue(const std::vector<int>& models, Fn fn) {
    for (int m : models) {
        ModelRecord& model = MODELS[m];
        // Residue records start at 1. The walk stops at nres or at the end of DIH, whichever comes
        // first.
        for (int r = 1; r <= model.nres && r < static_cast<int>(model.DIH.size()); ++r) fn(m, model.DIH[r]);
    }
}

// ------------------------------------------------------------ atoms ---

char yesNo(uint8_t mark) { return mark ? 'y' : 'n'; }

void listCoordinates(const std::string& w3) {
    // The number asked only decides whether the note is printed; the listing below covers every
    // model holding atoms.
    const int asked = std::atoi(w3.c_str());
    if (asked > total_models + 1) std::printf(" > ShowModel(): Model not in memory, using mod. 1 instead");
    Pager pager(stdout, ScreenPageLength(2, 40),
                "\n  -- SHOW(): Press `q <return>' to quit or `<return>' to continue -- ");
    for (int m : ModelsWithAtoms()) {
        const ModelRecord& model = MODELS[m];
        for (int i = 1; i <= model.natoms; ++i) {
            const PDBRecord& a = model.PDB[i];
            if (!a.selected) continue;
            std::printf("\n   SHOW(): [Mod.%4d] %6s %4d[%4d] %4s %3s %1s %3d %8.3f %8.3f %8.3f %5.2f %6.2f - %-3d "
                        "%-10s %-10s",
                        m, a.recordName.c_str(), a.serial, a.serial2, a.atomName.c_str(), a.resName.c_str(),
                        a.chain.c_str(), a.resNum, a.xyz[0], a.xyz[1], a.xyz[2], a.occRead, a.bRead, NumberReadAs(m),
                        a.atomType.c_str(), a.atomClass.c_str());
            // The core-domain, order-parameter and expanded-core marks, by their range keys cor, dao, exp.
            std::printf(" (%c,%c,%c)", yesNo(a.inDomain), yesNo(a.inDaop), yesNo(a.inCoreSelection));
            std::printf(" %7.3f %7.3f", a.u2, a.u2Crit);
            // False when the user answered q at a page prompt; the listing stops there with a
            // closing line end.
            if (!pager.LinePrinted()) {
                std::printf("\n");
                return;
            }
        }
    }
    std::printf("\n");
}

// ------------------------------------------------------ model summary ---

void listModelMarks(const std::string& w3) {
    // The geometry screen runs before the marks are printed.
    check_planar_sc("show");
    // With allWord false, only "*" lists every model; "all" is read as a model number and gives
    // model 1.
    for (int m : chosenModels(w3, false, everyModelListed(false))) {
        const ModelRecord& model = MODELS[m];
        std::printf("\n   SHOW: Model %3d Number: %8d", m, NumberReadAs(m));
        std::printf("\n   SHOW: Model %3d Family: %s", m, model.family.c_str());
        std::printf("\n   SHOW: Model %3d ENERGY: %8.4f", m, model.energy);
        std::printf("\n   SHOW: Model %3d   Rmsd: %8.4f", m, model.modelRmsd);
        auto mark = [m](const char* text) { std::printf("\n   SHOW: Model %3d %s", m, text); };
        // A bad DET(U) is the only mark printed solely when set; each other mark prints its good
        // or bad form.
        if (model.badDetU) mark("Has *bad* DET(U), less than zero");
        mark(model.badOmega ? "Has *bad* omega" : "Has good omega");
        mark(model.badChirality ? "Has *bad* chirality" : "Has good chirality");
        mark(model.badScChirality ? "Has *bad* side chain chirality" : "Has good side chain chirality");
        mark(model.badRama ? "Has *bad* Ramachandran values" : "Has good Ramachandran values");
        mark(model.cis ? "Is  cis " : "Is  trans ");
        mark(model.badModel ? "Is  a *bad* model" : "Is  a good model");
    }
    std::printf("\n");
}

// --------------------------------------------------- good and bad lists ---

enum class Quality { Rama, Models, Residues, Energy, Rmsd, DetU, Chirality, Omega, Unknown };

// The lists of see good and see bad, in the order of Quality.
const char* const kQualityWords[] = {"ramachandran", "models", "residues", "energy", "rmsd", "det", "chi1", "omega"};

// The index of the first word matched is cast straight to Quality, so kQualityWords must keep the
// enumerators' order.
Quality qualityNamedBy(const std::string& w3) {
    for (size_t k = 0; k < std::size(kQualityWords); ++k)
        if (NamesWord(w3, kQualityWords[k])) return static_cast<Quality>(k);
    return Quality::Unknown;
}

// These lists read dihedral records or the bad-model mark. They run the screen and cover every
// model with atoms; energy, rmsd and det use ModelsMeasured instead.
bool needsScreen(Quality q) {
    return q == Quality::Rama || q == Quality::Models || q == Quality::Residues || q == Quality::Chirality ||
           q == Quality::Omega;
}

const char* openingOf(Quality q) {
    switch (q) {
        case Quality::Rmsd:
        case Quality::DetU:
        case Quality::Chirality: return "\n  >";
        case Quality::Omega: return "\n>";
        default: return "\n";
    }
}

void listQuality(bool bad, const std::string& w3) {
    const Quality q = qualityNamedBy(w3);
    // The error goes to stderr, the list of valid words to stdout, and the command is marked
    // failed.
    if (q == Quality::Unknown) {
        std::fprintf(stderr, "\n   SHOW: ** unknown option, \n");
        const std::string named = w3.empty() ? "no list is named" : "`" + w3 + "' is no list";
        std::printf("   SHOW: %s of see %s; the lists: rama, models, residues, energy, rmsd, det, chi1 or omega\n",
                    named.c_str(), bad ? "bad" : "good");
        MarkCommandFailed();
        return;
    }
    if (needsScreen(q)) check_planar_sc("show");
    std::printf("%s", openingOf(q));
    // Computed again from needsScreen so that it matches whether the screen has just run.
    const std::vector<int> models = needsScreen(q) ? ModelsWithAtoms() : ModelsMeasured("SHOW");
    int listed = 0;
    // Each entry of the list, counted.
    auto entry = [&listed](const char* format, auto... values) {
        ++listed;
        std::printf(format, values...);
    };
    switch (q) {
        // Rama, DetU, Chirality and Omega list only outliers, whichever of good or bad was asked.
        case Quality::Rama:
            // The residues the screen judged, by its own rule (glycine is
            // never an outlier there).
            forEachResidue(models, [&entry](int m, const DihedralRecord& r) {
                if (RamachandranOutlier(r))
                    entry("\n   SHOW: Model %3d residue %4d (%s) has *bad* ramachandran PHI %7.2f PSI %7.2f", m,
                          r.resNum, r.resName.c_str(), r.phi, r.psi);
            });
            break;
        case Quality::Models:
            for (int m : models)
                if ((MODELS[m].badModel != 0) == bad)
                    entry(bad ? "\n   SHOW: Model %3d is a *BAD* model" : "\n   SHOW: Model %3d is a *GOOD* model", m);
            break;
        case Quality::Residues:
            forEachResidue(models, [bad, &entry](int m, const DihedralRecord& r) {
                if ((r.badResidue != 0) == bad)
                    entry(bad ? "\n   SHOW: Model %3d, res %3d (%s) is a *BAD* residue"
                              : "\n   SHOW: Model %3d, res %3d (%s) is a *GOOD* residue",
                          m, r.resNum, r.resName.c_str());
            });
            break;
        case Quality::Energy:
            for (int m : models) {
                const float e = MODELS[m].energy;
                // Both tests are strict, so an energy exactly at ENERGY_CUTOFF appears in neither
                // list.
                if (bad && e > ENERGY_CUTOFF) entry("\n   SHOW: Model %4d has *bad* energy: %10.2f", m, e);
                if (!bad && e < ENERGY_CUTOFF) entry("\n   SHOW: Model %4d has good energy: %10.2f", m, e);
            }
            break;
        case Quality::Rmsd:
            for (int m : models) {
                const float rmsd = MODELS[m].modelRmsd;
                // As with energy, an rmsd equal to RMSD_MODEL_CUTOFF is neither good nor bad.
                if (bad && rmsd > RMSD_MODEL_CUTOFF) entry("\n   SHOW: Model %4d has *bad* rmsd: %8.3f", m, rmsd);
                if (!bad && rmsd < RMSD_MODEL_CUTOFF) entry("\n   SHOW: Model %4d has good rmsd: %8.3f", m, rmsd);
            }
            break;
        case Quality::DetU:
            for (int m : models)
                if (MODELS[m].badDetU) entry("\n   SHOW: Model %4d has *bad* DET(U)", m);
            break;
        case Quality::Chirality:
            forEachResidue(models, [&entry](int m, const DihedralRecord& r) {
                // Zero counts as bad chirality, along with negative values.
                if (r.chiral <= 0)
                    entry("\n   SHOW: Model %3d residue %4d (%s) *bad* chirality %7.2f", m, r.resNum, r.resName.c_str(),
                          r.chiral);
            });
            break;
        case Quality::Omega:
            forEachResidue(models, [&entry](int m, const DihedralRecord& r) {
                const float size = std::fabs(r.omega);
                // The magnitude is used so that the sign does not matter. For example, -175 gives
                // 175, which is not bad; 90 is bad; exactly 10 or 170 is not bad.
                if (size > 10.0f && size < 170.0f)
                    entry("\n   SHOW: Model %3d residue %4d (%s) *bad* omega %7.2f", m, r.resNum, r.resName.c_str(),
                          r.omega);
            });
            break;
        case Quality::Unknown: break;
    }
    // An empty list says so: a listing that prints nothing reads as a
    // command that did nothing.
    if (listed == 0)
        std::printf("\n   SHOW: none listed: no model held gives an entry of see %s %s", bad ? "bad" : "good",
                    w3.c_str());
    std::printf("\n");
}

// --------------------------------------------------------- dihedrals ---

const char* const kAngleNames[] = {"PHI", "PSI", "OMEGA", "CHI1", "CHI2", "CHI3", "CHI4", "CHI5"};

// k runs from 0 to 7 in the order of kAngleNames. The reference returned lets recomputeAngles
// write into the record.
float& angleField(DihedralRecord& r, int k) {
    float* fields[] = {&r.phi, &r.psi, &r.omega, &r.chi1, &r.chi2, &r.chi3, &r.chi4, &r.chi5};
    return *fields[k];
}

// Recomputes angles first..last (indices of kAngleNames) of every residue
// of the models from their coordinates.
void recomputeAngles(const std::vector<int>& models, int first, int last, bool showProgress) {
    for (int m : models) {
        // Three backspaces overwrite the previous three-digit model number, so progress updates in
        // place.
        if (showProgress) std::printf("\b\b\b%3d", m);
        ModelRecord& model = MODELS[m];
        for (int r = 1; r <= model.nres && r < static_cast<int>(model.DIH.size()); ++r) {
            DihedralRecord& res = model.DIH[r];
            for (int k = first; k <= last; ++k)
                angleField(res, k) = DihedralResModel(m, res.resOrder, kAngleNames[k], res.resName.c_str());
        }
    }
}

// One angle of every residue where it is defined: omega, phi, psi and chi1
// from the screen, chi2 to chi5 recomputed.
void listOneAngle(int k, const std::string& w3) {
    // Indices 0 to 3 (phi, psi, omega, chi1) come from the screen; the others are recomputed here.
    if (k <= 3) check_planar_sc("show");
    const std::vector<int> every = everyModelListed(k > 3);
    // Recomputed over every listed model, not only the chosen ones, so the stored angles stay
    // consistent across models.
    if (k > 3) recomputeAngles(every, k, k, false);
    // Chi1 is labelled plain "CHI".
    const char* label = k == 3 ? "CHI" : kAngleNames[k];
    forEachResidue(chosenModels(w3, false, every), [k, label](int m, DihedralRecord& r) {
        const float value = angleField(r, k);
        if (defined(value))
            std::printf("\n   SHOW(): Model %3d [%s %s%4d]  %s: %7.2f", m, r.chain.c_str(), r.resName.c_str(), r.resNum,
                        label, value);
    });
    std::printf("\n");
}

void listAllAngles(const std::string& w3) {
    const std::vector<int> every = everyModelListed(true);
    if (Interactive) std::printf("Quillon>  Evaluating dihedrals .. model ");
    // All eight angles are recomputed, phi, psi and omega included; progress is shown only in an
    // interactive session.
    recomputeAngles(every, 0, 7, Interactive != 0);
    forEachResidue(chosenModels(w3, true, every), [](int m, DihedralRecord& r) {
        std::printf("\n   SHOW(): Mod %3d [%s %s%4d]", m, r.chain.c_str(), r.resName.c_str(), r.resNum);
        for (int k = 0; k < 8; ++k) {
            const float value = angleField(r, k);
            if (defined(value)) std::printf("  %s: %7.2f", kAngleNames[k], value);
            else if (k < 3)
                std::printf("  %s:        ", kAngleNames[k]);
        }
    });
    std::printf("\n");
}

int angleNamedBy(const std::string& w2) {
    // Omega is tested before phi and psi. Their two-letter prefixes do not overlap, so order among
    // these three does not change the result.
    if (StartsWithNoCase(w2, "om")) return 2;
    if (StartsWithNoCase(w2, "ph")) return 0;
    if (StartsWithNoCase(w2, "ps")) return 1;
    for (int k = 3; k < 8; ++k)
        if (StartsWithNoCase(w2, std::string_view(kAngleNames[k]).substr(0, 4))) return k;
    return -1;
}

}  // namespace

void ShowModel(const std::string& line) {
    const std::vector<std::string> words = LineWords(line);
    // A missing word 2 becomes "unknown", which is then tested like any other word.
    const std::string w2 = words.size() > 1 ? words[1] : "unknown";
    const std::string w3 = words.size() > 2 ? words[2] : "";
    if (NamesWord(w2, "coordinates")) return listCoordinates(w3);
    if (NamesWord(w2, "model")) return listModelMarks(w3);
    // Only "bad" is tested by name. "good", or any word matched by none of the tests, reaches the
    // good list at the end. For example, "show good energy" calls listQuality(false, "energy").
    if (NamesWord(w2, "bad")) return listQuality(true, w3);
    const int angle = angleNamedBy(w2);
    if (angle >= 0) return listOneAngle(angle, w3);
    // Tested after the single angles, so any word starting with "di" lists all dihedrals.
    if (StartsWithNoCase(w2, "di")) return listAllAngles(w3);
    listQuality(false, w3);
}

}  // namespace quillon
