#include "interpreter/cmd_select.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Kernwell/driver.h"
#include "coords/rmsd_driver.h"
#include "core/failure.h"
#include "model/geometry.h"
#include "model/models_held.h"
#include "model/nomenclature.h"
#include "core/number_words.h"
#include "model/records.h"
#include "model/residues.h"
#include "model/resolve.h"
#include "model/selection_presets.h"
#include "model/selections.h"
#include "model/state.h"
#include "core/text.h"
#include "core/tokens.h"
#include "model/name_words.h"
#include "core/words.h"
#include "interpreter/cmd_set.h"
#include "interpreter/held_data.h"
#include "interpreter/options.h"
#include "interpreter/write_driver.h"
#include "structure/expanded_core.h"

namespace quillon {

namespace {

// Words 2 to 4 of the line, empty when absent.
struct SelectWords {
    std::string models, residues, atoms;
};

SelectWords selectWords() {
    std::vector<std::string> words = LineWords(Cmnd);
    words.resize(4);
    return {words[1], words[2], words[3].empty() ? words[3] : AtomListAsNamed(words[3])};
}

// The preset a first word names; nullptr for a word of models.
const char* presetNamed(const std::string& first) {
    return WordNamed(first,
                     {"alat", "domain", "core", "expanded", "well", "daop", "deleted", "added", "bfactors", "reset"});
}

template <typename Visit>
void forEveryModel(Visit visit) {
    for (int m : EveryModelSlot()) visit(m, MODELS[m]);
}

void flagModel(ModelRecord& m) { m.selected = m.atomsSelected = m.selectedFlag3 = 1; }

// ------------------------------------------------- what a refusal restores

// The ranges a selection changes before it can still be refused are kept
// (RangesInForce); the marks change only once every part of the line has
// been understood.
bool refuse(const RangesInForce& kept) {
    kept.restore();
    MarkCommandFailed();
    return false;
}

// Whether SelectAtom reads the atom words as typed; false, the command
// failed, after the line that says why not.
bool atomWordsRead(const std::string& atoms) {
    const std::string fault = AtomListFault(atoms);
    if (fault.empty()) return true;
    std::printf("  > SelectAtom: %s: the selection stays\n", fault.c_str());
    MarkCommandFailed();
    return false;
}

// Every mark and every range cleared.
void clearSelection() {
    SeleReset();
    MODELRANGES = ModelRangeTable();
    ResRanges = 0;
    forEveryModel([](int, ModelRecord& m) { m.nbbRanges = 0; });
}

// ------------------------------------------------------------- models

const char* const kAnyModel = " -- MODEL SELECTION, Located model: %3d  --ANY-- \n";
const char* const kNumberedModel = " -- MODEL SELECTION, Located model: %3d  --ANYNUM-- \n";

// The models a range table names, in order, each once.
std::vector<int> modelsOf(const ModelRangeTable& table) {
    std::vector<int> models;
    std::set<int> seen;
    for (int k = 1; k <= table.count && static_cast<size_t>(k) < table.range.size(); ++k)
        for (int m : EveryModelSlot(std::max(table.range[k].first, 1))) {
            if (m > table.range[k].last) break;
            if (seen.insert(m).second) models.push_back(m);
        }
    return models;
}

// Every number of a model range text ("3", "2-5,8") names a model held;
// else false after the line that refuses the first that does not (1e308 or
// 2.5 are no model 1 or 2).
bool namesModelsHeld(const std::string& word) {
    const NumberRange held{"model number", 1, static_cast<double>(total_models)};
    std::string number;
    for (size_t k = 0; k <= word.size(); ++k) {
        if (k < word.size() && word[k] != ',' && word[k] != '-') {
            number += word[k];
            continue;
        }
        if (!WholeNumberIn(number, held)) {
            std::printf("  > SelectModule: %s\n", NumberRefusal(number.empty() ? word : number, held, true).c_str());
            return false;
        }
        number.clear();
    }
    return true;
}

// The model ranges of word 2; the models they name (none: refused).
std::vector<int> chooseModels(const std::string& word) {
    const int token = GetToken(word);
    if (token == TOKEN_NUMBER && !namesModelsHeld(word)) return {};
    if (token == TOKEN_ASTERISK) {
        MODELRANGES.count = 1;
        MODELRANGES.range.assign(2, ModelRange());
        MODELRANGES.range[1] = {FixedStr<2>("*"), 1, total_models};
    } else if (token != TOKEN_NUMBER || SelectModelRanges(word.c_str()) < 1) {
        std::printf("  > SelectModule: *no* model selection given. Option reads: `%s' \n", word.c_str());
        return {};
    }
    const std::vector<int> models = modelsOf(MODELRANGES);
    if (DEBUG > 0)
        for (int m : models) std::printf(token == TOKEN_ASTERISK ? kAnyModel : kNumberedModel, m);
    if (models.empty())
        std::printf("  > SelectModule: *no* model selection given. Option reads: `%s' \n", word.c_str());
    return models;
}

// ----------------------------------------------------------- residues

bool lettersOnly(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}

// The residues named `name` in the chosen models, one range each (a residue
// met in several models counts once).
int selectResidueName(const std::string& name, const std::vector<int>& models, bool libraryName) {
    if (DEBUG == 1 && !libraryName) std::printf(" -- RES. SELECTION: looking for %s in AllALLPHA \n", name.c_str());
    std::vector<ResidueRange> ranges;
    std::set<std::string> seen;  // chain and residue of each range
    for (int m : models) {
        const ModelRecord& model = MODELS[m];
        for (int r = 1; r <= model.nres && static_cast<size_t>(r) < model.DIH.size(); ++r) {
            const DihedralRecord& res = model.DIH[r];
            if (!res.resName.equalsNoCase(name.c_str())) continue;
            if (DEBUG == 1 && !libraryName)
                std::printf(" -- RES. SELECT, Located mdl: %3d, chain: %s, Res: %3d, --ALLALPHA--\n", m,
                            res.chain.c_str(), res.resNum);
            if (DEBUG > 0 && libraryName)
                std::printf(" -- RES. SELECT, Located mdl: %3d, chain: %s, Res: %3d, --RESIDUENAME--\n", m,
                            res.chain.c_str(), res.resNum);
            if (!seen.insert(res.chain.str() + res.numberText()).second) continue;
            ResidueRange range = RangeOfResidues(res, res);
            if (range.chain.empty()) range.chain = " ";
            ranges.push_back(range);
        }
    }
    return SelectRangeList(ranges, libraryName ? "Quillon main menu" : "SelectResidueRanges");
}

// Every residue of the models held, from the lowest number of any chain to
// the highest, whatever order the chains come in.
int selectEveryResidue() {
    ResidueRange all;
    all.chain = "*";
    if (!ResidueSpan('*', all.first, all.last)) return 0;
    return SelectRangeList({all}, "SelectResidueRanges");
}

int selectBest() {
    std::printf(" --RES. SELECTION, ranges will be: %s  --BESTSUPER--\n", BestSupRes.c_str());
    return BestSupRes.empty() ? 0 : SelectRRnew(BestSupRes.c_str());
}

// The residue ranges of word 3 (all residues when it is absent); false, after
// a line, when it names none.
bool chooseResidues(const std::string& word, const std::vector<int>& models) {
    const int token = GetToken(word);
    int ranges = 0;
    if (word.empty() || token == TOKEN_ASTERISK) ranges = selectEveryResidue();
    else if (NamesWord(word, "best"))
        ranges = selectBest();
    else if (IsResidueName(word) || lettersOnly(word))
        ranges = selectResidueName(word, models, IsResidueName(word) != 0);
    else if (IsResidueRangeText(word))
        ranges = SelectRangeText(word.c_str());
    else {
        std::printf("  > SelectResidue: `%s' is no residue range (4-30,40-56, A4-30, A*, A:4..A:30)\n", word.c_str());
        return false;
    }
    if (ranges == 0) std::printf("  > SelectResidue: *no* residue selection given ");
    return ranges > 0;
}

// ---------------------------------------------------------- the marks

const char* residueTrace(const std::string& word) {
    const int token = GetToken(word);
    if (word.empty() || token == TOKEN_ASTERISK)
        return DEBUG == 1 ? " -- RES. SELECT, Located mdl: %3d Res: %3d, --ANY-- \n" : nullptr;
    if (token == TOKEN_NUMBER) return DEBUG > 0 ? " -- RES. SELECT, Located mdl: %3d Res: %3d, --ANYNUM--\n" : nullptr;
    return nullptr;
}

void markResidues(int model, const std::string& word) {
    ModelRecord& m = MODELS[model];
    m.selectedFlag3 = 1;
    const char* trace = residueTrace(word);
    const bool alphanumeric = DEBUG > 0 && GetToken(word) == TOKEN_WORD && !lettersOnly(word);
    const bool best = DEBUG == -10 && NamesWord(word, "best");
    for (int r = 1; r <= m.nres && static_cast<size_t>(r) < m.DIH.size(); ++r) {
        DihedralRecord& res = m.DIH[r];
        for (int k = 1; k <= ResRanges; ++k) {
            if (!RangeTakes(RNG[k], ResidueKeyOf(res))) continue;
            res.selected = 1;
            if (trace) std::printf(trace, model, res.resNum);
            if (alphanumeric)
                std::printf(" -- RES. SELECT, Located mdl: %3d, Chain: %s, Res: %3d, --ALPHANUM--\n", model,
                            res.chain.c_str(), res.resNum);
            if (best)
                std::printf(" -- RES. SELECT, Located mdl: %3d Res: %s %3d, --BESTSUPER--\n", model,
                            res.resName.c_str(), res.resNum);
            break;
        }
    }
}

void markAtoms(int model, const std::string& atoms) {
    ModelRecord& m = MODELS[model];
    m.atomsSelected = 1;
    for (int k = 1; k <= ResRanges; ++k) {
        if (DEBUG > 1)
            std::printf(" -- ATOM SELECTION, Range  %2d RNG[%d-%d] Mdl(%d-%d) \n", k, RNG[k].first, RNG[k].last, model,
                        model);
        for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) {
            PDBRecord& a = m.PDB[i];
            if (!RangeTakes(RNG[k], ResidueKeyOf(a)) || !SelectAtom(model, i, atoms.c_str())) continue;
            a.selected = 1;
            if (DEBUG > 1)
                std::printf(
                    " -- ATOM SELECTION, range: %2d, Located model: %3d, Chain: %s, Res: %3d, Atom:  %4d [%-4s]\n", k,
                    model, a.chain.c_str(), a.resNum, i, a.atomName.c_str());
        }
    }
}

// Whether a residue range in force holds an atom of the models chosen, one
// that the atom words select when they are given.
bool rangesHoldAtoms(const std::vector<int>& models, const char* atoms = nullptr) {
    for (int m : models) {
        const ModelRecord& model = MODELS[m];
        for (int i = 1; i <= model.natoms && static_cast<size_t>(i) < model.PDB.size(); ++i)
            if (InResidueRanges(model.PDB[i], m) && (!atoms || SelectAtom(m, i, atoms))) return true;
    }
    return false;
}

// select MODELS [RESIDUES] [ATOMS].
bool generalSelection(const SelectWords& w) {
    if (NamesWord(w.models, "reset") || NamesWord(w.residues, "reset") || NamesWord(w.atoms, "reset")) {
        clearSelection();
        return true;
    }
    if (!atomWordsRead(w.atoms)) return false;
    const RangesInForce kept;
    const std::vector<int> models = chooseModels(w.models);
    if (models.empty() || !chooseResidues(w.residues, models)) return refuse(kept);
    if (!rangesHoldAtoms(models)) {
        std::printf("  > SelectResidue: `%s' holds no residue of the models chosen: the selection stays\n",
                    w.residues.c_str());
        return refuse(kept);
    }
    const std::string atoms = w.atoms.empty() ? "*" : AddWhiteSpace(w.atoms.c_str());
    if (!rangesHoldAtoms(models, atoms.c_str())) {
        std::printf("  > SelectAtom: `%s' names no atom of those residues: the selection stays\n", w.atoms.c_str());
        return refuse(kept);
    }
    SelcAtoms = atoms;
    if (DEBUG > 1) std::printf(" -- ATOM SELECTION, Ranges %3d \n", ResRanges);
    SeleReset();
    for (int m : models) {
        MODELS[m].selected = 1;
        markResidues(m, w.residues);
        markAtoms(m, atoms);
    }
    SelectionMade();
    return true;
}

// ------------------------------------------------------------ presets

// The range in force after a preset gave each model its own: model 1's (a
// fresh one where the preset gave model 1 none).
ResidueRange firstRangeOfModelOne() {
    const ResidueRangeRows& ranges = MODELS[1].bbRanges;
    return ranges.size() > 1 ? ranges[1] : ResidueRange{};
}

// Every model gets one residue range; the ranges in force are those of model 1.
void oneRangePerModel(int (*first)(const ModelRecord&), int (*last)(const ModelRecord&), const char* chain) {
    forEveryModel([&](int, ModelRecord& m) {
        ResidueRange r;
        r.first = first(m);
        r.last = last(m);
        r.chain = chain;
        m.nbbRanges = 1;
        m.bbRanges = OneRange(r);
    });
    ResRanges = 1;
    RNG[1] = firstRangeOfModelOne();
}

// select alat [N] [ATOMS]: the N residues (1 to 5, 3 when absent) before
// the last one of each model, by residue order (the backbone atoms).
bool lastResidues(const SelectWords& w) {
    int n = 3;
    if (!w.residues.empty() && !TakeWholeNumber("SELECT", w.residues, {"number of residues", 1, 5}, n)) return false;
    if (!atomWordsRead(w.atoms)) return false;
    const std::string atoms = w.atoms.empty() ? "backbone" : w.atoms;
    SeleReset();
    forEveryModel([&](int model, ModelRecord& m) {
        flagModel(m);
        const int from = std::max(m.nres - n, 1), to = m.nres - 1;
        if (to < from || static_cast<size_t>(to) >= m.DIH.size()) return;
        ResidueRange r = RangeOfResidues(m.DIH[from], m.DIH[to]);
        r.chain = m.DIH[to].chain;
        m.nbbRanges = 1;
        m.bbRanges = OneRange(r);
        for (int k = from; k <= to; ++k) m.DIH[k].selected = 1;
        for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) {
            PDBRecord& a = m.PDB[i];
            a.selected = a.resIndex >= from && a.resIndex <= to && SelectAtom(model, i, atoms.c_str());
        }
    });
    ResRanges = 1;
    RNG[1] = firstRangeOfModelOne();
    SelectionMade();
    SelcAtoms = atoms;
    return true;
}

