/*
 * Defines the program-wide globals of model/state.h, snapshots them around a read, and manages the
 * MODELS slots and the record lists. Each row of QUILLON_START_VALUES is expanded three times: to
 * define the global, to restore its start value, and to hold it in a GlobalsAsFound snapshot, so a
 * global cannot be missing from any of these. InitialiseLists creates MODELS with slots 0 and 1,
 * so it must run before any slot is used. AllocateModels grows the slots, do_copy_model copies one
 * over another while keeping parts the destination owns, and haz_ceros resets either one slot or
 * the whole state.
 */
#include "model/state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "model/atom_index.h"
#include "model/models_held.h"
#include "model/start_values.h"

namespace quillon {

// The record lists are created by InitialiseLists; every other global takes
// its start value from model/start_values.h.
std::vector<ModelRecord> MODELS;
std::vector<NoeRecord> NOE, ExpNOE, ContactNOE, MatrixNOE;
std::vector<AcoRecord> ACO;
std::vector<RdcRecord> RDC;
std::vector<CSRecord> CS;
std::vector<JcoupRecord> JCOUP;
const char ChaIDs[] = " ABCDEFGHIJKLMNOPQRSTUVXYZ123456789";

// A row expands to "decltype(name) name start;", so the bracketed start value becomes the
// constructor arguments of the type declared in state.h: X(HeaderPdb, (1, "STOP"), ...) gives
// decltype(HeaderPdb) HeaderPdb (1, "STOP").
#define QUILLON_DEFINE_GLOBAL(name, start, onFullReset, onReads) decltype(name) name start;
QUILLON_START_VALUES(QUILLON_DEFINE_GLOBAL)
#undef QUILLON_DEFINE_GLOBAL

namespace {

// The start values again: all of them, or those the full reset restarts.
void restoreStartValues(bool fullReset) {
// With fullReset false every row gets its start value back; with true only Restart rows do, and
// Keep rows are left as they are.
#define QUILLON_RESTORE_GLOBAL(name, start, onFullReset, onReads) \
    if (!fullReset || OnFullReset::onFullReset == OnFullReset::Restart) name = decltype(name) start;
    QUILLON_START_VALUES(QUILLON_RESTORE_GLOBAL)
#undef QUILLON_RESTORE_GLOBAL
}

}  // namespace

namespace {

// IsList tells std::vector apart from other types, so only lists can be held in the cheaper
// Appended form.
template <typename T>
struct IsList : std::false_type {};
template <typename T>
struct IsList<std::vector<T>> : std::true_type {};

// A global as a read found it: whole, or, for a list the reads only append
// to, as its length and its last record.
template <typename T>
class HeldValue {
public:
    // An Appended list keeps only its length and a copy of its last record instead of every
    // record; an empty list keeps length 0 and no last record. Every other global is copied whole.
    HeldValue(const T& value, HeldByRead how) {
        if constexpr (IsList<T>::value) {
            if (how == HeldByRead::Appended) {
                length_ = value.size();
                if (!value.empty()) last_.emplace(value.back());
                return;
            }
        }
        whole_.emplace(value);
    }

