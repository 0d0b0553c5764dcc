#include "interpreter/cmd_fit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <strings.h>

#include "coords/averages.h"
#include "structure/model_info.h"
#include "coords/rmsd_driver.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "model/geometry.h"
#include "core/prompts.h"
#include "model/selections.h"
#include "model/models_held.h"
#include "model/state.h"
#include "core/text.h"
#include "interpreter/held_data.h"
#include "interpreter/options.h"
#include "structure/rmsd_table.h"
#include "structure/superposition.h"

namespace quillon {

namespace {

// Every model moved so that the mass-weighted centre of its backbone in the
// residue ranges lies at the origin, the centre the rotations turn about.
void centreEveryModel() {
    for (int m : ModelsWithAtoms()) {
        key_model = m;
        CenterMass(CM_RANGES_BACKBONE);
    }
}

// The centring of centreEveryModel in its two steps: every model measured
// (with the centring's lines, in model order) and keyed by the match, when
// one is given, while its records are in the cache; each moved onto its
// centre when settled, just before it is fitted, so that the fit finds its
// records there too.
class PendingCentres {
public:
    explicit PendingCentres(EnsembleMatch* keyedAlong) : found_(std::max(total_models, 0) + 1) {
        for (int m : ModelsWithAtoms()) {
            key_model = m;
            MeasuredCentre centre;
            if (MeasureCentre(CM_RANGES_BACKBONE, centre)) found_[m] = centre;
            if (keyedAlong) keyedAlong->add(m);
        }
    }
    void settle(int model) {
        if (const std::optional<MeasuredCentre> centre = take(model))
            SettleOnCentre(model, CM_RANGES_BACKBONE, *centre);
    }
    // The centre of a model not settled yet, which the caller settles.
    std::optional<MeasuredCentre> take(int model) {
        if (model < 1 || static_cast<size_t>(model) >= found_.size()) return std::nullopt;
        return std::exchange(found_[model], std::nullopt);
    }

private:
    std::vector<std::optional<MeasuredCentre>> found_;
};

// Fits the model onto the reference and says the RMSD; the atoms are paired
// by the match when one is given. A model measured and not yet moved onto
// its centre (`centre`, with a match) is settled on it as it is fitted.
void fitAndReport(int reference, int moved, const char* atomClass, const EnsembleMatch* match = nullptr,
                  const MeasuredCentre* centre = nullptr) {
    std::printf(" ... calling optimal rotate for %2d over %2d", moved, reference);
    float rmsd = 0;
    if (match) {
        // Paired again for the RMSD: an atom without counterpart is reported
        // by each pairing, as users' logs show it.
        if (centre)
            FitPairedAtomsOnCentre(reference, moved, match->pairs(reference, moved), atomClass, CM_RANGES_BACKBONE,
                                   *centre);
        else
            FitPairedAtoms(reference, moved, match->pairs(reference, moved), atomClass);
        rmsd = PairedRmsd(reference, moved, match->pairs(reference, moved));
    } else {
        optimal_rotate(reference, moved, atomClass);
        rmsd = rmsd_coords(reference, moved, atomClass);
    }
    std::printf("  -- RMSD %s  %8.3f\n", atomClass, rmsd);
}

// The atom class a word names ("backbone" when absent); empty, after a line
// naming the word and with the command failed, for a word that names none.
std::string atomClassOf(const std::string& word) {
    if (IsAbsent(word)) return "backbone";
    if (const char* named = AtomClassNamed(word)) return named;
    std::printf("  > `%s' is no atom class: backbone, backO, backCB, heavy, all, trace or sele\n", word.c_str());
    MarkCommandFailed();
    return "";
}

// False, with the command failed, when the reference slot holds no atoms:
// the average before any average command, or a slot a deletion emptied.
bool referenceHeld(int reference) {
    if (ModelHasAtoms(reference)) return true;
    std::printf("  > model %d holds no atoms%s: nothing fitted\n", reference,
                reference > total_models ? " (average builds it)" : "");
    MarkCommandFailed();
    return false;
}

// The residue ranges a fit is over: those the word names, for this command
// alone (the caller keeps the ranges in force), or those in force when it
// is absent. False, with the command failed, for a word that names no
// ranges, or ranges in which the reference has no atom of the class.
bool fitRanges(const std::string& word, int reference, const std::string& atomClass) {
    if (!IsAbsent(word)) {
        if (!IsResidueRangeText(word)) {
            RefuseWordOfNoKind("fitt", word, "residue ranges (4-30,40-56, A*, A4-30 or A:4..A:30)");
            return false;
        }
        ResRanges = 0;
        if (SelectRangeText(word.c_str()) < 0) {
            MarkCommandFailed();
            return false;
        }
    }
    if (RangesHoldAtoms("FITT", reference, atomClass.c_str())) return true;
    MarkCommandFailed();
    return false;
}

// fitt zqv A B [CLASS] [RANGES]: model A onto model B.
void fitOnePair() {
    const int moved = ModelNamedBy(Option2);
    const int reference = moved ? ModelNamedBy(Option3) : 0;
    const std::string atomClass = reference ? atomClassOf(Option4) : "";
    if (atomClass.empty() || !referenceHeld(reference)) return;
    const ScopedRanges kept;
    if (!fitRanges(Option5, reference, atomClass)) return;
    centreEveryModel();
    SayResiduesLeftOutOfFit("FIT", reference, atomClass.c_str());
    fitAndReport(reference, moved, atomClass.c_str());
}

// fitt table: backbone RMSDs above the diagonal, heavy-atom RMSDs below, of
// the models as they stand after centring, over the residue ranges in
// force; the title says so, since see rmsd table fits every pair first. The
// models are centred in a copy of their coordinates: they stay where they
// are.
void rmsdTable() {
    if (!HaveModels(kNoModelsWarning)) return;
    if (!RangesHoldAtoms("FITT", 1, "backbone")) {
        MarkCommandFailed();
        return;
    }
    SayResiduesLeftOutOfFit("RMSD_table", 1, "heavy");
    SayModelsWithoutAtomsLeftOut("RMSD_table");
    // The atoms paired and the coordinates gathered once for every pair.
    const EnsembleMatch backbone("backbone"), heavy("heavy");
    EnsembleSnapshot centred;
    const std::vector<int> held = ModelsWithAtoms();
    for (int m : held) {
        key_model = m;
        MeasuredCentre centre;
        if (MeasureCentre(CM_RANGES_BACKBONE, centre)) centred.placeOnCentre(m, centre.x, centre.y, centre.z);
    }
    for (size_t i = 0; i < held.size(); ++i)
        for (size_t j = i + 1; j < held.size(); ++j)
            StoreRmsdPair(held[i], held[j], CurrentRmsd(centred, backbone, held[i], held[j]),
                          CurrentRmsd(centred, heavy, held[i], held[j]));
    PrintRmsdTable(stdout, ResidueRangesText(),
                   "the models as they stand, not fitted pair by pair: see rmsd table for fitted RMSDs");
}

// The lines said before the first fit: the fit, and what it leaves out.
void sayFitBegins(int reference, const char* atomClass) {
    std::printf("\nQuillon> Fitting `%s' atoms to model %d \n", atomClass, reference);
    CentreOnFittedAtoms(reference, atomClass);
    SayResiduesLeftOutOfFit("FIT", reference <= total_models ? reference : 1, atomClass);
    SayModelsWithoutAtomsLeftOut("FIT");
}

// Every model onto the first, whose atoms are paired by name, in one pass
// over the models: each measured, keyed and fitted while its records are in
// the cache (an ensemble of hundreds of models is larger than the cache, so
// a pass that measured every model first read every record twice). The
// first model's measure sets the default residue range up, as the first
// question does, before any model is keyed.
void fitOntoFirstModel(const std::vector<int>& models, const char* atomClass) {
    const int reference = models.front();
    EnsembleMatch match(atomClass, EnsembleMatch::Keying::ByAdd);
    for (int m : models) {
        key_model = m;
        MeasuredCentre centre;
        const bool measured = MeasureCentre(CM_RANGES_BACKBONE, centre);
        match.add(m);
        if (m == reference) {
            if (measured) SettleOnCentre(m, CM_RANGES_BACKBONE, centre);
            sayFitBegins(reference, atomClass);
        }
        fitAndReport(reference, m, atomClass, &match, measured && m != reference ? &centre : nullptr);
    }
}

// fitt [REFERENCE] [CLASS] [RANGES]: every model onto the reference (1 by
// default; "a..." the average structure).
void fitEveryModel() {
    int reference = 1;
    if (!IsAbsent(Option1)) {
        // all, as average, names the average structure.
        if (WordNamed(Option1, {"average", "all"})) reference = AverageModel;
        else
            reference = ModelNamedBy(Option1, true);
    }
    const std::string atomClass = reference ? atomClassOf(Option2) : "";
    if (atomClass.empty() || !referenceHeld(reference)) return;
    const ScopedRanges kept;
    if (!fitRanges(Option3, reference, atomClass)) return;
    // Atoms paired by name are paired once for the ensemble (the average
    // lies outside it), each model keyed as its centre is measured and
    // moved onto it just before its fit; onto the first model, in one pass.
    // Onto another, while no residue range is set, the centring's first
    // question sets the default one up: the models are keyed after every
    // centre is measured.
    const bool pairedByName = reference <= total_models && PairsByName(atomClass.c_str());
    const std::vector<int> models = ModelsWithAtoms();
    if (pairedByName && !models.empty() && models.front() == reference)
        return fitOntoFirstModel(models, atomClass.c_str());
    std::unique_ptr<EnsembleMatch> match;
    std::unique_ptr<PendingCentres> pending;
    if (pairedByName) {
        if (ResRanges >= 1) match = std::make_unique<EnsembleMatch>(atomClass.c_str(), EnsembleMatch::Keying::ByAdd);
        pending = std::make_unique<PendingCentres>(match.get());
        if (!match) match = std::make_unique<EnsembleMatch>(atomClass.c_str());
    } else {
        centreEveryModel();
    }
    if (pending) pending->settle(reference);
    sayFitBegins(reference, atomClass.c_str());
    // Each model settled on its centre in the pass that moves it by its fit.
    for (int m : models) {
        const std::optional<MeasuredCentre> centre = pending ? pending->take(m) : std::nullopt;
        fitAndReport(reference, m, atomClass.c_str(), match.get(), centre ? &*centre : nullptr);
    }
}

}  // namespace

void FitCommand(int /*token*/) {
    ReadOptions();
    NoteInHistory("%s", Cmnd.c_str());
    // The centring works model by model through key_model; the current
    // model is the same after the command as before.
    const ScopedKeyModel keep;
    if (NamesWord(Option1, "zqv")) {
        if (LineEndsAfter(6, "fitt", "zqv A B [ATOMS] [RANGES]")) fitOnePair();
    } else if (NamesWord(Option1, "table")) {
        if (LineEndsAfter(2, "fitt", "table alone")) rmsdTable();
    } else if (LineEndsAfter(4, "fitt", "[REF] [ATOMS] [RANGES]")) {
        fitEveryModel();
    }
}

void RmsdCommand(int /*token*/) {
    NoteInHistory("%s", Cmnd.c_str());
    CalcRmsdDriver(Cmnd, true);
}

namespace {}  // namespace

void ClassCommand(int /*token*/) {
    ReadOptions();
    NoteInHistory("Classify by energy ");
    if (!HaveModels(kNoModelsWarning)) return;
    const std::string& word = Option1;
    if (!IsAbsent(word) && NamesWord(word, "rmsd")) ClassByRMSD();
    else if (IsAbsent(word) || NamesWord(word, "energy"))
        ClassByEnergy();
    else
        RefuseWordOfNoKind("class", Option1, "energy (also when absent) or rmsd");
}

void RepresentCommand(int /*token*/) {
    ReadOptions();
    NoteInHistory("%s", Cmnd.c_str());
    if (!HaveModels(kNoModelsWarning)) return;
    std::string residues = IsAbsent(Option1) ? "" : Option1, atoms = IsAbsent(Option2) ? "" : Option2;
    if (const char* named = residues.empty() ? nullptr : RepresentedResidues(residues)) residues = named;
    else if (!residues.empty() && !IsResidueRangeText(residues))
        return RefuseWordOfNoKind(
            "represent", residues,
            "all, well, core, expanded, daop, selected or residue ranges (4-30,40-56, A* or A:4..A:30)");
    if (const std::string fault = AtomListFault(atoms); !fault.empty()) {
        std::printf("  > REPRESENT: %s: nothing measured\n", fault.c_str());
        MarkCommandFailed();
        return;
    }
    if (const char* named = atoms.empty() ? nullptr : WordNamed(atoms, {"all", "selected"})) atoms = named;
    else
        atoms = AtomListAsNamed(atoms);
    CalcRmsdRepresentative(residues, atoms);
}

namespace {

// The ranges of an RMSD table: "bes..." (the best-superimposable residues)
// or residue ranges.
bool isTableRange(std::string& word) {
    if (NamesWord(word, "best") || IsResidueRangeText(word)) return true;
    std::printf("  > RMSD_table: `%s' is no residue range (as 4-30,40-56,57, A* or A:4..A:30)\n", word.c_str());
    return false;
}

// Every residue of the models held, chain by chain from its lowest number
// to its highest, as typed: "A1-50,B99-176" ("1-76" without a chain name).
std::string everyResidueHeld() {
    std::vector<std::pair<std::string, std::pair<int, int>>> chains;
    const ModelRecord& m = MODELS[1];
    for (int r = 1; r <= m.nres && static_cast<size_t>(r) < m.DIH.size(); ++r) {
        const DihedralRecord& res = m.DIH[r];
        std::string chain = res.chain.c_str();
        if (chain == " ") chain.clear();
        auto at = std::find_if(chains.begin(), chains.end(), [&](const auto& c) { return c.first == chain; });
        if (at == chains.end()) chains.push_back({chain, {res.resNum, res.resNum}});
        else
            at->second = {std::min(at->second.first, res.resNum), std::max(at->second.second, res.resNum)};
    }
    std::string text;
    for (const auto& [chain, span] : chains)
        text += (text.empty() ? "" : ",") + chain + std::to_string(span.first) + "-" + std::to_string(span.second);
    return text;
}

}  // namespace

void RmsdTableOfLine(bool withFile) {
    if (!HaveModels(kNoModelsWarning)) return;
    std::string ranges = LineWord(Cmnd, 4);
    std::string file = withFile ? LineWord(Cmnd, 5) : kAbsentWord;
    if (withFile && IsAbsent(file) && !IsAbsent(ranges) && !NamesWord(ranges, "best") && !IsResidueRangeText(ranges))
        std::swap(ranges, file);
    // The question offers every residue held, which an empty answer takes.
    const std::string every = everyResidueHeld();
    const AnswerTest takesRanges = [&every](std::string& answer) {
        if (answer.empty()) answer = every;
        return isTableRange(answer);
    };
    const bool rangesAccepted = IsAbsent(ranges) ? AskAccepted(Formatted("  > Ranges [%s] :_? ", every.c_str()).c_str(),
                                                               ranges, takesRanges)
                                                 : isTableRange(ranges);
    if (!rangesAccepted) {
        MarkCommandFailed();
        return;
    }
    if (NamesWord(ranges, "best")) ranges = BestSupRes;
    const ScopedKeyModel keep;
    CalcRmsdTable(ranges, IsAbsent(file) ? "" : file);
}

namespace {

// The atoms an average is built over: backbone, heavy, all or trace.
const Choices kAverageClasses{"Quillon> ", {{"backbone", "Backbone"}, {"heavy"}, {"all"}, {"trace", ""}},
                              ", ",        " ?_: ",
                              nullptr,     " or "};

// A word of the line that names one of them, which it becomes.
bool isAverageClass(std::string& word) {
    if (const char* named = WordNamed(word, {"backbone", "heavy", "all", "trace"})) {
        word = named;
        return true;
    }
    std::printf("  > `%s' is none of backbone, heavy or all\n", word.c_str());
    return false;
}

}  // namespace

void AverageCommand(int /*token*/) {
    ReadOptions();
    if (!HaveModels()) return;
    std::string atomClass = Option1;
    if (IsAbsent(atomClass)) {
        if (!AskChoice(kAverageClasses, atomClass)) return;
    } else if (!isAverageClass(atomClass)) {
        MarkCommandFailed();
        return;
    }
    NoteInHistory(" Average %s", atomClass.c_str());
    for (int m : EveryModelSlot()) MODELS[m].selected = 1;
    if (!do_average_coords(atomClass.c_str())) MarkCommandFailed();
}

}  // namespace quillon