// The RMSD of what a core preset selected, onto the average of the selection.
void rmsdOfSelection() {
    CalcRmsdDriver("rmsd sele Rmsd.Sele.Out", false);
    std::printf("\n");
}

// select co|ex|we: the core of each domain by one of its marks (the last
// domain's stays selected).
bool coreOfDomains(const char* label, const char* domainLabel, const char* what, int singleDomain) {
    if (!Multidomain) {
        SeleReset();
        SeleCore(singleDomain, what, 1);
        rmsdOfSelection();
    } else {
        for (int d = 1; d <= Ndomains; ++d) {
            SeleReset();
            SeleCore(d, Formatted(domainLabel, d).c_str(), 1);
            rmsdOfSelection();
        }
    }
    SelcAtoms = label;
    return true;
}

// The lowest and the highest residue number of any chain.
int firstResidue(const ModelRecord&) {
    int first = FirstResidue, last = LastResidue;
    ResidueSpan('*', first, last);
    return first;
}
int lastResidue(const ModelRecord&) {
    int first = FirstResidue, last = LastResidue;
    ResidueSpan('*', first, last);
    return last;
}

// select da [CLASS] | de | ad: the dao-marked atoms (heavy, or backbone),
// the core atoms the expansion left out, or the atoms it added.
bool coreMarks(const SelectWords& w) {
    const std::string kind = presetNamed(w.models);
    const bool backbone = !w.residues.empty() && AtomListAsNamed(w.residues) == "backbone";
    const std::string cls = backbone ? "backbone" : "heavy";
    SelcAtoms = kind == "daop" ? " daop " : kind == "deleted" ? " deleted from core " : " added to expanded core ";
    oneRangePerModel(firstResidue, lastResidue, "*");
    forEveryModel([&](int, ModelRecord& m) {
        flagModel(m);
        for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) {
            PDBRecord& a = m.PDB[i];
            const bool heavy = a.atomType == "heavy";
            if (kind == "daop") a.selected = a.inDaop && (a.atomType == cls || a.atomClass == cls);
            else if (kind == "deleted")
                a.selected = heavy && a.inDomain && !a.inCoreSelection;
            else
                a.selected = heavy && a.inCoreSelection && !a.inDomain;
        }
    });
    SelectionMade();
    return true;
}

