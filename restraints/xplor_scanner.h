// XPLOR/CNS atom selections: the parenthesised boolean expressions over
// segid, resid, name and resname that name the atoms of a restraint, turned
// into atom groups (one chain, one residue, one atom name each).
#pragma once
#include <string>
#include <vector>

#include "model/records.h"

namespace quillon {

// One word of an XPLOR text: a parenthesis, a word, or a quoted string
// (its blanks dropped, as XPLOR pads segment names: "   A" is A).
struct XplorToken {
    enum Kind { Word, Open, Close } kind = Word;
    std::string text;
    bool quoted = false;
    int line = 0;
};

// Splits one line (comments already removed) into tokens, appended to out.
void TokenizeXplor(const std::string& text, int line, std::vector<XplorToken>& out);

// One atom group named by a selection: its residue whole (the chain the
// first letter of the segment, a blank for any chain; the insertion code the
// letter after the number of a resid, 24B), its segment and atom name.
struct XplorGroup : ResidueKey {
    FixedStr<5> segName;  // upper case; empty when the selection names no segment
    AtomName name;        // upper case, wildcards kept

    bool sameAtom(const XplorGroup& o) const { return residueKey() == o.residueKey() && name == o.name; }
};

// The atoms that a selection with "not", a residue range or no residue
// number is matched against: model 1 when one is loaded, else the sequence
// with the atom names of the library. Built on first use, once per read.
class SelectionUniverse {
public:
    struct Atom : ResidueKey {
        std::string resName;
        std::vector<std::string> names;  // the name in the forms a restraint may use
    };
    const std::vector<Atom>& atoms();

private:
    bool built_ = false;
    std::vector<Atom> atoms_;
};

// Reads a selection (its tokens, parentheses included) into the atom groups
// it names, in model order. False, with the reason in `why`, when the
// selection uses words this reader does not know, misses a value, names an
// atom longer than five characters, or needs a model or sequence that is
// not there.
bool ScanSelectionXplor(const std::vector<XplorToken>& selection, SelectionUniverse& universe,
                        std::vector<XplorGroup>& groups, std::string& why);
bool ScanSelectionXplor(const std::string& selection, SelectionUniverse& universe, std::vector<XplorGroup>& groups,
                        std::string& why);

// The residue number given by the first resid keyword, -1 when there is none
// (the origin residue that tells the alignment media of SANI restraints apart).
int ScanResno(const std::vector<XplorToken>& selection);

// Marks the groups that repeat an earlier one (first-occurrence flag 0), so
// that their atoms are not counted twice. Pairwise: an alternative repeats
// only when both of its groups repeat one earlier alternative. Every group
// with every group: a group repeats an earlier group of its side.
void CheckNewXpl(NoeRecord& r);

}  // namespace quillon
