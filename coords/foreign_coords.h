// What the coordinate readers of other structure programs (CONGEN/CHARMM
// cards, DISMAN files, INSIGHT/DISCOVER archives) share: the atoms of a
// model as parsed, the neighbour lookups of their terminal groups, the model
// built from them through the model builder, the description that follows
// every model. A read that refuses a file gives the models back through
// ModelsBeforeRead (coords/model_builder.h).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "coords/model_builder.h"
#include "model/records.h"

namespace quillon {

// An atom line as a reader parsed it: its residue whole (in chain A until
// the line names another; these forms hold no insertion codes).
struct ParsedAtom : ResidueKey {
    int serial = 0;
    std::string name;     // five columns, as models store names (" CA  ", "1H   ")
    std::string resName;  // three characters
    std::string segId;
    AtomCoordinates xyz;  // as read: checked before the model takes them

    ParsedAtom() : ResidueKey(0, 'A', ' ') {}
};

// Whether an atom name is a DISMAN pseudo-atom ("Q" in its second column).
bool IsPseudoAtomName(const std::string& name);

// Renames a terminal atom by a table of {from, to} names compared over the
// length of `from`.
void RenameTerminalAtom(std::string& name, const std::vector<std::pair<const char*, const char*>>& table);
// The same for every atom of a model, but for the amide of a C-terminus: a
// residue that holds NT beside its N keeps its NT, HT1 and HT2 (the
// tables' NT and HT are the atoms of an N-terminus).
void RenameTerminalAtoms(std::vector<ParsedAtom>& atoms, const std::vector<std::pair<const char*, const char*>>& table);

// Index of the atom `offset` places from atom i (0-based), or -1 when that
// lies outside the model.
int Neighbour(const std::vector<ParsedAtom>& atoms, int i, int offset);

// The residue numbers of the atoms replaced by their order, from 1: a
// change of number or chain opens the next residue.
void NumberResiduesInOrder(std::vector<ParsedAtom>& atoms);

// What stops a model from being built: the model is then refused.
// Unwritable: a residue number or a coordinate the PDB columns cannot hold,
// or a coordinate that is not a number (said here, once).
enum class BuildResult { Built, TooManyAtoms, TooManyResidues, Unwritable };

// Builds model `slot` from the atoms through the model builder (pseudo-atoms
// kept as atoms and counted in q_atoms); on success the slot holds the
// model and `residues` its residue count, else `count` the atoms or residues
// that exceeded the capacity.
BuildResult BuildParsedModel(int slot, const std::vector<ParsedAtom>& atoms, int& count);

// What follows every model read: label normalisation in the reader's mode,
// atom properties; then, for a model read alone, the INFO block (weight,
// centre of mass moved to the origin, residues), else the weight and centre
// silently.
void DescribeReadModel(int labelMode, bool alone);

}  // namespace quillon
