#include "interpreter/cmd_set.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Kernwell/driver.h"
#include "core/capacities.h"
#include "core/failure.h"
#include "core/number_words.h"
#include "core/prompts.h"
#include "model/models_held.h"
#include "model/records.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"
#include "core/tokens.h"
#include "model/name_words.h"
#include "core/words.h"
#include "model/selection_presets.h"
#include "model/selections.h"
#include "interpreter/cmd_select.h"
#include "interpreter/format_switch.h"
#include "interpreter/options.h"
#include "structure/expanded_core.h"
#include "structure/order_parameters.h"

namespace quillon {

namespace {

constexpr int kMaxMedium = 39;  // RDC media 1..39 fit the 40 per-medium slots

// The values of a switch: yes or on, no or off, and true or false where a
// switch takes them.
bool saysYes(const std::string& value) { return WordNamed(value, {"yes", "on"}) != nullptr; }
bool saysNo(const std::string& value) { return WordNamed(value, {"no", "off"}) != nullptr; }
bool saysTrue(const std::string& value) { return NamesWord(value, "true"); }
bool saysFalse(const std::string& value) { return NamesWord(value, "false"); }

// Runs fn on every atom of every model held, the working copy included.
template <typename Fn>
void forEveryAtom(Fn fn) {
    for (int s : EveryModelSlot(0)) {
        ModelRecord& m = MODELS[s];
        for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) fn(m.PDB[i]);
    }
}

void setBFactor(PDBRecord& a, float b) { a.bRead = a.bFactor = b; }
void setOccupancy(PDBRecord& a, float occ) { a.occRead = a.occupancy = occ; }

void setSwitch(unsigned char& flag, const std::string& value) {
    if (saysNo(value)) flag = 0;
    else if (saysYes(value))
        flag = 1;
}

// ---- B factors from two per-atom marks

enum class Mark { None, Core, OrderParameter, WellDefined };

Mark markNamedBy(const std::string& word) {
    const char* mark = WordNamed(word, {"daop", "well", "expanded", "core"});
    if (!mark) return Mark::None;
    if (mark[0] == 'd') return Mark::OrderParameter;
    return mark[0] == 'c' ? Mark::Core : Mark::WellDefined;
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
    // A word that names no mark changes no B factor: it is no typo of one.
    for (const auto& [word, mark] : {std::make_pair(word1, a), std::make_pair(word2, b)})
        if (mark == Mark::None) return RefuseWordOfNoKind("set bf", word, "da, we (or ex) and co, two of them");
    auto pair = [&](Mark x, Mark y) { return (a == x && b == y) || (a == y && b == x); };
    if (pair(Mark::OrderParameter, Mark::WellDefined)) bFactorsFromMarks(Mark::WellDefined, Mark::OrderParameter);
    else if (pair(Mark::WellDefined, Mark::Core))
        bFactorsFromMarks(Mark::WellDefined, Mark::Core);
    else if (pair(Mark::OrderParameter, Mark::Core))
        bFactorsFromMarks(Mark::Core, Mark::OrderParameter);
    else
        bFactorsFromMarks(Mark::None, Mark::None);
}

// ---- RDC media

// The ranges of the numeric settings.
constexpr NumberRange kGaps{"gap penalty", 0, 100};
constexpr NumberRange kTargetModels{"model number", 1, MAXMODELS};
constexpr NumberRange kMediaCounts{"number of media", 0, kMaxMedium};
constexpr NumberRange kOffsets{"offset", 0, 9999};
// Listings show what lies above the cut-off: one below 0 shows everything.
constexpr NumberRange kDistanceCutoffs{"cut-off in A", -100, 100};
constexpr NumberRange kAngleCutoffs{"cut-off in degrees", -360, 360};
constexpr NumberRange kVdwDistances{"distance in A", 0, 10};
constexpr NumberRange kOrderCutoffs{"order-parameter cut-off", 0, 2};
// What the occupancy and B-factor columns of a PDB file hold, which is also
// what the core commands read domain numbers from.
constexpr NumberRange kColumnValues{"value", -99.99, 999.99};
constexpr NumberRange kDomains{"domain number", 0, 999};
constexpr NumberRange kThresholds{"threshold", 0, 100};

// The number a setting is given, within the setting's range. A value left
// out, or anything that is no number within the range, sets nothing and
// fails the command, so a typo never changes a setting.
template <typename T>
bool settingAs(const char* setting, const std::string& value, const NumberRange& range, T& out) {
    const std::string tag = std::string("set ") + setting;
    if (IsAbsent(value)) {
        RefuseMissingWord(tag.c_str(),
                          Formatted("a %s from %g to %g", range.what, range.lowest, range.highest).c_str());
        return false;
    }
    if constexpr (std::is_integral<T>::value) {
        int number = 0;
        if (!TakeWholeNumber(tag.c_str(), value, range, number)) return false;
        out = static_cast<T>(number);
    } else {
        double number = 0;
        if (!TakeNumber(tag.c_str(), value, range, number)) return false;
        out = static_cast<T>(number);
    }
    return true;
}

// The restraints of an RDC range "first-last" (or "first,last", or one
// number); false when it is no range of the RDCs held.
bool rdcRange(const std::string& given, int& first, int& last) {
    std::string range = given;
    for (char& c : range)
        if (c == '-' || c == ',') c = ' ';
    const std::vector<std::string> words = LineWords(range);
    const NumberRange held{"RDC number", 1, static_cast<double>(std::min<size_t>(sanicount, RDC.size() - 1))};
    if (words.empty() || words.size() > 2) return false;
    const std::optional<int> a = WholeNumberIn(words.front(), held), b = WholeNumberIn(words.back(), held);
    if (!a || !b || *b < *a) return false;
    first = *a;
    last = *b;
    return true;
}

void setRdcMedium(const std::string& medium, const std::string& given) {
    int first = 0, last = 0;
    if (!rdcRange(given, first, last)) {
        std::printf("\n **error** selected RDC range `%s' out of bounds (RDCs 1 to %d are held) ", given.c_str(),
                    sanicount);
        MarkCommandFailed();
        return;
    }
    int value = 0;
    if (!TakeWholeNumber("set rdc", medium, kRdcMedia, value)) return;
    for (int i = first; i <= last; ++i) RDC[i].medium = value;
}

// ---- settings known by their command word

bool settingEnds(int last, const char* takes);
bool isSwitchValue(const char* setting, const std::string& value);
bool turnsOn(const std::string& value);

bool setByToken(const std::string& word, const std::string& value) {
    switch (WordToken(word)) {
        case TOKEN_DEBUG:
            if (settingEnds(3, "N")) SetDebugLevel(value);
            return true;
        case TOKEN_GRID:
            if (isSwitchValue("set grid", value)) WantGrid = saysYes(value) || saysTrue(value);
            return true;
        case TOKEN_OFFSET:
            if (!settingEnds(3, "[N]")) return true;
            if (value.empty()) {
                if (!AskWholeNumber("Quillon> enter value for CyanaOffset (def. 200) ?_ : ", 200, kOffsets,
                                    CyanaOffset))
                    return true;
            } else if (!settingAs("offset", value, kOffsets, CyanaOffset)) {
                return true;
            }
            CyanaDimer = 1;
            std::printf("Quillon> applying CyanaOffset of %d \n", CyanaOffset);
            return true;
        case TOKEN_TITLE:
            if (isSwitchValue("set title", value)) TitleExpl = saysYes(value);
            return true;
        case TOKEN_FULL:
            if (isSwitchValue("set full", value)) FullInfo = saysYes(value);
            return true;
        case TOKEN_VERBOSEYN:
            if (isSwitchValue("set verbose", value)) SwitchVerbose(turnsOn(value));
            return true;
        default: return false;
    }
}

void applyModelSetting(const std::string& word, const std::string& v1);

// Marks the atoms of the residues whose backbone dihedrals are well ordered
// over the models, by the cut-off given (1.80, the sum of S(phi) and S(psi),
// when none is).
void markOrderedResidues(const std::string& value) {
    float cutoff = 1.80f;
    if (!IsAbsent(value) && !settingAs("dao", value, kOrderCutoffs, cutoff)) return;
    if (calc_order_parameters(0, cutoff)) MarkWellOrderedAtoms();
}

// The core mark (and the selection) on every atom the well-defined-core
// analysis put in a domain, the order-parameter mark on the atoms of the
// well-ordered residues, and B factors by the two: 10 with both, 50 core
// only, 25 ordered only, 75 neither (hydrogens 99.99, no occupancy). The
// analysis runs first, over the heavy atoms, when it has not run yet.
void coreBFactors() {
    if (CoreRes.empty()) {
        std::printf("  Calling Kernwell: with %s and -hea \n", NoF_crd.c_str());
        if (!KWmain({"kernwell", NoF_crd, "-hea"})) return;
    }
    if (!calc_order_parameters(0, 1.8f)) return;
    forEveryAtom([](PDBRecord& a) {
        a.inDomain = a.inCoreSelection = 0;
        if (a.occRead >= 1.0f) a.inDomain = a.selected = 1;
        a.inDaop = InWellOrderedRange(a) ? 1 : 0;
    });
    bFactorsFromMarks(Mark::Core, Mark::OrderParameter);
}

// set exp [SET] [DOMAIN|CUT|n|l] [CUT]: the starting set of one domain
// (0: every domain) grown in passes until one changes nothing. SET names
// core (also when absent), dao or exp; a word that names none of them, and
// one that is no number nor n or l where those go, is refused before
// anything is grown.
void expandCoreOfDomain(const std::string& set, const std::string& third, const std::string& fourth) {
    const char* named = set.empty() ? "core" : WordNamed(set, {"core", "daop", "expanded"});
    if (!named) return RefuseWordOfNoKind("set exp", set, "core, dao or exp, then a domain, a threshold, n or l");
    const char* scale = third.empty() || BeginsAsNumber(third) ? "l" : WordNamed(third, {"n", "l"});
    if (!scale) return RefuseWordOfNoKind("set exp", third, "a domain number, a threshold (with a point), n or l");
    int domain = 0;
    float critical = 0;
    const bool thirdNumber = !third.empty() && BeginsAsNumber(third);
    if (thirdNumber && IsCriticalValue(third) && !settingAs("exp", third, kThresholds, critical)) return;
    if (thirdNumber && !IsCriticalValue(third) && !settingAs("exp", third, kDomains, domain)) return;
    if (!fourth.empty() && !settingAs("exp", fourth, kThresholds, critical)) return;
    if (!TwoModelsHeld()) return;
    const std::string name = named[0] == 'd' ? "daop" : named[0] == 'e' ? "expa" : "core";
    const std::string mode = name + scale;
    SeleReset();
    std::printf("      ");
    SeleDomainCore(domain, mode.c_str(), 1);
    SuperimposeSelection();
    const int starting = Calc_u2(domain, mode, critical);
    if (Multidomain && domain != 0) std::printf("\n >>>>>>>> Working for domain %d <<<<<<<<< ", domain);
    for (int pass = 1; pass <= kExpansionPasses; ++pass) {
        std::printf("\n  Iter %2d", pass);
        const std::string status = ExpandCore(domain, starting, mode);
        SeleReset();
        SeleCore(0, "expanded", 1);
        SuperimposeSelection();
        if (Contains(status, "don")) break;
    }
    std::printf("\n");
}

float askCutoff(const char* setting, const std::string& value, const NumberRange& range, const char* prompt,
                float current) {
    float cutoff = current;
    if (!IsAbsent(value)) {
        settingAs(setting, value, range, cutoff);
        return cutoff;
    }
    double answer = current;
    return AskNumber(prompt, current, range, answer) ? static_cast<float>(answer) : current;
}

// True when the set line ends by word `last` (set is word 1); else the
// first word past it is refused.
bool settingEnds(int last, const char* takes) { return LineEndsAfter(last, "set", takes); }

// A switch takes on or off (yes, no, true, false), or no value where it
// has a default; any other word is refused and changes nothing.
bool isSwitchValue(const char* setting, const std::string& value) {
    if (value.empty() || saysYes(value) || saysNo(value) || saysTrue(value) || saysFalse(value))
        return settingEnds(3, "on or off");
    RefuseWordOfNoKind(setting, value, "on or off");
    return false;
}

// A switch that a word alone turns on: off (no, false) turns it off.
bool turnsOn(const std::string& value) { return !saysNo(value) && !saysFalse(value); }

// The words that name a setting, tested before those the command table
// knows (debug, grid, offset, title, full, verbose).
const std::initializer_list<const char*> kSettingWords = {
    "gapwidth",    "nefstyle", "supramolecular", "expand",    "daop",   "core",    "bfactors",    "target",
    "onto",        "rdc",      "media",          "disulfide", "dimer",  "nmedia",  "occupancies", "occupancy",
    "temperature", "ssinfo",   "sequence",       "header",    "cutupl", "cut_upl", "cutaco",      "cut_aco",
    "properties",  "vdw",      "energy",         "rmsd",      "segid"};

void applySetting(const std::string& word, const std::string& v1, const std::string& v2) {
    const char* named = WordNamed(word, kSettingWords);
    const std::string setting = named ? named : "";
    if (setting == "gapwidth") {
        if (settingEnds(3, "N")) settingAs("gap", v1, kGaps, gapw);
    } else if (setting == "nefstyle") {
        if (!isSwitchValue("set nefstyle", v1)) return;
        NEFstyle = 1;
        std::printf("Quillon> NEFstyle is on ");
        if (!turnsOn(v1)) {
            NEFstyle = 0;
            std::printf("Quillon> NEFstyle is off ");
        }
    } else if (setting == "supramolecular") {
        if (isSwitchValue("set supra", v1)) Supramol = turnsOn(v1) ? 1 : 0;
    } else if (setting == "expand") {
        if (settingEnds(5, "[SET] [DOMAIN|CUT|n] [CUT]")) expandCoreOfDomain(v1, v2, Option4);
    } else if (setting == "daop") {
        if (settingEnds(3, "[CUT]")) markOrderedResidues(v1);
    } else if (setting == "core") {
        if (settingEnds(2, "none")) coreBFactors();
    } else if (setting == "bfactors") {
        if (settingEnds(4, "W1 W2")) setBFactorsFromMarks(v1, v2);
    } else if (setting == "target" || setting == "onto") {
        if (settingEnds(3, "N")) settingAs(named, v1, kTargetModels, OntoModel);
    } else if (setting == "rdc" || setting == "media") {
        if (settingEnds(4, "MEDIUM FIRST-LAST")) setRdcMedium(v1, v2);
    } else if (setting == "disulfide" || setting == "ssinfo") {
        if (isSwitchValue(setting == "ssinfo" ? "set ssinfo" : "set disulfide", v1)) setSwitch(WriteSSinfo, v1);
    } else if (setting == "dimer") {
        if (!isSwitchValue("set dimer", v1)) return;
        const bool dimer = saysTrue(v1) || NamesWord(v1, "on");
        CyanaDimer = Xmer = dimer ? 1 : 0;
        IsMonomer = dimer ? 0 : 1;
    } else if (setting == "nmedia") {
        if (settingEnds(3, "N")) settingAs("nmedia", v1, kMediaCounts, Nmedia);
    } else if (named) {
        applyModelSetting(setting, v1);
    } else if (!setByToken(word, v1)) {
        const std::string why = IsAbsent(word) ? "no setting given" : "`" + word + "' names no setting";
        FailCommand(("Quillon> *WARN* set command with no effect: " + why + "\n").c_str());
    }
}

// The values of set occu and set temp: a number, or defa for the default.
bool columnValue(const char* setting, const std::string& value, float& out) {
    return NamesWord(value, "default") || settingAs(setting, value, kColumnValues, out);
}

// The settings of the models and the listings.
void applyModelSetting(const std::string& setting, const std::string& v1) {
    if (setting == "occupancies" || setting == "occupancy") {
        float occ = 1.0f;
        if (!settingEnds(3, "VALUE or defa") || !columnValue("occupancy", v1, occ)) return;
        forEveryAtom([&](PDBRecord& a) { setOccupancy(a, a.selected ? occ : 0.0f); });
    } else if (setting == "temperature") {
        float b = 0.0f;
        if (!settingEnds(3, "VALUE or defa") || !columnValue("temp", v1, b)) return;
        forEveryAtom([&](PDBRecord& a) { setBFactor(a, b); });
    } else if (setting == "sequence") {
        if (isSwitchValue("set sequence", v1)) setSwitch(WriteSequence, v1);
    } else if (setting == "header") {
        if (!v1.empty() && !saysNo(v1) && !saysYes(v1) && !NamesWord(v1, "model"))
            return RefuseWordOfNoKind("set header", v1, "no, model or yes");
        if (!settingEnds(3, "no, model or yes")) return;
        if (saysNo(v1)) WriteHeader = WriteModelHeader = 0;
        else if (NamesWord(v1, "model"))
            WriteModelHeader = 1;
        else
            WriteHeader = 1;
    } else if (setting == "cutupl" || setting == "cut_upl") {
        if (settingEnds(3, "CUT")) settingAs("cutupl", v1, kDistanceCutoffs, CutUpl);
    } else if (setting == "cutaco" || setting == "cut_aco") {
        if (settingEnds(3, "CUT")) settingAs("cutaco", v1, kAngleCutoffs, CutAco);
    } else if (setting == "properties") {
        if (settingEnds(2, "none"))
            for (int m : EveryModelSlot()) SetAtomProperties(m);
    } else if (setting == "vdw") {
        if (settingEnds(3, "R")) settingAs("vdw", v1, kVdwDistances, vdw);
    } else if (setting == "energy") {
        if (settingEnds(3, "[CUT]"))
            ENERGY_CUTOFF = askCutoff("energy", v1, kEnergyCutoffs, "Quillon> Cutoff for energy ?_ :", ENERGY_CUTOFF);
    } else if (setting == "rmsd") {
        if (settingEnds(3, "[CUT]"))
            RMSD_MODEL_CUTOFF = askCutoff("rmsd", v1, kRmsdCutoffs, "Quillon> Cutoff for rmsd ?_ :", RMSD_MODEL_CUTOFF);
    } else if (setting == "segid") {
        if (!settingEnds(3, "ABCD")) return;
        const std::string segid = v1.substr(0, 4);
        forEveryAtom([&](PDBRecord& a) { a.segId = segid; });
    }
}

}  // namespace

void SwitchVerbose(bool on) {
    VERBOSE = on ? 1 : 0;
    std::printf(on ? " > verbose turned on " : " > verbose turned off ");
}

void SetDebugLevel(const std::string& value) {
    if (settingAs("debug", value, kDebugLevels, DEBUG)) std::printf(" > DEBUG: level now : %d \n", DEBUG);
}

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