    // No allocation: a list only shrinks back to its length.
    void giveBack(T& value) {
        // A list held by length is cut back to that length, and its last record gets back its held
        // value, since a read may have changed the end record. Example: held length 5, list now 9
        // long: records 5..8 are erased and record 4 is restored. A list now shorter than the held
        // length is left untouched.
        if (whole_) value = std::move(*whole_);
        if constexpr (IsList<T>::value) {
            if (length_ && *length_ <= value.size()) {
                value.erase(value.begin() + static_cast<std::ptrdiff_t>(*length_), value.end());
                if (last_) value.back() = std::move(*last_);
            }
        }
    }

private:
    std::optional<T> whole_;
    std::optional<size_t> length_;
    // For a type that is no list, the conditional falls back to vector<int> so that the member
    // still has a valid type; last_ then always stays empty.
    std::optional<typename std::conditional_t<IsList<T>::value, T, std::vector<int>>::value_type> last_;
};

}  // namespace

// One HeldValue per row, each built from the global's current value when Values is constructed.
// The static_assert stops the build if a row asks for Appended on a global that is no vector.
struct GlobalsAsFound::Values {
#define QUILLON_HELD_GLOBAL(name, start, onFullReset, held)                               \
    static_assert(IsList<decltype(name)>::value || HeldByRead::held == HeldByRead::Whole, \
                  #name " is no list: it is held whole");                                 \
    HeldValue<decltype(name)> name##_{name, HeldByRead::held};
    QUILLON_START_VALUES(QUILLON_HELD_GLOBAL)
#undef QUILLON_HELD_GLOBAL
};

// Constructing GlobalsAsFound snapshots every global at that moment.
GlobalsAsFound::GlobalsAsFound() : values_(std::make_unique<Values>()) {}

GlobalsAsFound::~GlobalsAsFound() = default;

// Every global gets its held value back, then the snapshot is dropped, so a second giveBack, or a
// giveBack after keep, does nothing.
void GlobalsAsFound::giveBack() {
    if (!values_) return;
#define QUILLON_GIVE_BACK_GLOBAL(name, start, onFullReset, held) values_->name##_.giveBack(name);
    QUILLON_START_VALUES(QUILLON_GIVE_BACK_GLOBAL)
#undef QUILLON_GIVE_BACK_GLOBAL
    values_.reset();
}

// Drops the snapshot and lets the read's changes stand.
void GlobalsAsFound::keep() { values_.reset(); }

BareName<6>* SequenceSlot(int order) { return SlotWithin(SeqRes, order, SEQRESSLOTS); }

// ------------------------------------------------------------ predicates ---

int IsThereConstraints() { return noecount > 0 ? 1 : 0; }
int IsThereSequence() { return ModelHasAtoms(key_model) && MODELS[key_model].nres > 0 ? 1 : 0; }
int MoreModelsThanAllowed(int count) { return count > TOPMODELS ? 1 : 0; }

// ----------------------------------------------------------- model slots ---

void AllocateModels(int first, int end) {
    // MODELS only ever grows here; slots first to end-1 are prepared (end excluded), so
    // AllocateModels(0, 1) prepares slot 0 alone.
    if (MODELS.size() < static_cast<size_t>(end)) MODELS.resize(end);
    for (int s = first; s < end; ++s) {
        ModelRecord& m = MODELS[s];
        // The RMSD tables grow as values are stored (9999 where none is).
        std::vector<float>().swap(m.rmsdTableBb);
        std::vector<float>().swap(m.rmsdTableSc);
        // Each slot holds its own atoms and residues, record 0 and the end
        // record: models of one ensemble may differ in size, and padding every
        // slot to the largest model costs models x largest atoms.
        const int atoms = std::max(m.natoms, 1), residues = std::max(m.nres, 1);
        if (m.PDB.size() < static_cast<size_t>(atoms) + 1) m.PDB.resize(atoms + 1);
        if (m.DIH.size() < static_cast<size_t>(residues) + 2) m.DIH.resize(residues + 2);
        m.DIH[residues + 1].present = false;
    }
}

// Slots out of range are ignored. Swapping with an empty vector frees the capacity, not just the
// size.
void FreePDBModels(std::vector<ModelRecord>& models, int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= models.size()) return;
    ModelRecord& m = models[slot];
    std::vector<float>().swap(m.rmsdTableBb);
    std::vector<float>().swap(m.rmsdTableSc);
    std::vector<DihedralRecord>().swap(m.DIH);
    std::vector<PDBRecord>().swap(m.PDB);
}

void FreeDIHModels(std::vector<ModelRecord>& models, int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= models.size()) return;
    std::vector<DihedralRecord>().swap(models[slot].DIH);
}

namespace {

// Rows and columns 0..R+1 of the residue matrices, R the largest residue count.
int residueMatrixSize() {
    // Starting at 1 means that with no residues the matrix is still 3 by 3.
    int maxRes = 1;
    for (int m : EveryModelSlot()) maxRes = std::max(maxRes, MODELS[m].nres);
    return maxRes + 2;
}

void allocateResidueMatrix(ModelRecord& m, int size) {
    // The matrix never shrinks below its current size, and assign zeroes every entry.
    size = std::max(size, static_cast<int>(m.dsm.size()));
    m.dsm.assign(size, std::vector<float>(size, 0.0f));
}

}  // namespace

