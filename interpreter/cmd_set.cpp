#include "interpreter/cmd_set.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "Kernwell/driver.h"
#include "core/failure.h"
#include "core/prompts.h"
#include "core/records.h"
#include "core/residues.h"
#include "core/state.h"
#include "core/text.h"
#include "core/tokens.h"
#include "core/words.h"
#include "core/selection_presets.h"
#include "core/selections.h"
#include "interpreter/cmd_select.h"
#include "interpreter/format_switch.h"
#include "interpreter/options.h"
#include "structure/expanded_core.h"
#include "structure/order_parameters.h"

namespace quillon {

namespace {

constexpr int kMaxMedium = 39;  // RDC media 1..39 fit the 40 per-medium slots

bool saysYes(const std::string& value) { return StartsWithNoCase(value, "ye") || StartsWithNoCase(value, "on"); }
bool saysNo(const std::string& value) { return StartsWithNoCase(value, "no") || StartsWithNoCase(value, "off"); }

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

void setSwitch(unsigned char& flag, const std::string& value) {
    if (saysNo(value)) flag = 0;
    else if (saysYes(value))
        flag = 1;
}

// ---- B factors from two per-atom marks

enum class Mark { None, Core, OrderParameter, WellDefined };

Mark markNamedBy(const std::string& word) {
    if (Contains(word, "da")) return Mark::OrderParameter;
    if (Contains(word, "we") || Contains(word, "ex")) return Mark::WellDefined;
    if (Contains(word, "co")) return Mark::Core;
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
    if (pair(Mark::OrderParameter, Mark::WellDefined)) bFactorsFromMarks(Mark::WellDefined, Mark::OrderParameter);
    else if (pair(Mark::WellDefined, Mark::Core))
        bFactorsFromMarks(Mark::WellDefined, Mark::Core);
    else if (pair(Mark::OrderParameter, Mark::Core))
        bFactorsFromMarks(Mark::Core, Mark::OrderParameter);
    else
        bFactorsFromMarks(Mark::None, Mark::None);
}

// ---- RDC media

// The number a setting is given. A value left out counts as 0, with a
// warning; text that is no number (all of it) sets nothing and fails the
// command, so a typo never changes a setting.
bool settingNumber(const char* setting, const std::string& value, double& number) {
    number = 0;
    if (IsAbsent(value)) {
        std::printf("Quillon> *WARN* set %s: no value given, it counts as %g\n", setting, number);
        return true;
    }
    if (ParseNumber(value, number)) return true;
    std::printf("Quillon> *ERROR* set %s: `%s' is no number: nothing set\n", setting, value.c_str());
    MarkCommandFailed();
    return false;
}

void refuseBeyond(const char* setting, const std::string& value) {
    std::printf("Quillon> *ERROR* set %s: `%s' is beyond what the setting holds: nothing set\n", setting,
                value.c_str());
    MarkCommandFailed();
}

// The number a setting is given, as the type the setting is kept in; false
// (the setting left as it was, the command failed) for a number that type
// cannot hold: not a number, infinite, or beyond its range.
template <typename T>
bool settingAs(const char* setting, const std::string& value, T& out) {
    double number = 0;
    if (!settingNumber(setting, value, number)) return false;
    const double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
    const double highest = static_cast<double>(std::numeric_limits<T>::max());
    // An integer takes what truncates to it: below max + 1 (exactly a power
    // of two however wide the type).
    const bool fits = std::is_integral<T>::value ? number >= lowest && number < highest + 1.0
                                                 : number >= lowest && number <= highest;
    if (std::isfinite(number) && fits) {
        out = static_cast<T>(number);
        return true;
    }
    refuseBeyond(setting, value);
    return false;
}

// An occupancy or B factor: a number the PDB columns hold (-99.99 to
// 999.99), which is also what the core commands read domain numbers from.
bool columnSetting(const char* setting, const std::string& value, float& out) {
    float number = 0;
    if (!settingAs(setting, value, number)) return false;
    if (number < -99.99f || number > 999.99f) {
        refuseBeyond(setting, value);
        return false;
    }
    out = number;
    return true;
}

void setRdcMedium(const std::string& medium, const std::string& given) {
    std::string range = given;
    for (char& c : range)
        if (c == '-' || c == ',') c = ' ';
    int first = 0, last = 0;
    std::sscanf(range.c_str(), "%d %d", &first, &last);
    if (first < 1 || last < first || last > sanicount || static_cast<size_t>(last) >= RDC.size()) {
        std::printf("\n **error** selected RDC range `%s' out of bounds (RDCs 1 to %d are held) ", given.c_str(),
                    sanicount);
        MarkCommandFailed();
        return;
    }
    const int value = std::atoi(medium.c_str());
    if (value < 1 || value > kMaxMedium) {
        std::printf("\n **error** RDC medium %d out of bounds (1 to %d) ", value, kMaxMedium);
        MarkCommandFailed();
        return;
    }
    for (int i = first; i <= last; ++i) RDC[i].medium = value;
}

void setNumberOfMedia(const std::string& value) {
    int n = 0;
    if (!settingAs("nmedia", value, n)) return;
    if (n < 0 || n > kMaxMedium) {
        std::printf("\n **error** number of media %d out of bounds (0 to %d) ", n, kMaxMedium);
        return;
    }
    Nmedia = n;
}

// ---- settings known by their command word

bool setByToken(const std::string& word, const std::string& value) {
    switch (GetToken(word)) {
        case TOKEN_DEBUG: SetDebugLevel(value); return true;
        case TOKEN_GRID: WantGrid = saysYes(value) || StartsWithNoCase(value, "tr"); return true;
        case TOKEN_OFFSET:
            if (value.empty()) {
                if (!AskWholeNumber("Quillon> enter value for CyanaOffset (def. 200) ?_ : ", 200, CyanaOffset))
                    return true;
            } else if (!settingAs("offset", value, CyanaOffset)) {
                return true;
            }
            CyanaDimer = 1;
            std::printf("Quillon> applying CyanaOffset of %d \n", CyanaOffset);
            return true;
        case TOKEN_TITLE: TitleExpl = saysYes(value); return true;
        case TOKEN_FULL: FullInfo = saysYes(value); return true;
        case TOKEN_VERBOSEYN: SwitchVerbose(!StartsWithNoCase(value, "of")); return true;
        default: return false;
    }
}

void applyModelSetting(const std::string& word, const std::string& v1);

// Marks the atoms of the residues whose backbone dihedrals are well ordered
// over the models, by the cut-off given (1.80, the sum of S(phi) and S(psi),
// when none is).
void markOrderedResidues(const std::string& value) {
    float cutoff = 1.80f;
    if (!IsAbsent(value) && !settingAs("dao", value, cutoff)) return;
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

// set exp [SET] [DOMAIN|CUT|SCALE] [CUT]: the starting set of one domain
// (0: every domain) grown in passes until one changes nothing.
void expandCoreOfDomain(const std::string& set, const std::string& third, const std::string& fourth) {
    if (!TwoModelsHeld()) return;
    const std::string name = Contains(set, "dao") ? "daop" : Contains(set, "exp") ? "expa" : "core";
    const std::string mode = name + (StartsWith(third, "n") ? 'n' : 'l');
    int domain = 0;
    float critical = 0;
    if (IsCriticalValue(third)) critical = static_cast<float>(std::atof(third.c_str()));
    else if (!third.empty() && !std::isalpha(static_cast<unsigned char>(third[0])) && !ParseWholeNumber(third, domain))
        return refuseBeyond("domain", third);
    if (IsCriticalValue(fourth)) critical = static_cast<float>(std::atof(fourth.c_str()));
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

float askCutoff(const char* setting, const std::string& value, const char* prompt, float current) {
    float cutoff = current;
    if (!IsAbsent(value)) {
        settingAs(setting, value, cutoff);
        return cutoff;
    }
    double answer = current;
    return AskNumber(prompt, current, answer) ? static_cast<float>(answer) : current;
}

void applySetting(const std::string& word, const std::string& v1, const std::string& v2) {
    if (Contains(word, "gap")) {
        settingAs("gap", v1, gapw);
    } else if (Contains(word, "nefs")) {
        NEFstyle = 1;
        std::printf("Quillon> NEFstyle is on ");
        if (Contains(v1, "off")) {
            NEFstyle = 0;
            std::printf("Quillon> NEFstyle is off ");
        }
    } else if (Contains(word, "supra")) {
        Supramol = Contains(v1, "off") ? 0 : 1;
    } else if (Contains(word, "exp")) {
        expandCoreOfDomain(v1, v2, Option4);
    } else if (Contains(word, "dao")) {
        markOrderedResidues(v1);
    } else if (Contains(word, "core")) {
        coreBFactors();
    } else if (Contains(word, "bf")) {
        setBFactorsFromMarks(v1, v2);
    } else if (Contains(word, "target") || Contains(word, "onto")) {
        settingAs(word.c_str(), v1, OntoModel);
    } else if (StartsWithNoCase(word, "rdc") || StartsWithNoCase(word, "me")) {
        setRdcMedium(v1, v2);
    } else if (StartsWithNoCase(word, "dis")) {
        setSwitch(WriteSSinfo, v1);
    } else if (StartsWithNoCase(word, "di")) {
        const bool dimer = StartsWithNoCase(v1, "tr") || StartsWithNoCase(v1, "on");
        CyanaDimer = Xmer = dimer ? 1 : 0;
        IsMonomer = dimer ? 0 : 1;
    } else if (StartsWithNoCase(word, "nme")) {
        setNumberOfMedia(v1);
    } else if (!setByToken(word, v1)) {
        applyModelSetting(word, v1);
    }
}

// The settings after those known by their command word.
void applyModelSetting(const std::string& word, const std::string& v1) {
    if (StartsWithNoCase(word, "occ")) {
        float occ = 1.0f;
        if (!StartsWithNoCase(v1, "def") && !columnSetting("occupancy", v1, occ)) return;
        forEveryAtom([&](PDBRecord& a) { setOccupancy(a, a.selected ? occ : 0.0f); });
    } else if (StartsWithNoCase(word, "tem")) {
        float b = 0.0f;
        if (!StartsWithNoCase(v1, "def") && !columnSetting("temp", v1, b)) return;
        forEveryAtom([&](PDBRecord& a) { setBFactor(a, b); });
    } else if (StartsWithNoCase(word, "ssi")) {
        setSwitch(WriteSSinfo, v1);
    } else if (StartsWithNoCase(word, "seq")) {
        setSwitch(WriteSequence, v1);
    } else if (StartsWithNoCase(word, "Head")) {
        if (saysNo(v1)) WriteHeader = WriteModelHeader = 0;
        else if (StartsWithNoCase(v1, "model"))
            WriteModelHeader = 1;
        else
            WriteHeader = 1;
    } else if (StartsWithNoCase(word, "CutU") || StartsWithNoCase(word, "Cut_U")) {
        settingAs("cutupl", v1, CutUpl);
    } else if (StartsWithNoCase(word, "CutA") || StartsWithNoCase(word, "Cut_A")) {
        settingAs("cutaco", v1, CutAco);
    } else if (StartsWithNoCase(word, "pr")) {
        for (int m = 1; m <= total_models; ++m) SetAtomProperties(m);
    } else if (StartsWithNoCase(word, "vd")) {
        settingAs("vdw", v1, vdw);
    } else if (StartsWithNoCase(word, "en")) {
        ENERGY_CUTOFF = askCutoff("energy", v1, "Quillon> Cutoff for energy ?_ :", ENERGY_CUTOFF);
    } else if (StartsWithNoCase(word, "rm")) {
        RMSD_MODEL_CUTOFF = askCutoff("rmsd", v1, "Quillon> Cutoff for rmsd ?_ :", RMSD_MODEL_CUTOFF);
    } else if (StartsWithNoCase(word, "seg")) {
        const std::string segid = v1.substr(0, 4);
        forEveryAtom([&](PDBRecord& a) { a.segId = segid; });
    } else {
        std::printf("Quillon> *WARN* set command with no effect ");
        MarkCommandFailed();
    }
}

}  // namespace

void SwitchVerbose(bool on) {
    VERBOSE = on ? 1 : 0;
    std::printf(on ? " > verbose turned on " : " > verbose turned off ");
}

void SetDebugLevel(const std::string& value) {
    if (settingAs("debug", value, DEBUG)) std::printf(" > DEBUG: level now : %d \n", DEBUG);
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
