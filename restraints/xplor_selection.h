// The atom selection of an XPLOR/CNS assign statement, shared by the
// distance and dihedral writers.
#pragma once
#include <cstdio>
#include <string>

#include "model/records.h"

namespace quillon {

// "(segid  A and resid  12 and name HA  )"; without a chain the segid
// clause is left out, as XPLOR would read a blank one as a word.
inline std::string XplorSelection(const AtomDesc& d, const char* name, bool withSegid) {
    char buf[96];
    if (withSegid && d.chain[0] != '\0' && d.chain[0] != ' ')
        std::snprintf(buf, sizeof buf, "(segid %2s and resid %3d and name %-4s)", d.chain.c_str(), d.resNum, name);
    else
        std::snprintf(buf, sizeof buf, "(resid %3d and name %-4s)", d.resNum, name);
    return buf;
}

}  // namespace quillon