void Allocate_dsm(int model) {
    if (model >= 0 && static_cast<size_t>(model) < MODELS.size())
        allocateResidueMatrix(MODELS[model], residueMatrixSize());
}

void Free_dsm() {
    for (auto& m : MODELS) std::vector<std::vector<float>>().swap(m.dsm);
}

namespace {

// Copying stops at the source's first "STOP" remark or after MAXREMARKMODRECS - 1 remarks. A
// "STOP" is always appended, so the destination holds at most MAXREMARKMODRECS entries.
void copyRemarks(int source, ModelRecord& dst) {
    const ModelRecord& src = MODELS[source];
    dst.remarks.clear();
    int copied = 0;
    for (const std::string& r : src.remarks) {
        if (r.compare(0, 4, "STOP") == 0) break;
        if (copied == MAXREMARKMODRECS - 1) {
            std::printf("\n .. ** do_copy_model(): Remark capacity exhausted for model, %d!!! \n", source);
            std::printf("    ** Although program will continue working fine (I hope) it is advisable");
            std::printf("    ** to take Action:  Please, increase MAXREMARKMODRECS and recompile ** ");
            std::printf("    ** Anyway!, Taking only first %d REMARK records and continuing ** \n\n", MAXREMARKMODRECS);
            break;
        }
        dst.remarks.push_back(r);
        ++copied;
    }
    dst.remarks.push_back("STOP");
}

// What a copy leaves of the destination: its atom and residue records 0, its
// residue and atom chain numbers, its atom keys and the atoms' spare field,
// its distance matrix and its mmCIF rows (with its second atom text table).
struct OwnParts {
    std::vector<PDBRecord> atoms;  // record 0 stays whole, as the readers left it
    std::vector<DihedralRecord> residues;
    std::array<ChainRecord, MAXCHAINS + 1> chains;
    std::vector<std::vector<float>> dsm;
    AtomSiteRows cif;
};

// The destination's PDB, DIH, distance matrix and mmCIF rows are moved out before the whole-record
// assignment overwrites them. Chains is a fixed array and is copied.
OwnParts takeOwnParts(ModelRecord& d) {
    return {std::move(d.PDB), std::move(d.DIH), d.chains, std::move(d.dsm), std::move(d.cif)};
}

template <typename T>
const T& ownOrFresh(const std::vector<T>& own, size_t i) {
    // The default record is used for positions beyond the destination's own lists, so atoms the
    // source has past that size get default keys and chain numbers.
    static const T fresh;
    return i < own.size() ? own[i] : fresh;
}

// The destination's record 0 entries, and per record its spare field, atom keys and chain numbers,
// replace the values copied from the source; then its matrix and mmCIF rows are moved back.
void giveBackOwnParts(ModelRecord& d, OwnParts&& own) {
    if (!own.atoms.empty()) d.PDB[0] = own.atoms[0];
    if (!own.residues.empty()) d.DIH[0] = own.residues[0];
    for (size_t a = 1; a < d.PDB.size(); ++a) {
        const PDBRecord& kept = ownOrFresh(own.atoms, a);
        d.PDB[a].spare32 = kept.spare32;
        d.PDB[a].atomKey = kept.atomKey;
        d.PDB[a].chainNumber = kept.chainNumber;
    }
    for (size_t r = 1; r < d.DIH.size(); ++r) d.DIH[r].chainNumber = ownOrFresh(own.residues, r).chainNumber;
    for (size_t c = 1; c < d.chains.size(); ++c) d.chains[c].chainNumber = own.chains[c].chainNumber;
    // A destination sized for a larger model keeps its room.
    if (d.PDB.size() < own.atoms.size()) d.PDB.resize(own.atoms.size());
    if (d.DIH.size() < own.residues.size()) d.DIH.resize(own.residues.size());
    d.dsm = std::move(own.dsm);
    d.cif = std::move(own.cif);
}

}  // namespace

