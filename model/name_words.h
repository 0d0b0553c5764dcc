// The tokens of the words of a command line that name residues and atoms:
// GetToken turns any word into the token number that the interpreter and
// the command handlers share, telling the names of the library's residues
// and atoms from command words and other words.
#pragma once
#include <string>

namespace quillon {

// The token of a word (or of the first characters of a whole line): a
// command word's, else an atom or residue name's, else the word's shape.
int GetToken(const char* word);
inline int GetToken(const std::string& word) { return GetToken(word.c_str()); }

// 1 when the first three characters name a residue of GenCons.Lib (HIx, ASH,
// HYP, CFS and CYF count as HIS, ASP, PRO and CYS).
int IsResidueName(const char* name);
// 1 when the name equals a PDB atom name of GenCons.Lib, case ignored.
int IsAtomName(const char* name);
// 1 when the name equals a DYANA atom name, or its second DIANA form, of
// GenCons.Lib, case ignored.
int IsDyanaName(const char* name);

inline int IsResidueName(const std::string& w) { return IsResidueName(w.c_str()); }
inline int IsAtomName(const std::string& w) { return IsAtomName(w.c_str()); }
inline int IsDyanaName(const std::string& w) { return IsDyanaName(w.c_str()); }

}  // namespace quillon