// select Bf VALUE: the atoms whose B factor as read is at most VALUE are
// added to the selection.
bool bFactorAtMost(const SelectWords& w) {
    float limit = 0;
    if (!TakeNumber("SELECT", w.residues, {"B factor", -99.99, 999.99}, limit)) return false;
    SelcAtoms = "B factor <= " + w.residues;
    oneRangePerModel(firstResidue, lastResidue, "*");
    forEveryModel([&](int, ModelRecord& m) {
        flagModel(m);
        for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i)
            if (m.PDB[i].bRead <= limit) m.PDB[i].selected = 1;
    });
    SelectionMade();
    return true;
}

bool preset(const SelectWords& w, bool& done) {
    const char* named = presetNamed(w.models);
    const std::string p = named && std::string(named) != "reset" ? named : "";
    done = true;
    if (p == "alat") return lastResidues(w);
    if (p == "domain") {
        int domain = 0;
        if (!TakeWholeNumberIfGiven("SelectDomain()", w.residues, {"domain number", 0, 999}, domain)) return false;
        SeleDomain(domain, 1);
        return true;
    }
    if (p == "core") {
        if (Ndomains >= 1) return coreOfDomains(" in core ", "core in domain %d", "core", 1);
        std::printf("Quillon> *Error* no Kernwell core was yet found\n");
        MarkCommandFailed();
        return false;
    }
    if (p == "expanded") {
        if (CoreExpanded) return coreOfDomains(" expanded core ", "expanded in domain %d", "expanded", 0);
        std::printf("Quillon> *Error* no expansion of the Kernwell core was yet performed\n");
        MarkCommandFailed();
        return false;
    }
    if (p == "well") {
        if (CoreWellDefined) return coreOfDomains(" well defined ", "well defined in domain %d", "well defined", 0);
        std::printf("Quillon> *Error* no well defined core was yet defined \n");
        MarkCommandFailed();
        return false;
    }
    if (p == "daop" || p == "deleted" || p == "added") return coreMarks(w);
    if (p == "bfactors") return bFactorAtMost(w);
    done = false;
    return false;
}

