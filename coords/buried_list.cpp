/*
 * Reads a list of buried residues and flags, in every model, the first residue record matching
 * each entry. The whole file is parsed before any flag is touched. An unopenable file, or one that
 * yields no residue, therefore leaves the earlier flags intact; otherwise every flag is cleared
 * and then set afresh.
 */
#include "coords/buried_list.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "model/atom_index.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "core/owned_file.h"
#include "model/models_held.h"
#include "model/state.h"

namespace quillon {

namespace {

struct BuriedResidue {
    int number = 0;
    std::string name;
};

// The number and the name that begin a line ("%d %s"); false when either is
// missing or the number is none an int holds.
bool residueOfLine(const std::string& line, BuriedResidue& residue) {
    const char* text = line.c_str();
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(text, &end, 10);
    // strtoll skips leading blanks and fails on a line that starts with a letter: "LEU 12" gives
    // nothing, while "12 LEU extra" gives 12 and "LEU". Out-of-range numbers are refused, not
    // truncated.
    if (end == text || errno == ERANGE || number < INT_MIN || number > INT_MAX) return false;
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (*end && blank(*end)) ++end;
    const char* name = end;
    while (*end && !blank(*end)) ++end;
    if (end == name) return false;
    residue.number = static_cast<int>(number);
    residue.name.assign(name, static_cast<size_t>(end - name));
    return true;
}

void clearFlags() {
    for (int m : EveryModelSlot()) {
        ModelRecord& model = MODELS[m];
        // The size of DIH is a bound as well, so a dihedral table shorter than nres is not read
        // past its end.
        for (int r = 1; r <= model.nres && r < static_cast<int>(model.DIH.size()); ++r)
            if (model.DIH[r].present) model.DIH[r].buried = 0;
    }
}

void flagFirstMatch(int model, const BuriedResidue& residue) {
    for (int r : ResiduesNumbered(model, residue.number)) {
        DihedralRecord& record = MODELS[model].DIH[r];
        if (record.present && residue.name == record.resName.c_str()) {
            record.buried = 1;
            // Stops at the first match, so a duplicated line flags the same record again rather
            // than one in a further chain.
            return;
        }
    }
}

// A list without a residue would clear every flag and leave the rotamer
// tables nothing to count: it is refused, the flags kept.
bool refuseEmptyList(const std::string& fileName, bool nulBytes) {
    std::printf("  > buried: ** `%s' gives no residue (a number and a name a line)%s: nothing flagged\n",
                fileName.c_str(), nulBytes ? "; it holds NUL bytes, as UTF-16 text does: save it as plain text" : "");
    MarkCommandFailed();
    return false;
}

}  // namespace

bool AssignBuried(std::string fileName) {
    OwnedFile in = OpenAsking(fileName, "r");
    if (!in) {
        MarkCommandFailed();
        return false;
    }
    std::vector<BuriedResidue> listed;
    BuriedResidue residue;
    bool nulBytes = false;
    for (std::string line; ReadWholeLine(in.get(), line);) {
        // In UTF-16 text the NUL after each character ends the name scan, so such a file lists
        // nothing; noting the NULs lets the refusal say why.
        nulBytes = nulBytes || line.find('\0') != std::string::npos;
        if (residueOfLine(line, residue)) listed.push_back(residue);
    }
    if (listed.empty()) return refuseEmptyList(fileName, nulBytes);
    clearFlags();
    for (int m : ModelsWithAtoms())
        for (const BuriedResidue& r : listed) flagFirstMatch(m, r);
    return true;
}

}  // namespace quillon
