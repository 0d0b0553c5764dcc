// How a coordinate reader fills a model, whatever the file format: a model
// slot begun afresh, atoms added one by one with their chain and residue
// bookkeeping and the capacities checked, the model closed; and what follows
// every coordinate read (per-model tables, residue codes, the working slot,
// the NEF sequence rows). The reader keeps what belongs to its format:
// parsing, names, messages and what it does when a capacity is exceeded.
// Residues follow the rule of ResidueKey (model/residues.h): a change of
// residue number, chain or insertion code starts a new one.
#pragma once
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "core/columns.h"
#include "core/pdb_columns.h"
#include "model/read_undo.h"
#include "model/records.h"
#include "model/residues.h"
#include "model/state.h"

namespace quillon {

// The coordinates as read: current, as-read and working sets alike.
void SetAtomCoordinates(PDBRecord& atom, float x, float y, float z);

// The three coordinates of an atom from the texts of its file, each parsed
// once and whole: one number between blanks, so not `abc`, `1.2.3`, `inf`,
// `nan` nor an empty field (a model holding such an atom at 0 would be
// silently wrong), within the columns of a PDB file once rounded to three
// decimals (8.3f: -999.999 to 9999.999, so 9999.9994 too), so that a model
// read can be written and read back, each coordinate as its file gives it
// (held()). Every coordinate reader takes its coordinates through it.
class AtomCoordinates {
public:
    // Parses the text of axis k (0, 1, 2: x, y, z).
    void read(int k, std::string_view text);

    // Parses the texts of the three axes, as read() does, and says whether
    // they are usable(). Inline, for the readers of a line per atom: most
    // texts are printed decimals, read at once.
    bool readAll(std::string_view x, std::string_view y, std::string_view z) {
        int decimals[3];
        if (PrintedDecimal(x, xyz_[0], decimals[0]) && PrintedDecimal(y, xyz_[1], decimals[1]) &&
            PrintedDecimal(z, xyz_[2], decimals[2])) {
            for (int k = 0; k < 3; ++k) thousandths_[k] = decimals[k] <= 3;
            return usable();
        }
        read(0, x);
        read(1, y);
        read(2, z);
        return usable();
    }

    // Whether every text was a number that fits the PDB columns.
    bool usable() const {
        return !unreadable_ && CoordinateFitsPdb(xyz_[0]) && CoordinateFitsPdb(xyz_[1]) && CoordinateFitsPdb(xyz_[2]);
    }

    // The same for atom `place` (from 1) of the model being read; when not,
    // says why the file is refused.
    bool acceptedFor(int place) const;

    double operator[](int k) const { return xyz_[k]; }
    // The float an atom holds of coordinate k: one that is written to three
    // decimals as the value read rounds (CoordinateHeld()). A text of at
    // most three decimals is a whole number of thousandths: below 16384,
    // where a float's step is at most 2^-10, its nearest float lies within
    // half a step, less than half a thousandth, so it rounds back to them.
    float held(int k) const {
        return thousandths_[k] && std::fabs(xyz_[k]) < 16384.0 ? static_cast<float>(xyz_[k]) : CoordinateHeld(xyz_[k]);
    }

private:
    double xyz_[3] = {0, 0, 0};
    bool thousandths_[3] = {false, false, false};  // the text a printed decimal of at most three decimals
    bool unreadable_ = false;
    std::string unreadableText_;  // the first text that was not a number
};

class ModelBuilder {
public:
    // A capacity that an atom or a chain would exceed; the model is then
    // not usable and the reader refuses or ends as its format says.
    enum Overflow { FITS, TOO_MANY_ATOMS, TOO_MANY_RESIDUES, TOO_MANY_CHAINS };

    // Begins model `slot` afresh (MODELS grown to hold it and the slots up to
    // AverageModel + 1): no atoms, no residues, chain 1 (Nchains, CurrChain
    // and StoredChains begin again), axis count 0, serials = the slot, room
    // for `atomsExpected` atoms.
    void begin(int slot, int atomsExpected);

    // Model `slot` as a copy of the model before it, every atom, residue and
    // chain: for a file whose model repeats the atoms of the model before
    // but for their coordinates, which the reader then sets. Nchains,
    // CurrChain and StoredChains stay as the model before left them.
    void repeatModelBefore(int slot);

    // A fresh atom record at the next index (the place of an atom not kept is
    // used again): present, its serials the index. TOO_MANY_ATOMS past
    // MAXATOMS, with nothing added.
    Overflow newAtom();
    PDBRecord& atom();