// The most words of each form of select (select is word 1), as a refusal
// tells them.
bool selectWordsEnd(const std::string& first) {
    const auto endsAfter = [](int last, const char* takes) { return LineEndsAfter(last, "select", takes); };
    const char* named = presetNamed(first);
    const std::string p = named ? named : "";
    if (p == "alat") return endsAfter(4, "alat [N] [ATOMS]");
    if (p == "domain") return endsAfter(3, "dom N");
    if (p == "daop") {
        const std::string atoms = LineWord(Cmnd, 3);
        if (!IsAbsent(atoms) && AtomListAsNamed(atoms) != "backbone" && AtomListAsNamed(atoms) != "heavy") {
            RefuseWordOfNoKind("select daop", atoms, "heavy or back");
            return false;
        }
        return endsAfter(3, "daop [heavy|back]");
    }
    if (p == "bfactors") return endsAfter(3, "Bf VALUE");
    if (!p.empty()) return endsAfter(2, "core, expanded, well, deleted, added or reset alone");
    return endsAfter(4, "MODELS [RESIDUES] [ATOMS]");
}

}  // namespace

void SelectCommand(int) {
    NoteInHistory("%s", Cmnd.c_str());
    if (!HaveModels(kNoModelsWarning)) return;
    const SelectWords w = selectWords();
    if (!selectWordsEnd(w.models)) return;
    bool presetLine = false;
    preset(w, presetLine);
    if (!presetLine) generalSelection(w);
}

