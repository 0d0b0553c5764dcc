// Program-wide state: the record lists with their counts, what is loaded,
// the settings, the names of the files last read, and the scratch values a
// command shares with the routines it calls.
#pragma once
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/records.h"
#include "core/session.h"

namespace quillon {

// ---- models
extern std::vector<ModelRecord> MODELS;
extern int total_models, AverageModel, key_model, modelo, numero_de_residuos;
extern int Nchains, CurrChain;
extern int TOPMODELS;
extern int temporalcount;
extern int FirstResidue, LastResidue;
// What the models read gave beside them goes with them (a full reset
// restarts it); a PDB read sets Cyclic from the models it read, so models
// of a linear chain clear it.
extern unsigned char Cyclic, Xmer, CyanaDimer, Supramol;
extern unsigned char CyanaFmt, XplorFmt;    // CYANA linker layout met; coordinates read as XPLOR
extern std::string StoredChains;            // a blank, then the chain ids of the model being read
extern std::vector<std::string> HeaderPdb;  // header lines, the list ended by "STOP"

// ---- restraints, shifts, couplings
extern std::vector<NoeRecord> NOE, ExpNOE, ContactNOE;
// The contact records of the last residue distance matrix (noes matrix),
// apart from the restraints; matrixcount is their number.
extern std::vector<NoeRecord> MatrixNOE;
extern std::vector<AcoRecord> ACO;
extern std::vector<RdcRecord> RDC;
extern std::vector<CSRecord> CS;
extern std::vector<JcoupRecord> JCOUP;
extern std::vector<NoeAtRecord> NoeAt;
extern int noecount, countnoexpected, closecount, matrixcount, acocount, sanicount, Nmedia;
// Restraint, shift and peak lists read from NEF and NMR-STAR files so far:
// the number of the last one, which the next list follows.
extern int lista;
extern int cshiftcount, jcoupcount, kount_jcoup, kount_dist, shiftcount;
extern unsigned char ConsTrue, SaniTrue, AcoTrue, JcoupTrue, ShiftTrue, ExpectedTrue;
extern unsigned char HaveSequence, NEFseqrecords;
// Sequence rows by residue order 1..n; slot 0 holds the loop's column count.
extern std::vector<SeqNefRecord> seqnef;
extern std::vector<SeqStarRecord> seqstar;
// Spectra and their peaks read from NEF files, 1-based with slot 0 unused;
// the spectra of a later file follow those held.
extern std::vector<SpectrumRecord> Spct;
extern std::vector<PeakRecord> PK;
extern int spectract;
// The links between peaks and restraints the NEF files read gave, written
// back with the restraints and peaks they join.
extern std::vector<PeakRestraintLink> PeakLinks;
extern unsigned char RDCmatched, NOEmatched;
extern int CodeCons;                    // naming code of the restraints last read
extern unsigned char HomolConstraints;  // the restraints being read come from a homology template

// ---- residue ranges and selections
extern std::array<ResidueRange, MAXRANGES + 1> RNG, SCRNG;
extern int ResRanges, ScResRanges;
extern unsigned char SELECTED;
extern std::string BestSupRes, CoreRes, SelcAtoms;
// The command line that made the selection in force (SelectionMade()).
extern std::string SelectionMadeBy;
extern int Ndomains;
extern unsigned char Multidomain;
// The core expansion has found the well-defined core and the expanded core.
extern unsigned char CoreWellDefined, CoreExpanded;
extern std::array<int, 10> FirsD, LastD, ChD;

// Model ranges of the select command: ranges 1..count of model numbers,
// chain "*" for any chain.
struct ModelRange {
    FixedStr<2> chain;
    int first = 0, last = 0;
};
struct ModelRangeTable {
    int count = 0;
    std::vector<ModelRange> range{ModelRange()};  // 1-based
};
extern ModelRangeTable MODELRANGES;

// ---- header disulfides
// The two residues of an SSBOND record, whole (chain, number and insertion
// code: columns 16, 18-21 and 22 for the first, 30, 32-35 and 36 for the second).
struct DisulfidePair {
    ResidueKey residue1, residue2;
};
extern std::vector<DisulfidePair> infodisu;
extern int disulfide_bonds;

// ---- reader and writer scratch
extern int normal_atoms, q_atoms, lone_pairs, cristal, option;
extern unsigned char Leer, Escribir;
extern float allowed_d, allowed_j;
extern int tmpRet;
// Write-command flags read by the coordinate writer: every model (1), the
// selected models (11) or the current one (0); the atom subsets.
extern int flagall;
extern unsigned char BACKBONE, HEAVY;
// The three-letter sequence by residue order and the one-letter sequence
// read from a sequence file, 1-based. Both grow as residues are named, up to
// SEQRESSLOTS entries: a start takes no memory for residues never read.
extern std::vector<BareName<6>> SeqRes;
extern std::string SeqResOne;
// The entry of SeqRes for residue `order`, made if it is within the
// capacity; nullptr beyond it.
BareName<6>* SequenceSlot(int order);
extern unsigned char GLY_HA12;

// ---- file names
extern std::string NoF_crd, NoF_shf, NoF_seq, NoF_rdc, NoF_rst, NoF_aco, output_name;
// Creation date ("%F_%T") and uuid (seconds since the epoch) of the NEF and
// NMR-STAR text being written, taken once per write or see command.
extern std::string nf_time, nf_uuid;

// ---- settings
extern unsigned char WriteHeader, WriteModelHeader, WriteSequence, WriteSSinfo;
extern int CyanaOffset;
extern unsigned char IsMonomer, NEFstyle, TitleExpl, WantGrid, ProCheck;
extern int FullInfo, OntoModel;
extern float vdw;
extern double sscutoff;
extern long gapw;
extern float ENERGY_CUTOFF, RMSD_MODEL_CUTOFF;
extern float CutUpl, CutAco;
extern int flag_chiral;  // raised by 99 when the geometry screen asks for a deletion
extern int Nelts;        // shown by the vars listing; nothing sets it
extern const char ChaIDs[];

// Gives key_model back its value when the scope ends; the measures of the
// geometry routines and the per-model analyses work on key_model.
class ScopedKeyModel : public ScopedValue<int> {
public:
    ScopedKeyModel() : ScopedValue<int>(key_model) {}
    explicit ScopedKeyModel(int model) : ScopedValue<int>(key_model, model) {}
};

// Resets one model slot (n <= TOPMODELS) or the whole state (n above it):
// every list released, the globals marked Restart given their start values
// (model/start_values.h) and the full-reset hooks run.
void haz_ceros(int n);
// 1 when the slot holds a model with atoms (asked for every model of every
// restraint a report measures: inline).
inline int ModelHasAtoms(int model) {
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return 0;
    return MODELS[model].natoms > 0 ? 1 : 0;
}
// Inline: asked for every group of every restraint a read names.
inline int IsThereAModel() { return total_models > 0 ? 1 : 0; }
int IsThereConstraints();
int IsThereSequence();
int MoreModelsThanAllowed(int count);

// Gives the model slots first..end-1 their arrays, each sized to the model it holds.
void AllocateModels(int first, int end);
void FreePDBModels(std::vector<ModelRecord>& models, int slot);
void FreeDIHModels(std::vector<ModelRecord>& models, int slot);
// The residue distance matrix of one model, zeroed, of the largest model's
// size (the matrices of two models compare cell by cell).
void Allocate_dsm(int model);
void Free_dsm();
void do_copy_model(int source, int destination);

// How the undo of a read holds a global of model/start_values.h (or a
// module's state, ModuleState): whole, or, for a list that reads only
// append to (the spectra and peaks), as its length and its last record (the
// end record of a 1-based list).
enum class HeldByRead : unsigned char { Whole, Appended };

// Every global of model/start_values.h as it was when this was made, which
// giveBack() gives back: the undo of a read, which can fail part-way.
// Built from the one list of the globals, as the resets are, so a global
// added there is held by every read. The record lists and the session's
// globals are not held here (model/read_undo.h holds them).
class GlobalsAsFound {
public:
    GlobalsAsFound();
    ~GlobalsAsFound();
    GlobalsAsFound(const GlobalsAsFound&) = delete;
    GlobalsAsFound& operator=(const GlobalsAsFound&) = delete;
    // Moves each value back (no allocation: it runs while a command that ran
    // out of memory ends); once, later calls do nothing.
    void giveBack();
    // The read is kept: nothing is given back.
    void keep();

private:
    struct Values;
    std::unique_ptr<Values> values_;
};

// Creates the first records of every list and the two model slots, as at start-up.
void InitialiseLists();
// Returns every global to its start value, and runs every reset hook: the
// program as it started, with the library tables it loaded.
void ResetAllStateForTests();

}  // namespace quillon