    // The chain and residue of the atom just filled (chain id, residue name,
    // number and insertion code set): chain number, residue (a new one at a
    // change of its ResidueKey), order index and key. A chain id not seen in the model
    // opens a chain, unless the chains follow a linker; a chain id met again
    // (a ligand of chain A listed after chain B) takes its chain's number.
    Overflow placeAtom();

    // The atom stays; an atom not kept (a pseudo-atom, a lone pair) is
    // overwritten by the next one but its residue stays counted.
    void keepAtom();

    // A chain that begins at a CYANA linker, not at a change of chain id;
    // from then on (for the builder's life) chain ids open no chains.
    Overflow openLinkedChain();

    // Closes the model: atom and residue counts, residue arrays trimmed with
    // an end record, first and last residue numbers, chain count, the
    // model's initial marks, its atom index made stale.
    void end();

    ModelRecord& model() { return *model_; }
    int atomIndex() const { return index_; }
    int residues() const { return nres_; }
    bool atFirstAtom() const { return firstAtom_; }
    bool linked() const { return linked_; }

private:
    ModelRecord* model_ = nullptr;
    int slot_ = 0;
    int index_ = 1, nres_ = 0, placeInResidue_ = 0;
    int residuesOfLastModel_ = 0;  // the room a model of an ensemble needs
    ResidueKey previous_;
    char previousChain_ = ' ';
    int chainNumber_ = 1;  // the chain of the atoms since the last change of id
    bool firstAtom_ = true, linked_ = false;

    void growSlotsFor(int slot);
    Overflow assignChain(PDBRecord& atom);
    Overflow openOrJoinResidue(PDBRecord& atom);
};

// The undo of a coordinate read (model/read_undo.h): the models in memory
// and every global a coordinate read may change (the chain and residue
// counts, the sequence, cyclic and dimer flags, the PDB header ...), as the
// read found them. A read refused gives them back (restore()); a read taken
// says so (keep()); a read that ends otherwise, as one that runs out of
// memory does, is undone when this goes, so a file refused or cut short
// leaves the session as it was. Either settles it once. Inside another read
// (the coordinates of an NMR-STAR file), restore() refuses that read whole.
class ModelsBeforeRead {
public:
    ModelsBeforeRead() : before_(StateBeforeRead::Unsettled::GiveBack) {}
    void keep() { before_.keep(); }
    void restore() { before_.refuse(); }
    int totalModels() const { return before_.modelsFound(); }

private:
    StateBeforeRead before_;
};

// After a read that added models to the `modelsBefore` held: how many are
// held now, and which of those read repeat a model held (the same atoms at
// the same places as read, whatever the order of their lines: the same
// file or entry read twice, from its mmCIF and NMR-STAR files alike), which
// every analysis over the models would count twice. Nothing when no model
// was held before or none was added.
void SayModelsAdded(int modelsBefore);

// The name of the coordinate file (NoF_crd) during a read: the file's own,
// which the reader's messages and the models read take; unless the read is
// kept, the name held before comes back, so that a refused file is not
// named as the source of the models held (in a PDB file written of them).
class CoordinateFileName {
public:
    explicit CoordinateFileName(const std::string& file) : held_(NoF_crd), models_(total_models) { NoF_crd = file; }
    ~CoordinateFileName() {
        if (!kept_) NoF_crd = held_;
    }
    CoordinateFileName(const CoordinateFileName&) = delete;
    CoordinateFileName& operator=(const CoordinateFileName&) = delete;
    void keep() { kept_ = true; }
    // For a file that may hold other data than models: the name stays when
    // the read added models.
    void keepWhenModelsAdded() { kept_ = kept_ || total_models > models_; }
    // Once the read is over: the models held, when it added models to
    // those held before (SayModelsAdded).
    void sayModelsHeld() const { SayModelsAdded(models_); }

private:
    std::string held_;
    int models_;
    bool kept_ = false;
};

// What follows every coordinate read: the per-model tables sized to the
// models held, the residue codes, model 1 copied into the working slot 0.
void AfterCoordinateRead();

// The NEF sequence rows once a sequence is known: built, after the note
// `building`, when there are none yet; else the note `alreadyBuilt` (none
// when null).
void SequenceRowsAfterRead(const char* building, const char* alreadyBuilt);

}  // namespace quillon