// The order matters: own parts are taken, the source is assigned, own parts are given back, then
// the end record is set at s.nres+1. Remarks are recopied with the cap, and the change is reported
// for the destination.
void do_copy_model(int source, int destination) {
    if (DEBUG > 0)
        std::printf("  > QuillonUtil - do_copy_model(): Copying from model %4d to model %4d\n", source, destination);
    if (source < 0 || destination < 0 || static_cast<size_t>(std::max(source, destination)) >= MODELS.size()) {
        std::printf("\n\n NULL pointer in MODELS in do_copy_model for model %4d", destination);
        return;
    }
    // Copying a slot onto itself would empty it, because takeOwnParts moves from the very record
    // being copied.
    if (source == destination) return;
    const ModelRecord& s = MODELS[source];
    ModelRecord& d = MODELS[destination];
    OwnParts own = takeOwnParts(d);
    d = s;
    giveBackOwnParts(d, std::move(own));
    if (d.DIH.size() < static_cast<size_t>(s.nres) + 2) d.DIH.resize(s.nres + 2);
    d.DIH[s.nres + 1].present = false;
    copyRemarks(source, d);
    ModelAtomsChanged(destination);
}

// ------------------------------------------------------------------ lists ---

namespace {

template <typename T>
void recreateList(std::vector<T>& list) {
    std::vector<T>().swap(list);
    list.resize(2);  // record 0 and the end record
    list[1].present = false;
}

void prepareSlotZero() {
    ModelRecord& m0 = MODELS[0];
    m0.nchains = 1;
    if (m0.DIH.size() < 1) m0.DIH.resize(1);
    InitDihedrals(m0.DIH[0]);
    m0.nbbRanges = 0;
}

}  // namespace

void InitialiseLists() {
    recreateList(JCOUP);
    recreateList(NOE);
    recreateList(RDC);
    recreateList(ACO);
    // CS keeps a single record and is not built by recreateList.
    std::vector<CSRecord>(1).swap(CS);  // records 0..count-1, then the end record
    // Slots 0 and 1 exist with no models counted, and the average slot is 1. Only slot 0 is
    // prepared.
    std::vector<ModelRecord>(2).swap(MODELS);
    AverageModel = 1;
    total_models = 0;
    AllocateModels(0, 1);
    prepareSlotZero();
    ResRanges = 0;
    ModelAtomsChanged(-1);
}

// ------------------------------------------------------------------ reset ---

