// One model of the well-defined-core analysis: its atoms in order, the text
// before and after them in PDB form, and an index from each atom's key text
// to the atom, by which atoms of different models are matched. GetLineKernwell
// builds one from a model in memory by rendering every atom as a fixed-column
// line and parsing it back. The superposition of one model onto another over
// chosen core atoms and the B factors from the spread of the models live
// here too.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Kernwell/atom.h"

namespace quillon {

class Pdb;
// The models of an ensemble, in order; the Pdb objects belong to the caller.
using PdbList = std::vector<Pdb*>;

class Pdb {
public:
    Pdb() = default;
    // The mean structure of the models: for each atom of the first model, the
    // mean position of its counterparts (by key) in every model, with the
    // first model's lines, order parameters, domains and B factors.
    explicit Pdb(const PdbList& models);
    ~Pdb();
    Pdb(Pdb&& other) noexcept;
    Pdb& operator=(Pdb&& other) noexcept;
    Pdb(const Pdb&) = delete;
    Pdb& operator=(const Pdb&) = delete;

    // A Pdb that refers to the same atoms, texts and model number without
    // owning the atoms: moving it moves this model's atoms too.
    Pdb SharingAtoms() const;
    bool ownsAtoms() const { return owns_; }

    // Appends an atom, which the Pdb then owns.
    void Add(std::unique_ptr<atom> a);
    // Empties the Pdb (deleting the atoms it owns).
    void Clear();

    const std::vector<atom*>& atoms() const { return atoms_; }
    // Atoms by key text, in key order; equal keys in insertion order.
    const std::multimap<std::string, atom*>& atomsByName() const { return byName_; }
    // The first atom with exactly this key; null when the model has none.
    atom* Find(const std::string& key) const;

    // The distance between this model's atoms that carry the keys of a and
    // b; -1000 when it lacks either.
    float GetDistanceInThisPDB(const atom* a, const atom* b) const;

    // Moves this model (the reference) and `other` so that other's core atoms
    // lie as close as possible to their counterparts here: both centred on
    // the core atoms they share, other turned by the best proper rotation.
    // Returns the sum of squared deviations of those pairs after the move.
    // A core atom either model lacks is reported and left out; atoms on a
    // line give no rotation (reported; `other` stays only centred).
    float SuperimposeOntoThis(Pdb& other, const std::vector<atom*>& core);
    // Called on a reference (the mean structure): each counterpart in the
    // last model of the list gets 4 pi times the mean squared deviation of
    // the models from the reference atom as its B factor.
    void SetBFactorsFromCoordErrors(const PdbList& models);
    // Each atom takes the B factor of its counterpart in `source` when that
    // is smaller or its own is not set (atom::setBFactor).
    void SetBFactorsFromModel(const Pdb& source);

    std::string header;    // before the first atom: the MODEL line
    std::string trailer;   // after the atoms; ends with "ENDMDL \n"
    std::size_t slot = 0;  // the model of MODELS it was built from (0: none)

private:
    bool owns_ = true;
    std::vector<atom*> atoms_;
    std::multimap<std::string, atom*> byName_;
};

// The sum of squared deviations of matched points (x, y, z after x, y, z),
// each set centred on its own mean, after the best proper rotation of the
// moved set; the points themselves stay.
float FittedSquaredDeviation(const std::vector<float>& fixed, const std::vector<float>& moved);

// Fills p (emptied first) from model m of MODELS (1 to total_models); false,
// the atom and the field said and the command failed, at an atom whose
// record has a field without a form in its columns (model/pdb_records.h).
bool GetLineKernwell(std::size_t m, Pdb& p);

// The header, every atom's record, then the trailer, for the files written
// through OwnedFile; false, the atom said and the command failed, at an atom
// whose record has a value without a form in its columns.
bool PdbText(const Pdb& p, std::string& text);
// Says that an atom's record has a value without a form in its columns, and
// fails the command.
void SayRecordUnwritable(const atom& a);

}  // namespace quillon
