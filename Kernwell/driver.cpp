/*
 * Reads the options of the core command, loads and checks the models held, runs the core and
 * domain analysis on an ensemble, and then runs one superimposition task. KWmain calls
 * ReadKernwellOptions, then GetPdbData, then refused. It builds an ensemble over pointers into the
 * loaded models and calls Kernwell before the task. Option reading shares one word index, so an
 * option that takes a value consumes the word after it. Each refusal prints its line and marks the
 * command failed. The jackknife builds a second ensemble without the chosen model.
 */
#include "Kernwell/driver.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

#include "Kernwell/bias.h"
#include "Kernwell/ensemble.h"
#include "core/failure.h"
#include "core/number_words.h"
#include "core/words.h"
#include "model/models_held.h"
#include "model/state.h"

namespace quillon {

namespace {

// What `core` alone prints: the command's own options and the files it
// writes, NAME being the coordinate file's name before its last dot.
const char* const kUsage[] = {
    "",
    "    core (also kernwell) - the well-defined core and the domains of the models held,",
    "               by the 'Kernwell' algorithm of Feltram and Quist",
    "",
    " Input  - the models held (at least two), as read pdb or another read of",
    "          coordinates read them",
    " Output - superimpositions (one file, named NAME_domain_D.pdb, for each domain D)",
    "          of the ensemble each  with (scaled) 'Order Parameters' in the B-factor",
    "          field of the first model as well as a file, named NAME_b.pdb ",
    "          with coordinate uncertainties in the B-factor field and additionally",
    "          statistics describing ensemble written to the standard output",
    "          (NAME: the coordinate file's name before its last dot)",
    "",
    " Usage: core [options]",
    " Options:",
    "\t  {-all/-heavy/-noe/-bb} -all, use all atoms in calculations;",
    "\t                         -heavy, use only heavy atoms; ",
    "\t                         -noe, use only H atoms;",
    "\t                         -bb, use only N,CA,C` backbone (default is -bb)",
    "\t  -trace, -selected      use only CA atoms; use the atoms select chose",
    "\t  -p prior               alt. prior to use for Bayesian correction in domain ",
    "\t                         detection method (default is 0.33)",
    "\t  -e critical_precision  value of 'epsilon' measure of precision below which ",
    "\t                         to use alternative prior (default is 0.37)",
    "\t  -rmsdToModel N         calculate RMSD to the N'th model rather than to a",
    "\t                         mean model",
    "\t  -biasOfModel N         calculate RMSD between model N and average of other models",
    "\t                         rather than RMSD to mean",
    "\t  -X2ForModel N          calculate X2 statistic describing distance of model N from",
    "\t                         spread of other models.  This procedure does a jackknife",
    "\t                         calculation to evaluate significance of X2 statistic and ",
    "\t                         writes the superimposition for each calculation in the jackknife",
    "\t                         also in this method, the file named NAME_b.pdb contains",
    "\t                         scaled p-values for local X2 statistics in the B-factor field.",
    "\t                         The actual p-values are reported in a file called",
    "\t                         NAME.local_pValues ",
    "\t  Note -- the -rmsdToModel, -biasOfModel and -X2ForModel change the default superimposition ",
    "\t          behavior of this and are mutually exclusive of each other: please use zero or one ",
    "\t          of these options, not more than one",
    "",
};

constexpr const char* kTag = "Kernwell()";
constexpr const char* kOptionsTaken =
    "-all, -bb, -heavy, -noe, -trace, -selected, -p PRIOR, -e PRECISION, -r N, -bi N or -x N";

// The value word after option i, consumed; false, after the line that
// refuses it, when there is none or it is no number within the range.
bool optionValue(const std::vector<std::string>& words, std::size_t& i, const NumberRange& range, double& out) {
    // The index moves onto the value word only when one exists. Otherwise the empty string goes to
    // TakeNumber, and the index stays on the option.
    const std::string value = i + 1 < words.size() ? words[++i] : std::string();
    return TakeNumber(kTag, value, range, out);
}

bool setTask(const std::vector<std::string>& words, std::size_t& i, char task, KernwellRun& run) {
    const std::string value = i + 1 < words.size() ? words[++i] : std::string();
    int n = 0;
    // Model numbers start at 1. Each task option sets both task and model, so a later task option
    // replaces an earlier one.
    if (!TakeWholeNumber(kTag, value, {"model number", 1, INT_MAX}, n)) return false;
    run.task = task;
    run.model = n;
    return true;
}

// A word of no option: said, the command failed.
bool notAnOption(const std::string& word) {
    std::printf("  > %s: `%s' is not understood; the options it takes: %s: nothing done\n", kTag, word.c_str(),
                kOptionsTaken);
    MarkCommandFailed();
    return false;
}

// One option word (and its value), from words[i]; false after the line
// that refuses it.
bool readOption(const std::vector<std::string>& words, std::size_t& i, KernwellRun& run) {
    // Mode options overwrite run.mode, so the last one given wins. -calpha and -trace both give
    // KW_TRACE.
    const char* option = WordNamed(words[i], {"-all", "-bb", "-biasofmodel", "-calpha", "-trace", "-e", "-heavy",
                                              "-noe", "-p", "-rmsdtomodel", "-selected", "-x2formodel"});
    if (!option) return notAnOption(words[i]);
    const std::string o = option;
    double value = 0;
    if (o == "-all") run.mode = KW_ALL;
    else if (o == "-bb")
        run.mode = KW_BB;
    else if (o == "-calpha" || o == "-trace")
        run.mode = KW_TRACE;
    else if (o == "-heavy")
        run.mode = KW_HEAVY;
    else if (o == "-noe")
        run.mode = KW_NOE;
    else if (o == "-selected")
        run.mode = KW_SELECTED;
    else if (o == "-biasofmodel")
        return setTask(words, i, 'B', run);
    else if (o == "-rmsdtomodel")
        return setTask(words, i, 'R', run);
    else if (o == "-x2formodel")
        return setTask(words, i, 'X', run);
    else if (o == "-e") {
        if (!optionValue(words, i, {"critical precision", 0, 10}, value)) return false;
        run.criticalPrecision = static_cast<float>(value);
    } else {
        // Both ends of (0, 1) are no prior.
        if (!optionValue(words, i, {"prior", 1e-6, 1 - 1e-6}, value)) return false;
        run.prior = static_cast<float>(value);
    }
    return true;
}

}  // namespace

// Only the first one or two letters after the "-" count: -heavy, -hea and
// -h are one option, and so are -rmsdToModel and -r.
std::optional<KernwellRun> ReadKernwellOptions(const std::vector<std::string>& words) {
    KernwellRun run;
    // Words 0 and 1 are the command and the file name. The first refusal ends the reading with
    // nothing returned, so partly read options are never used.
    for (std::size_t i = 2; i < words.size(); ++i)
        if (!readOption(words, i, run)) return std::nullopt;
    return run;
}

namespace {

// True, after the line saying why, when the run cannot be made with this
// many models.
bool refused(const KernwellRun& run, std::size_t modelCount) {
    // Only the first failing check is reported. Example: -r 5 with four models fails the range
    // check. -x 2 with two models passes the range check and fails the three-model check.
    if (modelCount < 2) {
        std::printf("Quillon> **ERROR** at least two models are needed\n");
    } else if (run.task != 'A' && (run.model < 1 || static_cast<std::size_t>(run.model) > modelCount)) {
        std::printf("  --Kernwell(): model %ld is not one of the %zu models held: nothing done\n", run.model,
                    modelCount);
    } else if ((run.task == 'B' || run.task == 'X') && modelCount < 3) {
        std::printf("  --Kernwell(): the bias and the chi-square of one model need at least three models\n");
    } else {
        return false;
    }
    MarkCommandFailed();
    return true;
}

// The jackknife of model N: the ensemble without it analysed and fitted
// (each model written back into its own slot), every model of that ensemble
// taken as the chosen one in turn, then model N's statistic against those.
void jackknife(ensemble& whole, const std::vector<atom*>& atoms, const KernwellRun& run, const std::string& base) {
    // Model numbers are 1-based and excluded is 0-based. Reduced models keep their order, so
    // reduced model m + 1 is the m-th remaining model.
    const std::size_t excluded = static_cast<std::size_t>(run.model) - 1;
    PdbList reducedModels;
    for (std::size_t m = 0; m < whole.models.size(); ++m)
        if (m != excluded) reducedModels.push_back(whole.models[m]);
    ensemble reduced(run.mode, reducedModels, atoms, run.prior, run.criticalPrecision);
    // whole has already run Kernwell in KWmain. The reduced ensemble runs its own, and its epsilon
    // and probability are not printed.
    whole.jackknife = false;
    reduced.jackknife = true;
    float epsilon = 0, pSingle = 1.0f;
    reduced.Kernwell(run.mode, epsilon, pSingle);
    std::printf("  --Kernwell(): Joint RMSD of structures except for selected structure = %g\n",
                reduced.SuperimposeEnsemble(base + "_r"));

    // The reduced models' statistics are gathered first, each with curGlobalModel set to its index
    // and the same count passed on.
    local_X2s.clear();
    std::vector<float> values;
    std::size_t count = 0;
    for (std::size_t m = 0; m < reducedModels.size(); ++m) {
        curGlobalModel = m;
        values.push_back(reduced.CalculateX2(base + "_r" + std::to_string(m), m + 1, count));
    }
    // For the excluded model's turn, curGlobalModel is one past the last reduced index.
    curGlobalModel = reducedModels.size();
    // The excluded model's statistic comes from whole, under the plain base name, and is appended
    // last. The printed value is its exponential, and the p value is computed from the whole list.
    values.push_back(whole.CalculateX2(base, static_cast<std::size_t>(run.model), count));
    std::printf("  --Kernwell(): Pseudo-reduced-chi-squared statistic for model %ld = %g (p = %g)\n", run.model,
                std::exp(values.back()), NormSample2pValue(values));
    whole.WriteLocalpValues(base, excluded);
}

void printArguments(const std::vector<std::string>& words) {
    std::printf("  --Kernwell(): Args for this run: ");
    for (const std::string& w : words) std::printf("%s ", w.c_str());
    std::printf(" \n");
}

}  // namespace

void print_help() {
    for (const char* line : kUsage) std::fprintf(stderr, "%s\n", line);
}

// Example: data/run.v2/1abc.model.pdb gives 1abc.model. The dot is searched for only after the
// last slash.
std::string KernwellBaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool GetPdbData(std::vector<Pdb>& models, std::vector<atom*>& atoms) {
    models.clear();
    atoms.clear();
    // A failed read clears models and returns false at once, and atoms was already cleared on
    // entry. A model without atoms ends the list but is not a failure.
    for (int m : ModelsMeasured("Kernwell")) {
        Pdb p;
        if (!GetLineKernwell(static_cast<std::size_t>(m), p)) {
            models.clear();
            return false;
        }
        if (p.atoms().empty()) break;
        models.push_back(std::move(p));
    }
    if (!models.empty()) atoms = models.front().atoms();
    return true;
}

bool KWmain(const std::vector<std::string>& words) {
    if (VERBOSE) printArguments(words);
    // The usage path returns false without marking the command failed.
    if (words.size() < 3 || words[1] == "-h") {
        print_help();
        return false;
    }
    const std::optional<KernwellRun> options = ReadKernwellOptions(words);
    if (!options) return false;
    const KernwellRun& run = *options;
    std::vector<Pdb> held;
    std::vector<atom*> atoms;
    // held owns the models, and models and whole point into it, so held must not grow or be
    // reassigned while they are in use.
    if (!GetPdbData(held, atoms) || refused(run, held.size())) return false;
    PdbList models;
    for (Pdb& p : held) models.push_back(&p);

    ensemble whole(run.mode, models, atoms, run.prior, run.criticalPrecision);
    // A series too short to judge leaves the probability at its bound.
    float epsilon = 0, pSingle = 1.0f;
    whole.Kernwell(run.mode, epsilon, pSingle);
    std::printf("  --Kernwell(): epsilon = %g, p(single_domain) < %g\n", epsilon, pSingle);

    // run.model is 0 for the default task, which does not use n.
    const std::string base = KernwellBaseName(words[1]);
    const std::size_t n = static_cast<std::size_t>(run.model);
    switch (run.task) {
        case 'R':
            std::printf("  --Kernwell(): Joint RMSD (to model %zu) = %g\n", n, whole.SuperimposeEnsemble(base, n));
            break;
        case 'B': std::printf("  --Kernwell(): Bias of model %zu = %g\n", n, whole.CalculateBias(base, n)); break;
        case 'X': jackknife(whole, atoms, run, base); break;
        default: std::printf("  --Kernwell(): Joint RMSD = %g\n", whole.SuperimposeEnsemble(base)); break;
    }
    return true;
}

}  // namespace quillon
