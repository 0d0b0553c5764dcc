#include "interpreter/write_driver.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "coords/averages.h"
#include "coords/pdb_writer.h"
#include "coords/sequence_writer.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "core/number_words.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "model/models_held.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"
#include "core/words.h"
#include "interpreter/format_switch.h"
#include "interpreter/options.h"
#include "restraints/held_residues.h"
#include "restraints/program_forms.h"
#include "star/shift_writer.h"

namespace quillon {

const char* const kOutputFilePrompt = "\n  > WRITER: Output file name ?:_  ";

namespace {

// The head of the format questions of restraint writes.
const char* const kOutputFormat = "  > WRITER_constr: Output format [";

bool isExitWord(const std::string& word) { return StartsWith(word, "exit"); }

void noteWord(const std::string& word) { AppendToHistory(" " + word); }

// The words of one write command, from its line or from the answers.
struct WriteRequest {
    std::string line;
    std::string object, format, file, subset, model;
    bool subsetFromLine = false;
    bool upper = false, lower = false;
};

// Whether the write command being run opened its output file: one that did
// not (nothing to write, a refused word, a file that cannot be opened) failed.
bool outputOpened = false;

// The output file of the command, opened when its writer is about to run,
// so that a write that stops early leaves no empty file behind.
OwnedFile openOutput(const std::string& name) {
    OwnedFile out = OpenOutput(name, OnExisting::Replace);
    if (!out) std::fprintf(stderr, "\n writing(): **Trying to open file** ->  %s\n", name.c_str());
    outputOpened = static_cast<bool>(out);
    return out;
}

FormatChoice formatChoiceOf(FormatUse use, const std::string& word);

// The format word of the line, or the answer to the question, whose first
// word the format table judges (a command line of a script is no answer:
// it runs next); noted in the history. False when the command ends:
// "exit", input ended, or an answer refused.
bool askFormat(std::string& word, FormatUse use, const Choices& question) {
    if (IsAbsent(word)) {
        word.clear();
        const AnswerTest picksAForm = [use](std::string& answer) {
            return isExitWord(answer) || formatChoiceOf(use, answer);
        };
        if (!AskJudged(question, word, picksAForm)) {
            AppendToHistory(" *** exit *** ");
            return false;
        }
    }
    noteWord(word);
    return !isExitWord(word);
}

// ------------------------------------------------------------ cut-offs ---

// "write exclude rmsd|energy|all": the model cut-offs of later writes of
// selected models. A write object that begins "exp" (expected restraints)
// is a write like any other.
bool isExclusion(const std::string& word2) { return StartsWithNoCase(word2, "ex") && !StartsWithNoCase(word2, "exp"); }

// A cut-off asked for, the one held when the answer is empty; unchanged when
// the command ends.
void askCutoff(const char* prompt, const NumberRange& range, float& cutoff) {
    double value = 0;
    if (AskNumber(prompt, cutoff, range, value)) cutoff = static_cast<float>(value);
}

void askCutoffs(const std::string& word3) {
    if (StartsWithAnyNoCase(word3, {"rm", "a"}))
        askCutoff("  > WRITER: Rmsd Cutoff ?_ : ", kRmsdCutoffs, RMSD_MODEL_CUTOFF);
    if (StartsWithAnyNoCase(word3, {"en", "a"}))
        askCutoff("  > WRITER: Energy Cutoff ?_ : ", kEnergyCutoffs, ENERGY_CUTOFF);
}

// ---------------------------------------------------------- line words ---

// Word 4 of a coordinate write is the atom subset when it begins like one,
// with the file and the model after it; a word that names a file is the
// file name, so that "back.pdb 2" writes model 2 into back.pdb.
bool isSubsetWord(const std::string& word) {
    return StartsWithAnyNoCase(word, {"all", "bac", "hea", "sel", "ave"}) && !WordNamesAFile(word);
}

// The words of the line after those takeWords took: the most a write of
// the object takes (write is word 1), as a refusal tells them.
bool lineWordsEnd(const WriteRequest& w) {
    const std::vector<std::string> words = LineWords(w.line);
    if (StartsWithNoCase(w.object, "coo"))
        return WordsEndAfter(words, isSubsetWord(LineWord(w.line, 4)) ? 6 : 5, "write",
                             "coordinates FORMAT [ATOMS] FILE [MODEL]");
    if (!StartsWithAnyNoCase(w.object, {"aco", "exp", "con", "san", "rdc", "noe", "shi", "upl", "lol"}))
        return WordsEndAfter(words, 2, "write", "the kind alone: the rest is asked");
    return WordsEndAfter(words, 4, "write", "KIND FORMAT FILE");
}

void takeWords(WriteRequest& w) {
    const std::string& line = w.line;
    w.object = LineWord(line, 2);
    if (IsAbsent(w.object)) w.object.clear();
    if (StartsWithNoCase(w.object, "coo")) {
        w.format = LineWord(line, 3);
        w.subset = LineWord(line, 4);
        w.subsetFromLine = true;
        if (isSubsetWord(w.subset)) {
            w.file = LineWord(line, 5);
            w.model = LineWord(line, 6);
        } else {
            // A file name in the subset's place: every atom, and the model after it.
            w.subset = "all";
            w.file = LineWord(line, 4);
            w.model = LineWord(line, 5);
        }
    } else if (StartsWithAnyNoCase(w.object, {"aco", "exp", "con", "san", "rdc", "noe", "shi", "upl", "lol"})) {
        w.format = LineWord(line, 3);
        w.file = LineWord(line, 4);
    }
}

// The file name of the line, or the answer to its question (a command
// line of a script is no name: it runs next). False when the command ends.
bool askFile(std::string& file) {
    if (IsAbsent(file) && !AskName(kOutputFilePrompt, file)) {
        AppendToHistory(" *** exit *** ");
        return false;
    }
    noteWord(file);
    return !isExitWord(file);
}

bool isAmbiguousObject(const std::string& object) { return object == "c" || object == "co"; }

void sayNoObject(const std::string& object) {
    std::printf("  > WRITER: ** `%s' is none of coordinates, constraints, noes, upl, lol, expect, aco, rdc, shifts, "
                "sequence or Residue: nothing written\n",
                object.c_str());
}

using ObjectWrite = void (*)(WriteRequest&);
ObjectWrite writeOfObject(const std::string& object);

// Whether a word names a kind of write; "c" and "co", which could be
// coordinates or constraints, are said to be ambiguous, any other word to
// name no kind.
bool namesAnObject(const std::string& object, const std::string& lineObject) {
    if (isExitWord(object) || writeOfObject(object)) return true;
    if (isAmbiguousObject(object))
        std::printf("  > WRITER: ** %s (%s) Ambiguous, it can be coord or constr. Type again ** \n", object.c_str(),
                    lineObject.c_str());
    else if (!object.empty())
        sayNoObject(object);
    return false;
}

// The object word of the line, or the answer to its question, whose first
// word must name a kind of write (in batch mode a script's command line
// runs as its next line, and so does any other answer refused).
bool askObject(WriteRequest& w) {
    const std::string lineObject = LineWord(w.line, 2);
    const AnswerTest names = [&lineObject](std::string& object) { return namesAnObject(object, lineObject); };
    if (!w.object.empty() && !namesAnObject(w.object, lineObject)) {
        RefuseAnswer(w.object);
        return false;
    }
    const Choices kinds{"  > WRITER: ",
                        {{"coordinates", "Coords"},
                         {"constraints"},
                         {"noes", ""},
                         {"upl", ""},
                         {"lol", ""},
                         {"expected", ""},
                         {"aco"},
                         {"rdc", ""},
                         {"sani", ""},
                         {"shifts", ""},
                         {"sequence"},
                         {"Residue", ""}},
                        ", ",
                        " file? :_  ",
                        nullptr,
                        " or "};
    if (w.object.empty() && !AskJudged(kinds, w.object, names)) return false;
    noteWord(w.object);
    return !isExitWord(w.object);
}

// ------------------------------------------------- residue angle file ---

int truncatedAngle(float angle) { return angle > 1111.0f ? 999 : static_cast<int>(angle); }

void writeResidueFile(const std::string& file) {
    if (key_model < 0 || key_model >= static_cast<int>(MODELS.size()) || MODELS[key_model].nres < 1) {
        std::printf("  > WRITER: ** No molecule read ** no residue file written to `%s'\n", file.c_str());
        MarkCommandFailed();
        return;
    }
    const ModelRecord& m = MODELS[key_model];
    OwnedFile out = openOutput(file);
    if (!out) return;
    std::printf(" > Writing Residue file for %d residues\n", m.nres);
    for (int r = 1; r <= m.nres && r < static_cast<int>(m.DIH.size()); ++r) {
        const DihedralRecord& d = m.DIH[r];
        std::fprintf(out.get(), " Residue_%3s_%d[%d,%d,%d]\n", d.resName.c_str(), d.resNum, truncatedAngle(d.phi),
                     truncatedAngle(d.psi), truncatedAngle(d.chi1));
    }
    if (!CloseWritten(out)) MarkCommandFailed();
}

// ------------------------------------------------------- format choice ---

// "d", "di" and "dis" could be DISMAN or DISCOVER: words of restraint
// forms other than RDCs.
bool couldBeDismanOrDiscover(FormatUse use, const std::string& word) {
    return (use & (WRITE_DISTANCES | WRITE_LOWER_BOUNDS | WRITE_DIHEDRALS)) &&
           (word == "d" || word == "di" || word == "dis");
}

// A word of no form, said as each kind of write says it.
void sayNoFormOfWord(FormatUse use, const std::string& word) {
    switch (use) {
        case WRITE_SHIFTS:
            std::printf("  > WRITER_shifts: ** format `%s' unknown (lis, tbl, xeasy, avs, bmrb, bmrb2, nef): nothing "
                        "written\n",
                        word.c_str());
            break;
        case WRITE_SEQUENCE:
            std::printf(" **Error**: Format '%s' not understood nor implemented \n", word.c_str());
            break;
        default: std::printf("\n  > WRITER_constr: ** format `%s' unknown or not supported **\n", word.c_str());
    }
}

// The form a word picks for the use; none, after the line that says why,
// for a word that picks none ("dis" could be DISMAN or DISCOVER).
FormatChoice formatChoiceOf(FormatUse use, const std::string& word) {
    if (couldBeDismanOrDiscover(use, word)) {
        std::printf(use == WRITE_DIHEDRALS
                        ? "\n  > WRITER_constr: *** Ambiguous, disman discover, type again *** \n"
                        : "\n  > WRITER_constr: ** Ambiguous, it can be disman or discover, type again ** \n");
        return {};
    }
    const FormatChoice choice = FormatOfWord(use, word);
    if (!choice) sayNoFormOfWord(use, word);
    return choice;
}

// The format word of a write, from the line or asked with `prompt`; 0 when
// the command ends ("exit") or the word picks no form.
int askWriterFormat(WriteRequest& w, FormatUse use, const Choices& question) {
    return askFormat(w.format, use, question) ? pickWriterFormat(use, w.format) : 0;
}

// The writer of the code for the use, once the form can be written now.
FormatWriter readyWriter(FormatUse use, int code) {
    const FormatWriter write = WriterFor(use, code);
    return write && WriterReady(code) ? write : nullptr;
}

// ------------------------------------------------------- what was written ---

// The records a write of a kind is offered: those held that it may write
// (active), and those held that it leaves out (inactive), named `kind`.
struct Offered {
    const char* kind = "records";
    int active = 0, inactive = 0;
    const char* inactiveReason = "";
    // The first record not in use, and the command that lists them all.
    std::string firstInactive;
    const char* listedBy = nullptr;