bool TwoModelsHeld() {
    if (total_models >= 2) return true;
    std::printf("Quillon> **ERROR** at least two models are needed\n");
    MarkCommandFailed();
    return false;
}

void SuperimposeSelection() {
    // A domain without starting atoms has nothing to fit: its expansion goes
    // on, as Calc_u2 says, without a fit that would fail the command.
    const ModelRecord& first = MODELS[1];
    for (int i = 1; i <= first.natoms && static_cast<size_t>(i) < first.PDB.size(); ++i)
        if (first.PDB[i].selected) {
            CalcRmsdDriver("rmsd sele Rmsd.Sele.Out", false);
            return;
        }
}

bool IsCriticalValue(const std::string& word) {
    return !word.empty() && !std::isalpha(static_cast<unsigned char>(word[0])) &&
           std::count(word.begin(), word.end(), '.') == 1;
}

void CoreCommand(int) {
    NoteInHistory("%s", Cmnd.c_str());
    if (!TwoModelsHeld()) return;
    // The stored atom lines take the names the models hold now.
    forEveryModel([](int, ModelRecord& m) { UpdateAtomNames(m); });
    // Every option word of the line goes to the analysis, which refuses the
    // run for one it does not take: none is dropped unread.
    const std::vector<std::string> line = LineWords(Cmnd);
    std::vector<std::string> words = {"kernwell", NoF_crd};
    words.insert(words.end(), line.begin() + 1, line.end());
    if (!KWmain(words) || CoreRes.empty()) return;
    std::printf("Quillon>  CoreRes: %s \n", CoreRes.c_str());
    SeleReset();
    SelectRRnew(CoreRes.c_str());
}

