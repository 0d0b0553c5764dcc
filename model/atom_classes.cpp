/*
 * Checks an atom's type text: a case-blind "he" prefix, a case-sensitive "hydr" prefix or its
 * negation, or an exact "heavy".
 */
#include "model/atom_classes.h"

#include <cstring>
#include <strings.h>

namespace quillon {

bool HeavyByTypePrefix(const PDBRecord& a) { return strncasecmp(a.atomType.c_str(), "he", 2) == 0; }

bool HydrogenType(const PDBRecord& a) { return std::strncmp(a.atomType.c_str(), "hydr", 4) == 0; }

bool NotHydrogenType(const PDBRecord& a) { return !HydrogenType(a); }

bool HeavyTypeExactly(const PDBRecord& a) { return a.atomType == "heavy"; }

}  // namespace quillon
