#include "interpreter/evaluate_driver.h"

#include <array>
#include <optional>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>
#include <strings.h>

#include "core/failure.h"
#include "core/fileio.h"
#include "core/number_words.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "model/residues.h"
#include "model/resolve.h"
#include "model/selections.h"
#include "model/state.h"
#include "interpreter/held_data.h"
#include "interpreter/options.h"
#include "core/text.h"
#include "structure/atom_distances.h"
#include "structure/named_angles.h"

namespace quillon {

namespace {

constexpr const char* kMeasurementsFile = "Selected_Measurements";
// The words of an item are held in buffers of twelve characters.
constexpr size_t kLongestWord = 11;

enum class Item { Dihedral, Angle, Omega, Psi, Phi, Library, Calibration, Distance, Residue, Unknown };

Item itemOf(const std::string& word) {
    const auto is = [&](const char* w) { return strncasecmp(word.c_str(), w, 3) == 0; };
    if (is("dih")) return Item::Dihedral;
    if (is("ang")) return Item::Angle;
    if (is("ome")) return Item::Omega;
    if (is("psi")) return Item::Psi;
    if (is("phi")) return Item::Phi;
    if (is("lib")) return Item::Library;
    if (is("cal")) return Item::Calibration;
    if (is("dis")) return Item::Distance;
    if (is("res")) return Item::Residue;
    return Item::Unknown;
}

// The model word of an item: "*" or "all" (every model), or a model held
// (the average slot too).
bool namesModels(const std::string& word) {
    return word == "*" || strcasecmp(word.c_str(), "all") == 0 || ModelNamedBy(word, true) != 0;
}

// The words of an item are all there, none is too long to be a residue or
// atom word, and the first names models; else false after a line.
bool itemWordsFit(const std::vector<std::string>& words) {
    for (const std::string& w : words) {
        if (IsAbsent(w)) {
            std::printf("  > EVALUATE: ** Warning: %zu words are needed, a model and a residue and an atom for each"
                        " atom \n",
                        words.size());
            return false;
        }
        if (w.size() > kLongestWord) {
            std::printf("  > EVALUATE: ** Warning: `%s' is too long, at most %zu characters \n", w.c_str(),
                        kLongestWord);
            return false;
        }
    }
    // The model word, then a residue and an atom word for each atom.
    for (size_t k = 1; k < words.size(); k += 2) {
        if (IsResidueSpec(words[k])) continue;
        std::printf("  > EVALUATE: `%s' names no residue: a number (A12 or A:12 with its chain, 9A with its insertion "
                    "code), * or #\n",
                    words[k].c_str());
        return false;
    }
    return namesModels(words.front());
}

// Words first to first + count - 1 of a line (the command word is 1);
// asks for a line of them when the last is missing. False when they do not
// fit (itemWordsFit), with the command failed; asked tells whether they
// were asked for.
bool atomWords(const std::string& line, int first, size_t count, std::vector<std::string>& words, bool& asked) {
    words.assign(count, std::string());
    const auto fill = [&](const std::string& text, int from) {
        for (size_t k = 0; k < count; ++k) words[k] = LineWord(text, from + static_cast<int>(k));
    };
    fill(line, first);
    asked = IsAbsent(words.back());
    if (asked) {
        std::string answer;
        const AnswerTest fits = [&](std::string& given) {
            fill(given, 1);
            return itemWordsFit(words);
        };
        return AskAccepted("  > MAIN: Atom ID's ?_: ", answer, fits);
    }
    if (itemWordsFit(words)) return true;
    MarkCommandFailed();
    return false;
}

void banner(std::FILE* out, const char* text) {
    std::printf("%s", text);
    std::fprintf(out, "%s\n", text);
}

// The line of a measure that found no atoms to measure, on the terminal and
// in the file; the command fails. `w` holds the model word, then a residue
// and an atom word for each atom.
void nothingMeasured(const char* tag, const char* what, const std::vector<std::string>& w, std::FILE* out) {
    std::string atoms;
    for (size_t k = 1; k + 1 < w.size(); k += 2)
        atoms += Formatted("%s`%s %s'",
                           k == 1             ? ""
                           : k + 2 < w.size() ? ", "
                                              : " and ",
                           w[k].c_str(), w[k + 1].c_str());
    const std::string line = Formatted("\n  > %s: ** no %s of the models chosen joins %s\n", tag, what, atoms.c_str());
    std::fputs(line.c_str(), stdout);
    std::fputs(line.c_str(), out);
    MarkCommandFailed();
}

void dihedral(const std::vector<std::string>& w, std::FILE* out) {
    banner(out, "\n  > ANY_DIH: Printing Selected DIHEDRALS for molecule\n");
    if (any_dihedral(w[0].c_str(), w[1].c_str(), w[2].c_str(), w[3].c_str(), w[4].c_str(), w[5].c_str(), w[6].c_str(),
                     w[7].c_str(), w[8].c_str(), out) == 0)
        nothingMeasured("ANY_DIH", "dihedral", w, out);
}

void angle(const std::vector<std::string>& w, std::FILE* out) {
    banner(out, "\n  > ANY_ANG: Printing Selected ANGLES for molecule\n");
    if (any_angle(w[0].c_str(), w[1].c_str(), w[2].c_str(), w[3].c_str(), w[4].c_str(), w[5].c_str(), w[6].c_str(), out,
                  1) == 0)
        nothingMeasured("ANY_ANG", "angle", w, out);
}

// ---------------------------------------------------------- library ---

// The standard peptide geometry: six bond lengths and seven angles, each
// averaged over every residue of every model.
void library(std::FILE* out) {
    std::fputs(" library ' Standard peptide geometry ' \n{ \n", out);
    std::fputs("     --      BOND/ANGLE      VALUES\n     --     -----------    --------\n", out);
    static const std::array<std::array<const char*, 4>, 6> kBonds = {{{"#", "n", "#", "ca"},
                                                                      {"#", "c", "i1", "n"},
                                                                      {"#", "n", "#", "h"},
                                                                      {"#", "ca", "#", "cb"},
                                                                      {"#", "ca", "#", "c"},
                                                                      {"#", "ca", "#", "ha"}}};
    for (const auto& b : kBonds) any_distance("*", b[0], b[1], b[2], b[3], out, 0, 0, kNoDistanceLimit);
    static const std::array<std::array<const char*, 6>, 7> kAngles = {{{"#", "h", "#", "n", "#", "ca"},
                                                                       {"#", "n", "#", "ca", "#", "ha"},
                                                                       {"#", "n", "#", "ca", "#", "cb"},
                                                                       {"#", "n", "#", "ca", "#", "c"},
                                                                       {"#", "ca", "#", "cb", "#", "hb"},
                                                                       {"#", "ca", "#", "c", "i1", "n"},
                                                                       {"#", "c", "i1", "n", "i1", "h"}}};
    for (const auto& a : kAngles) any_angle("*", a[0], a[1], a[2], a[3], a[4], a[5], out, 0);
    std::fputs("} \n", out);
}

// The proton pairs below each of fourteen cut-offs, 9.5 down to 3.0 A.
void calibration(std::FILE* out) {
    std::vector<float> cutoffs;
    for (int k = 0; k < 14; ++k) cutoffs.push_back(9.5f - 0.5f * static_cast<float>(k));
    CalibrationCounts(cutoffs, out);
}

// ---------------------------------------------------------- distances ---

constexpr NumberRange kDistanceLimits{"distance cut-off in A", 0, 100};

// The cut-off of "evaluate distance lower CUT [backbone]", asked for when the
// line lacks it. False when the command ends.
bool lowerLimit(const std::string& line, float& limit) {
    const std::string word = LineWord(line, 4);
    if (!IsAbsent(word)) return TakeNumber("EVALUATE", word, kDistanceLimits, limit);
    const AnswerTest isLimit = [&limit](std::string& answer) {
        if (const std::optional<double> given = NumberIn(answer, kDistanceLimits)) {
            limit = static_cast<float>(*given);
            return true;
        }
        std::printf("  > EVALUATE: %s\n", NumberRefusal(answer, kDistanceLimits, false).c_str());
        return false;
    };
    std::string answer;
    if (AskAccepted("  > MAIN: Distance cut-off ?_: ", answer, isLimit)) return true;
    MarkCommandFailed();
    return false;
}

// The limit given after "lower" of two named atoms (none when the atom
// words had to be asked for). False when it is refused.
bool namedLimit(const std::string& line, bool asked, float& limit) {
    limit = kNoDistanceLimit;
    if (asked || !StartsWithNoCase(LineWord(line, 8), "lo")) return true;
    return TakeNumber("EVALUATE", LineWord(line, 9), kDistanceLimits, limit);
}

// The pairs of two named atoms, below the limit.
void namedDistances(const std::vector<std::string>& w, float limit, std::FILE* out) {
    banner(out, "\n  > ANY_DIST: Printing Selected distances for molecule\n");
    any_distance(w[0].c_str(), w[1].c_str(), w[2].c_str(), w[3].c_str(), w[4].c_str(), out, 1, 1, limit);
}

// ------------------------------------------------------- residue sets ---

// Whether the word names residues: a name, or a number the PDB columns hold
// and an insertion code or not (false after a message for any other
// number).
bool namesResidues(const std::string& word) {
    int n = 0;
    char code = ' ';
    return std::isalpha(static_cast<unsigned char>(word[0])) || TypedResidueIn(word, n, code) ||
           TakeWholeNumber("EVALUATE", word, kResidueNumbers, n);
}

// The residues of model 1 (their places) a word names: its number and
// insertion code, or every residue whose name begins with the same three
// letters (any case).
std::vector<int> residuesNamed(const std::string& word) {
    const bool byName = std::isalpha(static_cast<unsigned char>(word[0]));
    int number = 0;
    char insertion = ' ';
    if (!byName) TypedResidueIn(word, number, insertion);
    std::vector<int> places;
    const ModelRecord& m = MODELS[1];
    for (int k = 1; k <= m.nres && static_cast<size_t>(k) < m.DIH.size(); ++k) {
        const DihedralRecord& r = m.DIH[k];
        if (byName ? strncasecmp(r.resName.c_str(), word.c_str(), 3) == 0
                   : r.resNum == number && r.insertion == insertion)
            places.push_back(k);
    }
    if (!byName && places.size() > 1) places.resize(1);  // a residue met in several chains is measured once
    return places;
}

// The sequence's name of residue `place` of model 1 (its own name when the
// sequence has none).
std::string sequenceName(int place) {
    const DihedralRecord& r = MODELS[1].DIH[place];
    const int order = r.resOrder;
    if (order >= 1 && static_cast<size_t>(order) < SeqRes.size() && !SeqRes[order].empty())
        return SeqRes[order].c_str();
    return r.resName.c_str();
}

// The residue before (step -1) or after (1) residue `place` of model 1 as a
// specification names it.
std::string neighbourName(int place, int step) {
    const ResidueKey k = ResidueBeside(MODELS[1], place, step);
    return k.numberText();
}

void residueDistances(const std::string& n, const std::string& next, std::FILE* out) {
    banner(out, "\n  > ANY_DIST: Printing Selected distances for molecule\n");
    const char* r = n.c_str();
    any_distance("*", r, "c", next.c_str(), "n", out, 1, 0, kNoDistanceLimit);
    static const std::array<std::array<const char*, 2>, 6> kPairs = {
        {{"n", "ca"}, {"n", "h"}, {"ca", "c"}, {"ca", "cb"}, {"ca", "ha*"}, {"cb", "hb*"}}};
    for (const auto& p : kPairs) any_distance("*", r, p[0], r, p[1], out, 1, 0, kNoDistanceLimit);
}

void residueAngles(const std::string& n, const std::string& next, std::FILE* out) {
    banner(out, "\n  > ANY_ANG: Printing Selected ANGLES for molecule\n");
    const char *r = n.c_str(), *r1 = next.c_str();
    static const std::array<std::array<const char*, 3>, 8> kOwn = {{{"n", "ca", "cb"},
                                                                    {"n", "ca", "c"},
                                                                    {"cb", "ca", "c"},
                                                                    {"n", "ca", "ha*"},
                                                                    {"h", "n", "ca"},
                                                                    {"ca", "cb", "hb*"},
                                                                    {"ha*", "ca", "c"},
                                                                    {"hb*", "cb", "hb*"}}};
    for (const auto& a : kOwn) any_angle("*", r, a[0], r, a[1], r, a[2], out, 1);
    any_angle("*", r, "ca", r, "c", r1, "n", out, 1);
    any_angle("*", r, "c", r1, "n", r1, "h", out, 1);
}

void residueDihedrals(const std::string& previous, const std::string& n, const std::string& next, std::FILE* out) {
    banner(out, "\n  > ANY_DIH: Printing Selected DIHEDRALS for molecule\n");
    const char *r0 = previous.c_str(), *r = n.c_str(), *r1 = next.c_str();
    any_dihedral("*", r0, "c", r, "n", r, "ca", r, "c", out);
    any_dihedral("*", r, "n", r, "ca", r, "c", r1, "n", out);
    any_dihedral("*", r, "ca", r, "c", r1, "n", r1, "ca", out);
    for (const char* x : {"cg*", "og*", "sg*"}) any_dihedral("*", r, "n", r, "ca", r, "cb", r, x, out);
}

// The dihedrals that stay near 0 or 180 in planar groups of the residue's
// own atoms; a group the residue lacks gives no line.
void residuePlanarity(const std::string& n, std::FILE* out) {
    std::printf("\n  > ANY_DIH: Printing Special DIHEDRALS for molecule if any\n\n");
    std::fprintf(out, "\n  > ANY_DIH: Printing Special DIHEDRALS for molecule if any \n\n");
    // Arginine guanidinium, aromatic ring carbons and hydrogens, asparagine
    // and glutamine amides.
    static const std::array<std::array<const char*, 4>, 21> kPlanes = {{
        {"ne", "nh1", "nh2", "cz"},  {"cz", "1HH1", "2HH1", "NH1"}, {"cz", "1HH2", "2HH2", "NH2"},
        {"cb", "cg", "cd1", "ce1"},  {"cg", "cd1", "ce1", "cz"},    {"cd1", "ce1", "cz", "ce2"},
        {"ce1", "cz", "ce2", "cd2"}, {"cz", "ce2", "cd2", "cg"},    {"ce2", "cd2", "cg", "cb"},
        {"cb", "cg", "cd1", "hd1"},  {"hd1", "cd1", "ce1", "he1"},  {"he1", "ce1", "cz", "hz"},
        {"hz", "cz", "ce2", "he2"},  {"he2", "ce2", "cd2", "hd2"},  {"hd2", "cd2", "cg", "cb"},
        {"cb", "od1", "nd2", "cg"},  {"cb", "cg", "nd2", "1hd2"},   {"cb", "cg", "nd2", "2hd2"},
        {"cg", "oe1", "ne2", "cd"},  {"cg", "cd", "ne2", "1he2"},   {"cg", "cd", "ne2", "2he2"},
    }};
    const char* r = n.c_str();
    for (const auto& p : kPlanes) any_dihedral("*", r, p[0], r, p[1], r, p[2], r, p[3], out);
}

// The measures of residue `place` of model 1; part names which (all of them
// when absent).
void residueSet(int place, const std::string& part, std::FILE* out) {
    const DihedralRecord& r = MODELS[1].DIH[place];
    const std::string n = r.numberText(), previous = neighbourName(place, -1), next = neighbourName(place, 1);
    const std::string header = Formatted("\n  **EVALUATING selected set for residue %s %s\n",
                                         sequenceName(place).c_str(), n.c_str());
    std::fputs(header.c_str(), stdout);
    std::fputs(header.c_str(), out);
    const bool all = IsAbsent(part);
    if (all || StartsWithNoCase(part, "dis") || StartsWithNoCase(part, "bon")) residueDistances(n, next, out);
    if (all || StartsWithNoCase(part, "ang")) residueAngles(n, next, out);
    if (all || StartsWithNoCase(part, "dih")) residueDihedrals(previous, n, next, out);
    if (all || StartsWithNoCase(part, "dih") || StartsWithNoCase(part, "pla")) residuePlanarity(n, out);
}

// ------------------------------------------------------------- backbone ---

// The model word of the backbone items: every model for none, "*" or
// "all" (the last one when there is no average slot), else a number held
// within 1 and the model count.
std::string backboneModels(const std::string& word) {
    if (IsAbsent(word) || word == "*" || strcasecmp(word.c_str(), "all") == 0)
        return AverageModel < 1 ? std::to_string(total_models) : "*";
    return word;
}

void backbone(Item item, const std::string& models, std::FILE* out) {
    // Each angle belongs to the residue of its first atom ("#"), the next
    // residue being "i1".
    static const std::array<const char*, 8> kOmega = {"#", "ca", "#", "c", "i1", "n", "i1", "ca"};
    static const std::array<const char*, 8> kPsi = {"#", "n", "#", "ca", "#", "c", "i1", "n"};
    static const std::array<const char*, 8> kPhi = {"#", "c", "i1", "n", "i1", "ca", "i1", "c"};
    const std::array<const char*, 8>& a = item == Item::Omega ? kOmega : item == Item::Psi ? kPsi : kPhi;
    any_dihedral(models.c_str(), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], out);
}

// The words of each item (evaluate is word 1): a word past them is refused
// before anything is asked or measured, and so is a part of a residue's
// set that is none of dis, ang, dih or pla.
bool itemWordsEnd(Item item, const std::string& line, bool lower) {
    const auto endsAfter = [&line](int last, const char* takes) {
        return WordsEndAfter(LineWords(line), last, "evaluate", takes);
    };
    switch (item) {
        case Item::Dihedral: return endsAfter(11, "dihedral MODEL R1 A1 R2 A2 R3 A3 R4 A4");
        case Item::Angle: return endsAfter(9, "angle MODEL R1 A1 R2 A2 R3 A3");
        case Item::Distance:
            if (lower) {
                const std::string backbone = LineWord(line, 5);
                if (!IsAbsent(backbone) && !StartsWithNoCase(backbone, "ba")) {
                    RefuseWordOfNoKind("evaluate distance lower", backbone, "backbone, or nothing");
                    return false;
                }
                return endsAfter(5, "distance lower CUT [backbone]");
            }
            return endsAfter(StartsWithNoCase(LineWord(line, 8), "lo") ? 9 : 7,
                             "distance MODEL R1 A1 R2 A2 [lower CUT]");
        case Item::Residue: {
            const std::string part = LineWord(line, 4);
            if (!IsAbsent(part) && !StartsWithAnyNoCase(part, {"dis", "bon", "ang", "dih", "pla"})) {
                RefuseWordOfNoKind("evaluate residue", part, "dis, ang, dih or pla");
                return false;
            }
            return endsAfter(4, "residue N|NAME [dis|ang|dih|pla]");
        }
        case Item::Library:
        case Item::Calibration: return endsAfter(2, "none after the item");
        default: return endsAfter(3, "phi|psi|omega [MODEL]");
    }
}

}  // namespace

