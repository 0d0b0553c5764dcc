#include "coords/rmsd_driver.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "coords/averages.h"
#include "structure/model_info.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "model/geometry.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "model/models_held.h"
#include "model/selections.h"
#include "model/state.h"
#include "core/text.h"
#include "core/words.h"
#include "structure/dihedral_rmsd.h"
#include "structure/dihedrals.h"
#include "structure/order_parameters.h"
#include "structure/residue_rmsd.h"
#include "structure/superposition.h"

namespace quillon {

namespace {

const char* const kDefaultReport = "rmsd.quillon";
const char* const kBestReport = "rmsd_best.quillon";

// Word n (from 1) of the command, empty when absent.
std::string wordOf(const std::vector<std::string>& words, size_t n) {
    return n >= 1 && n <= words.size() ? words[n - 1] : std::string();
}

// The word of the command line when present, else the answer to the
// question; a word or answer `accepts` does not take ends the command as
// failed. False when the command ends.
bool wordOrAnswer(std::string& word, const char* prompt, const AnswerTest& accepts) {
    if (word.empty()) return AskAccepted(prompt, word, accepts);
    if (accepts(word)) return true;
    MarkCommandFailed();
    return false;
}

bool beginsWithDigit(const std::string& w) { return !w.empty() && std::isdigit(static_cast<unsigned char>(w[0])); }

// What one coordinate-based call measures.
struct Measure {
    std::string atomClass;  // "backbone", "backO", "backCB", "heavy", "all" or "selected"
    std::string reference;  // "average..." or a model number as text
    bool selectedMode = false;
    bool twoPasses = false;  // best: backbone, then heavy atoms
    bool familyHeader = false;
    std::string reportName;
};

// The atom classes of a coordinate RMSD.
bool isRmsdClass(std::string& word) {
    if (const char* named = WordNamed(word, {"backbone", "backO", "backCB", "heavy", "all"})) {
        word = named;
        return true;
    }
    std::printf("  > RMSD : `%s' is none of backbone, backO, backCB, heavy or all\n", word.c_str());
    return false;
}

// Residue ranges as typed (3-20,25; A3-20; A*) or as written (A:3..A:20);
// an empty answer sets none, so that every residue counts.
bool isRangeText(std::string& word) {
    if (word.empty() || IsResidueRangeText(word)) return true;
    std::printf("  > RMSD_coords : `%s' is no residue range (3-20,25,30-67, A3-20, A* or A:3..A:20)\n", word.c_str());
    return false;
}

// A reference: a model, or the average (which the word becomes); empty is
// model 1.
bool isReference(std::string& word) {
    if (!word.empty() && NamesWord(word, "average")) {
        word = "average";
        return true;
    }
    return word.empty() || ModelNamedBy(word) != 0;
}

// The reference slot: the average rebuilt over the class, or a model; -1
// when there is none.
int resolveReference(const Measure& m) {
    if (m.reference == "average") {
        const bool built = m.atomClass == "selected" ? do_average_selected("selected")
                                                     : do_average_coords(m.atomClass.c_str()) != 0;
        if (!built) return -1;
        return AverageModel;
    }
    const int n = m.reference.empty() ? 1 : ModelNamedBy(m.reference);
    return n > 0 ? n : -1;
}

// Both the screen and the report file get most lines.
struct Output {
    std::FILE* report = nullptr;
    void both(const std::string& text) const {
        std::fputs(text.c_str(), stdout);
        if (report) std::fputs(text.c_str(), report);
    }
};

// The statistics of a pass. Values below zero (no atom pair) count nowhere;
// the reference model counts in the range but not in the mean.
struct Statistics {
    int n = 0;
    float mean = 0, sd = 0, smallest = 0, largest = 0;
};

Statistics statisticsOf(const std::vector<float>& rmsd, const std::vector<int>& models, int reference) {
    Statistics s;
    std::vector<float> others;
    bool any = false;
    for (int m : models) {
        const float r = rmsd[m];
        if (r < 0) continue;
        s.smallest = any ? std::min(s.smallest, r) : r;
        s.largest = any ? std::max(s.largest, r) : r;
        any = true;
        if (m != reference) others.push_back(r);
    }
    s.n = static_cast<int>(others.size());
    if (s.n == 0) return s;
    for (float r : others) s.mean += r / s.n;
    float squares = 0;
    for (float r : others) squares += (r - s.mean) * (r - s.mean);
    s.sd = std::sqrt(squares / s.n);
    return s;
}

// The RMSD of a model also goes into its backbone or heavy-atom table when
// the command's third word names one, at the slot its fifth word gives.
void storeInTable(const std::vector<std::string>& words, int model, float value) {
    const std::string w3 = wordOf(words, 3);
    if (w3 != "backbone" && w3 != "heavy") return;
    const int slot = std::atoi(wordOf(words, 5).c_str());
    if (slot < 0 || slot > AverageModel + 1) return;
    std::vector<float>& table = w3 == "backbone" ? MODELS[model].rmsdTableBb : MODELS[model].rmsdTableSc;
    if (table.size() <= static_cast<size_t>(slot)) table.resize(slot + 1, 9999.0f);
    table[slot] = value;
}

// One pass: the models centred, superposed onto the reference and measured.
bool measurePass(const Measure& m, const std::vector<std::string>& words, bool report, bool secondPass,
                 const Output& out) {
    const int reference = resolveReference(m);
    if (reference < 0) return false;
    const bool selected = m.atomClass == "selected";
    const std::vector<int> held = ModelsWithAtoms();
    for (int k : held) {
        key_model = k;
        CenterMass(selected && MODELS[k].selected ? CM_SELECTED : CM_RANGES_BACKBONE);
    }
    CentreOnFittedAtoms(reference, m.atomClass.c_str());
    if (out.report) {
        if (m.familyHeader && !secondPass)
            std::fprintf(out.report, " > \n > Kabsch RMSD data for family `%s' \n > \n", NoF_crd.c_str());
        else if (secondPass)
            std::fprintf(out.report, "\n\n");
    }
    const std::string leftOut = ResiduesLeftOutOfFit(reference <= total_models ? reference : 1, m.atomClass.c_str());
    if (report && !leftOut.empty()) out.both("  > RMSD_coords: *WARN* " + leftOut + "\n");
    std::vector<int> models;
    std::vector<float> rmsd(total_models + 3, 0.0f);
    for (int k : held) {
        if (!MODELS[k].selected) continue;
        key_model = k;
        optimal_rotate(reference, k, m.atomClass.c_str());
        rmsd[k] = rmsd_coords(reference, k, m.atomClass.c_str());
        MODELS[k].modelRmsd = rmsd[k];
        models.push_back(k);
    }
    const int measured = static_cast<int>(
        std::count_if(models.begin(), models.end(), [&rmsd](int k) { return rmsd[k] >= 0; }));
    if (measured == 0) {
        std::printf("  > RMSD_coords: ** no %s atom in res. %s of the models: nothing measured\n", m.atomClass.c_str(),
                    ResidueRangesText(false).c_str());
        return false;
    }
    const Statistics s = statisticsOf(rmsd, models, reference);
    const std::string lineStart = m.selectedMode
                                      ? Formatted(" > Kabsch RMSD of `%s' atoms in res. ", SelcAtoms.c_str())
                                      : Formatted(" > Kabsch RMSD of %s atoms in res. ", m.atomClass.c_str());
    const std::string ranges = ResidueRangesText(true);
    if (report) std::printf("\n");
    for (int k : models) {
        storeInTable(words, k, rmsd[k]);
        if (!report) continue;
        if (rmsd[k] < 0) out.both(lineStart + ranges + Formatted("for model %2d: not measured\n", k));
        else
            out.both(lineStart + ranges +
                     Formatted(rmsd[k] == s.smallest ? "for model %2d is: %.3f (*)\n" : "for model %2d is: %.3f\n", k,
                               rmsd[k]));
    }
    if (!report) {
        std::printf("    [RMSD: %.2f to %.2f]", s.smallest, s.largest);
        return true;
    }
    const std::string head = Formatted(" >\n > Kabsch RMSD statistics for %d structures: \n", measured) +
                             (reference == AverageModel
                                  ? std::string(" > Mean RMSD using as refer. str. `average' for res.")
                                  : Formatted(" > Mean RMSD using reference struct. %d for res.", reference)) +
                             ResidueRangesText(false);
    std::printf("\n%s is: %.3f, StdDev: %.3f\n", head.c_str(), s.mean, s.sd);
    std::printf(" > Range of RMSD values to reference struct. is %.3f to %.3f\n", s.smallest, s.largest);
    if (out.report) {
        std::fprintf(out.report, "%s is: %.3f, StdDev: %.3f \n", head.c_str(), s.mean, s.sd);
        std::fprintf(out.report, " > Range of RMSD values to reference struct. is %.3f to %.3f \n", s.smallest,
                     s.largest);
    }
    return true;
}

void selectEveryModel() {
    for (int k : EveryModelSlot()) MODELS[k].selected = 1;
}

// True when the class has atoms in the residue ranges of the reference (of
// model 1 for the average), so that there is something to measure; else
// false after a line.
bool somethingToMeasure(const Measure& m) {
    int probe = 1;
    if (!m.reference.empty() && m.reference != "average") probe = ModelNamedBy(m.reference);
    return probe >= 1 && RangesHoldAtoms("RMSD_coords", probe, m.atomClass.c_str());
}

// The coordinate-based modes once their words are settled.
bool runCoordinateModes(Measure m, const std::vector<std::string>& words, bool report) {
    if (!somethingToMeasure(m)) return false;
    OwnedFile file;
    if (report) {
        if (m.reportName.empty()) {
            if (!AskAccepted("  > RMSD_coords : File name for RMSDs (def. `rmsd.quillon')?_ : ", m.reportName,
                             TakesAsText))
                return false;
            if (m.reportName.empty()) m.reportName = kDefaultReport;
        }
        std::printf("\n");
        file = OpenOutput(m.reportName, OnExisting::Number);
        if (!file) return false;
    }
    const Output out{file.get()};
    SayModelsWithoutAtomsLeftOut("RMSD_coords");
    const std::string reference = m.reference;
    bool done = measurePass(m, words, report, false, out);
    if (done && m.twoPasses) {
        m.reference = reference;
        m.atomClass = "heavy";
        if (report) std::printf("\n");
        done = measurePass(m, words, report, true, out);
    }
    if (file && !CloseWritten(file)) return false;
    return done;
}

bool coordinatesMode(const std::vector<std::string>& words, bool report) {
    Measure m;
    std::string w = wordOf(words, 3);
    if (!wordOrAnswer(w, "  > RMSD : backbone, backO, backCB, heavy, all ?_ :  ", isRmsdClass)) return false;
    m.atomClass = w;
    ReplaceHistoryLine("rmsd coords " + m.atomClass);
    if (!SELECTED) selectEveryModel();
    SELECTED = 0;
    std::string ranges = wordOf(words, 4);
    if (!wordOrAnswer(ranges, "  > RMSD_coords : Enter ranges [3-20,25,30-67] ?_ : ", isRangeText)) return false;
    ResRanges = 0;
    if (SelectRangeText(ranges.c_str()) < 0) return false;
    m.reference = wordOf(words, 5);
    const std::string referencePrompt = Formatted("  > RMSD_coords : Reference structure (1-%d) or (average) ?_  ",
                                                  total_models);
    if (!wordOrAnswer(m.reference, referencePrompt.c_str(), isReference)) return false;
    m.reportName = wordOf(words, 6);
    return runCoordinateModes(m, words, report);
}

bool selectedMode(const std::vector<std::string>& words, bool report) {
    Measure m;
    m.selectedMode = true;
    m.atomClass = "selected";
    const std::string w3 = wordOf(words, 3);
    m.reference = report && !w3.empty() ? w3 : "average";
    if (!isReference(m.reference)) return false;
    return runCoordinateModes(m, words, report);
}

bool bestMode(const std::vector<std::string>& words, bool report) {
    Measure m;
    m.familyHeader = true;
    const std::string w3 = wordOf(words, 3);
    if (!SELECTED) selectEveryModel();
    m.reference = beginsWithDigit(w3) ? w3 : "average";
    if (w3.empty() || beginsWithDigit(w3)) {
        m.twoPasses = true;
        m.atomClass = "backbone";
        m.reportName = kBestReport;
    } else {
        if (const char* named = WordNamed(w3, {"backbone", "heavy", "all"})) {
            m.atomClass = named;
        } else {
            std::printf("  > RMSD : `%s' is no option of best: backbone, heavy, all or a model\n", w3.c_str());
            MarkCommandFailed();
            return false;
        }
        m.reportName = wordOf(words, 4);
    }
    return runCoordinateModes(m, words, report);
}

// The reference of the dihedral RMSD copied into the average slot with its
// angles computed; false when no average could be built or the reference
// is too large for the table.
bool dihedralReference(std::FILE* scratch, int entryModel) {
    std::string answer;
    const std::string prompt = Formatted("  > RMSD_dih: Select reference structure (1-%d) or average ?_  ",
                                         total_models);
    const AnswerTest averageOrModel = [](std::string& given) {
        if (NamesWord(given, "average")) given = "average";
        return given == "average" || ModelNamedBy(given) != 0;
    };
    if (!AskAccepted(prompt.c_str(), answer, averageOrModel)) return false;
    if (answer == "average") {
        std::printf("  > RMSD_dih: ... Making average ... \n");
        if (!do_average_coords("backbone")) return false;
        std::printf("  > RMSD_dih: ... Calculating dihedrals for average as ref... \n");
        key_model = AverageModel;
        if (!phi_psi_chi(scratch, 0)) return false;
        MODELS[AverageModel].modelNumber = AverageModel;
        return true;
    }
    const int n = ModelNamedBy(answer);
    if (AverageModel < total_models + 1) AverageModel = total_models + 1;
    AllocateModels(AverageModel, AverageModel + 1);
    do_copy_model(n, AverageModel);
    std::printf("  > RMSD_dih: ... Calculating dihedrals for %d as reference... \n", n);
    key_model = AverageModel;
    const bool measured = phi_psi_chi(scratch, 0);
    MODELS[AverageModel].modelNumber = n;
    key_model = entryModel;
    return measured;
}

bool dihedralMode(std::string dihedralClass) {
    dihedralClass = NamesWord(dihedralClass, "all") ? "all up to chi1" : "backbone";
    ReplaceHistoryLine("rmsd_dihedrals " + dihedralClass);
    OwnedFile scratch = OpenOutput("DELETE.ME", OnExisting::Scratch);
    if (!scratch) {
        if (errno != ELOOP) std::printf("  > RMSD_dih:  *NO* write permission in this directory \n");
        return false;
    }
    if (!dihedralReference(scratch.get(), key_model)) return false;
    const int afterReference = key_model;
    const std::vector<int> models = ModelsMeasured("RMSD_dih");
    std::printf("  > RMSD_dih: .. Calculating dihedrals for %d models in family .\n", static_cast<int>(models.size()));
    std::printf("  > RMSD_dih: ... Model: %3d", 0);
    for (int m : models) {
        std::printf("\b\b\b%3d", m);
        key_model = m;
        // A model too large for the table ends the command: an RMSD over
        // the models measured before would be taken for the whole.
        if (!phi_psi_chi(scratch.get(), 0)) {
            key_model = afterReference;
            return false;
        }
    }
    const bool written = CloseWritten(scratch);
    std::printf("\n");
    const float value = rmsd_dihedrals(dihedralClass.c_str());
    if (value == kNoDihedralRmsd) return false;
    std::printf("  > RMSD_dih: rmsd for %s dihedrals is %.3f for %d models\n", dihedralClass.c_str(), value,
                static_cast<int>(models.size()));
    key_model = afterReference;
    return written;
}

}  // namespace

namespace {

// The dihedrals of a dihedral RMSD: backbone, or all (up to chi1).
bool isDihedralClass(std::string& word) {
    if (WordNamed(word, {"backbone", "all"})) return true;
    std::printf("  > RMSD_dih: `%s' is neither backbone nor all\n", word.c_str());
    return false;
}

// The second word of rmsd: coordinates, dihedrals, or the class of a
// dihedral RMSD.
const std::initializer_list<const char*> kRmsdModes = {"coordinates", "coords", "dihedrals", "backbone", "all"};

bool isRmsdMode(std::string& word) {
    if (WordNamed(word, kRmsdModes)) return true;
    std::printf("  > RMSD : `%s' is none of coords, dihedrals, backbone, all, best or selected\n", word.c_str());
    return false;
}

// The words of each form of rmsd (rmsd is word 1); a word past them is
// refused before anything is measured.
bool formEndsAfter(const std::vector<std::string>& words, int last, const char* takes) {
    return WordsEndAfter(words, last, "rmsd", takes);
}

bool runDriver(const std::vector<std::string>& words, bool report) {
    std::string mode = wordOf(words, 2);
    const std::string w3 = wordOf(words, 3);
    if (NamesWord(mode, "best"))
        return formEndsAfter(words, w3.empty() || beginsWithDigit(w3) ? 3 : 4, "best [ATOMS [FILE]] or best N") &&
               bestMode(words, report);
    if (NamesWord(mode, "selected")) return formEndsAfter(words, 3, "selected [REF]") && selectedMode(words, report);
    if (!wordOrAnswer(mode, "  > RMSD : Coordinates or dihedrals ?_ :  ", isRmsdMode)) return false;
    const std::string named = WordNamed(mode, kRmsdModes);
    if (named == "coordinates" || named == "coords")
        return formEndsAfter(words, 6, "coords ATOMS RANGES REF FILE") && coordinatesMode(words, report);
    std::string dihedralClass = mode;
    if (named == "dihedrals") {
        // The class is the word after dihedrals, or asked for.
        dihedralClass = w3;
        if (!formEndsAfter(words, 3, "dihedrals [backbone|all]") ||
            !wordOrAnswer(dihedralClass, "  > RMSD_dih: for backbone or all dihedrals (up to ch1) ?_ ",
                          isDihedralClass))
            return false;
    } else if (!formEndsAfter(words, 2, "backbone or all alone: the rest is asked")) {
        return false;
    }
    return dihedralMode(dihedralClass);
}

}  // namespace

bool CalcRmsdDriver(const std::string& command, bool report) {
    if (total_models < 1) {
        std::printf("  > RMSD: ** First read some models with coordinates **\n");
        MarkCommandFailed();
        return false;
    }
    const unsigned char selectedOnEntry = SELECTED;
    // Ranges the line names are this command's alone.
    const ScopedRanges kept;
    const bool done = runDriver(LineWords(command), report);
    SELECTED = selectedOnEntry;
    if (!done) MarkCommandFailed();
    return done;
}

bool RmsdByResidueAfterBestFit(const std::string& referenceWord, const std::string& fileName) {
    const std::string reference = NamesWord(referenceWord, "average") ? "average" : referenceWord;
    if (total_models < 1) {
        std::printf("  > RMSD: ** First read some models with coordinates **\n");
        MarkCommandFailed();
        return false;
    }
    if (reference != "average" && !ModelNamedBy(reference)) return false;
    if (!calc_order_parameters(1, 0.9f)) {
        MarkCommandFailed();
        return false;
    }
    if (!CalcRmsdDriver("rmsd best backbone rmsd.best.backbone", true)) return false;
    CalcRmsdByRes(reference);
    const bool written = WriteRMSDbyRes(fileName);
    if (!written) MarkCommandFailed();
    return written;
}

}  // namespace quillon
