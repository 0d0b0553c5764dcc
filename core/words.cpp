#include "core/text.h"
#include "core/words.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <unordered_map>

#include "core/capacities.h"
#include "core/failure.h"
#include "core/session.h"

namespace quillon {

namespace {

struct CommandWord {
    const char* word;
    int letters;  // leading letters compared, case ignored; 0 = the whole word
    int token;
};

// Order matters: the first entry whose leading letters match gives the token,
// so a longer word that shares its start with a shorter one comes first
// (delta before delet, allmo before all, charmm before chain ...).
// clang-format off
const CommandWord kCommandWords[] = {
    {"unk", 3, 999},         {"*", 1, 302},          {"acceptor", 3, 113},    {"aco", 3, 307},
    {"align", 3, 7},         {"allmo", 4, 59},       {"all", 3, 591},         {"amber", 3, 572},
    {"ammp", 4, 651},        {"analysis", 3, 31},    {"angle", 3, 307},       {"assign", 3, 317},
    {"arom", 3, 898},        {"atom", 3, 66},        {"author", 3, 74},       {"average", 3, 22},
    {"best", 3, 310},        {"beta", 3, 8000},      {"biosym", 3, 521},      {"buried", 3, 644},
    {"discover", 4, 52},     {"cambia", 3, 301},     {"carbon", 3, 8004},     {"center", 3, 2},
    // "charmm" must precede "chain", whose three letters would take it.
    {"charmm", 4, 50},       {"chain", 3, 17},       {"checklib", 6, 316},    {"check", 4, 44},
    {"chi1", 4, 674},        {"chi2", 4, 675},       {"chi3", 4, 676},        {"chi4", 4, 677},
    {"chi5", 4, 678},        {"chiral", 4, 44},      {"change", 4, 301},      {"choose", 3, 42},
    {"clear", 3, 10},        {"class", 3, 20},       {"close", 3, 40},        {"cns", 3, 64},
    {"compl", 3, 991},       {"congen", 4, 4},       {"constraints", 4, 1031}, {"contacts", 4, 39},
    {"coordinates", 3, 101}, {"copy", 3, 8},         {"core", 3, 997},        {"cyanadi", 6, 553},
    {"cyana", 3, 551},       {"offset", 4, 552},     {"dar", 3, 692},         {"delta", 4, 8002},
    {"delet", 3, 29},        {"debug", 3, 3},        {"detranslate", 3, 16},  {"diana", 3, 55},
    {"diff", 3, 771},        {"dihedral", 3, 67},    {"dimer", 5, 315},       {"dimension", 3, 1},
    {"dipolar", 3, 69},      {"disman", 4, 54},      {"distances", 4, 73},    {"dyana", 3, 56},
    {"donor", 3, 112},       {"dump", 4, 2002},      {"ecepp", 3, 65},        {"energy", 3, 19},
    {"epsilon", 3, 8003},    {"exit", 3, 0},         {"expect", 4, 993},      {"expand", 4, 9971},
    {"kw2", 3, 9971},        {"evaluate", 3, 11},    {"kernwell", 3, 997},    {"fitt", 3, 28},
    {"fix", 3, 311},         {"full", 3, 996},       {"frame", 3, 68},        {"gamma", 3, 8001},
    {"get", 3, 300},         {"giration", 3, 70},    {"grid", 3, 75},         {"gromacs", 3, 631},
    {"gyration", 3, 70},     {"help", 3, 21},        {"hyper", 3, 43},        {"?", 1, 21},
    {"history", 3, 34},      {"hydro", 3, 37},       {"hbond", 3, 37},        {"homa", 4, 107},
    {"tarvi", 4, 107},       {"homol", 4, 107},      {"identi", 3, 17},       {"iat", 3, 9999},
    {"impact", 3, 53},       {"initial", 3, 45},     {"inertia", 3, 71},      {"info", 3, 36},
    {"insight", 3, 51},      {"ion", 3, 110},        {"iupac", 3, 308},       {"jcoup", 3, 106},
    {"kabsch", 3, 32},       {"keywords", 3, 571},   {"keep", 3, 291},        {"label", 3, 661},
    {"library", 3, 13},      {"list", 3, 1002},      {"lol", 3, 105},         {"load", 3, 1001},
    {"matched", 4, 992},     {"matrix", 4, 77},      {"menu", 3, 62},         {"missing", 3, 27},
    {"mmCIF", 3, 2018},      {"CIF", 3, 2018},       {"model", 4, 48},        {"modif", 4, 58},
    {"move", 3, 46},         {"noes", 3, 103},       {"nmr", 3, 38},
    // "statistics" must precede "star", whose three letters would take it.
    {"statistics", 5, 31},   {"star", 3, 2019},
    {"nef", 3, 2016},        {"omega", 3, 673},      {"order", 3, 33},        {"oxygen", 3, 8005},
    {"packi", 3, 995},       {"pales", 3, 691},      {"paf", 3, 68},          {"parse", 3, 693},
    {"pap", 3, 1082},        {"pdb", 3, 57},         {"phi", 3, 671},         {"psi", 3, 672},
    {"pip", 3, 1081},        {"print", 3, 18},       {"procheck", 4, 351},    {"properties", 4, 14},
    {"quit", 3, 0},          {"ramachandr", 3, 35},  {"random", 4, 76},       {"ranges", 4, 92},
    {"rdc", 3, 69},          {"relax", 3, 41},       {"remove", 3, 29},       {"renumber", 3, 500},
    {"represent", 3, 501},   {"reset", 4, 5},        {"residual", 4, 306},    {"restore", 4, 6},
    {"rmsd", 3, 30},         {"std", 3, 30},         {"rosetta2", 0, 641},    {"ros", 3, 642},
    {"rotate", 5, 78},       {"rotamer", 5, 643},    {"save", 3, 2001},       {"sani", 3, 69},
    {"salt", 3, 111},        {"scale", 3, 93},       {"select", 3, 303},      {"see", 3, 18},
    {"set", 3, 12},          {"show", 3, 9},         {"shifts", 3, 79},       {"simulate", 3, 201},
    {"sequence", 3, 102},    {"split", 3, 1003},     {"stereo", 3, 312},
    {"swap", 3, 897},        {"summary", 4, 109},    {"title", 3, 994},       {"to", 2, 309},
    {"translate", 3, 15},    {"upl", 3, 104},        {"violation", 3, 306},   {"which", 3, 25},
    {"what", 3, 26},         {"write", 3, 200},      {"xplor", 3, 63},        {"xmer", 3, 313},
    {"x-plor", 3, 63},       {"verboseyn", 4, 998},  {"version", 4, 1},
};
// clang-format on

bool matches(const char* word, const CommandWord& entry) {
    if (entry.letters == 0) return strcasecmp(word, entry.word) == 0;
    if (std::strlen(word) < static_cast<size_t>(entry.letters)) return false;
    return strncasecmp(word, entry.word, entry.letters) == 0;
}

// "read" is recognised from its first letters before the table is looked at.
const CommandWord kReadWord = {"read", 3, TOKEN_READ};

// Command words the table holds cut short, and the whole word a user types.
struct WholeWord {
    const char* cut;
    const char* whole;
};
const WholeWord kWholeWords[] = {{"delet", "delete"},       {"ramachandr", "ramachandran"}, {"modif", "modify"},
                                 {"packi", "packing"},      {"cyanadi", "cyanadimer"},      {"allmo", "allmodels"},
                                 {"compl", "completeness"}, {"homol", "homology"},          {"identi", "identify"},
                                 {"expect", "expected"}};

const char* wholeWordOf(const CommandWord& entry) {
    for (const WholeWord& w : kWholeWords)
        if (std::strcmp(entry.word, w.cut) == 0) return w.whole;
    return entry.word;
}

// The one rule by which a typed word names a word of a table: the word
// whole, or a start of it at least `least` letters long, case ignored.
bool spellsWithin(const std::string& typed, const char* whole, size_t least) {
    const size_t full = std::strlen(whole);
    least = std::max<size_t>(1, std::min(least, full));
    return typed.size() >= least && typed.size() <= full && strncasecmp(typed.c_str(), whole, typed.size()) == 0;
}

// The word is the entry's whole word or a shortening of it to its minimum
// letters.
bool spells(const std::string& word, const CommandWord& entry) {
    const char* whole = wholeWordOf(entry);
    return spellsWithin(word, whole, entry.letters == 0 ? std::strlen(whole) : static_cast<size_t>(entry.letters));
}

// The words commands offer after their command word, each with the fewest
// of its letters that name it, one entry a word for every command that
// offers it.
struct ChoiceWord {
    const char* word;
    int letters;
};
// clang-format off
const ChoiceWord kChoiceWords[] = {
    // Words that are command words too, named here by fewer letters.
    {"all", 1},          {"average", 2},      {"chiral", 2},       {"dihedrals", 2},    {"energy", 2},
    {"iat", 2},          {"model", 3},        {"omega", 2},        {"print", 2},        {"ramachandran", 2},
    {"dimer", 2},        {"expand", 3},       {"properties", 2},   {"rmsd", 2},
    // Words that only follow a command word.
    {"added", 2},        {"ambiguous", 3},    {"aminos", 2},       {"aromatics", 2},    {"atoms", 4},
    {"axis", 2},         {"bad", 2},          {"bfactors", 2},     {"calculated", 2},   {"cdew", 4},
    {"coords", 3},       {"core", 2},         {"daop", 2},         {"dcew", 4},         {"dcwe", 4},
    {"det", 2},          {"dh", 2},           {"duplicated", 2},   {"dwec", 4},         {"expanded", 2},
    {"expected", 4},     {"file", 3},         {"format", 3},       {"good", 2},         {"intra", 3},
    {"last", 3},         {"meaningless", 3},  {"models", 2},       {"names", 2},        {"number", 2},
    {"occupancies", 3},  {"occupancy", 3},    {"records", 3},      {"removed", 3},      {"residue", 4},      {"residues", 2},
    {"sum", 3},          {"table", 2},        {"temperature", 3},  {"total", 3},        {"values", 2},
    {"vars", 3},         {"violations", 2},   {"well", 2},         {"network", 3},      {"code", 3},
    {"dali", 3},         {"TM", 2},           {"mode", 4},
    // Atom classes and selections.
    {"alat", 4},         {"backCB", 5},       {"backO", 5},        {"backbone", 2},     {"deleted", 2},
    {"domain", 3},       {"heavy", 3},        {"hydrogen", 3},     {"selected", 3},     {"sidechain", 3},
    {"trace", 3},        {"zqv", 3},
    // The words of set: the settings and their values.
    {"cut_aco", 5},      {"cut_upl", 5},      {"cutaco", 4},       {"cutupl", 4},       {"default", 3},
    {"disulfide", 3},    {"false", 2},        {"gapwidth", 3},     {"header", 4},       {"l", 1},
    {"media", 2},        {"n", 1},            {"nefstyle", 4},     {"nmedia", 3},       {"no", 2},
    {"off", 2},          {"on", 2},           {"onto", 4},         {"segid", 3},        {"ssinfo", 3},
    {"supramolecular", 5}, {"target", 3},     {"true", 2},         {"vdw", 2},          {"yes", 2},
    // The options of the core analysis, by the letters after the dash
    // that tell them apart.
    {"-all", 2},         {"-bb", 2},          {"-biasofmodel", 3}, {"-calpha", 3},      {"-e", 2},
    {"-heavy", 2},       {"-noe", 2},         {"-p", 2},           {"-rmsdtomodel", 2}, {"-selected", 3},
    {"-trace", 2},       {"-x2formodel", 2},
};
// clang-format on

// The fewest letters that name an offered word: the entry of the choice
// words, else that of the command words (the words a command offers that
// are command words too, noes after see, and the format names), else 0.
int choiceLetters(const char* offered) {
    static const std::unordered_map<std::string_view, int> letters = [] {
        std::unordered_map<std::string_view, int> byWord;
        byWord.emplace(kReadWord.word, kReadWord.letters);
        for (const CommandWord& c : kCommandWords) {
            const char* whole = wholeWordOf(c);
            byWord.emplace(whole, c.letters == 0 ? static_cast<int>(std::strlen(whole)) : c.letters);
        }
        for (const ChoiceWord& c : kChoiceWords) byWord[c.word] = c.letters;
        return byWord;
    }();
    const auto found = letters.find(offered);
    return found == letters.end() ? 0 : found->second;
}

}  // namespace

int CommandToken(const char* word) {
    if (!word) word = "";
    if (matches(word, kReadWord)) return TOKEN_READ;
    if (word[0] == '\0') return TOKEN_EMPTY;
    for (const CommandWord& entry : kCommandWords)
        if (matches(word, entry)) return entry.token;
    return TOKEN_UNRECOGNISED;
}

int WordShapeToken(const char* word) {
    const unsigned char first = static_cast<unsigned char>(word[0]);
    if (first >= '0' && first <= '9') return TOKEN_NUMBER;
    if (std::isalnum(first)) return TOKEN_WORD;
    if (IsAllAlpha(word)) return TOKEN_LETTER_ENDED;
    if (DEBUG > 0) std::fprintf(stderr, " > Token: %s, is UNKNOWN \n", word);
    return TOKEN_UNRECOGNISED;
}

int SpelledToken(const std::string& word) {
    const int token = CommandToken(word.c_str());
    if (token == TOKEN_READ) return spells(word, kReadWord) ? token : TOKEN_UNRECOGNISED;
    for (const CommandWord& entry : kCommandWords)
        if (spells(word, entry)) return token;
    return TOKEN_UNRECOGNISED;
}

int ShortestLetters(const char* offered) { return choiceLetters(offered); }

int WordToken(const std::string& typed) {
    if (NamesWord(typed, "read")) return TOKEN_READ;
    for (const CommandWord& entry : kCommandWords)
        if (entry.token != TOKEN_EMPTY && NamesWord(typed, wholeWordOf(entry))) return entry.token;
    return TOKEN_UNRECOGNISED;
}

bool NamesWord(const std::string& typed, const char* offered) {
    const int letters = choiceLetters(offered);
    return spellsWithin(typed, offered, letters > 0 ? static_cast<size_t>(letters) : std::strlen(offered));
}

const char* WordNamed(const std::string& typed, std::initializer_list<const char*> offered) {
    for (const char* word : offered)
        if (strcasecmp(typed.c_str(), word) == 0) return word;
    for (const char* word : offered)
        if (NamesWord(typed, word)) return word;
    return nullptr;
}

int CommandWordToken(const std::string& line) {
    const std::vector<std::string> words = LineWords(line);
    return words.empty() ? TOKEN_UNRECOGNISED : SpelledToken(words.front());
}

namespace {

// isspace of the "C" locale the program runs in, without a call per character.
bool isBlank(char c) { return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t'; }

// The first character at or after `at` that is not a space, eight at a time:
// half of the residue library's lines, split at every start of the program,
// are the spaces between their columns.
const char* pastSpaces(const char* at, const char* end) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && (defined(__GNUC__) || defined(__clang__))
    constexpr std::uint64_t kSpaces = 0x2020202020202020ULL;
    while (end - at >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, at, 8);
        const std::uint64_t others = eight ^ kSpaces;  // a byte is 0 where it is a space
        if (others != 0) return at + __builtin_ctzll(others) / 8;
        at += 8;
    }
#endif
    while (at != end && *at == ' ') ++at;
    return at;
}

const char* pastBlanks(const char* at, const char* end) {
    for (;;) {
        at = pastSpaces(at, end);
        if (at == end || !isBlank(*at)) return at;
        ++at;
    }
}

}  // namespace