namespace {

void resetModelSlot(int n) {
    if (n < 0 || static_cast<size_t>(n) >= MODELS.size()) {
        std::printf(" ** No such model allocated ");
        return;
    }
    if (DEBUG > 0) std::printf("\n  > INIT:  ** Initializing model %d\n", n);
    // Resetting one slot also zeroes the reader and writer scratch globals shared by every slot.
    allowed_d = allowed_j = 0.0f;
    option = q_atoms = normal_atoms = cristal = 0;
    Leer = Escribir = 0;

    ModelRecord& m = MODELS[n];
    m.energy = kNoEnergy;
    m.energyRst = 0;
    m.energyHb = 0;
    m.modelRmsd = kNoModelRmsd;
    std::vector<float>().swap(m.rmsdTableBb);
    std::vector<float>().swap(m.rmsdTableSc);
    m.skipOnWrite = m.badDetU = 0;
    m.badOmega = m.badChirality = m.badScChirality = 0;
    m.badModel = m.cis = 0;
    m.modelNumber = kNoModelNumber;
    m.nres = 0;
    m.natoms = 0;
    // A slot read into again must not write the lines of the model it held before.
    m.atomLine = AtomLines(AtomLines::kPdbColumns);
    m.cif = AtomSiteRows();
    m.fileBonds.reset();

    if (DEBUG > 0) std::printf("  > INIT:  ** Initializing DIH for model %d\n", n);
    if (m.DIH.empty()) m.DIH.resize(2);
    DihedralRecord& r0 = m.DIH[0];
    r0.resName.clear();
    r0.resNum = 9999;
    r0.omega = r0.phi = r0.psi = r0.chi1 = r0.chi2 = 999.0f;
    r0.buried = ' ';
    r0.chi1Rotamer = "   ";
    r0.chi2Rotamer = "   ";
    r0.chi3 = r0.chi4 = r0.chi5 = r0.planO = r0.planH = r0.chiral = r0.scChiral = 999.0f;
    if (!SeqRes.empty()) SeqRes[0].clear();
    if (!m.sequence.empty()) m.sequence[0] = '\0';
    m.sequence = " ";
    m.nameOfResidue(0).clear();

    // Chains 0..nchains are cleared, capped at MAXCHAINS so the index stays inside the chains
    // array.
    for (int c = 0; c <= m.nchains && c <= MAXCHAINS; ++c) {
        m.chains[c].chain = " ";
        m.chains[c].chainNumber = 1;
        m.chains[c].nres = 0;
    }
    if (DEBUG > 0) {
        std::printf("  > INIT:  ** Initializing NOE for model %d\n", n);
        std::printf("  > INIT:  ** Initializing JCOUP for model %d\n", n);
        std::printf("  > INIT:  ** Initializing PDB for model %d\n", n);
    }
    if (m.PDB.empty()) m.PDB.resize(2);
    PDBRecord& a0 = m.PDB[0];
    a0.inCoreSelection = a0.inDaop = a0.inExpanded = a0.inDomain = a0.markSpare = 0;
    a0.recordName.clear();
    a0.written = 0;
    a0.atomName = " ";
    a0.serial = a0.serial2 = a0.spare32 = 0;
    a0.resName = " ";
    a0.chain = " ";
    a0.segId = " ";
    a0.atomClass = " ";
    a0.atomType = " ";
    a0.donorAcceptor = "none";
    a0.hbonded = 0;
    a0.resNum = a0.resNumRead = a0.resIndex = 0;
    for (int k = 0; k < 3; ++k) a0.xyz[k] = a0.xyzRead[k] = a0.xyzWork[k] = 0;
    a0.bRead = 0;
    a0.occRead = 1.0f;
    a0.u2 = a0.u2Crit = 0;
    a0.occupancy = 1.0f;
    a0.bFactor = 0;
    a0.mass = 0;
    std::printf("\n");
}

template <typename T>
void releaseList(std::vector<T>& list) {
    std::vector<T>().swap(list);
    list.resize(2);
    list[1].present = false;
}

void resetEverything(int n) {
    // n of 99999 first sets total_models to the average slot, so the count printed is the models
    // held.
    if (n == 99999) total_models = AverageModel;
    std::printf("\n  > INIT: ** Initializing  `%d' models, wait a moment please.\n", total_models - 1);
    if (DEBUG > 0) std::printf("  > INIT: ... Initializing RANGES ...");
    if (DEBUG > 0) std::printf("  > INIT: ... Initializing NOE values ...");
    int res0 = MODELS.empty() ? 0 : MODELS[0].nres;
    // SeqRes entries for slot 0's residues are cleared before MODELS is replaced, because the
    // count comes from MODELS[0].nres.
    for (int i = 0; i < res0 && static_cast<size_t>(i) < SeqRes.size(); ++i) SeqRes[i].clear();

    releaseList(JCOUP);
    releaseList(NOE);
    releaseList(ExpNOE);
    releaseList(ContactNOE);
    releaseList(MatrixNOE);
    releaseList(RDC);
    releaseList(ACO);

    std::vector<ModelRecord>(2).swap(MODELS);
    AverageModel = 1;
    total_models = 1;
    AllocateModels(0, 1);

    if (DEBUG > 0) std::printf("  > INIT: ... Initializing General variables ...");
    restoreStartValues(true);
    // modelo is a Keep row, so restoreStartValues(true) leaves it alone; it is set to 1 here
    // instead.
    modelo = 1;
    RunResetHooks(true);
    std::printf("\n");
}

}  // namespace

// n up to TOPMODELS resets that one slot; a larger n, such as 99999, resets everything and reports
// -1 as the slot changed.
void haz_ceros(int n) {
    temporalcount = 0;
    std::printf("\n  ** Initializing with %d ", n);
    if (n <= TOPMODELS) resetModelSlot(n);
    else
        resetEverything(n);
    ModelAtomsChanged(n <= TOPMODELS ? n : -1);
}

// Unlike the full reset, every row gets its start value back, Keep rows too. The three extra NOE
// lists are emptied with no records left before the other lists are rebuilt.
void ResetAllStateForTests() {
    restoreStartValues(false);
    std::vector<NoeRecord>().swap(ExpNOE);
    std::vector<NoeRecord>().swap(ContactNOE);
    std::vector<NoeRecord>().swap(MatrixNOE);
    InitialiseLists();
    RunResetHooks(false);
}

}  // namespace quillon