int DriverEvaluate(const std::string& line) {
    if (!HaveModels("  > MAIN: First you MUST read a model with coordinates\n")) return -1;
    const std::string word = LineWord(line, 2);
    const Item item = itemOf(word);
    // The file is opened only for an item that writes to it, once its words
    // are all there.
    if (item == Item::Unknown) {
        std::printf("  > EVALUATE: ** Warning: `%s' NO such item to evaluate \n", word.c_str());
        MarkCommandFailed();
        return 0;
    }
    const bool lower = item == Item::Distance && StartsWithNoCase(LineWord(line, 3), "lo");
    if (!itemWordsEnd(item, line, lower)) return 0;
    std::vector<std::string> words;
    bool asked = false;
    float limit = kNoDistanceLimit;
    if (item == Item::Dihedral && !atomWords(line, 3, 9, words, asked)) return 0;
    if (item == Item::Angle && !atomWords(line, 3, 7, words, asked)) return 0;
    if (item == Item::Distance && (lower ? !lowerLimit(line, limit) : !atomWords(line, 3, 5, words, asked))) return 0;
    if (item == Item::Distance && !lower && !namedLimit(line, asked, limit)) return 0;
    const std::string residue = LineWord(line, 3);
    if (item == Item::Residue && IsAbsent(residue)) {
        std::printf("  > EVALUATE: ** Warning: a residue number or name is needed \n");
        MarkCommandFailed();
        return 0;
    }
    if (item == Item::Residue && !namesResidues(residue)) return 0;
    const std::vector<int> residues = item == Item::Residue ? residuesNamed(residue) : std::vector<int>();
    if (item == Item::Residue && residues.empty()) {
        std::printf("  > EVALUATE: `%s' names no residue of model 1\n", residue.c_str());
        MarkCommandFailed();
        return 0;
    }
    const bool backboneItem = item == Item::Omega || item == Item::Psi || item == Item::Phi;
    const std::string models = backboneItem ? backboneModels(LineWord(line, 3)) : "";
    if (backboneItem && !namesModels(models)) return 0;
    OwnedFile out = OpenOutput(kMeasurementsFile, OnExisting::Number);
    if (!out) {
        MarkCommandFailed();
        return 0;
    }
    switch (item) {
        case Item::Dihedral: dihedral(words, out.get()); break;
        case Item::Angle: angle(words, out.get()); break;
        case Item::Library: library(out.get()); break;
        case Item::Calibration: calibration(out.get()); break;
        case Item::Distance:
            if (!lower) namedDistances(words, limit, out.get());
            else if (StartsWithNoCase(LineWord(line, 5), "ba"))
                any_distance_backbone(out.get(), limit);
            else
                any_distance("*", "*", "h*", "*", "h*", out.get(), 0, 0, limit);
            break;
        case Item::Residue:
            for (int n : residues) residueSet(n, LineWord(line, 4), out.get());
            break;
        default: backbone(item, models, out.get()); break;
    }
    if (!out.Close()) {
        std::printf("  > EVALUATE: **ERROR** `%s' could not be written in full\n", out.name().c_str());
        MarkCommandFailed();
    }
    return 0;
}

}  // namespace quillon
