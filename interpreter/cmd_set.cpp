#include "interpreter/cmd_set.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/prompts.h"
#include "core/records.h"
#include "core/state.h"
#include "core/words.h"
#include "interpreter/options.h"
#include "structure/order_parameters.h"

namespace quillon {

namespace {

constexpr int kMaxMedium = 39;     // RDC media 1..39 fit the 40 per-medium slots

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
bool begins(const std::string& text, const char* start, int letters) {
    return strncasecmp(text.c_str(), start, letters) == 0;
}
bool saysYes(const std::string& value) { return begins(value, "ye", 2) || begins(value, "on", 2); }
bool saysNo(const std::string& value) { return begins(value, "no", 2) || begins(value, "off", 3); }

// Runs fn on every atom of every model held, the working copy included.
template <typename Fn>
void forEveryAtom(Fn fn) {
    for (int s = 0; s <= total_models && static_cast<size_t>(s) < MODELS.size(); ++s) {
        ModelRecord& m = MODELS[s];
        for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) fn(m.PDB[i]);
    }
}

void setBFactor(PDBRecord& a, float b) { a.bRead = a.bFactor = b; }
void setOccupancy(PDBRecord& a, float occ) { a.occRead = a.occupancy = occ; }

void notAvailable(const std::string& word) {
    std::printf("Quillon> `set %s' is not available yet in this version\n", word.c_str());
}

void setSwitch(unsigned char& flag, const std::string& value) {
    if (saysNo(value))
        flag = 0;
    else if (saysYes(value))
        flag = 1;
}

// ---- B factors from two per-atom marks

enum class Mark { None, Core, OrderParameter, WellDefined };

Mark markNamedBy(const std::string& word) {
    if (contains(word, "da")) return Mark::OrderParameter;
    if (contains(word, "we") || contains(word, "ex")) return Mark::WellDefined;
    if (contains(word, "co")) return Mark::Core;
    return Mark::None;
}

bool hasMark(const PDBRecord& a, Mark mark) {
    switch (mark) {
        case Mark::Core: return a.inDomain != 0;
        case Mark::OrderParameter: return a.inDaop != 0;
        case Mark::WellDefined: return a.inExpanded != 0;
        case Mark::None: break;
    }
    return false;
}

// 10 with both marks, 50 with the first only, 25 with the second only, 75
// with neither; hydrogens get 99.99 and no occupancy.
void bFactorsFromMarks(Mark first, Mark second) {
    forEveryAtom([&](PDBRecord& a) {
        const bool one = hasMark(a, first), two = hasMark(a, second);
        setBFactor(a, one && two ? 10.0f : one ? 50.0f : two ? 25.0f : 75.0f);
        if (a.atomType == "hydrogen") {
            setBFactor(a, 99.99f);
            setOccupancy(a, 0.0f);
        }
    });
}

void setBFactorsFromMarks(const std::string& word1, const std::string& word2) {
    const Mark a = markNamedBy(word1), b = markNamedBy(word2);
    auto pair = [&](Mark x, Mark y) { return (a == x && b == y) || (a == y && b == x); };
    if (pair(Mark::OrderParameter, Mark::WellDefined))
        bFactorsFromMarks(Mark::WellDefined, Mark::OrderParameter);
    else if (pair(Mark::WellDefined, Mark::Core))
        bFactorsFromMarks(Mark::WellDefined, Mark::Core);
    else if (pair(Mark::OrderParameter, Mark::Core))
        bFactorsFromMarks(Mark::Core, Mark::OrderParameter);
    else
        bFactorsFromMarks(Mark::None, Mark::None);
}

// ---- RDC media

// The number a setting is given. Text that is no number counts as its
// leading number, else 0, as it always has; a warning names the setting and
// the text (or says that no value was given), so a typo is not taken silently.
double settingNumber(const char* setting, const std::string& value) {
    const double number = std::atof(value.c_str());
    char* end = nullptr;
    std::strtod(value.c_str(), &end);
    if (IsAbsent(value))
        std::printf("Quillon> *WARN* set %s: no value given, it counts as %g\n", setting, number);
    else if (end == value.c_str() || *end != '\0')
        std::printf("Quillon> *WARN* set %s: `%s' is no number, it counts as %g\n", setting, value.c_str(), number);
    return number;
}

void setRdcMedium(const std::string& medium, std::string range) {
    for (char& c : range)
        if (c == '-' || c == ',') c = ' ';
    int first = 0, last = 0;
    std::sscanf(range.c_str(), "%d %d", &first, &last);
    if (first < 1 || last < first || last > sanicount || static_cast<size_t>(last) >= RDC.size()) {
        std::printf("\n **error** selected RDC range out of bounds ");
        return;
    }
    const int value = std::atoi(medium.c_str());
    if (value < 1 || value > kMaxMedium) {
        std::printf("\n **error** RDC medium %d out of bounds (1 to %d) ", value, kMaxMedium);
        return;
    }
    for (int i = first; i <= last; ++i) RDC[i].medium = value;
}

void setNumberOfMedia(const std::string& value) {
    const int n = static_cast<int>(settingNumber("nmedia", value));
    if (n < 0 || n > kMaxMedium) {
        std::printf("\n **error** number of media %d out of bounds (0 to %d) ", n, kMaxMedium);
        return;
    }
    Nmedia = n;
}

// ---- settings known by their command word

bool setByToken(const std::string& word, const std::string& value) {
    switch (GetToken(word)) {
        case 3:     // debug
            DEBUG = static_cast<int>(settingNumber("debug", value));
            std::printf(" > DEBUG: level now : %d \n", DEBUG);
            return true;
        case 75:    // grid
            WantGrid = saysYes(value) || begins(value, "tr", 2);
            return true;
        case 552:   // offset
            CyanaOffset = value.empty() ? AskInt("Quillon> enter value for CyanaOffset (def. 200) ?_ : ", 200)
                                        : static_cast<int>(settingNumber("offset", value));
            CyanaDimer = 1;
            std::printf("Quillon> applying CyanaOffset of %d \n", CyanaOffset);
            return true;
        case 994:   // title
            TitleExpl = saysYes(value);
            return true;
        case 996:   // full
            FullInfo = saysYes(value);
            return true;
        case 998:   // verbose
            if (begins(value, "of", 2)) {
                VERBOSE = 0;
                std::printf(" > verbose turned off ");
            } else {
                VERBOSE = 1;
                std::printf(" > verbose turned on ");
            }
            return true;
        default:
            return false;
    }
}

void applyModelSetting(const std::string& word, const std::string& v1);

// Marks the atoms of the residues whose backbone dihedrals are well ordered
// over the models, by the cut-off given (1.80, the sum of S(phi) and S(psi),
// when none is).
void markOrderedResidues(const std::string& value) {
    const float cutoff = value.empty() ? 1.80f : static_cast<float>(std::atof(value.c_str()));
    if (calc_order_parameters(0, cutoff)) MarkWellOrderedAtoms();
}

float askCutoff(const char* setting, const std::string& value, const char* prompt, float current) {
    if (!IsAbsent(value)) return static_cast<float>(settingNumber(setting, value));
    return static_cast<float>(AskReal(prompt, current));
}

void applySetting(const std::string& word, const std::string& v1, const std::string& v2) {
    if (contains(word, "gap")) {
        gapw = static_cast<long>(settingNumber("gap", v1));
    } else if (contains(word, "nefs")) {
        NEFstyle = 1;
        std::printf("Quillon> NEFstyle is on ");
        if (contains(v1, "off")) {
            NEFstyle = 0;
            std::printf("Quillon> NEFstyle is off ");
        }
    } else if (contains(word, "supra")) {
        Supramol = contains(v1, "off") ? 0 : 1;
    } else if (contains(word, "exp")) {
        notAvailable(word);     // expands the well-defined core
    } else if (contains(word, "dao")) {
        markOrderedResidues(v1);
    } else if (contains(word, "core")) {
        notAvailable(word);     // runs the well-defined-core analysis
    } else if (contains(word, "bf")) {
        setBFactorsFromMarks(v1, v2);
    } else if (contains(word, "target") || contains(word, "onto")) {
        OntoModel = static_cast<int>(settingNumber(word.c_str(), v1));
    } else if (begins(word, "rdc", 3) || begins(word, "media", 2)) {
        setRdcMedium(v1, v2);
    } else if (begins(word, "disu", 3)) {
        setSwitch(WriteSSinfo, v1);
    } else if (begins(word, "dimer", 2)) {
        const bool dimer = begins(v1, "tr", 2) || begins(v1, "on", 2);
        CyanaDimer = Xmer = dimer ? 1 : 0;
        IsMonomer = dimer ? 0 : 1;
    } else if (begins(word, "nmedia", 3)) {
        setNumberOfMedia(v1);
    } else if (!setByToken(word, v1)) {
        applyModelSetting(word, v1);
    }
}

// The settings after those known by their command word.
void applyModelSetting(const std::string& word, const std::string& v1) {
    if (begins(word, "occu", 3)) {
        const float occ = begins(v1, "defa", 3) ? 1.0f : static_cast<float>(settingNumber("occupancy", v1));
        forEveryAtom([&](PDBRecord& a) { setOccupancy(a, a.selected ? occ : 0.0f); });
    } else if (begins(word, "temp", 3)) {
        const float b = begins(v1, "defa", 3) ? 0.0f : static_cast<float>(settingNumber("temp", v1));
        forEveryAtom([&](PDBRecord& a) { setBFactor(a, b); });
    } else if (begins(word, "ssinfo", 3)) {
        setSwitch(WriteSSinfo, v1);
    } else if (begins(word, "seque", 3)) {
        setSwitch(WriteSequence, v1);
    } else if (begins(word, "Header", 4)) {
        if (saysNo(v1))
            WriteHeader = WriteModelHeader = 0;
        else if (begins(v1, "model", 5))
            WriteModelHeader = 1;
        else
            WriteHeader = 1;
    } else if (begins(word, "CutUpl", 4) || begins(word, "Cut_Upl", 5)) {
        CutUpl = static_cast<float>(settingNumber("cutupl", v1));
    } else if (begins(word, "CutAco", 4) || begins(word, "Cut_Aco", 5)) {
        CutAco = static_cast<float>(settingNumber("cutaco", v1));
    } else if (begins(word, "proper", 2)) {
        notAvailable(word);     // recomputes the atom properties of every model
    } else if (begins(word, "vdw", 2)) {
        vdw = static_cast<float>(settingNumber("vdw", v1));
    } else if (begins(word, "energy", 2)) {
        ENERGY_CUTOFF = askCutoff("energy", v1, "Quillon> Cutoff for energy ?_ :", ENERGY_CUTOFF);
    } else if (begins(word, "rmsd", 2)) {
        RMSD_MODEL_CUTOFF = askCutoff("rmsd", v1, "Quillon> Cutoff for rmsd ?_ :", RMSD_MODEL_CUTOFF);
    } else if (begins(word, "segid", 3)) {
        const std::string segid = v1.substr(0, 4);
        forEveryAtom([&](PDBRecord& a) { a.segId = segid; });
    } else {
        std::printf("Quillon> *WARN* set command with no effect ");
    }
}

}  // namespace

void SetCommand(int) {
    // Absent words are empty here, not "unknown".
    std::vector<std::string> words = LineWords(Cmnd);
    words.resize(5);
    Option1 = words[1];
    Option2 = words[2];
    Option3 = words[3];
    Option4 = words[4];
    NoteInHistory(" Set %s %s", Option1.c_str(), Option2.c_str());
    applySetting(Option1, Option2, Option3);
}

}  // namespace quillon