    void take(bool isActive) { ++(isActive ? active : inactive); }
    template <typename Record>
    void take(const Record& r) {
        if (!r.active && inactive == 0) firstInactive = RecordText(r);
        take(r.active != 0);
    }
};

const char* const kInactiveRestraint = "inactive (outside the sequence or the library, or removed)";

Offered distancesOffered(const WriteArgs& args) {
    Offered o;
    o.kind = "distance restraints";
    o.inactiveReason = kInactiveRestraint;
    const bool expected = std::strstr(args.word, "exp") != nullptr;
    const std::vector<NoeRecord>& list = expected ? ExpNOE : NOE;
    o.listedBy = expected ? nullptr : "see noes remo";
    for (size_t i = 1; i < list.size() && list[i].present; ++i) o.take(list[i]);
    return o;
}

Offered rdcsOffered(const WriteArgs& args) {
    Offered o;
    o.kind = "RDCs";
    o.inactiveReason = kInactiveRestraint;
    o.listedBy = "see rdc remo";
    for (int i = 1; i <= sanicount && static_cast<size_t>(i) < RDC.size() && RDC[i].present; ++i)
        if (args.medium == 0 || RDC[i].medium == args.medium) o.take(RDC[i]);
    return o;
}

Offered modelsOffered() {
    Offered o;
    o.kind = "models";
    o.inactiveReason = "not selected, or past the cut-offs";
    if (flagall != 1) {
        o.active = 1;
        return o;
    }
    // A model without atoms is no model to write: said apart when the file is chosen.
    for (int m : ModelsWithAtoms()) o.take(!MODELS[m].skipOnWrite);
    return o;
}

Offered offeredTo(FormatUse use, const WriteArgs& args) {
    Offered o;
    switch (use) {
        case WRITE_DISTANCES:
        case WRITE_LOWER_BOUNDS: return distancesOffered(args);
        case WRITE_RDCS: return rdcsOffered(args);
        case WRITE_COORDINATES: return modelsOffered();
        case WRITE_DIHEDRALS:
            o.kind = "dihedral restraints";
            o.inactiveReason = kDihedralOutsideSequence;
            for (int i = 1; i <= acocount && static_cast<size_t>(i) < ACO.size() && ACO[i].present; ++i) {
                const bool held = DihedralResiduesHeld(ACO[i]);
                if (!held && o.inactive == 0) o.firstInactive = RecordText(ACO[i]);
                o.take(held);
            }
            break;
        case WRITE_SHIFTS:
            o.kind = "chemical shifts";
            for (size_t i = 0; i < CS.size() && CS[i].present; ++i) o.take(true);
            break;
        case WRITE_SEQUENCE:
            o.kind = "residues";
            o.active = MODELS.empty() ? 0 : SequenceModel().nres;
            break;
        default: break;
    }
    return o;
}

// The residues the restraints of a kind name with an insertion code (24B),
// each once, the first of them in `first`.
int residuesWithCodes(FormatUse use, std::string& first) {
    std::set<std::tuple<char, int, char>> named;
    auto take = [&](const AtomDesc& d) {
        if (d.insertion == ' ' || !named.insert({d.chain[0], d.resNum, d.insertion}).second || named.size() > 1) return;
        first = Trimmed(d.chain.c_str()) + " " + d.numberText();
    };
    auto sides = [&](const std::vector<AtomDesc>& a, const std::vector<AtomDesc>& b) {
        for (const AtomDesc& d : a) take(d);
        for (const AtomDesc& d : b) take(d);
    };
    if (use == WRITE_DISTANCES || use == WRITE_LOWER_BOUNDS)
        for (size_t i = 1; i < NOE.size() && NOE[i].present; ++i) sides(NOE[i].atom1, NOE[i].atom2);
    if (use == WRITE_RDCS)
        for (int i = 1; i <= sanicount && static_cast<size_t>(i) < RDC.size() && RDC[i].present; ++i)
            sides(RDC[i].atom1, RDC[i].atom2);
    if (use == WRITE_DIHEDRALS)
        for (int i = 1; i <= acocount && static_cast<size_t>(i) < ACO.size() && ACO[i].present; ++i)
            for (const std::vector<AtomDesc>* groups : {&ACO[i].atom1, &ACO[i].atom2, &ACO[i].atom3, &ACO[i].atom4})
                sides(*groups, {});
    return static_cast<int>(named.size());
}

// Whether a form names a residue's insertion code: NEF and NMR-STAR, and
// the selections of XPLOR/CNS (and of the CHARMM dihedral form, written as
// XPLOR's), whose resid is a text (24B).
bool formNamesCodes(FormatUse use, int code) {
    return code == FMT_NEF || code == FMT_STAR || code == FMT_XPLOR || (code == FMT_CHARMM && use == WRITE_DIHEDRALS);
}

}  // namespace

// A form of another program names a residue by its number alone: the
// residues its restraints name with an insertion code are said, as the
// file names 24 and 24B alike.
void SayCodesLeftOut(FormatUse use, int code) {
    if (formNamesCodes(use, code)) return;
    std::string first;
    const int residues = residuesWithCodes(use, first);
    const Format* row = FindFormat(code);
    SayResiduesWrittenWithoutCode(residues, first, row ? row->name : "");
}

namespace {

// What a writer is given when the driver opened a file for it alone.
WriteArgs NewFileArgs() {
    WriteArgs args;
    args.newFile = true;
    return args;
}

// A write of a kind whose writers ask nothing: the format picked, then the
// file opened only when the writer is there and can run.
void writeInPickedFormat(WriteRequest& w, FormatUse use, const Choices& question) {
    const int code = askWriterFormat(w, use, question);
    if (!code) return;
    if (const FormatWriter write = readyWriter(use, code))
        if (OwnedFile out = openOutput(w.file)) {
            WriteAndSay(write, out, NewFileArgs(), use, w.file);
            SayCodesLeftOut(use, code);
        }
}

// ---------------------------------------------------- distance restraints ---

void writeDistanceRestraints(WriteRequest& w) {
    w.upper = StartsWithAnyNoCase(w.object, {"con", "noe", "exp", "upl"});
    if (StartsWithNoCase(w.object, "lol")) {
        w.upper = false;
        w.lower = true;
    }
    if (noecount < 1 && w.line.find("expe") == std::string::npos) {
        std::printf("  > WRITER_cnstr: ** Warning: NO constraint file read, noecount: %d, %s\n", noecount,
                    w.line.c_str());
        return;
    }
    if (StartsWithNoCase(w.object, "exp") && (countnoexpected < 1 || ExpNOE.size() < 2 || !ExpNOE[1].present)) {
        std::printf("\n *Warning* there are no expected noes to show \n");
        return;
    }
    AppendToHistory(" constraints");
    const FormatUse use = w.lower ? WRITE_LOWER_BOUNDS : WRITE_DISTANCES;
    const int code = askWriterFormat(w, use,
                                     {kOutputFormat,
                                      {"congen", "discover", "ecepp", "disman", "dyana", "cyana", "diana", "xplor",
                                       "cns", "nef"},
                                      "|",
                                      "]? : "});
    if (!code) return;
    const FormatWriter write = readyWriter(use, code);
    if (!write) return;
    if (DEBUG >= 0)
        std::printf("  > writing(): calling readwrite() with '%s %s %s'\n", w.object.c_str(), w.format.c_str(),
                    w.file.c_str());
    // Every answer is in before the file is opened: "exit" leaves it as it was.
    WriteArgs args = NewFileArgs();
    args.word = w.object.c_str();
    if (!AskWriterQuestions(code, args.answers)) return;
    OwnedFile out = openOutput(w.file);
    if (!out) return;
    WriteAndSay(write, out, args, use, w.file);
    SayCodesLeftOut(use, code);
}

// ------------------------------------------------------------------ RDCs ---

void writeRdcs(WriteRequest& w) {
    if (sanicount < 1) {
        std::printf("  > WRITER_rdc: ** Warning: NO RDC file read\n");
        return;
    }
    AppendToHistory(" rdc");
    writeInPickedFormat(w, WRITE_RDCS,
                        {kOutputFormat,
                         {"xplor", "cns", "cyana", "pales", "gromacs", "rosetta", "rosetta2", "amber", "nef"},
                         "|",
                         "]? : "});
}

// ------------------------------------------------------ dihedral restraints ---

void writeDihedralRestraints(WriteRequest& w) {
    if (acocount < 1) {
        std::printf("  > WRITER_cnstr: ** Warning: NO ACO constraint file read\n");
        return;
    }
    AppendToHistory(" aco ");
    writeInPickedFormat(w, WRITE_DIHEDRALS,
                        {"  > WRITER_constr: Output format (",
                         {"congen", "discover", "impact", "disman", "diana", "xplor", "cns", "rosetta"},
                         " | ",
                         ")? : "});
}

// ------------------------------------------------------ chemical shifts ---

// The format is asked before the shifts held are counted.
void writeShifts(WriteRequest& w) {
    const int code = askWriterFormat(
        w, WRITE_SHIFTS,
        {"  > WRITER_shifts: Output format [", {"lis", "tbl", "xeasy", "avs", "bmrb", "bmrb2", "nef"}, "|", "]? : "});
    if (!code || !ShiftsHeldToWrite()) return;
    if (const FormatWriter write = WriterFor(WRITE_SHIFTS, code))
        if (OwnedFile out = openOutput(w.file)) WriteAndSay(write, out, NewFileArgs(), WRITE_SHIFTS, w.file);
}

// ------------------------------------------------------------- sequence ---

void writeSequence(const std::string& file) {
    AppendToHistory(" sequence ");
    std::string letters;
    if (!AskChoice({"  > WRITE_seq: One, Three letter or full name (", {"one", {"three", "thr"}, "full"}, "/", ")? : "},
                   letters))
        return;
    noteWord(letters);
    std::string format = "disman";
    if (StartsWithNoCase(letters, "th")) {
        // disman is the plain form, the three-letter names one a line.
        if (!AskChoice({"  > WRITE_seq: Format (",
                        {"congen", "disman"},
                        "/",
                        ") [disman: the names one a line]? : ",
                        "disman"},
                       format))
            return;
        noteWord(format);
    }
    const char* style = StartsWithNoCase(letters, "on") ? "one" : StartsWithNoCase(letters, "fu") ? "full" : "three";
    if (!SequenceHeldToWrite()) return;
    OwnedFile out = openOutput(file);
    if (!out) return;
    write_sequence(out.get(), format, style);
    if (!CloseWritten(out)) MarkCommandFailed();
}

// ----------------------------------------------------------- coordinates ---

void setSubsetFlags(const std::string& subset) {
    BACKBONE = HEAVY = SELECTED = 0;
    if (StartsWithNoCase(subset, "bac")) BACKBONE = 1;
    else if (StartsWithNoCase(subset, "hea"))
        HEAVY = 1;
    else if (StartsWithNoCase(subset, "sel"))
        SELECTED = 1;
}

// A model held, or the average.
std::optional<int> heldModelNumber(const std::string& word) {
    const std::optional<int> n = WholeNumberIn(word, {"model number", INT_MIN, INT_MAX});
    if (!n || ((*n < 1 || *n > total_models) && *n != AverageModel)) return std::nullopt;
    return n;
}

// The model word of the line when the subset came with it, else asked.
bool modelWord(WriteRequest& w) {
    if (w.subsetFromLine) {
        if (IsAbsent(w.model)) w.model = StartsWithNoCase(w.subset, "ave") ? "average" : "all";
        return true;
    }
    const AnswerTest namesModels = [](std::string& word) {
        if (StartsWithAnyNoCase(word, {"av", "al", "se"}) || heldModelNumber(word)) return true;
        std::printf("  > WRITER: ** Model should be between 1 and %d, all, selected or average: `%.80s' is none\n",
                    total_models, word.c_str());
        return false;
    };
    return AskJudged({"  > WRITER: What model ?_ : ", {{"all", ""}, {"selected", ""}, {"average", ""}}, "", ""},
                     w.model, namesModels);
}

// The average is built afresh: over the selection for the subset
// "selected", else over the backbone.
bool chooseAverage(const WriteRequest& w) {
    const bool built = StartsWithNoCase(w.subset, "sel") ? do_average_selected("selected")
                                                         : do_average_coords("backbone") != 0;
    if (built) key_model = AverageModel;
    return built;
}

// Which models the file gets: flagall 1 for all, 11 for the selected ones,
// else key_model. False when the command ends. With one model held nothing
// is asked; the average is written when the line names it.
bool chooseModels(WriteRequest& w) {
    if (total_models <= 1) {
        const bool average = w.subsetFromLine && StartsWithNoCase(IsAbsent(w.model) ? w.subset : w.model, "av");
        return !average || chooseAverage(w);
    }
    if (!modelWord(w)) return false;
    if (StartsWithNoCase(w.model, "av")) return chooseAverage(w);
    if (StartsWithNoCase(w.model, "al")) {
        if (VERBOSE) std::printf("  > WRITER:  --  All models to be written \n");
        flagall = 1;
        return true;
    }
    if (StartsWithNoCase(w.model, "se")) {
        flagall = 11;
        return true;
    }
    const std::optional<int> n = heldModelNumber(w.model);
    if (!n) {
        std::printf("  > WRITER: ** Model should be between 1 and %d: `%s' is none\n", total_models, w.model.c_str());
        return false;
    }
    key_model = *n;
    return true;
}

// Marks the models a write of every model leaves out: those without atoms,
// and for a write of the selected models those not selected or past the
// cut-offs.
void markModelsToSkip() {
    for (ModelRecord& m : MODELS) m.skipOnWrite = 0;
    if (flagall != 1 && flagall != 11) return;
    for (int i : EveryModelSlot()) {
        ModelRecord& m = MODELS[i];
        if (!ModelHasAtoms(i)) m.skipOnWrite = 1;
        if (flagall != 11) continue;
        if (m.modelRmsd > RMSD_MODEL_CUTOFF || !m.selected) m.skipOnWrite = 1;
        if (ENERGY_CUTOFF != 9999.0f && m.energy > ENERGY_CUTOFF) m.skipOnWrite = 1;
    }
    flagall = 1;
}

// True when the models chosen hold atoms to write: the one chosen, or some
// of every model (those without atoms said to be left out); else false,
// with the command failed, before any file is opened.
bool chosenModelsHoldAtoms() {
    if (flagall == 1) return SomeModelHoldsAtomsToWrite();
    if (ModelHasAtoms(key_model)) return true;
    std::printf("  > WRITER: ** model %d holds no atoms: nothing written\n", key_model);
    MarkCommandFailed();
    return false;
}

void writeCoordinates(WriteRequest& w) {
    AppendToHistory(" coordinates ");
    if (!w.subsetFromLine) {
        std::string subset;
        if (!AskChoice({"  > WRITER: ... backbone, heavy, full set? (",
                        {{"backbone", "back"}, {"heavy"}, {"all"}, {"full", ""}, {"selected", "select"}},
                        "/",
                        "): "},
                       subset))
            return;
        w.subset = subset;
    }
    setSubsetFlags(w.subset);
    if (!chooseModels(w)) return;
    if (DEBUG > 1) {
        std::printf("\n RMSD_MODEL_CUTOFF   = %f", RMSD_MODEL_CUTOFF);
        std::printf("\n ENERGY_MODEL_CUTOFF = %f\n\n", ENERGY_CUTOFF);
    }
    markModelsToSkip();
    const AnswerTest picksAForm = [](std::string& word) {
        if (isExitWord(word) || FormatOfWord(WRITE_COORDINATES, word)) return true;
        AppendToHistory(" is * wrong typing buddy * ");
        std::printf("  > COORD_writer: * ---- Wrong typing BUDDY !! ----- *\n");
        return false;
    };
    if (IsAbsent(w.format)) {
        w.format.clear();
        if (!AskJudged({"  > COORD_writer: Format  (", {"pdb", "congen", "RasMol"}, "/", ") ? : "}, w.format,
                       picksAForm))
            return;
    }
    if (flagall == 1) AppendToHistory(" all");
    noteWord(w.format);
    if (isExitWord(w.format)) return;
    const FormatChoice choice = FormatOfWord(WRITE_COORDINATES, w.format);
    if (!choice) {
        picksAForm(w.format);
        RefuseAnswer(w.format);
        return;
    }
    const FormatWriter write = WriterFor(WRITE_COORDINATES, choice.code());
    if (!write) return;
    if (!IsThereAModel()) {
        std::printf("  > WRITE_coords_pdb: ** No molecule read ** nothing written\n");
        return;
    }
    if (!chosenModelsHoldAtoms()) return;
    OwnedFile out = openOutput(w.file);
    if (!out) return;
    AppendToHistory(choice.word->note);
    WriteAndSay(write, out, WriteArgs(), WRITE_COORDINATES, w.file);
}

// ------------------------------------------------------------- dispatch ---

// The write of the kind the object word names; null for a word of no kind.
ObjectWrite writeOfObject(const std::string& o) {
    if (StartsWith(o, "Re")) return [](WriteRequest& w) { writeResidueFile(w.file); };
    if (StartsWithAnyNoCase(o, {"con", "upl", "exp", "lol", "noe"})) return writeDistanceRestraints;
    if (StartsWithAnyNoCase(o, {"rdc", "san"})) return writeRdcs;
    if (o.find("shi") != std::string::npos) return writeShifts;
    if (StartsWithNoCase(o, "aco")) return writeDihedralRestraints;
    if (StartsWith(o, "se")) return [](WriteRequest& w) { writeSequence(w.file); };
    if (StartsWith(o, "coo")) return writeCoordinates;
    return nullptr;
}

// An object word of the line that names no kind ends the command before
// anything is asked, so that no line of a script is taken as an answer.
bool lineObjectRefused(const WriteRequest& w) {
    if (w.object.empty() || isExitWord(w.object) || isAmbiguousObject(w.object) || writeOfObject(w.object))
        return false;
    sayNoObject(w.object);
    return true;
}

}  // namespace

bool SomeModelHoldsAtomsToWrite() {
    if (ModelsWithAtoms().empty()) {
        std::printf("  > WRITER: ** no model holds atoms: nothing written\n");
        MarkCommandFailed();
        return false;
    }
    SayModelsWithoutAtomsLeftOut("WRITER");
    return true;
}

void SayWritten(FormatUse use, const WriteArgs& args, const std::string& file, int leftOut) {
    const Offered o = offeredTo(use, args);
    // A write without a file name went to the screen: it is named so.
    std::printf("  > WRITER: %d %s written to %s\n", std::max(o.active - leftOut, 0), o.kind,
                IsAbsent(file) ? "the screen" : file.c_str());
    if (o.inactive == 0) return;
    std::printf("  > WRITER: *WARN* %d %s left out: %s\n", o.inactive, o.kind, o.inactiveReason);
    if (!o.firstInactive.empty())
        std::printf("  > WRITER:   the first: %s%s%s\n", o.firstInactive.c_str(), o.listedBy ? "; " : "",
                    o.listedBy ? (std::string(o.listedBy) + " lists them").c_str() : "");
}

void WriteAndSay(FormatWriter write, OwnedFile& out, const WriteArgs& args, FormatUse use, const std::string& file) {
    StartLeftOutCount(file);
    const bool failedBefore = CurrentCommandFailed();
    write(out.get(), args);
    const int leftOut = LeftOutCounted();
    // A writer that stopped part-way (a field its form cannot hold) has said
    // why; the file, dropped open, is removed.
    if (CurrentCommandFailed() && !failedBefore) return;
    if (!CloseWritten(out)) {
        MarkCommandFailed();
        return;
    }
    SayWritten(use, args, file, leftOut);
    if (!WriteLeftOutListing()) MarkCommandFailed();
}

int pickWriterFormat(FormatUse use, const std::string& word) {
    const FormatChoice choice = formatChoiceOf(use, word);
    if (!choice) {
        // The shift and sequence writes fail; a restraint form is refused as
        // an answer would be.
        if ((use == WRITE_SHIFTS || use == WRITE_SEQUENCE) && !couldBeDismanOrDiscover(use, word)) MarkCommandFailed();
        else
            RefuseAnswer(word);
        return 0;
    }
    AppendToHistory(choice.word->note);
    return choice.code();
}

FormatWriter WriterOfWord(FormatUse use, const std::string& word) {
    const int code = pickWriterFormat(use, word);
    return code ? WriterFor(use, code) : nullptr;
}

int WriteAxisFiles(const std::function<std::string(int)>& fileName, const char* tag, const char* cannotOpen) {
    int without = 0;
    const std::vector<int> models = ModelsWithAtoms();  // the callers name those left out
    const int held = static_cast<int>(models.size());
    for (int m : models) {
        if (!ModelHoldsAxes(m)) {
            ++without;
            continue;
        }
        OwnedFile out = OpenOutput(fileName(m), OnExisting::Replace);
        if (!out) {
            std::printf("%s", cannotOpen);
            MarkCommandFailed();
            return -1;
        }
        WriteRDCaxis(m, "xpl", out.get());
        if (!CloseWritten(out)) {
            MarkCommandFailed();
            return -1;
        }
    }
    if (without == held) std::printf("%s no model holds tensor axes: no Axis file written\n", tag);
    else if (without > 0)
        std::printf("%s %d of %d models hold no tensor axes: no Axis file for them\n", tag, without, held);
    return held - without;
}

bool WriteEveryModelPdb(const std::string& name) {
    if (!IsThereAModel()) {
        std::printf("  > WRITE_coords_pdb: ** No molecule read ** nothing written\n");
        MarkCommandFailed();
        return false;
    }
    setSubsetFlags("all");
    flagall = 1;
    markModelsToSkip();
    if (!chosenModelsHoldAtoms()) return false;
    const FormatWriter write = WriterFor(WRITE_COORDINATES, FormatOfWord(WRITE_COORDINATES, "pdb").code());
    OwnedFile out = write ? openOutput(name) : OwnedFile();
    if (out) write(out.get(), WriteArgs());
    // Each domain's file is whole on its own: one that cannot be written
    // takes no other away.
    if (!out || !CloseWritten(out, Keep::Now)) {
        MarkCommandFailed();
        return false;
    }
    return true;
}

void writing(const std::string& line) {
    WriteRequest w;
    w.line = line;
    const std::string word2 = LineWord(line, 2);
    if (isExclusion(word2)) {
        const std::string word3 = LineWord(line, 3);
        if (!StartsWithAnyNoCase(word3, {"rm", "en", "a"}))
            return RefuseWordOfNoKind("write exclude", word3, "rmsd, energy or all");
        if (WordsEndAfter(LineWords(line), 3, "write", "exclude rmsd|energy|all")) askCutoffs(word3);
        return;
    }
    RMSD_MODEL_CUTOFF = ENERGY_CUTOFF = 9999.0f;
    takeWords(w);
    flagall = 0;
    outputOpened = false;
    if (!lineObjectRefused(w) && lineWordsEnd(w) && askFile(w.file) && askObject(w)) writeOfObject(w.object)(w);
    if (!outputOpened) MarkCommandFailed();
}

}  // namespace quillon