namespace {

// The starting set of an expansion named by the kind word ("core" unless
// it names "da"), then the scale letter ('l' unless 'n' is asked for).
std::string expansionMode(const std::string& kind, char scale) {
    return std::string(!kind.empty() && NamesWord(kind, "daop") ? "daop" : "core") + (scale == 'n' ? 'n' : 'l');
}

// Domain d's core grown in passes until one changes nothing.
void expandDomain(int d, const std::string& mode, float critical) {
    if (Multidomain) std::printf("\n  >>>>>>>> Expanding core for domain %d <<<<<<<<< \n", d);
    else
        std::printf("\n  >>>>>>>> Expanding core \n");
    SeleReset();
    std::printf(" ");
    SeleDomainCore(d, mode.c_str(), 1);
    SuperimposeSelection();
    const int starting = Calc_u2(d, mode, critical);
    for (int pass = 1; pass <= kExpansionPasses; ++pass) {
        std::printf("\n    Iter %2d", pass);
        const std::string status = ExpandCore(d, starting, mode);
        SeleReset();
        SeleDomainCore(d, "expa", 1);
        if (Contains(status, "don")) break;
    }
}

// Domain d's expanded core superimposed and every model written to a file
// of its own, named after the coordinate file.
void writeExpandedDomain(int d) {
    SeleReset();
    SeleDomainCore(d, "expa", 0);
    std::printf("\n  Well defined ranges (dom. %d): %s ", d, GetResidueRanges(d, "expa").c_str());
    SuperimposeSelection();
    WriteEveryModelPdb(KernwellBaseName(NoF_crd) + "_expdom" + std::to_string(d) + ".pdb");
}

void printWellDefined(int d) {
    SeleReset();
    SeleDomainCore(d, "well", 0);
    if (Multidomain) std::printf("\n       Well defined ranges (dom. %d): %s ", d, GetResidueRanges(d, "well").c_str());
    else
        std::printf("\n       Well defined ranges: %s ", GetResidueRanges(d, "well").c_str());
    SuperimposeSelection();
}

// The words of expand, each of them optional, in their order: flags (a
// word that begins with "-"), the kind (core or dao), the cut (a threshold,
// or the scale letter n or l). False, after the line that refuses it, for a
// word that is none of what may stand in its place.
struct ExpandWords {
    std::string flags = "-bb", kind, cut;
};

bool readExpandWords(const std::vector<std::string>& line, ExpandWords& words) {
    size_t at = 1;
    if (at < line.size() && StartsWith(line[at], "-")) words.flags = line[at++];
    if (at < line.size() && std::isalpha(static_cast<unsigned char>(line[at][0])) && line[at] != "n" &&
        line[at] != "l") {
        if (!WordNamed(line[at], {"core", "daop"})) {
            RefuseWordOfNoKind("expand", line[at], "flags (-bb, -hea ...), core or dao, then a threshold, n or l");
            return false;
        }
        words.kind = line[at++];
    }
    if (at < line.size()) words.cut = line[at++];
    if (at == line.size()) return true;
    RefuseWordOfNoKind("expand", line[at], "expand [FLAGS] [KIND] [CUT], each once and in that order");
    return false;
}

}  // namespace

