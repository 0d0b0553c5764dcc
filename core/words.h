// Command words and word classifiers: GetToken turns a word of a command line
// into the token number that the interpreter and the command handlers share;
// the classifiers tell atom names, residue names and words of letters apart.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/tokens.h"

namespace quillon {

// The token of a word (or of the first characters of a whole line).
int GetToken(const char* word);
inline int GetToken(const std::string& word) { return GetToken(word.c_str()); }

// The token of a word that spells a word of the command table: the whole
// word or a shortening of it down to its minimum letters ("ver", "vers" ...
// "version", "del" ... "delete"). The token is the one GetToken gives, so
// "change", which begins like "chain", runs chain as its help says.
// TOKEN_UNRECOGNISED for any other word, also one that GetToken gives a
// token for by its first letters ("versions", "all.pdb", "quit.tbl").
int SpelledToken(const std::string& word);

// The one rule for the command word of a line, which the interpreter runs
// by and questions tell commands from answers by: SpelledToken of the
// line's first blank-separated word.
int CommandWordToken(const std::string& line);

// The blank-separated words of a line (blanks, tabs and newlines separate).
std::vector<std::string> LineWords(const std::string& line);
// The same words as views into the line, in a list the caller keeps from
// line to line: a reader that copies each word into a field of its own
// allocates nothing per line (the library files are read at every start).
void LineWordViews(std::string_view line, std::vector<std::string_view>& words);

// 1 when the last character of the word is a letter.
int IsAllAlpha(const char* word);
// 1 when the first three characters name a residue of GenCons.Lib (HIx, ASH,
// HYP, CFS and CYF count as HIS, ASP, PRO and CYS).
int IsResidueName(const char* name);
// 1 when the name equals a PDB atom name of GenCons.Lib, case ignored.
int IsAtomName(const char* name);
// 1 when the name equals a DYANA atom name, or its second DIANA form, of
// GenCons.Lib, case ignored.
int IsDyanaName(const char* name);

inline int IsAllAlpha(const std::string& w) { return IsAllAlpha(w.c_str()); }
inline int IsResidueName(const std::string& w) { return IsResidueName(w.c_str()); }
inline int IsAtomName(const std::string& w) { return IsAtomName(w.c_str()); }
inline int IsDyanaName(const std::string& w) { return IsDyanaName(w.c_str()); }

}  // namespace quillon
