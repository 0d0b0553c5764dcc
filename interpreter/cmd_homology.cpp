#include "interpreter/cmd_homology.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/homology_restraints.h"
#include "analysis/template_restraints.h"
#include "coords/model_builder.h"
#include "coords/pdb_reader.h"
#include "core/capacities.h"
#include "core/failure.h"
#include "model/libnames.h"
#include "core/number_words.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "model/selections.h"
#include "model/state.h"
#include "core/text.h"
#include "core/words.h"
#include "interpreter/format_switch.h"
#include "interpreter/held_data.h"
#include "interpreter/model_choice.h"
#include "interpreter/options.h"
#include "restraints/alignment_columns.h"
#include "restraints/congen_writers.h"
#include "structure/buried_rotamers.h"
#include "structure/model_info.h"

namespace quillon {

namespace {

// The values of the homology tool, kept from one homa (or get) to the next;
// zero or less means "take the default".
struct HomologyValues {
    int distances = -100;
    double longest = -100.0;
    long seed = 0;
    int columns = 4;
    std::string formatWord, baseName;  // the output format and base name of the translation
};
HomologyValues homology;

const ResetHook forgetHomologyValues(ResetScope::FullReset, [] { homology = HomologyValues(); });

bool beginsWithDigit(const std::string& w) { return !w.empty() && std::isdigit(static_cast<unsigned char>(w[0])); }

bool haveModelWithAtoms() {
    return IsThereAModel() && static_cast<size_t>(key_model) < MODELS.size() && MODELS[key_model].natoms > 0;
}

// The radius of gyration that the centre-of-mass routine stores for model 1,
// worked out (with its report) when no command has stored it yet.
double radiusOfGyration() {
    if (MODELS[1].radiusOfGyration <= 0) {
        const ScopedKeyModel model1(1);
        MolWeight(0);
        CenterMass(CM_REPORT);
    }
    return MODELS[1].radiusOfGyration;
}

// The template is read as read pdb reads a file (every model, no question
// that would take the next line of a script).
// The template's models, read; false when the file gives none, which ends
// the command before its alignment is asked for.
bool readTemplate(std::string name) {
    OwnedFile f = OpenAsking(name, "r");
    if (!f) return false;
    NoF_crd = name;
    if (!read_coords_pdb(f.get(), "all")) return false;
    f.Close();
    AfterCoordinateRead();
    return true;
}

void applyDefaults() {
    if (homology.distances <= 0) homology.distances = 75 * MODELS[1].nres;
    if (homology.longest <= 0) homology.longest = 3.5 * radiusOfGyration();
    if (homology.seed <= 0) homology.seed = -31415;
    if (homology.columns != 4 && homology.columns != 6) homology.columns = 4;
}

// The numbers of the homology tool: how many restraints are drawn, the
// longest of them and the seed of the draw; 0 on a command's line takes the
// default.
constexpr NumberRange kRestraintCounts{"number of restraints", 0, MAXNOES - 1};
constexpr NumberRange kLongestDistances{"longest distance in A", 0, 1000};
constexpr NumberRange kSeeds{"seed", INT_MIN, INT_MAX};
constexpr NumberRange kAlignmentColumns{"column count", 4, 6};

// The numbers the caller left absent (c below 1, L not above 0, s 0), asked
// for; false when the command ends on an answer.
bool completeSamplingValues(int& wanted, double& longest, long& seed) {
    if (wanted < 1 &&
        !AskWholeNumber(" How many constraints dou you want [10000] ? : ", 10000, kRestraintCounts, wanted))
        return false;
    if (longest <= 0 &&
        !AskNumber(" What is the longest constraint do you want [99.99]? = ", 99.99, kLongestDistances, longest))
        return false;
    int asked = -32;
    if (seed == 0) {
        if (!AskWholeNumber("\n What seed do you want for random generator [-32]? = ", -32, kSeeds, asked))
            return false;
        seed = asked;
    }
    return true;
}

const char* const kRandomDistancesFile = "RandomDistances";

void writeRandomDistances() {
    OwnedFile out = OpenOutput(kRandomDistancesFile, OnExisting::Number);
    if (!out) return;
    if (out.name() == kRandomDistancesFile) NoteScratchWritten(kRandomDistancesFile);
    std::fprintf(out.get(), "\n  NMR constraint file\n\n*\nTYPE NOE\nWEIGHT 1.0\n!\n");
    std::fprintf(out.get(), "!    ATOM SPEC 1        ATOM SPEC 2      LOW BOUND    UPP BOUND     cns #  atom #s\n!\n");
    write_constraints_congen(out.get());
    if (!CloseWritten(out)) MarkCommandFailed();
}

// Random heavy-atom restraints of the current model: they replace the
// restraint list and are written to RandomDistances in CONGEN form for the
// translation to the target. The values are the caller's: the questions
// complete them for this run only. False when none were drawn: the command
// ends.
bool GetDistancesFromTemplate(int wanted, long seed, double longest) {
    const int n = MODELS[key_model].natoms;
    if (n > kMaxTemplateAtoms) {
        std::printf("  > HOMOL: # of atoms: `%d' greater than maximum allowed `%d'\n", n, kMaxTemplateAtoms);
        std::printf("  > HOMOL: ... returning to main menu ... ");
        MarkCommandFailed();
        return false;
    }
    if (!completeSamplingValues(wanted, longest, seed)) return false;
    if (wanted > kMaxTemplateRestraints) {
        std::fprintf(stderr,
                     " More constraints than currently allowed (%d). *CHANGE CONSTRAINTS # and re-run command* \n",
                     kMaxTemplateRestraints);
        MarkCommandFailed();
        return false;
    }
    std::printf("\n The value of seed is %ld", seed);
    std::printf(" Generating random constraints ");
    std::printf(" Wait please .......");
    std::printf(" Working in constraint ... ");
    const std::vector<TemplatePair> pairs = DrawTemplatePairs(wanted, seed, static_cast<float>(longest));
    std::printf("\n We have processed a total of %d distances\n", static_cast<int>(pairs.size()));
    if (static_cast<int>(pairs.size()) < wanted)
        std::printf("  > HOMOL: the model offers no more pairs: %d of the %d distances asked for taken\n",
                    static_cast<int>(pairs.size()), wanted);
    std::printf(" Loading GenCons library data ... ");
    const int libCount = LoadAtomLibrary("  > HOMOL: opening GenCons.Lib", "  > HOMOL: reading GenCons.Lib",
                                         "  > HOMOL: GenCons.Lib read");
    if (libCount < 0) {
        std::printf("\n Something wrong (2357) in homology routine\n");
        MarkCommandFailed();
        return false;
    }
    std::printf(" Ordering and printing distances in RandomDistances file ... ");
    ReplaceNoesByPairs(pairs, libCount);
    writeRandomDistances();
    return true;
}

// The alignment file, read in its column form; false (the command failed)
// when it cannot be opened.
bool readAlignment(std::string& name, int columns, std::vector<AlignedResidues>& records) {
    OwnedFile in = OpenAsking(name, "r");
    if (!in) {
        MarkCommandFailed();
        return false;
    }
    records = ReadAlignmentColumns(in.get(), columns);
    return true;
}

// The files of the form chosen, base name and suffix each; held open until
// the translation has been written.
struct TranslationFiles {
    OwnedFile upl, lol, tbl, cgn;

