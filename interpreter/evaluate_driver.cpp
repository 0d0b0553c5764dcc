#include "interpreter/evaluate_driver.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <strings.h>

#include "core/failure.h"
#include "core/fileio.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "core/selections.h"
#include "core/state.h"
#include "interpreter/format_switch.h"
#include "interpreter/options.h"
#include "structure/named_angles.h"

namespace quillon {

namespace {

constexpr const char* kMeasurementsFile = "Selected_Measurements";
// The words of an item are held in buffers of twelve characters.
constexpr size_t kLongestWord = 11;

enum class Item { Dihedral, Angle, Omega, Psi, Phi, NotYet, Unknown };

Item itemOf(const std::string& word) {
    const auto is = [&](const char* w) { return strncasecmp(word.c_str(), w, 3) == 0; };
    if (is("dih")) return Item::Dihedral;
    if (is("ang")) return Item::Angle;
    if (is("ome")) return Item::Omega;
    if (is("psi")) return Item::Psi;
    if (is("phi")) return Item::Phi;
    if (is("lib") || is("cal") || is("dis") || is("res")) return Item::NotYet;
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
    return namesModels(words.front());
}

// Words first to first + count - 1 of a line (the command word is 1);
// asks for a line of them when the last is missing. False when they do not
// fit (itemWordsFit), with the command failed.
bool atomWords(const std::string& line, int first, size_t count, std::vector<std::string>& words) {
    words.assign(count, std::string());
    const auto fill = [&](const std::string& text, int from) {
        for (size_t k = 0; k < count; ++k) words[k] = LineWord(text, from + static_cast<int>(k));
    };
    fill(line, first);
    if (IsAbsent(words.back())) {
        std::string answer;
        const AnswerTest fits = [&](std::string& given) {
            fill(given, 1);
            return itemWordsFit(words);
        };
        if (AskAccepted("  > MAIN: Atom ID's ?_: ", answer, fits)) return true;
        if (InputExhausted) MarkCommandFailed();
        return false;
    }
    if (itemWordsFit(words)) return true;
    MarkCommandFailed();
    return false;
}

void banner(std::FILE* out, const char* text) {
    std::printf("%s", text);
    std::fprintf(out, "%s\n", text);
}

void dihedral(const std::vector<std::string>& w, std::FILE* out) {
    banner(out, "\n  > ANY_DIH: Printing Selected DIHEDRALS for molecule\n");
    any_dihedral(w[0].c_str(), w[1].c_str(), w[2].c_str(), w[3].c_str(), w[4].c_str(), w[5].c_str(), w[6].c_str(),
                 w[7].c_str(), w[8].c_str(), out);
}

void angle(const std::vector<std::string>& w, std::FILE* out) {
    banner(out, "\n  > ANY_ANG: Printing Selected ANGLES for molecule\n");
    any_angle(w[0].c_str(), w[1].c_str(), w[2].c_str(), w[3].c_str(), w[4].c_str(), w[5].c_str(), w[6].c_str(), out, 1);
}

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

}  // namespace

int DriverEvaluate(const std::string& line) {
    if (!IsThereAModel()) {
        std::printf("  > MAIN: First you MUST read a model with coordinates\n");
        MarkCommandFailed();
        return -1;
    }
    const std::string word = LineWord(line, 2);
    const Item item = itemOf(word);
    // The file is opened only for an item that writes to it, once its words
    // are all there.
    if (item == Item::Unknown) {
        std::printf("  > EVALUATE: ** Warning: `%s' NO such item to evaluate \n", word.c_str());
        MarkCommandFailed();
        return 0;
    }
    if (item == Item::NotYet) {
        FormatNotAvailableYet(("evaluate " + word).c_str());
        return 0;
    }
    std::vector<std::string> words;
    if (item == Item::Dihedral && !atomWords(line, 3, 9, words)) return 0;
    if (item == Item::Angle && !atomWords(line, 3, 7, words)) return 0;
    const bool backboneItem = item != Item::Dihedral && item != Item::Angle;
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
        default: backbone(item, models, out.get()); break;
    }
    if (!out.Close()) {
        std::printf("  > EVALUATE: **ERROR** `%s' could not be written in full\n", out.name().c_str());
        MarkCommandFailed();
    }
    return 0;
}

}  // namespace quillon
