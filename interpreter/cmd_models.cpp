#include "interpreter/cmd_models.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>

#include "structure/model_info.h"
#include "model/atom_index.h"
#include "core/capacities.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "model/geometry.h"
#include "model/library.h"
#include "model/models_held.h"
#include "model/residues.h"
#include "core/messages.h"
#include "core/number_words.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "model/selections.h"
#include "model/state.h"
#include "model/steady_labels.h"
#include "core/text.h"
#include "core/tokens.h"
#include "model/name_words.h"
#include "core/words.h"
#include "interpreter/cmd_set.h"
#include "interpreter/held_data.h"
#include "interpreter/line_input.h"
#include "interpreter/menu.h"
#include "interpreter/options.h"
#include "restraints/model_changes.h"

namespace quillon {

namespace {

// The numbers of models a line may name: those held and the slot after
// them (the average, or the place of a copy).
NumberRange modelSlots() { return {"model number", 1, total_models + 1.0}; }

bool slotExists(int model) { return model >= 0 && static_cast<size_t>(model) < MODELS.size(); }

bool holdsAtoms(int model) { return slotExists(model) && MODELS[model].natoms > 0; }

// A move of the coordinates: no further than the columns of a PDB file reach.
constexpr NumberRange kShifts{"shift in A", -9999.999, 9999.999};

// ---------------------------------------------------------------- version

void printSetLine(const char* text) { std::printf("\n%s%s", kPrompt, text); }

}  // namespace

void VersionCommand(int) {
    NoteInHistory(" Version ");
    Copyright_Notice(kPrompt);
    print_version();
    printSetLine("   ====================> CURRENT SETS <=======================");
    printSetLine(Formatted("   -- Version %s %s --", kVersionText, kBuildDateText).c_str());
    printSetLine("   -----------------------------------------------------------");
    printSetLine("   ");
    printSetLine(Formatted("          Max. Number of models       : %6d", TOPMODELS - 1).c_str());
    printSetLine(Formatted("          Max. number of residues/mod : %6d", MAXRES).c_str());
    printSetLine(Formatted("          Max. number of atoms/model  : %6d", MAXATOMS).c_str());
    printSetLine(Formatted("          Max. Number of noes/model   : %6d", MAXNOES).c_str());
    printSetLine(Formatted("          Max. Number of JCOUP        : %6d", MAXJCOUP).c_str());
    printSetLine("   ");
    printSetLine("   ===========================================================");
    std::printf("\n%s\n", kPrompt);
    Option1.clear();
}

void DebugCommand(int) {
    ReadOptions();
    std::string level = Option1;
    const AnswerTest isLevel = [](std::string& answer) {
        if (WholeNumberIn(answer, kDebugLevels)) return true;
        std::printf(" > DEBUG: %s\n", NumberRefusal(answer, kDebugLevels, true).c_str());
        return false;
    };
    if (IsAbsent(level) && !AskAccepted(" > DEBUG: level ?_: ", level, isLevel)) return;
    SetDebugLevel(level);
    NoteInHistory(" Debug  %d ", DEBUG);
}

void WhichCommand(int) {
    std::printf("\n  > WHAT_mdl: ** %d models are in memory, %d model is being worked out\n", total_models, key_model);
}

void EnergyCommand(int) {
    NoteInHistory(" Energy");
    if (!HaveModels()) return;
    const auto holdsEnergy = [](int m) { return slotExists(m) && MODELS[m].energy != kNoEnergy; };
    const std::vector<int> models = ModelsWithAtoms();
    if (std::none_of(models.begin(), models.end(), holdsEnergy)) {
        FailCommand("  > ENERGY: ** no model holds an energy: the files read gave none\n");
        return;
    }
    SayModelsWithoutAtomsLeftOut("ENERGY");
    for (int m : models) {
        const ModelRecord& r = MODELS[m];
        if (!holdsEnergy(m)) std::printf("  > ENERGY: For model %2d(%2d) no energy was read\n", m, NumberReadAs(m));
        else
            std::printf("  > ENERGY: For model %2d(%2d) E: %.3f  Erst: %.3f Ehb: %.3f \n", m, NumberReadAs(m), r.energy,
                        r.energyRst, r.energyHb);
    }
}

// ------------------------------------------------------- the current model

namespace {

// The model that choose and info work on: word 2 (model 1 when it is the
// only one), the average slot for the word average, the answer to the
// prompt when word 2 is absent; 0, after the line that refuses the word or
// the answer, when that names no model.
int askedModel(const char* prompt) {
    std::string word = total_models == 1 ? "1" : Option1;
    if (NamesWord(word, "average")) return AverageModel;
    if (!IsAbsent(word)) return ModelNamedBy(word, true);
    int model = 0;
    AskAccepted(prompt, word, [&model](std::string& answer) {
        model = NamesWord(answer, "average") ? AverageModel : ModelNamedBy(answer, true);
        return model != 0;
    });
    return model;
}

void describeModel(int model) {
    std::printf("\n  > =============================== INFO ================================ \n");
    MolWeight(1);
    CenterMass(CM_REPORT);
    if (info_res(model) < 1) std::printf(" *** Error Getting info *** ");
    std::printf("  > ===================================================================== \n\n");
}

}  // namespace

void InfoCommand(int) {
    ReadOptions();
    if (total_models < 1) {
        std::printf("  > INFO_model: **NO MODELS** in memory ... going back ... ");
        std::printf("\n  > INFO_model: **First you *MUST* read some model ... \n ");
        MarkCommandFailed();
        return;
    }
    const int model = askedModel("  > WHAT_mdl: What model do you want ?_ :  ");
    if (model == 0) {
        MarkCommandFailed();
        return;
    }
    if (!holdsAtoms(model)) {
        std::printf("  > INFO_mol: ** No molecule read ** ");
        MarkCommandFailed();
    } else {
        const ScopedKeyModel described(model);
        describeModel(model);
    }
    key_model = 1;
}

void ChooseCommand(int) {
    ReadOptions();
    if (!HaveModels()) return;
    const int model = askedModel("  > SELECT_mdl: What model do you want ?_ :  ");
    if (model == 0) {
        MarkCommandFailed();
        return;
    }
    key_model = model;
    std::printf("\n  > WHAT_mdl: of %d models in memory, the %d is being worked out\n", total_models, key_model);
    NoteInHistory("select model %d", key_model);
}

void CenterCommand(int) {
    NoteInHistory(" Center (get center masses) ");
    if (total_models < 1 || !holdsAtoms(key_model)) {
        FailCommand(kReadModelFirst);
        return;
    }
    CenterMass(CM_REPORT);
}

// -------------------------------------------------- copies and resets

namespace {

// Both numbers name models (the slot after the last one as well) and model
// a holds atoms to copy.
bool copyablePair(int a, int b) {
    return ValidModelNumber(a, 1, total_models) && ValidModelNumber(b, 1, total_models) && holdsAtoms(a);
}

// A model past the last one: the ensemble grows by it and the average slot
// moves on behind it, so that the next average leaves the copy alone.
bool makeRoomFor(int model) {
    if (MoreModelsThanAllowed(model)) {
        std::printf("  > COPY_mdl: *** No room for model %d: at most %d models are held\n", model, TOPMODELS);
        return false;
    }
    if (MODELS.size() < static_cast<size_t>(model) + 3) MODELS.resize(model + 3);
    MODELS[model + 1] = ModelRecord();
    total_models = model;
    AverageModel = model + 1;
    return true;
}

// Model b becomes model a: every field, atom, residue and header line. The
// copy is named and written out as model b, the number it was read under
// kept (ModelName()).
bool copyModel(int a, int b) {
    if (a == b) return true;
    const bool grows = b > total_models;
    if (grows && !makeRoomFor(b)) return false;
    MODELS[b] = MODELS[a];
    MODELS[b].serial = b;
    if (grows) {
        AllocateModels(b, b + 2);
        ModelAtomsChanged(b + 1);
    }
    ModelAtomsChanged(b);
    return true;
}

// copy and move: words 2 and 3 name models a and b, and model b becomes a
// copy of model a.
bool copyOnLine(const char* tag, int& a, int& b) {
    ReadOptions();
    if (!TakeWholeNumber(tag, Option1, modelSlots(), a) || !TakeWholeNumber(tag, Option2, modelSlots(), b))
        return false;
    if (!copyablePair(a, b)) {
        std::printf("  > %s: *** Check model # %d or %d in copy %d %d\n", tag, a, b, a, b);
        MarkCommandFailed();
        return false;
    }
    if (copyModel(a, b)) return true;
    MarkCommandFailed();
    return false;
}

}  // namespace

void CopyCommand(int) {
    int a = 0, b = 0;
    if (copyOnLine("COPY_mdl", a, b)) NoteInHistory(" Copy  %d  %d", a, b);
}

void MoveCommand(int) {
    int a = 0, b = 0;
    if (!copyOnLine("MOVE_mdl", a, b)) return;
    NoteInHistory(" Move  %d  %d", a, b);
    // Model a alone leaves its place: deleting the range a..b would take
    // the copy (and the models between) with it.
    if (a != b) ReissueCommand(Formatted("delete  %d %d", a, a));
}

void InitialCommand(int) {
    ReadOptions();
    int model = 0;
    // "all" or a shortening of it; any other word must be a model number.
    const bool every = IsAbsent(Option1) || NamesEveryModel(Option1);
    if (!every && !TakeWholeNumber("INIT", Option1, {"model number", 1, static_cast<double>(AverageModel)}, model))
        return;
    if (!every) {
        // The emptied slot keeps the number its model was read under: where
        // it is left out, class or delete may have moved it, and the message
        // names it by its place with that number beside it.
        const int readAs = NumberReadAs(model);
        haz_ceros(model);
        if (static_cast<size_t>(model) < MODELS.size()) MODELS[model].modelNumber = readAs;
        NoteInHistory(" Iniatlize model `%d' ", model);
    } else {
        haz_ceros(99999);
        NoteInHistory(" Initialize all ");
    }
    std::printf("  > INIT: ... Initialization DONE ");
}

namespace {

// Whether one identifier for every chain would give two chains of a model
// that number their residues alike one name: their residues, atoms and
// restraints could no longer be told apart (a fit would pair chain B's
// atoms with chain A's). Such a change is refused, said with the chains.
bool chainsWouldMerge(const FixedStr<2>& chain) {
    for (int m : ModelsWithAtoms()) {
        const ModelRecord& model = MODELS[m];
        const ChainsNumberedAlike alike = ChainsSharingNumbers(model);
        if (alike.shared == 0) continue;
        std::printf("  > CHANGE_ID: ** chains %s and %s of model %d both hold residues numbered %d to %d (%d numbers): "
                    "as one chain `%s' they could not be told apart; nothing changed\n",
                    model.DIH[alike.first].chain.c_str(), model.DIH[alike.second].chain.c_str(), m, alike.lowest,
                    alike.highest, alike.shared, chain.c_str());
        MarkCommandFailed();
        return true;
    }
    return false;
}

}  // namespace

void ChainCommand(int) {
    ReadOptions();
    if (!HaveModels()) return;
    std::string id = Option1;
    if (!AskIfAbsent(id, "  > CHANGE_ID: New ID for chain ?_ ")) {
        MarkCommandFailed();
        return;
    }
    // A chain identifier is one character (a column of the PDB format); the
    // word blank, shortened to bla at most, gives a blank one.
    const bool blank = id.size() >= 3 && StartsWithNoCase("blank", id);
    if (id.size() != 1 && !blank) {
        std::printf("  > CHANGE_ID: `%s' is no chain identifier (one character, or blank): nothing changed\n",
                    id.c_str());
        MarkCommandFailed();
        return;
    }
    const FixedStr<2> chain(std::string(1, blank ? ' ' : id[0]));
    if (chainsWouldMerge(chain)) return;
    for (int m : EveryModelSlotAndAverage(0)) {
        ModelRecord& model = MODELS[m];
        for (int i = 1; i <= model.natoms && static_cast<size_t>(i) < model.PDB.size(); ++i) model.PDB[i].chain = chain;
        for (int r = 1; r <= model.nres && static_cast<size_t>(r) < model.DIH.size(); ++r) model.DIH[r].chain = chain;
        for (int k = 1; k <= model.nchains && k <= MAXCHAINS; ++k) model.chains[k].chain = chain;
    }
    LabelsChanged(-1);
    RestraintsAfterModelChange();
    NoteInHistory(" Chain %s ", id.c_str());
}

// -------------------------------------------------------------- history

void HistoryCommand(int) {
    OwnedFile made = OpenOutput(kTmpHistFile, OnExisting::Scratch);
    const bool written = made && made.Close() && WriteLineHistory(kTmpHistFile) == 0;
    OwnedFile in = written ? OpenInput(kTmpHistFile) : OwnedFile();
    if (!in) {
        std::printf("\n\n   ** No hist. written\n");
        MarkCommandFailed();
        return;
    }
    std::printf("\n     ------- Historic of commands ------ ");
    std::string line;
    for (int n = 1; ReadWholeLine(in.get(), line); ++n) std::printf("\n     History[%4d]:  %s", n, line.c_str());
    std::printf("\n\n");
}

// ---------------------------------------------------------- rigid moves

void TranslateCommand(int) {
    ReadOptions();
    if (!HaveModels()) return;
    float v[3] = {0, 0, 0};
    const std::string* words[] = {&Option1, &Option2, &Option3};
    for (int k = 0; k < 3; ++k)
        if (!TakeNumberIfGiven("TRANSLATE", *words[k], kShifts, v[k])) return;
    const bool vector = !IsAbsent(Option1) && !IsAbsent(Option2) && !IsAbsent(Option3) && v[0] != 0.0f &&
                        v[1] != 0.0f && v[2] != 0.0f;
    if (vector) {
        translate(0, v[0], v[1], v[2]);
    } else {
        // Each model's own centre of mass, computed for the move: a centre
        // stored earlier may be stale, or was never stored for an ensemble.
        NoteInHistory(" Translate to center of masses ");
        const ScopedKeyModel keep;
        for (int m : ModelsWithAtoms()) {
            key_model = m;
            CenterMass(0);
        }
    }
}

void DetranslateCommand(int) {
    if (!HaveModels()) return;
    translate(1, 0.0f, 0.0f, 0.0f);
    NoteInHistory(" DeTranslate from center of masses ");
}

void RandomCommand(int) {
    ReadOptions();
    if (IsAbsent(Option1)) return RefuseMissingWord("random", "mode [SEED]");
    if (!NamesWord(Option1, "mode")) return RefuseWordOfNoKind("random", Option1, "mode");
    int seed = -31415;
    if (!TakeWholeNumberIfGiven("random", Option2, {"seed", INT_MIN, INT_MAX}, seed)) return;
    r250_init(seed);
    // Every slot draws its numbers, an emptied one too: the models after it
    // move as they would had it held atoms.
    for (int m : EveryModelSlot()) {
        // One fresh number per use, in this order.
        const double a = 50.0 * dr250(), b = 20.0 * dr250(), c = 30.0 * dr250();
        RotateAngle(m, a, b, c);
        const float dx = static_cast<int>(10.0 * dr250());
        const float dy = static_cast<int>(20.0 * dr250());
        const float dz = static_cast<int>(5.0 * dr250());
        MoveMol(m, dx, dy, dz);
    }
}

// --------------------------------------------------------------- rotate

namespace {

struct RigidMove {
    double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double shift[3] = {0, 0, 0};
};

// Rows of a Dali file: a line that holds "matrix" gives, in its columns
// 32-83, the three rotation elements of a row and its translation element.
bool daliRow(const std::string& line, double row[4]) {
    if (!Contains(line, "matrix")) return false;
    const std::string part = copy(line, 31, 82);
    return std::sscanf(part.c_str(), "%lf %lf %lf %lf", &row[0], &row[1], &row[2], &row[3]) == 4;
}

// Rows of a TM file: the row number, the translation element, then the
// three rotation elements. Other lines of the file (titles, the column
// names) do not read so.
bool tmRow(const std::string& line, double row[4]) {
    int number = 0;
    double t = 0;
    char rest = 0;
    if (std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %c", &number, &t, &row[0], &row[1], &row[2], &rest) != 5)
        return false;
    row[3] = t;
    return true;
}

// The first three rows of a rotation-translation file; false when it holds fewer.
bool readTransformRows(std::FILE* in, bool tm, RigidMove& move) {
    std::string line;
    int rows = 0;
    while (rows < 3 && ReadWholeLine(in, line)) {
        double row[4];
        if (!(tm ? tmRow(line, row) : daliRow(line, row))) continue;
        for (int c = 0; c < 3; ++c) move.rotation[rows][c] = row[c];
        move.shift[rows] = row[3];
        ++rows;
    }
    return rows == 3;
}

// The three rows of a plain rotation matrix: its first three lines.
bool readMatrixRows(std::FILE* in, RigidMove& move) {
    std::string line;
    for (auto& row : move.rotation)
        if (!ReadWholeLine(in, line) || std::sscanf(line.c_str(), "%lf %lf %lf", &row[0], &row[1], &row[2]) != 3)
            return false;
    return true;
}

void keepRotation(const RigidMove& move) { std::copy(&move.rotation[0][0], &move.rotation[0][0] + 9, &rot[0][0]); }

void refuseMatrixFile(const std::string& name) {
    std::printf("Quillon> **WARNING** `%s' holds no rotation matrix of three rows, no model moved\n", name.c_str());
    MarkCommandFailed();
}

// rotate dali|TM FILE [MODEL]: one model (1 by default) by the rotation and
// translation of a structure-alignment file, from its coordinates as read.
void rotateByTransformFile(bool tm) {
    int model = 1;
    if (!TakeWholeNumberIfGiven("SELECT_mdl", Option3, {"model number", 1, static_cast<double>(total_models)}, model))
        return;
    std::string name = Option2;
    OwnedFile in = OpenAsking(name, "r");
    if (!in) return;
    RigidMove move;
    if (!readTransformRows(in.get(), tm, move)) {
        refuseMatrixFile(name);
        return;
    }
    keepRotation(move);
    std::printf("Quillon> Applying Dali rotation-translation matrix \n");
    for (int r = 0; r < 3; ++r)
        std::printf("       %10.6f  %10.6f  %10.6f  %9.6f \n", move.rotation[r][0], move.rotation[r][1],
                    move.rotation[r][2], move.shift[r]);
    TransformFromRead(model, move.rotation, move.shift);
}

// rotate matrix FILE [MODEL|all]: by the 3x3 matrix of the file's first
// three lines, from the coordinates as read.
void rotateByMatrixFile() {
    int model = 0;
    if (!NamesWord(Option3, "all") &&
        !TakeWholeNumberIfGiven("ROTATE", Option3, {"model number", 1, static_cast<double>(total_models)}, model))
        return;
    std::string name = Option2;
    OwnedFile in = OpenAsking(name, "r");
    if (!in) return;
    RigidMove move;
    if (!readMatrixRows(in.get(), move)) {
        refuseMatrixFile(name);
        return;
    }
    keepRotation(move);
    std::printf("Quillon> Applying rotation matrix \n");
    for (const auto& row : move.rotation) std::printf("       %10.6f  %10.6f  %10.6f \n", row[0], row[1], row[2]);
    TransformFromRead(model, move.rotation, move.shift);
}

// The angles (RotateX/Y/Z) and the shift (MoveX/Y/Z) of a rotation file;
// a later line replaces an earlier one, a line not there counts 0.
struct AngleFile {
    double angle[3] = {0, 0, 0};
    double move[3] = {0, 0, 0};
};

void readAngleFile(std::FILE* in, AngleFile& file) {
    const char* const rotations[] = {"RotateX", "RotateY", "RotateZ"};
    const char* const moves[] = {"MoveX", "MoveY", "MoveZ"};
    std::string line;
    while (ReadWholeLine(in, line)) {
        for (int k = 0; k < 3; ++k) {
            if (StartsWith(line, rotations[k])) std::sscanf(line.c_str(), "%*s %lf", &file.angle[k]);
            if (StartsWith(line, moves[k])) std::sscanf(line.c_str(), "%*s %lf", &file.move[k]);
        }
    }
}

// rotate fil FILE: every model by the file's angles negated, then by its shift.
void rotateByAngleFile() {
    OwnedFile in = OpenInput(Option2);
    if (!in) {
        std::printf(" '%s' File not found\n", Option2.c_str());
        MarkCommandFailed();
        return;
    }
    AngleFile file;
    readAngleFile(in.get(), file);
    std::printf("    Rotating models by: %6.1lf %6.1lf %6.1lf \n", file.angle[0], file.angle[1], file.angle[2]);
    RotateAngle(0, -file.angle[0], -file.angle[1], -file.angle[2]);
    if (file.move[0] != 0 || file.move[1] != 0 || file.move[2] != 0)
        MoveMol(0, static_cast<float>(file.move[0]), static_cast<float>(file.move[1]),
                static_cast<float>(file.move[2]));
}

void rotateEveryModel(double a, double b, double c) { RotateAngle(0, a, b, c); }

// The angles of the words (in degrees, 0 for a word left out); false after
// the line that refuses a word.
bool anglesGiven(std::initializer_list<std::string> words, double* angles) {
    for (const std::string& word : words) {
        if (!IsAbsent(word) && !TakeNumber("ROTATE", word, {"angle in degrees", -360, 360}, *angles)) return false;
        ++angles;
    }
    return true;
}

int axisOf(const std::string& word) {
    if (word.size() < 1) return -1;
    switch (word[0]) {
        case 'x':
        case 'X': return 0;
        case 'y':
        case 'Y': return 1;
        case 'z':
        case 'Z': return 2;
        default: return -1;
    }
}

}  // namespace

void RotateCommand(int) {
    ReadOptions();
    const std::string& form = Option1;
    const int token = WordToken(form);
    const char* named = WordNamed(form, {"dali", "TM", "file"});
    const std::string transform = named ? named : "";
    const auto endsAfter = [](int last, const char* takes) { return LineEndsAfter(last, "rotate", takes); };
    if (transform == "dali" || transform == "TM") {
        if (endsAfter(4, "dali|TM FILE [MODEL]")) rotateByTransformFile(transform == "TM");
    } else if (transform == "file") {
        if (endsAfter(3, "fil FILE")) rotateByAngleFile();
    } else if (token == TOKEN_MATRIX) {
        if (endsAfter(4, "matrix FILE [MODEL|all]")) rotateByMatrixFile();
    } else if (token == TOKEN_ACO) {
        double angles[3] = {0, 0, 0};
        if (endsAfter(5, "angle AX AY AZ") && anglesGiven({Option2, Option3, Option4}, angles))
            rotateEveryModel(angles[0], angles[1], angles[2]);
    } else if (axisOf(form) >= 0) {
        double angles[3] = {0, 0, 0};
        if (endsAfter(3, "x|y|z ANGLE") && anglesGiven({Option2}, angles + axisOf(form)))
            rotateEveryModel(angles[0], angles[1], angles[2]);
    } else {
        std::printf("Quillon> **WARNING** You should provide either angle or matrix");
        std::printf(" keywords,\n         the command '%s' was not understood \n", Cmnd.c_str());
        MarkCommandFailed();
    }
}

}  // namespace quillon
