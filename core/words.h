// Command words: the token number of a command word that the interpreter and
// the command handlers share, and the shape of other words.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/tokens.h"

namespace quillon {

// The token of a command word: TOKEN_READ, TOKEN_EMPTY or the token of the
// first entry of the command table whose leading letters the word matches;
// TOKEN_UNRECOGNISED for any other word.
int CommandToken(const char* word);
// The token of a word by its shape alone: a number, a word, a word ending in
// a letter, or TOKEN_UNRECOGNISED.
int WordShapeToken(const char* word);

// The token of a word that spells a word of the command table: the whole
// word or a shortening of it down to its minimum letters ("ver", "vers" ...
// "version", "del" ... "delete"). The token is the one CommandToken gives, so
// "change", which begins like "chain", runs chain as its help says.
// TOKEN_UNRECOGNISED for any other word, also one that CommandToken gives a
// token for by its first letters ("versions", "all.pdb", "quit.tbl").
int SpelledToken(const std::string& word);

// The words a command offers at a place of its line (good or bad, the atom
// classes, names or numbers ...) are judged by the one rule command words
// are spelled by, with one table of abbreviations for every command: a
// typed word names an offered word when it is the word whole or a start of
// it at least as long as the shortest form the table gives the word, case
// ignored; a word longer than the offered one names none ("go", "goo" and
// "good" name good, "g", "goat" and "goods" do not). A word a command
// offers is in the table once, with one shortest form for every command
// that offers it.
bool NamesWord(const std::string& typed, const char* offered);
// The first of the offered words that the typed word names, a word typed
// whole before one it begins; nullptr when it names none.
const char* WordNamed(const std::string& typed, std::initializer_list<const char*> offered);
// The token of the command word that a word after the command names by
// the same rule (NamesWord): the first entry of the command table whose
// word it is or begins, down to that word's shortest form; noes, shifts
// or average after see, restore or fitt. TOKEN_UNRECOGNISED for any other
// word.
int WordToken(const std::string& typed);
// The letters of the shortest form the table gives an offered word; 0 for
// a word the table lacks, which only its whole spelling names.
int ShortestLetters(const char* offered);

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

// Says that the word is none of the kinds the command offers ("  > rdc:
// `foo' is not understood; the words it takes: to, renumber or restore")
// and marks the command failed.
void RefuseWordOfNoKind(const char* command, const std::string& word, const char* kinds);

// Says that the command was given none of the words it needs ("  > rdc: no
// word given: nothing done; the words it takes: to, renumber or restore")
// and marks it failed: a command that does nothing fails.
void RefuseMissingWord(const char* command, const char* kinds);

// True when the words end by word `last` (the command word is word 1);
// else false, with the first word past it refused (RefuseWordOfNoKind,
// `takes` telling the words the command takes). The line form reads the
// command line being run.
bool WordsEndAfter(const std::vector<std::string>& words, int last, const char* command, const char* takes);
bool LineEndsAfter(int last, const char* command, const char* takes);

// 1 when the last character of the word is a letter.
int IsAllAlpha(const char* word);
inline int IsAllAlpha(const std::string& w) { return IsAllAlpha(w.c_str()); }

}  // namespace quillon