void LineWordViews(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    const char* at = line.data();
    const char* const end = at + line.size();
    for (;;) {
        at = pastBlanks(at, end);
        if (at == end) return;
        const char* const start = at;
        while (at != end && !isBlank(*at)) ++at;
        words.emplace_back(start, static_cast<size_t>(at - start));
    }
}

std::vector<std::string> LineWords(const std::string& line) {
    std::vector<std::string_view> views;
    LineWordViews(line, views);
    return std::vector<std::string>(views.begin(), views.end());
}

int IsAllAlpha(const char* word) {
    int letter = 0;
    for (int i = 0; word[i] != '\0' && i < CMNDLEN; ++i)
        letter = std::isalpha(static_cast<unsigned char>(word[i])) ? 1 : 0;
    return letter;
}

void RefuseWordOfNoKind(const char* command, const std::string& word, const char* kinds) {
    std::printf("  > %s: `%s' is not understood; the words it takes: %s\n", command, word.c_str(), kinds);
    MarkCommandFailed();
}

void RefuseMissingWord(const char* command, const char* kinds) {
    std::printf("  > %s: no word given: nothing done; the words it takes: %s\n", command, kinds);
    MarkCommandFailed();
}

bool WordsEndAfter(const std::vector<std::string>& words, int last, const char* command, const char* takes) {
    if (last < 0 || static_cast<size_t>(last) >= words.size()) return true;
    RefuseWordOfNoKind(command, words[last], takes);
    return false;
}

bool LineEndsAfter(int last, const char* command, const char* takes) {
    return WordsEndAfter(LineWords(Cmnd), last, command, takes);
}

}  // namespace quillon
