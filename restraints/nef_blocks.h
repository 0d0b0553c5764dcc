// The NEF tag/value rows that distance, dihedral and RDC restraints and the
// residues of the sequence carry, which the NEF writers print. Each builder
// rebuilds the rows of the records it covers from their current atom
// descriptions; a list keeps the name, frame code and origin it was given
// when it was read, so refilling after a renumbering or a name switch never
// renames it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"

namespace quillon {

// The text that names the list of a record in its frames: its frame code
// without the NEF category of its kind (the builders make the frame code the
// list's name; a NEF file read leaves the frame's whole name), else its list
// name where the frame code is missing or only that category.
template <typename Record>
std::string_view ListFrameView(const Record& r, const std::string& nefCategory) {
    if (r.category.empty() || r.category == nefCategory) return r.listName;
    const std::string_view category = r.category;
    return category.compare(0, nefCategory.size(), nefCategory) == 0 && category.size() > nefCategory.size() &&
                   category[nefCategory.size()] == '_'
               ? category.substr(nefCategory.size() + 1)
               : category;
}

template <typename Record>
std::string ListFrameText(const Record& r, const std::string& nefCategory) {
    return std::string(ListFrameView(r, nefCategory));
}

// Refills the rows of list[first] and every following record of the list,
// one row per alternative, then marks the repeated rows of the list and
// numbers the rows anew (RemoveNEFnoeduplicates). Records that have no list
// name yet take the current input file name (NamFile) as list name and frame
// code, and the origin "hbond" or "noe". With ReadRows::Kept the rows a
// NEF file gave stay as it wrote them.
enum class ReadRows { Refilled, Kept };
void BuildNEFnoerecords(std::vector<NoeRecord>& list, int first = 1, ReadRows asRead = ReadRows::Refilled);

// Refills the dihedral rows of ACO[first] onwards, one per alternative.
void BuildNEFacorecords(int first = 1);

// The values of one dihedral restraint row, shared by the NEF and NMR-STAR
// rows: its index, the restraint number, the four atoms (neighbour marks
// cut), the angle name ("." when none), the weight and the bounds.
struct DihedralRow {
    int index = 0;
    int id = 0;
    std::array<const AtomDesc*, 4> atoms{};
    std::array<std::string, 4> sequenceCodes;  // of the four atoms' residues (24, 24B)
    std::string angle, weight, target, uncertainty, lower, upper;
};

// What a column of a dihedral row holds; Atoms stands for the columns of
// the four atoms, atom after atom.
enum class DihedralField { Index, Id, Combination, Angle, Atoms, Weight, Target, Uncertainty, Lower, Upper };
struct DihedralColumn {
    const char* tag;
    DihedralField field;
};
// The rows of one form: its columns in order, and the printf forms (taking
// the atom's number) of an atom's chain, sequence, residue and atom tags.
struct DihedralForm {
    std::vector<DihedralColumn> columns;
    std::array<const char*, 4> atomTags;
};

// Refills the rows (`rows` of each record, one per alternative) of ACO[first]
// onwards in the form's columns. Rows are numbered along the walk, from 1
// again at each new frame when `perFrame`.
void BuildDihedralRows(int first, std::vector<NefDesc> AcoRecord::*rows, bool perFrame, const DihedralForm& form);

// Refills the RDC rows of RDC[first] onwards; rows are numbered from 1 in each
// run of equal media, and new lists are named "<file>_<medium>".
void BuildNEFrdcrecords(int first = 1);

// Refills seqnef 1..n from the residues of model 1 (model 0 when no model is
// read) and sets NEFseqrecords.
void BuildNEFseqrecords();

// The NEF name of a restraint atom: HN is H, "#" and "*" wildcards become
// "%", pseudo-atoms (QB, QQD, MG1 ...) become "%" groups, and geminal protons
// and the methyls of LEU and VAL become x/y names unless the shift list
// marks them stereospecifically assigned. Stores the ambiguity code found in
// the description.
std::string convertnoe2nef(AtomDesc& atom, int side);

// The NEF name of a group that a name gives with a wildcard ("#", "*" or
// "%"): "%" where the residue's atoms of its stem are the stem followed by
// digits (HB%, HD1%), the atom's own name where the stem begins one atom's
// name alone, "*" where they differ otherwise (H5'* for H5' and H5'').
// Every form's names go out by it: those made by convertnoe2nef() and
// those a NEF row gives. Any other name as given.
std::string NefWildcardName(std::string_view resName, std::string_view name);
// Whether a name holds a wildcard ("#", "*" or "%"): one without stands as
// it is given.
inline bool HoldsNefWildcard(std::string_view name) {
    for (char c : name)
        if (c == '#' || c == '*' || c == '%') return true;
    return false;
}

// Whether name[i] is a NEF pair mark: x or y (either case) after the first
// two characters, ending the name or before its %. Inline: it is asked of
// every character of every atom name of a restraint list.
inline bool IsPairMark(std::string_view name, size_t i) {
    const char c = name[i];
    if (c != 'x' && c != 'y' && c != 'X' && c != 'Y') return false;
    return i >= 2 && (i + 1 == name.size() || name[i + 1] == '%');
}
// Whether a name holds a pair mark (HBx, HDY%): it names either member.
bool NamesEitherOfPair(std::string_view name);
// The NEF name with its pair marks (x, y) in lower case.
std::string LowerPairMarks(const std::string& nefName);

// The first NEF form of an atom name: HN is H, a name cut at a blank or at
// the N of an "HN" suffix, "#" and "*" wildcards (and what follows) as "%".
std::string BaseNefName(const std::string& name);

// The NEF name of an atom of a residue the NEF name rules do not know (a
// cap, a ligand): the name its atoms hold (NH2's HN1 is HN1, no amide H),
// its first "#" or "*" wildcard as "%"; empty for a residue they know.
std::string OwnResidueNefName(const std::string& resName, const std::string& name);

// A CYANA pseudo-atom as a NEF group: QB -> HB%, QQD -> HD%, QG2 -> HG2%.
void PseudoAtomName(std::string& work);

// The chemical-shift ambiguity code of the atom (0 when the shift list has no
// such atom), also stored in the description. Names match exactly; a name
// with a wildcard matches every name that begins with the part before it.
// The atom is looked for under `iupacName` when one is given (a CYANA H2"
// is the shift list's H2''), else under its name as held.
int16_t FindAmbiguity(AtomDesc& atom, int side, const std::string& iupacName = std::string());

// The texts by which repeated rows are found: the row's two atoms (chain
// code, residue name, number and insertion code, NEF atom name) and its two
// bounds.
std::string NoeRowKey(const AtomDesc& a1, const std::string& nef1, const AtomDesc& a2, const std::string& nef2);
std::string NoeRowBounds(const NoeRecord& r);

// The NEF chain code of a chain id: a blank or missing id is chain "A".
std::string NefChainCode(const char* chain);

// Cuts a dihedral atom name at its neighbour mark: C- is C, N+ is N.
void TrimNeighbourMark(AtomName& name);

// Group k of one side of a restraint, or the side's last group when the side
// has fewer groups than the restraint has alternatives. The side of a
// record always holds a group (a const side must not be empty).
AtomDesc& AlternativeGroup(std::vector<AtomDesc>& side, int groups, int k);
const AtomDesc& AlternativeGroup(const std::vector<AtomDesc>& side, int groups, int k);

// An angle, bound or uncertainty as a row value: "." when no reader set it
// (+-999.9, 9999.1).
std::string AngleRowValue(float value);

// The weight of a dihedral alternative: its own, else the restraint's, else 1.
float DihedralWeight(const AcoRecord& r, const AcoAlternative& alt);

}  // namespace quillon
