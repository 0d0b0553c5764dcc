// One atom of one model of the well-defined-core analysis. It is parsed from
// the fixed-column line that GetLineKernwell renders from a model in memory
// (Kernwell/pdb.h), keeps that line, and writes itself back as an 80-column
// PDB record whose occupancy carries its domain number and whose B factor
// carries a B factor or its scaled order parameter. Atoms of different models
// are matched by their key text: chain, element, name and the residue number
// and insertion code, which name the same residue in every model, whatever
// residues a model lacks (the residue index of a model without its first
// residues names another residue).
//
// Columns of the line (1-based): 7-11 atom index in its model, 13-17 name,
// 14 one-letter element, 22 chain, 23-26 residue index, 31-54 coordinates,
// 78 element, 80-84 residue number, 85 insertion code, 86 's' when selected;
// the numbers past their columns' decimals in hybrid-36, as PDB records
// hold them (core/pdb_columns.h).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "core/coordinate_math.h"
#include "model/residue_key.h"

namespace quillon {

// The order parameters at the boundary of the well-defined class and at its
// lower reference (set by the core search, Kernwell/ensemble.h); the B column
// of an atom without a B factor scales its order parameter between them.
// minimal_OP keeps its value from run to run until a run sets it again.
extern float critical_OP, minimal_OP;

// Its residue is held whole: the chain of column 22, the number of 80-84
// and the insertion code of 85 are the key's.
class atom : public ResidueKey {
public:
    // Parses a line; domain and order parameter 0, B factor not set (-1).
    explicit atom(const std::string& line);
    // The mean of the counterparts' coordinates (the reference among them),
    // with the reference's line, names, residue, order parameter, domain and
    // B factor; its occupancy is the domain number.
    atom(const atom& reference, const std::vector<const atom*>& counterparts);

    // "chain element name residue", e.g. "A C CA 5", "A C CA 9A".
    std::string GetAtomDescription() const;
    // The 80-column record: the line with the residue number in columns
    // 23-26 and its insertion code in 27, the coordinates, the domain and the
    // B column value, each by the rule of its columns (model/pdb_records.h).
    // False when a value has no form in its columns (the record is then not
    // whole).
    bool WriteAtomRecord(std::string& out) const;
    // Atom index, chain, residue index, residue number and insertion code,
    // and names, as the core and domain listings print them.
    void WriteAtomDesc(std::string& out) const;
    // The value of the B-factor column.
    float BColumn() const;

    // Moves the atom by -by, in single precision.
    void Shift(const Vec3& by);

    // Protein backbone N, CA, C and the nucleic-acid phosphate-sugar backbone.
    bool isBBAtom() const;
    bool isTraceAtom() const { return name == "CA"; }
    bool isSelected() const { return selFlag == 's'; }
    // Keeps the smallest value that is not negative; a negative value
    // always replaces the stored one (resets it).
    void setBFactor(float value);
    // The atom's index in its model (columns 7-11 of its line).
    int IndexInModel() const;

    float xyz[3] = {0, 0, 0};
    char element = ' ';
    std::string name;
    char selFlag = ' ';
    int resSeq = 0;                  // residue index, 1 to the number of residues
    std::size_t orderParameter = 0;  // count of well-defined distances; 0 = not analysed
    unsigned domain = 0;             // 0 = in no domain
    float bFactor = -1.0f;           // -1 = not set
    float occupancy = 0.0f;
    std::string line;
};

// Same key: chain, element, name, residue number and insertion code
// (coordinates not compared).
bool operator==(const atom& a, const atom& b);

}  // namespace quillon
