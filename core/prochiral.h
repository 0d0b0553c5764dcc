// Which residues carry a pair of prochiral methylene protons. Names such as
// HB2/HB3 only form a geminal pair in these residues; elsewhere (ALA HB1,
// ILE HD1, THR HG1) the same names are single atoms or methyl protons.
#pragma once

namespace quillon {

// True when the residue, found by its three-letter code anywhere in its name
// (CYSS counts as CYS), has the methylene pair `group`: "HA", "HB", "HG",
// "HD" or "HE".
bool HasProchiralMethylene(const char* resName, const char* group);

}  // namespace quillon
