#include "model/name_words.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "model/library.h"
#include "core/owned_file.h"
#include "model/state.h"
#include "core/words.h"

namespace quillon {

namespace {

// The message texts of the two kinds of name test.
struct LoaderTexts {
    const char* opening;
    const char* unableToOpen;
    const char* pathUnset;
    const char* getting;
    const char* closing;
    const char* noRecords;
};

const LoaderTexts kResidueTexts = {
    " > IsResidueName(): Opening Library Data ..",
    " > IsResidueName(): Unable to open Library data file",
    " > IsResidueName(): OrvelPATH is _UNSET_ or set wrong\n",
    " > IsResidueName(): Getting Library Data ..",
    " > IsResidueName(): Closing Library Data ..",
    "\n > IsResidueName(): * No records in library \n",
};

const LoaderTexts kAtomTexts = {
    " > IsAtomName(): Opening Library Data ..",
    " > IsAtomName(): Unable to open Library data file needed",
    " > IsAtomName(): OrvelPATH is _UNSET_ or is set wrong \n",
    " > IsAtomName(): .. Getting Library Data ..",
    " > IsAtomName(): .. Closing Library Data ..",
    "\n > IsAtomName(): * No records in library \n",
};

// Loads GenCons.Lib when it is not loaded yet. False (after a message) when
// there is no library to look in: then no word counts as a name.
bool libraryReady(const LoaderTexts& texts) {
    if (!Lib.empty() && MaxLib > 0) return true;
    if (DEBUG > 0) std::printf("%s", texts.opening);
    OwnedFile in(libfopen("GenCons.Lib", "r"));
    if (!in) {
        std::printf("%s", texts.unableToOpen);
        std::printf("%s", texts.pathUnset);
        return false;
    }
    if (DEBUG > 0) std::printf("%s", texts.getting);
    GetLibraryData(in.get());
    if (DEBUG > 0) std::printf("%s", texts.closing);
    in.Close();
    if (Lib.empty() || MaxLib <= 0) {
        std::printf("%s", texts.noRecords);
        return false;
    }
    return true;
}

// What IsResidueName compares of a residue name: its first three letters,
// case ignored, packed into one word.
uint32_t residueKey(const char* name) {
    uint32_t key = 0;
    for (int i = 0; i < 3 && name[i]; ++i)
        key |= static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(name[i]))) << (8 * i);
    return key;
}

// The keys of the library's residue names, built again when the library
// changes: models are checked residue by residue, far too often for a walk
// over the library each time.
const std::unordered_set<uint32_t>& libraryResidueKeys() {
    static int builtFor = -1;
    static std::unordered_set<uint32_t> keys;
    if (builtFor != LibraryGeneration) {
        builtFor = LibraryGeneration;
        keys.clear();
        for (size_t i = 1; i < Lib.size() && Lib[i].present; ++i) keys.insert(residueKey(Lib[i].resName.c_str()));
    }
    return keys;
}

// The residue name as the library spells it, for the variants it lacks.
const char* residueForLookup(const char* name) {
    if (std::strncmp(name, "HI", 2) == 0) return "HIS";
    if (std::strncmp(name, "ASH", 3) == 0) return "ASP";
    if (std::strncmp(name, "HYP", 3) == 0) return "PRO";
    if (std::strncmp(name, "CFS", 3) == 0 || std::strncmp(name, "CYF", 3) == 0) return "CYS";
    return name;
}

}  // namespace

int GetToken(const char* word) {
    if (!word) word = "";
    const int command = CommandToken(word);
    if (command != TOKEN_UNRECOGNISED) return command;
    if (IsAtomName(word)) return TOKEN_ATOM_NAME;
    if (IsResidueName(word)) return TOKEN_RESIDUE_NAME;
    return WordShapeToken(word);
}

int IsResidueName(const char* name) {
    if (!libraryReady(kResidueTexts)) return 0;
    const char* compared = residueForLookup(name);
    if (libraryResidueKeys().count(residueKey(compared))) return 1;
    if (DEBUG > 1) std::printf("\n Residue '%s' not found in GenCons.Lib, add defintion please", compared);
    return 0;
}

int IsAtomName(const char* name) {
    if (!libraryReady(kAtomTexts)) return 0;
    for (int i = 1; i < static_cast<int>(Lib.size()) && Lib[i].present; ++i)
        if (Lib[i].pdb.equalsNoCase(name)) return 1;
    return 0;
}

int IsDyanaName(const char* name) {
    if (!libraryReady(kAtomTexts)) return 0;
    for (int i = 1; i < static_cast<int>(Lib.size()) && Lib[i].present; ++i)
        if (Lib[i].dyana.equalsNoCase(name) || Lib[i].diana.equalsNoCase(name)) return 1;
    return 0;
}

}  // namespace quillon
