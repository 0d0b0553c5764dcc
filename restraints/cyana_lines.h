// What the readers of the CYANA family (DIANA, DYANA, CYANA and DISMAN
// upper and lower limits, dihedral, RDC and J-coupling files) share: whole
// lines, tab expansion, the DIANA column layout, fields and numbers,
// residue names, the dimer numbering, the working model's residues and the
// dihedral lines of upper-limit and dihedral files.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/fileio.h"
#include "model/records.h"
#include "restraints/cyana_numbering.h"

namespace quillon {

// The text with every tab expanded to blanks up to the next multiple of 8
// columns and every line feed turned into a blank, at most capacity - 1
// characters.
std::string detab(std::string_view text, size_t capacity);

// The text without trailing blanks, tabs, carriage returns and line feeds.
std::string WithoutTrailingBlanks(std::string_view text);

// The DIANA layout: a line that begins with seven or more blanks leaves out
// the leading columns (the residue of the first atom), which it takes from
// the line above; any other line stands alone. Blank lines are not taken.
class CarriedLine {
public:
    void take(const std::string& line);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// The blank-separated words of a line.
std::vector<std::string> Fields(std::string_view line);
// A whole field read as a number; false when it is none.
bool IntField(const std::string& field, int& value);
bool RealField(const std::string& field, float& value);

// A residue name as the family's files write it (ALA, CYSS, HIS+, ASP-,
// HIST): the first three characters, which name the residue.
std::string FamilyResidueName(const std::string& word);

// The dimer rule for one atom group: chain letter "A"; with the dimer
// numbering a residue number above CyanaOffset is chain B (chain number
// one higher) at that number less CyanaOffset; otherwise, when IsMonomer is
// set, the chain letter is a blank. The residue number is stored.
void FixDimer(int resNum, AtomDesc& group);

// An atom group as a distance or RDC line names it: residue number as
// read, residue name (FamilyResidueName), atom name, placed as the family
// numbers its residues (PlaceFamilyNumber).
AtomDesc FamilyGroup(int resNum, const std::string& resWord, const std::string& atom);

// The key text of a group (chain letter, residue name, residue number, atom
// name); false, key unset, when it would not fit its 24 characters.
bool SetFamilyKey(AtomDesc& group);

// True when two groups name one atom: same atom name, residue number and
// chain letter.
bool SameFamilyAtom(const AtomDesc& a, const AtomDesc& b);

// Old glycine names: files that name the alpha protons HA1 and HA2 mean the
// program's HA2 and HA3. IsOldGlycineHA1 finds the mark of such a file;
// RenameOldGlycine turns one group's name (HA2 to HA3, else HA1 to HA2),
// saying so when asked; false when the group is no such name.
bool IsOldGlycineHA1(const AtomDesc& g);
bool RenameOldGlycine(AtomDesc& g, bool say);

// ------------------------------------------------------- limit lines ---

// A distance line of an upper- or lower-limit file: the atom groups of its
// two sides (FamilyGroup, no key), its bound and the text after the bound.
struct LimitLine {
    AtomDesc a, b;
    float bound = 0;
    std::string rest;
};

// The one rule by which every reader of upper and lower limits takes a
// line, so that the lower limits of a file pair meet the upper limits of
// the same lines: residue number, residue name and atom name of each side,
// then the bound. A residue name is one the atom library knows or one of the
// sequence held (TPO, SEP, a ligand of the model: the library cannot check
// their atoms). With `familyNames` (files in CYANA, DYANA or DIANA names)
// an atom of a residue the library knows has one of the family's names.
// A line that begins with no residue number and a residue is no limit line
// and passes in silence; the others that break the rule are counted by
// reason, each said once with its first line (tell()).
class LimitLineRule {
public:
    explicit LimitLineRule(bool familyNames);
    // True, the line in `l`, for a line the rule takes.
    bool take(const std::vector<std::string>& f, int lineNo, LimitLine& l);
    // Whether a word names a residue by the rule (the dihedral lines of an
    // upper-limit file take their residues by it too).
    bool knownResidue(const std::string& word) const;
    void tell(const char* tag) const;

private:
    bool familyNames_;
    std::unordered_set<std::string> heldResidues_, familyAtoms_;
    struct Reason {
        std::string why;  // a printf format taking the first line's word
        int count = 0, firstLine = 0;
        std::string firstWord;
    };
    std::vector<Reason> reasons_;

    // Counts a line passed over by its reason, and with `eachWord` by the
    // word it names too.
    bool passOver(const char* why, const std::string& word, int lineNo, bool eachWord = false);
};

// True for the dihedral names that upper-limit files may hold in place of
// distance lines: phi, psi, chi... and omega, case ignored.
bool IsACO(const std::string& word);

// A dihedral restraint line of the family: residue as the file numbers it,
// residue name, angle name and two bounds, with an optional weight.
struct FamilyDihedral {
    int resNum = 0;
    std::string resName, angle;
    float lower = 0, upper = 0, weight = 0;
};

// Reads the fields of a dihedral line; false when the residue number,
// residue name, angle name or either bound is missing or unreadable.
bool ParseFamilyDihedral(const std::vector<std::string>& fields, FamilyDihedral& d);

// Appends the dihedral restraint of a line to ACO: the library's four atoms
// of the angle, each placed in the residue its neighbour mark tells ("-"
// before, "+" after), OMEGA numbered by its carbonyl residue, the dimer
// numbering applied, target and half-width from the bounds, a weight of 0
// taken as 1.
AcoRecord& AppendFamilyDihedral(const FamilyDihedral& d);

}  // namespace quillon
