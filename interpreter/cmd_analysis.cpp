#include "interpreter/cmd_analysis.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "analysis/hyper_input.h"
#include "analysis/summary.h"
#include "coords/congen_job.h"
#include "model/atom_index.h"
#include "core/capacities.h"
#include "core/coordinate_math.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "model/geometry.h"
#include "model/library.h"
#include "model/models_held.h"
#include "core/number_words.h"
#include "core/owned_file.h"
#include "core/paging.h"
#include "core/prompts.h"
#include "model/selections.h"
#include "model/state.h"
#include "model/steady_labels.h"
#include "core/text.h"
#include "core/tokens.h"
#include "model/name_words.h"
#include "core/words.h"
#include "interpreter/format_switch.h"
#include "interpreter/held_data.h"
#include "interpreter/model_choice.h"
#include "interpreter/options.h"
#include "restraints/nef_blocks.h"
#include "structure/dihedrals.h"
#include "structure/hydrogen_bonds.h"
#include "structure/kabsch_sander.h"
#include "structure/order_parameters.h"
#include "structure/ramachandran_plot.h"
#include "structure/rdc_dmax.h"

namespace quillon {

void RunRestraintAnalysis() {
    if (!HaveSequenceOrModels("Quillon> First you *MUST* read sequence data\n")) return;
    if (!IsThereConstraints()) {
        FailCommand("Quillon> First you *MUST* read constraint data\n");
        return;
    }
    write_analysis(NOE, noecount, 0);
    NoteInHistory(" Analyze");
}

void AnalysisCommand(int /*token*/) { RunRestraintAnalysis(); }

// ---------------------------------------------------------------- order ---

// An order parameter lies between 0 and 1; a cut-off from 1 on is one for
// the sum of S(phi) and S(psi).
constexpr NumberRange kOrderCutoffs{"order-parameter cut-off", 0, 2};

void OrderCommand(int /*token*/) {
    const SteadyLabels steady;
    ReadOptions();
    std::string word = Option1;
    double value = 0;
    const AnswerTest isCutoff = [&value](std::string& answer) {
        if (const std::optional<double> given = NumberIn(answer, kOrderCutoffs)) {
            value = *given;
            return true;
        }
        std::printf("  > ORDER_param: %s\n", NumberRefusal(answer, kOrderCutoffs, false).c_str());
        return false;
    };
    if (IsAbsent(word)) {
        if (!AskAccepted("  > ORDER_param: Order parameter cutoff ?:_  ", word, isCutoff)) return;
    } else if (!isCutoff(word)) {
        MarkCommandFailed();
        return;
    }
    const float cutoff = static_cast<float>(value);
    NoteInHistory(" Order %.2f cutoff", cutoff);
    std::fflush(stdout);
    if (calc_order_parameters(1, cutoff)) MarkWellOrderedAtoms();
    else
        MarkCommandFailed();
}

// ------------------------------------------------------------- dihedral ---

namespace {

void noMoleculeRead() { std::printf("  > PHI_PSI_CHI_prep: ** No molecule read or atoms > MAXATOMS "); }

bool modelReadable(int m) {
    return m >= 0 && static_cast<size_t>(m) < MODELS.size() && MODELS[m].natoms >= 1 && MODELS[m].natoms < MAXATOMS;
}

// The models of the choice that hold atoms, after the line that names those
// left out; none, with the command failed, when one is too large or none is
// left.
std::vector<int> readableModels(const ModelChoice& choice) {
    const std::vector<int> models = ModelsMeasuredIn(choice.first, choice.last, "PHI_PSI_CHI_prep");
    if (!models.empty() && std::all_of(models.begin(), models.end(), modelReadable)) return models;
    noMoleculeRead();
    MarkCommandFailed();
    return {};
}

}  // namespace

void DihedralCommand(int /*token*/) {
    ReadOptions();
    if (total_models < 1) {
        noMoleculeRead();
        MarkCommandFailed();
        return;
    }
    ModelWords words;
    words.prompt = "  > PHI_PSI_CHI_eval: What model do you want ?_ :  ";
    words.oneModel = true;
    const std::optional<ModelChoice> choice = ChooseModels(Option1, words);
    if (!choice) return;
    const std::vector<int> models = readableModels(*choice);
    if (models.empty()) return;
    std::string name;
    if (!AskName("  > PHI_PSI_CHI_eval: Name for output file ?:_  ", name)) return;
    OwnedFile out = OpenAsking(name, "w");
    if (!out) return;
    std::printf("  > PHI_PSI_CHI_eval: Calculating phi, psi and chi. Wait please ...");
    const int mode = choice->every ? 999 : 1;
    const ScopedKeyModel keep;
    for (int m : models) {
        key_model = m;
        // A model too large for the table ends the command: the file holds
        // every model's table or none.
        if (!phi_psi_chi(out.get(), mode)) return;
    }
    // The file whole and kept before the listing pages: stopping it, which
    // ends the command, cuts no file and takes none away.
    if (!out.Close(Keep::Now)) std::printf("  > PHI_PSI_CHI_eval: ** `%s' could not be written whole\n", name.c_str());
    for (int m : models) {
        key_model = m;
        ListDihedralTable(mode);
    }
}

// ---------------------------------------------------------- ramachandr ---

namespace {

// Phi and psi of every model into its residue records.
bool computeEveryModelsDihedrals() {
    const std::vector<int> models = ModelsMeasured("RAMA");
    std::printf("  > RAMA: Evaluating dihedrals for model/s .. ");
    for (int m : models) {
        key_model = m;
        std::printf("%3d", m);
        if (!phi_psi_chi(nullptr, 0)) return false;
    }
    std::printf("\n");
    return true;
}

// RAMACHANDRAN.OUT: phi and psi of residues 2 to n - 1 of every model.
bool writeRamachandranTable() {
    OwnedFile out = OpenOutput("RAMACHANDRAN.OUT", OnExisting::Replace);
    if (!out) return false;
    std::printf("  > RAMA: Creating Ramachandran plot, model ..");
    for (int m : ModelsWithAtoms()) {
        const ModelRecord& model = MODELS[m];
        std::printf("%3d", m);
        std::fprintf(out.get(), "RAMACHANDRAN   MODEL    %3d\n", m);
        const int last = std::min(model.nres, static_cast<int>(model.DIH.size()) - 1) - 1;
        for (int r = 2; r <= last; ++r) {
            const DihedralRecord& d = model.DIH[r];
            std::fprintf(out.get(), " %s  %3d  %8.3f %8.3f \n", d.resName.c_str(), r, d.phi, d.psi);
        }
    }
    std::printf("\n");
    if (CloseWritten(out)) return true;
    MarkCommandFailed();
    return false;
}

// The answers that choose what the plot shows; nothing, the command marked
// as failed, when one is refused.
std::optional<RamachandranPlot> askPlot() {
    ModelWords words;
    words.prompt = "  > RAMA: From model: space to model: _ [example: 1 1] : ?_ ";
    words.all = false;
    words.average = false;
    words.range = true;
    const std::optional<ModelChoice> choice = ChooseModels(kAbsentWord, words);
    if (!choice) return std::nullopt;
    RamachandranPlot plot;
    plot.firstModel = choice->first;
    plot.lastModel = choice->last;
    std::printf("  > RAMA: Building Ramachandran plot from model %d to model %d \n", plot.firstModel, plot.lastModel);
    if (AskPlotLabels(plot)) return plot;
    MarkCommandFailed();
    return std::nullopt;
}

}  // namespace

void RamachandranCommand(int /*token*/) {
    if (!HaveModels()) return;
    OwnedFile prologue = OpenLibraryFile("psdefs.ps");
    if (!prologue) return;
    // Every question is answered before the table or the plot is written.
    InitializeCommand();
    std::string name;
    if (!AskName("  > RAMA: Name for PostScript output file ?_: ", name)) {
        MarkCommandFailed();
        return;
    }
    const std::optional<RamachandranPlot> plot = askPlot();
    if (!plot) return;
    const ScopedKeyModel keep;
    if (!computeEveryModelsDihedrals() || !writeRamachandranTable()) return;
    OwnedFile out = OpenOutput(name, OnExisting::Number);
    if (!out) return;
    NoteInHistory(" Ramachandran %s", out.name().c_str());
    ps_drawgraph(out.get(), prologue, *plot);
    if (!CloseWritten(out)) MarkCommandFailed();
}

// --------------------------------------------------------------- kabsch ---

void KabschCommand(int /*token*/) {
    ReadOptions();
    if (!HaveModels("  > KABSCH_sander: ** No molecule read \n")) return;
    ModelWords words;
    words.prompt = "  > WHAT_mdl: What model do you want ?_ :  ";
    const std::optional<ModelChoice> choice = ChooseModels(Option1, words);
    if (!choice) return;
    const std::string selector = choice->every     ? std::string("all")
                                 : choice->average ? std::string("average")
                                                   : std::to_string(choice->first);
    NoteInHistory(" Kabsch %s", selector.c_str());
    kabsch_sander(selector);
}

// ---------------------------------------------------------------- hydro ---

namespace {

// The cut-offs of the hydrogen-bond search; 0 asks for the search's default.
constexpr NumberRange kDonorAcceptorCutoffs{"distance cut-off in A", 0, 10};
constexpr NumberRange kAngleCutoffs{"angle cut-off in degrees", 0, 180};

// A cut-off of the hydrogen-bond search: the answer, 0 (the default) when
// empty or at the end of input; false on "exit" and on an answer that is no
// number within the range.
bool askCutoff(const char* prompt, const NumberRange& range, float& value) {
    double answer = 0;
    if (!AskNumber(prompt, 0.0, range, answer)) {
        MarkCommandFailed();
        return false;
    }
    value = static_cast<float>(answer);
    return true;
}

}  // namespace

void HbondCommand(int /*token*/) {
    ReadOptions();
    if (!HaveModels("  > HYDROGEN_prep: ** No molecule read \n")) return;
    const bool every = NamesWord(Option1, "all");
    if (!LineEndsAfter(every ? 4 : 2, "hbond", "all [DIST] [ANGLE], or a model number or average")) return;
    if (every) {
        float distance = 3.40f, angle = 120.0f;
        if (TakeNumberIfGiven("HYDRGN_bnd", Option2, kDonorAcceptorCutoffs, distance) &&
            TakeNumberIfGiven("HYDRGN_bnd", Option3, kAngleCutoffs, angle))
            hydrogen_bonds("all", distance, angle);
        return;
    }
    ModelWords words;
    words.prompt = "  > CLOSE_cntcts: What model do you want ?_ :  ";
    words.all = false;
    const std::optional<ModelChoice> choice = ChooseModels(Option1, words);
    if (!choice) return;
    const int model = choice->first;
    if (MODELS[model].natoms < 1) {
        std::printf("  > HYDROGEN_prep: ** No molecule read \n");
        MarkCommandFailed();
        return;
    }
    if (cristal == 1) {
        std::printf("  > HYDRGN_bnd: Working model with *NO* hydrogens \n");
        std::printf("  > HYDRGN_bnd: This is a crystal structure, I guess ... \n");
    }
    float distance = 0, angle = 0;
    if (!askCutoff("  > HYDRGN_bnd: distance cutoff (donor - acceptor) [def. 3.50 Angs.] ?:_ ", kDonorAcceptorCutoffs,
                   distance))
        return;
    const char* anglePrompt = cristal == 1
                                  ? "  > HYDRGN_bnd: angle cutoff (donor-accept-antecedant) [def. 60 deg.] ?:_ "
                                  : "  > HYDRGN_bnd: angle cutoff (donor-hydrogen-accept) [def. 120 deg.] ?:_ ";
    if (!askCutoff(anglePrompt, kAngleCutoffs, angle)) return;
    NoteInHistory(" Hbond %d %g %g", model, distance, angle);
    hydrogen_bonds(std::to_string(model), distance, angle);
}

// ---------------------------------------------------------------- relax ---

namespace {

constexpr const char* kRelaxHeader =
    "  > RELAX_calc:                                                               angle   i, i+1  \n"
    "  > RELAX_calc:             RESIDUE     PHI     PSI   OMEGA    CHI1   d(N-CA) N-CA-C d(CA-CA) \n"
    "  > RELAX_calc:           ----------  ------- ------  ------  ------  ------  ------ -------  \n";
constexpr const char* kRelaxFileHeader = "                                                      angle   i, i+1  \n"
                                         "     RESIDUE     PHI     PSI   OMEGA    CHI1  d(N-CA) N-CA-C d(CA-CA) \n"
                                         "   ----------  ------- ------  ------  ------ ------  ------ -------- \n";

// The dihedrals of every model into their residue records, the model
// numbers counted on the screen.
bool relaxDihedrals(std::FILE* scratch) {
    const std::vector<int> models = ModelsWithAtoms();
    std::printf("  > RELAX_calc: ... Calculating dihedrals for %d models in family  %s ...\n",
                static_cast<int>(models.size()), NamFile.c_str());
    std::printf("  > RELAX_calc: ... Don't be nervous, wait a momment please ! ");
    for (int m : models) {
        if (m % 16 == 0) std::printf("\n");
        std::printf("%4d", m);
        key_model = m;
        if (!phi_psi_chi(scratch, 0)) return false;
    }
    std::printf("\n");
    return true;
}

// The atom of a residue (by order) with the four-character name; 0 when none.
int backboneAtom(int model, int residue, const char* name) {
    for (int i : AtomsOfResidueOrder(model, residue))
        if (std::strncmp(MODELS[model].PDB[i].atomName.c_str(), name, 4) == 0) return i;
    return 0;
}

// The backbone geometry of a residue with N, CA and C: the N-CA bond, the
// N-CA-C angle and, when the next residue has a CA, the CA-CA distance.
struct RelaxRow {
    const char* text;  // the residue's columns of the dihedral table
    float bond, angle, next;
    bool hasNext;
};

std::vector<RelaxRow> relaxRows(int model) {
    key_model = model;
    const ModelRecord& m = MODELS[model];
    std::vector<RelaxRow> rows;
    for (int r = 1; r <= m.nres; ++r) {
        const int n = backboneAtom(model, r, " N  "), ca = backboneAtom(model, r, " CA "),
                  c = backboneAtom(model, r, " C  ");
        if (!n || !ca || !c) continue;
        const int nextCa = r < m.nres ? backboneAtom(model, r + 1, " CA ") : 0;
        RelaxRow row{static_cast<size_t>(r) < m.resLine.size() ? m.resLine[r].c_str() : "", distance(n, ca),
                     static_cast<float>(angulo(n, ca, c) / kDegree), 0.0f, nextCa && nextCa <= m.natoms - 5};
        if (row.hasNext) row.next = distance(ca, nextCa);
        rows.push_back(row);
    }
    return rows;
}

void writeRelaxTable(std::FILE* out, int model) {
    std::fprintf(out, " \n\n \t --- MODEL: %4d \n%s", model, kRelaxFileHeader);
    for (const RelaxRow& row : relaxRows(model)) {
        if (row.hasNext) std::fprintf(out, "  %s %6.3f %7.2f %6.3f \n", row.text, row.bond, row.angle, row.next);
        else
            std::fprintf(out, "  %s %6.3f %7.2f   ---  \n", row.text, row.bond, row.angle);
    }
}

// One model's table on the screen; false when the user stopped the listing.
bool listRelaxTable(int model, Pager& pager) {
    std::printf(" \n\n> RELAX_calc: \t --- MODEL: %4d \n%s", model, kRelaxHeader);
    for (const RelaxRow& row : relaxRows(model)) {
        if (row.hasNext)
            std::printf("  > RELAX_calc: \t %s %6.3f %8.2f %6.3f \n", row.text, row.bond, row.angle, row.next);
        else
            std::printf("  > RELAX_calc: \t %s %6.3f %8.2f   --- \n", row.text, row.bond, row.angle);
        if (!pager.LinePrinted()) return false;
    }
    return true;
}

}  // namespace

void RelaxCommand(int /*token*/) {
    ReadOptions();
    if (!HaveModels("  > RELAX_calc: ** No molecule read **\n")) return;
    const ScopedKeyModel keep;
    {
        OwnedFile scratch = OpenOutput("DELETE.ME", OnExisting::Scratch);
        if (!scratch || !relaxDihedrals(scratch.get())) return;
    }
    ModelWords words;
    const std::string prompt = "  > RELAX_calc: What model do you want (1-" + std::to_string(total_models) +
                               "), average or all ?_ :  ";
    words.prompt = prompt.c_str();
    words.oneModel = true;
    const std::optional<ModelChoice> choice = ChooseModels(Option1, words);
    if (!choice) return;
    if (choice->average) {
        key_model = AverageModel;
        if (!phi_psi_chi(nullptr, 0)) return;
    }
    std::string name;
    if (!AskName("  > RELAX_calc: File name for output ?_ : ", name)) {
        MarkCommandFailed();
        return;
    }
    OwnedFile out = OpenAsking(name, "w");
    if (!out) {
        MarkCommandFailed();
        return;
    }
    NoteInHistory(" Relaxation   %s", name.c_str());
    // The file whole and kept first: the pause of the screen listing stops
    // the listing only.
    const std::vector<int> models = ModelsMeasuredIn(choice->first, choice->last, "RELAX_calc");
    for (int m : models) writeRelaxTable(out.get(), m);
    if (!CloseWritten(out, Keep::Now)) MarkCommandFailed();
    Pager pager(stdout, total_models == 1 ? ScreenPageLength(5, 100000) : 100000,
                "\n  > ... Hit return or 'q'+return ...");
    for (int m : models)
        if (!listRelaxTable(m, pager)) break;
}

// ---------------------------------------------------------------- hyper ---

namespace {

// A tolerance of the HYPER input: empty or a word beginning "unk" give the
// default, as does a value outside (low, high]; nothing when the command
// ends on the answer (no number a float holds refused).
std::optional<float> askTolerance(const char* prompt, float def, float low, bool lowIncluded, float high) {
    const NumberRange tolerances = FloatRange("tolerance");
    float value = def;
    std::string answer;
    const bool taken = AskAccepted(prompt, answer, [&](std::string& a) {
        if (a.empty() || StartsWithNoCase(a, "unk")) return true;
        const std::optional<double> v = NumberIn(a, tolerances);
        if (!v) {
            std::printf("  > HYPER_builder: %s\n", NumberRefusal(a, tolerances, false).c_str());
            return false;
        }
        const bool below = lowIncluded ? *v < low : *v <= low;
        if (!below && *v <= high) value = static_cast<float>(*v);
        return true;
    });
    if (!taken) {
        MarkCommandFailed();
        return std::nullopt;
    }
    return value;
}

}  // namespace

void HyperCommand(int /*token*/) {
    ReadOptions();
    int model = 1;
    if (total_models > 1) {
        ModelWords words;
        words.prompt = "  > WHAT_mdl: What model do you want ?_ :  ";
        words.all = false;
        const std::optional<ModelChoice> choice = ChooseModels(Option1, words);
        if (!choice) return;
        model = choice->first;
    }
    NoteInHistory(" Hyper %s", std::to_string(model).c_str());
    const std::optional<float> d = askTolerance("\n  > HYPER_builder: allowed range in distances (def. 0.5 A) :_ ",
                                                0.5f, 0.0f, false, 2.5f);
    if (!d) return;
    allowed_d = *d;
    const std::optional<float> j = askTolerance("  > HYPER_builder: allowed range in jcoup (def. 1.0 Hz) :_  ", 1.0f,
                                                0.0f, true, 4.0f);
    if (!j) return;
    allowed_j = *j;
    const Choices routes{"  > HYPER_builder: ",
                         {{"constraints", "Constraints"}, {"noes", ""}, {"coordinates"}},
                         " or ",
                         " input file ?:_  "};
    const AnswerTest namesARoute = [](std::string& word) {
        switch (WordToken(word)) {
            case TOKEN_COORDINATES:
            case TOKEN_NOES:
            case TOKEN_CONSTRAINTS: return true;
            default: std::printf("\nQuillon> *Option* `%s' *NOT* available \n", word.c_str()); return false;
        }
    };
    std::string route;
    if (!AskJudged(routes, route, namesARoute)) {
        MarkCommandFailed();
        return;
    }
    switch (WordToken(route)) {
        case TOKEN_COORDINATES: {
            if (!ModelHasAtoms(model)) {
                std::printf("  > HYPER_prep: ** No molecule read ** \n");
                MarkCommandFailed();
                return;
            }
            const ScopedKeyModel keep(model);
            if (phi_psi_chi(nullptr, 0)) selec_dis_for_hyper(model);
            return;
        }
        case TOKEN_NOES:
        case TOKEN_CONSTRAINTS: {
            // The residue headers show the model's dihedrals when there is one.
            const ScopedKeyModel keep(model);
            if (!ModelHasAtoms(model) || phi_psi_chi(nullptr, 0)) for_hyper(model);
            return;
        }
        default: return;
    }
}

// --------------------------------------------------------------- congen ---

// The base name and the chain become parts of file names and csh lines: a
// name that is not plain is refused as it is typed, and so is a command
// line of a script, which runs next.
void CongenCommand(int /*token*/) {
    std::string base, chain;
    const bool named = AskAccepted("  > PREP_CGEN: Base file name (i.e, dossen in 'dossen.noe')_?:", base,
                                   [](std::string& answer) {
                                       return TakesAsText(answer) && CheckJobBaseName(answer);
                                   }) &&
                       AskAccepted("  > PREP_CGEN: Chain identication (one letter, i.e., R) _?: ", chain,
                                   [](std::string& answer) { return CheckJobChainId(answer); });
    if (!named) {
        MarkCommandFailed();
        return;
    }
    NoteInHistory(" Congen %s %s", base.c_str(), chain.c_str());
    prepare_congen(base, chain);
}

// ---------------------------------------------------------------- scale ---

// "scale rdc" or "scale sani": the couplings of other bond types on the N-H
// scale, their NEF rows rebuilt with the new values.
void ScaleCommand(int /*token*/) {
    const std::string word = LineWord(Cmnd, 2);
    if (!WordNamed(word, {"rdc", "sani"})) {
        std::printf("  > scale: `%s' is neither rdc nor sani: nothing scaled\n", word.c_str());
        MarkCommandFailed();
        return;
    }
    if (sanicount < 1) {
        std::printf("  > scale: ** Warning: NO RDC file read: nothing scaled\n");
        MarkCommandFailed();
        return;
    }
    NoteInHistory(" Scale %s", word.c_str());
    if (scale_rdc() > 0) BuildNEFrdcrecords(1);
}

}  // namespace quillon
