// A residue's name, one value: its number, chain and insertion code (24,
// 24A and 24B are three residues). The records that name a residue hold it
// whole, and every lookup, walk and match of residues goes through its own
// functions, never the number alone.
#pragma once
#include <cctype>
#include <charconv>
#include <string>
#include <utility>

#include "core/fixed_string.h"

namespace quillon {

// The letter of a chain field, a blank for a field left empty: files
// without chain ids give either.
inline char ChainLetter(char first) { return first == '\0' ? ' ' : first; }
// The same of an insertion code: a blank for none.
inline char InsertionLetter(char code) { return code == '\0' ? ' ' : code; }

// A residue's place in the order of residue names: by number, then by
// insertion code, a blank (no code) before every code: 9, 9A, 9B, 10.
inline std::pair<int, unsigned char> ResidueOrderOf(int resNum, char insertion) {
    return {resNum, static_cast<unsigned char>(InsertionLetter(insertion))};
}

// A residue's name in a model. Every lookup, walk and match of residues
// compares this whole key, never the number alone (layer_residue_keys,
// tests/layers/check_residue_keys.py, fails at a comparison of two records'
// numbers that leaves the code out). Every form written keeps the code: NEF
// in sequence_code (24B), NMR-STAR in its author columns, the PDB writers in
// column 27; a restraint form of another program, which names residues by
// number alone, says at the write how many residues it names without their
// code. A change of chain always starts a new residue, also when the new
// chain begins with the number the last one ended with. Its parts are the fields of the records that hold it (the
// residue number, the chain id of one character and a terminator, the
// insertion code, a blank for none); a chain or code left empty is a blank.
struct ResidueKey {
    int resNum = 0;
    FixedStr<2> chain;
    char insertion = ' ';

    ResidueKey() = default;
    ResidueKey(int number, char chainLetter, char code) : resNum(number), insertion(InsertionLetter(code)) {
        const char text[2] = {chainLetter, '\0'};
        chain = text;
    }

    // The chain's letter, a blank for none.
    char chainLetter() const { return ChainLetter(chain[0]); }
    // The residue's number and insertion code as a text names the residue,
    // "24" or "24B": every residue number printed or written is this text
    // (or ResidueNumberText of a range's end, which no key holds).
    // Made in place and taken whole: the restraint readers key every atom
    // group by it.
    std::string numberText() const {
        char text[16];
        char* end = std::to_chars(text, text + sizeof text - 1, resNum).ptr;
        if (std::isgraph(static_cast<unsigned char>(insertion))) *end++ = insertion;
        return std::string(text, end);
    }
    // The key itself, as the functions of the records that hold it ask.
    const ResidueKey& residueKey() const { return *this; }
    // The same residue in chain `letter` ('\0' or a blank for none).
    ResidueKey inChain(char letter) const { return {resNum, letter, insertion}; }
    void setChain(char letter) { *this = inChain(letter); }

    bool operator==(const ResidueKey& o) const {
        return resNum == o.resNum && chainLetter() == o.chainLetter() &&
               InsertionLetter(insertion) == InsertionLetter(o.insertion);
    }
    bool operator!=(const ResidueKey& o) const { return !(*this == o); }
    // The same number and insertion code, the chain aside: residues of one
    // name in two chains (a homodimer's) are alike for some rules.
    bool sameNumberAs(const ResidueKey& o) const {
        return resNum == o.resNum && InsertionLetter(insertion) == InsertionLetter(o.insertion);
    }
    // By chain, then in the order of residue names (ResidueOrderOf).
    bool operator<(const ResidueKey& o) const {
        if (chainLetter() != o.chainLetter())
            return static_cast<unsigned char>(chainLetter()) < static_cast<unsigned char>(o.chainLetter());
        return ResidueOrderOf(resNum, insertion) < ResidueOrderOf(o.resNum, o.insertion);
    }
    // Whether the residue this key names, as a restraint or a typed word
    // names one, is residue `held` of a model: the same number and
    // insertion code, in the same chain, or in any chain for a key of none
    // (a blank or '*').
    bool takes(const ResidueKey& held) const {
        const char c = chainLetter();
        return resNum == held.resNum && InsertionLetter(insertion) == InsertionLetter(held.insertion) &&
               (c == ' ' || c == '*' || c == held.chainLetter());
    }
    // Whether residue `next` may follow this one in a chain: of the same
    // chain, numbered one more, or numbered alike under another insertion
    // code (9, 9A, 9B, 9C, 10; a file may give the codes of one number in
    // any order). The residues held say which does (FollowsInResiduesHeld).
    bool mayBeFollowedBy(const ResidueKey& next) const {
        return chainLetter() == next.chainLetter() &&
               (next.resNum == resNum + 1 ||
                (next.resNum == resNum && InsertionLetter(next.insertion) != InsertionLetter(insertion)));
    }
};

// The key of a residue as a record holds it, its chain and insertion code
// blanks where the record leaves them empty.
inline ResidueKey MakeResidueKey(int resNum, char chain, char insertion) { return {resNum, chain, insertion}; }

}  // namespace quillon
