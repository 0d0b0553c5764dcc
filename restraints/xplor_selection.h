// The atom selection of an XPLOR/CNS assign statement, shared by the
// distance and dihedral writers.
#pragma once
#include <cstdio>
#include <string>

#include "model/chain_codes.h"
#include "model/records.h"
#include "model/residues.h"

namespace quillon {

// "(segid  A and resid  12 and name HA  )"; without a chain the segid
// clause is left out, as XPLOR would read a blank one as a word. XPLOR's
// resid is a text: a residue with an insertion code is "resid  24B".
inline std::string XplorSelection(const AtomDesc& d, const char* name, bool withSegid) {
    char buf[96];
    const std::string resid = d.numberText();
    if (withSegid && d.chain[0] != '\0' && d.chain[0] != ' ')
        std::snprintf(buf, sizeof buf, "(segid %2s and resid %3s and name %-4s)",
                      CodeOfChain(d.chain[0], kLongestSegid), resid.c_str(), name);
    else
        std::snprintf(buf, sizeof buf, "(resid %3s and name %-4s)", resid.c_str(), name);
    return buf;
}

}  // namespace quillon