// expand [FLAGS] [KIND] [CUT|SCALE]: the core analysis first (for the kind
// core), then every domain's core grown and its ranges summed up.
void ExpandCommand(int) {
    NoteInHistory("%s", Cmnd.c_str());
    if (!TwoModelsHeld()) return;
    ExpandWords words;
    if (!readExpandWords(LineWords(Cmnd), words)) return;
    const std::string& cut = words.cut;
    const bool scaleWord = !cut.empty() && std::isalpha(static_cast<unsigned char>(cut[0]));
    // The kinds are core and dao; the scale letters n (<u2> itself) and l
    // (its logarithm).
    if (scaleWord && cut != "n" && cut != "l")
        return RefuseWordOfNoKind("expand", cut, "a threshold, n (<u2> itself) or l (its logarithm)");
    const std::string mode = expansionMode(words.kind, scaleWord ? cut[0] : 'l');
    float critical = 0.0f;
    if (!cut.empty() && !scaleWord && !TakeNumber("EXPAND", cut, {"threshold", 0, 100}, critical)) return;
    if (Contains(mode, "co")) {
        std::printf("  >>> Calling Kernwell:  %s flags: %s %s %s \n", NoF_crd.c_str(), words.flags.c_str(),
                    mode.c_str(), cut.c_str());
        if (!KWmain({"kernwell", NoF_crd, words.flags})) return;
    }
    forEveryModel([](int, ModelRecord& m) {
        for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i) m.PDB[i].inExpanded = 0;
    });
    for (int d = 1; d <= Ndomains; ++d) {
        expandDomain(d, mode, critical);
        if (Multidomain) writeExpandedDomain(d);
    }
    std::fflush(stdout);
    CoreWellDefined = CoreExpanded = 1;
    std::printf("\n --- Summary ---");
    for (int d = 1; d <= (Multidomain ? Ndomains : 1); ++d) printWellDefined(d);
    std::printf("\n\n");
    std::fflush(stdout);
}

void VerboseCommand(int) {
    ReadOptions();
    SwitchVerbose(IsAbsent(Option1));
    NoteInHistory(" Verbose %s", VERBOSE ? "on" : "off");
}

}  // namespace quillon
