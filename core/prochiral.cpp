/*
 * Looks up whether a residue name has a prochiral methylene pair for a proton group, from a fixed
 * table of groups and three-letter codes.
 */
#include "core/prochiral.h"

#include <cstring>

namespace quillon {

namespace {

struct MethyleneGroup {
    const char* group;
    const char* residues[16];
};

const MethyleneGroup kMethylenes[] = {
    {"HA", {"GLY"}},
    {"HB", {"ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "HIS", "LEU", "LYS", "MET", "PHE", "PRO", "SER", "TRP", "TYR"}},
    {"HG", {"ARG", "GLN", "GLU", "LYS", "MET", "PRO"}},
    {"HD", {"ARG", "LYS", "PRO"}},
    {"HE", {"LYS"}},
};

}  // namespace

bool HasProchiralMethylene(const char* resName, const char* group) {
    if (!resName || !group) return false;
    for (const MethyleneGroup& g : kMethylenes) {
        if (std::strcmp(g.group, group) != 0) continue;
        // Unfilled residue slots are null. The first row of the group decides, so an unlisted
        // group gives false.
        for (const char* code : g.residues)
            if (code && std::strstr(resName, code)) return true;
        return false;
    }
    return false;
}

}  // namespace quillon