    bool open(HomologyForm form, const std::string& base) {
        const bool all = form == HomologyForm::All;
        if (all || form == HomologyForm::Dyana) {
            upl = OpenOutput(base + ".upl", OnExisting::Number);
            lol = OpenOutput(base + ".lol", OnExisting::Number);
            if (!upl || !lol) return false;
        }
        if ((all || form == HomologyForm::Xplor) && !(tbl = OpenOutput(base + ".tbl", OnExisting::Number)))
            return false;
        if ((all || form == HomologyForm::Congen) && !(cgn = OpenOutput(base + ".cgn", OnExisting::Number)))
            return false;
        return true;
    }
    HomologyOutputs streams() const { return {upl.get(), lol.get(), tbl.get(), cgn.get()}; }
    bool close() {
        bool whole = true;
        for (OwnedFile* f : {&upl, &lol, &tbl, &cgn})
            if (*f) whole = CloseWritten(*f) && whole;
        return whole;
    }
};

void describeForDebugging(const std::vector<AlignedResidues>& records) {
    if (DEBUG <= 0) return;
    OwnedFile debug = OpenOutput("DebugHomolCambia", OnExisting::Replace);
    if (!debug) return;
    DescribeHomologyTables(debug.get());
    DescribeAlignment(records, debug.get());
    if (!CloseWritten(debug)) MarkCommandFailed();
}

// The restraints held carried over to the target through the alignment
// file, in the form and under the base name given (each asked for when
// absent). RandomDistances is not needed: the restraints are in memory.
void ChangeAtoms(std::string alignment, std::string formWord, std::string baseName, int columns) {
    if (!KnownAlignmentColumns(columns)) columns = 4;
    std::printf(" Changing atoms -- translating constraints into new file ... ");
    if (!AskIfAbsent(alignment, " Name of the file with alignments?_ ")) return;
    std::vector<AlignedResidues> records;
    if (!readAlignment(alignment, columns, records)) return;
    if (IsAbsent(formWord)) {
        std::printf("\n");
        if (!AskChoice(
                {" Format for output file [", {"congen", "cns", "xplor", "dyana", {"all", ""}}, " | ", "] :?_ ", "all"},
                formWord))
            return;
    }
    describeForDebugging(records);
    std::printf("  ** Homa/Tarvik: ChangeAtoms(): FirstResidue: %d\n", FirstTargetResidue(records));
    std::printf("\n File %s has %d alignment records \n", alignment.c_str(), static_cast<int>(records.size()));
    if (!AskIfAbsent(baseName, " Base Name for the output file?_ ") || !FilesMayBeNamedAfter("HOMOL", baseName)) return;
    const HomologyForm form = HomologyFormOf(formWord);
    TranslationFiles files;
    if (!files.open(form, baseName)) return;
    TranslateRestraints(records, columns, form, files.streams());
    std::printf("\n A total of %d lines have been processed \n", noecount);
    if (!files.close()) MarkCommandFailed();
}

}  // namespace

namespace {

// The numbers and words of a homa line, from word 4 on (a number first
// gives the numeric form); false, after the line that refuses a number,
// when one is none.
bool homologyWords(HomologyValues& values) {
    const char* const tag = "Tarvik/HOMA";
    const std::string w4 = LineWord(Cmnd, 4);
    std::string columns;
    if (beginsWithDigit(w4)) {
        // A number left out takes its default.
        const std::string longest = LineWord(Cmnd, 5), seed = LineWord(Cmnd, 6);
        int seedValue = 0;
        values.longest = 0;
        if (!TakeWholeNumber(tag, w4, kRestraintCounts, values.distances) ||
            !(IsAbsent(longest) || TakeNumber(tag, longest, kLongestDistances, values.longest)) ||
            !TakeWholeNumberIfGiven(tag, seed, kSeeds, seedValue))
            return false;
        values.seed = seedValue;
        values.formatWord = LineWord(Cmnd, 7);
        values.baseName = LineWord(Cmnd, 8);
        columns = LineWord(Cmnd, 9);
    } else {
        values.formatWord = w4;
        values.baseName = LineWord(Cmnd, 5);
        columns = LineWord(Cmnd, 6);
    }
    values.columns = 4;
    return TakeWholeNumberIfGiven(tag, columns, kAlignmentColumns, values.columns);
}

}  // namespace

void HomaCommand(int) {
    std::string template_ = LineWord(Cmnd, 2), alignment = LineWord(Cmnd, 3);
    NoteInHistory("%s", Cmnd.c_str());
    HomologyValues given = homology;
    if (!homologyWords(given)) return;
    HomolConstraints = 1;
    if (!AskIfAbsent(template_, "  > Tarvik/HOMA: Name of template PDB coords: ")) return;
    if (!readTemplate(template_)) {
        MarkCommandFailed();
        return;
    }
    if (!AskIfAbsent(alignment, "  > Tarvik/HOMA: Name of alignment file: ")) return;
    if (!haveModelWithAtoms()) {
        FailCommand("  > Tarvik/HOMA: First you MUST read a model with coordinates\n");
        return;
    }
    homology = given;
    applyDefaults();
    std::printf("\n > HOMA: Number of distances  :  %6d  ", homology.distances);
    std::printf("\n > HOMA: Longest distance     :  %6.1f", homology.longest);
    std::printf("\n > HOMA: Seed for random      :  %6ld ", homology.seed);
    std::printf("\n > HOMA: Alignment file cols. :  %6d \n", homology.columns);
    if (GetDistancesFromTemplate(homology.distances, homology.seed, homology.longest))
        ChangeAtoms(alignment, homology.formatWord, homology.baseName, homology.columns);
}

void GetCommand(int) {
    const std::string w2 = LineWord(Cmnd, 2), w3 = LineWord(Cmnd, 3);
    NoteInHistory("%s %s %s\n", LineWord(Cmnd, 1).c_str(), w2.c_str(), w3.c_str());
    const bool ranges = NamesWord(w2, "ranges");
    if (!LineEndsAfter(ranges ? 3 : 1, "get", "ranges TEXT, or nothing")) return;
    if (ranges) {
        if (!NamesRangeMark(w3.c_str())) {
            FailCommand(("  > get ranges: `" + w3 +
                         "' names no mark; the marks: core, expanded, well, daop, selected, or all\n")
                            .c_str());
            return;
        }
        BestSupRes.clear();
        const std::string& text = GetResidueRanges(0, w3.c_str());
        std::printf("\n  %s ranges:  %s \n", w3.c_str(), text.c_str());
        if (text.empty())
            std::printf("  > get ranges: no residue of model 1 carries the mark (core, expand, order and select "
                        "set them)\n");
        return;
    }
    if (!haveModelWithAtoms()) {
        FailCommand(kReadModelFirst);
        return;
    }
    GetDistancesFromTemplate(homology.distances, homology.seed, homology.longest);
}

void CambiaCommand(int) {
    NoteInHistory("%s", Cmnd.c_str());
    ChangeAtoms("", homology.formatWord, homology.baseName, 4);
}

void EvaluateHomologousAtoms(std::string alignment, std::string output, std::string columnsWord) {
    if (beginsWithDigit(output)) {
        columnsWord = output;
        output.clear();
    }
    int columns = 4;
    if (!TakeWholeNumberIfGiven("EVALUATE", columnsWord, kAlignmentColumns, columns)) return;
    if (!KnownAlignmentColumns(columns)) {
        std::printf("  No recognized format for alignment file \n");
        MarkCommandFailed();
        return;
    }
    if (IsAbsent(alignment)) alignment.clear();
    std::vector<AlignedResidues> records;
    if (!readAlignment(alignment, columns, records) || records.empty()) return;
    OwnedFile out = IsAbsent(output) ? OwnedFile::Screen() : OpenAsking(output, "w");
    if (!out) {
        MarkCommandFailed();
        return;
    }
    ListHomologousAtoms(records, out.get());
    if (!CloseWritten(out)) MarkCommandFailed();
}

void RotamerCommand(int) {
    const std::string w2 = LineWord(Cmnd, 2), w3 = LineWord(Cmnd, 3);
    NoteInHistory("%s", Cmnd.c_str());
    if (!HaveModels()) return;
    // No model word, or a word that begins with a letter, means model 1.
    const bool modelWord = !IsAbsent(w2) && !std::isalpha(static_cast<unsigned char>(w2[0]));
    ModelWords words;
    words.prompt = "  > ROTAMER: Reference model ?_ ";
    words.all = words.average = false;
    const std::optional<ModelChoice> reference = ChooseModels(modelWord ? w2 : "1", words);
    if (!reference) return;
    // The average slot is no model of the ensemble compared.
    if (reference->first > total_models) {
        ModelNamedBy(w2, false);
        MarkCommandFailed();
        return;
    }
    if (!AnyTabulatedResidue()) {
        FailCommand("  > ROTAMER: ** no buried residue to tabulate (GLY and ALA are not): read a list first, "
                    "`read buried FILE'\n");
        return;
    }
    OwnedFile out = OwnedFile::Screen();
    if (!IsAbsent(w3)) {
        out = OpenOutput(w3, OnExisting::Replace);
        if (!out) {
            std::printf("   Menu(): Cannot open output file, check permissions, using screen\n");
            out = OwnedFile::Screen();
        }
    }
    MatchBuriedRotamers(reference->first, out.get());
    if (!CloseWritten(out)) MarkCommandFailed();
}

}  // namespace quillon
