/*
 * Fills a model slot atom by atom for the coordinate readers: begin() or repeatModelBefore()
 * prepares the slot, each atom goes through newAtom(), placeAtom() and keepAtom(), and end() sets
 * the counts and trims the arrays. The chain bookkeeping lives in globals (Nchains, CurrChain,
 * StoredChains) that begin() resets and a repeated model leaves as they were. AtomCoordinates
 * parses the coordinate texts and keeps the first one that is not a number for the refusal
 * message. After a read, SayModelsAdded matches each model added against those held, first by an
 * order-free fingerprint and then by an exact comparison.
 */
#include "coords/model_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "model/atom_index.h"
#include "core/capacities.h"
#include "core/columns.h"
#include "core/prefault.h"
#include "model/residues.h"
#include "model/models_held.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/nef_blocks.h"

namespace quillon {

void SetAtomCoordinates(PDBRecord& atom, float x, float y, float z) {
    const float xyz[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) atom.xyz[k] = atom.xyzRead[k] = atom.xyzWork[k] = xyz[k];
}

void AtomCoordinates::read(int k, std::string_view text) {
    int decimals;
    // A printed decimal of at most three decimals is flagged so that held() can return it as a
    // plain float: "12.345" gives 3 and is flagged, while "12.3456" gives 4 and goes through
    // CoordinateHeld.
    if (PrintedDecimal(text, xyz_[k], decimals)) {
        thousandths_[k] = decimals <= 3;
        return;
    }
    // A text FieldDouble cannot read leaves the axis at 0, and only the first such text is kept,
    // so the message names the first bad field.
    if (FieldDouble(text, xyz_[k])) return;
    xyz_[k] = 0.0;
    if (unreadable_) return;
    unreadable_ = true;
    unreadableText_ = Excerpt(text);
}

bool AtomCoordinates::acceptedFor(int place) const {
    if (usable()) return true;
    // A text made only of blanks or tabs was an empty field, so nothing is quoted.
    if (unreadable_ && unreadableText_.find_first_not_of(" \t") == std::string::npos)
        std::printf("  > Unreadable coordinates of atom %d (none given): the file is refused \n", place);
    else if (unreadable_)
        std::printf("  > Unreadable coordinates of atom %d ('%s'): the file is refused \n", place,
                    unreadableText_.c_str());
    else
        std::printf("  > Coordinates (%g, %g, %g) of atom %d do not fit a PDB file: the file is refused \n", xyz_[0],
                    xyz_[1], xyz_[2], place);
    return false;
}

// MODELS grown to hold `slot` and the slots up to AverageModel + 1.
void ModelBuilder::growSlotsFor(int slot) {
    // The vector only grows; for slot 5 and AverageModel 3 it holds at least max(5 + 2, 3 + 2) = 7
    // slots.
    MODELS.resize(std::max({MODELS.size(), static_cast<size_t>(AverageModel) + 2, static_cast<size_t>(slot) + 2}));
}

void ModelBuilder::begin(int slot, int atomsExpected) {
    growSlotsFor(slot);
    slot_ = slot;
    ModelRecord& m = MODELS[slot];
    m = ModelRecord();
    model_ = &m;
    index_ = 1;
    nres_ = 0;
    placeInResidue_ = 0;
    firstAtom_ = true;
    StoredChains = " ";
    Nchains = CurrChain = chainNumber_ = 1;
    m.naxes = 0;
    // The whole capacity is touched once, and index 0 is never an atom, so the size starts at 2
    // with record 1 initialised; newAtom() resets that record again, since the size already covers
    // it.
    m.PDB.reserve(atomsExpected + 2);
    PrefaultForWriting(m.PDB.data(), m.PDB.capacity() * sizeof(PDBRecord));
    m.PDB.resize(2);
    InitPDBRecord(m.PDB[1]);
    // The residue room follows the count of the last model closed; DIH[0] is the only record, and
    // residues from 1 on are added by openOrJoinResidue.
    m.DIH.reserve(residuesOfLastModel_ + 2);
    m.DIH.resize(1);
    InitDihedrals(m.DIH[0]);
    m.nchains = Nchains;
    m.serial = m.serialRead = slot;
}

void ModelBuilder::repeatModelBefore(int slot) {
    growSlotsFor(slot);
    // The copy's atoms written into room made at once, as begin() makes
    // the room of a model read afresh (a copy into fresh memory took a
    // fault per page).
    std::vector<PDBRecord>& atoms = MODELS[slot].PDB;
    atoms.clear();
    atoms.reserve(MODELS[slot - 1].PDB.size());
    PrefaultRoomOf(atoms);
    MODELS[slot] = MODELS[slot - 1];
    slot_ = slot;
    model_ = &MODELS[slot];
    model_->serial = model_->serialRead = slot;
    // The next atom goes after the copied ones, and residue numbering continues from the copy's
    // count.
    index_ = model_->natoms + 1;
    nres_ = residuesOfLastModel_ = model_->nres;
    firstAtom_ = false;
}

ModelBuilder::Overflow ModelBuilder::newAtom() {
    // Index 1 to MAXATOMS fit, so MAXATOMS atoms can be held.
    if (index_ > MAXATOMS) return TOO_MANY_ATOMS;
    ModelRecord& m = *model_;
    // The record is either appended or reused: a record whose atom was not kept, or the PDB[1]
    // made by begin(), is reset first.
    if (m.PDB.size() <= static_cast<size_t>(index_)) m.PDB.emplace_back();
    else
        InitPDBRecord(m.PDB[index_] = PDBRecord());
    PDBRecord& a = m.PDB[index_];
    a.present = true;
    a.serial = a.serial2 = index_;
    return FITS;
}

PDBRecord& ModelBuilder::atom() { return model_->PDB[index_]; }

ModelBuilder::Overflow ModelBuilder::placeAtom() {
    PDBRecord& a = atom();
    Overflow o = assignChain(a);
    if (o == FITS) o = openOrJoinResidue(a);
    // This is cleared even on overflow, so the next atom is never treated as the first.
    firstAtom_ = false;
    return o;
}

// Without this call, the next newAtom() overwrites the same index.
void ModelBuilder::keepAtom() { ++index_; }

ModelBuilder::Overflow ModelBuilder::openLinkedChain() {
    linked_ = true;
    ++Nchains;
    chainNumber_ = ++CurrChain;
    // The counters grow before the check, so on overflow CurrChain is MAXCHAINS + 1.
    return CurrChain > MAXCHAINS ? TOO_MANY_CHAINS : FITS;
}

ModelBuilder::Overflow ModelBuilder::assignChain(PDBRecord& a) {
    ModelRecord& m = *model_;
    const char id = a.chain[0];
    // CurrChain is 1 after begin(), and StoredChains starts with a blank placeholder, so the first
    // id lands at place 1.
    if (firstAtom_) {
        previousChain_ = id;
        chainNumber_ = CurrChain;
        StoredChains += id;
        m.chains[CurrChain].chain = a.chain;
    } else if (!linked_ && id != previousChain_) {
        previousChain_ = id;
        // StoredChains holds the id of chain k at its place k.
        const size_t known = StoredChains.find(id, 1);
        if (known != std::string::npos) {
            chainNumber_ = static_cast<int>(known);
        } else {
            chainNumber_ = ++CurrChain;
            ++Nchains;
            Xmer = 1;
            IsMonomer = 0;
            // The return comes after CurrChain has grown but before the table entry is written.
            if (CurrChain > MAXCHAINS) return TOO_MANY_CHAINS;
            ChainRecord& c = m.chains[CurrChain];
            c.chain = a.chain;
            c.chainNumber = static_cast<uint16_t>(CurrChain);
            c.nres = 0;
            StoredChains += id;
        }
    } else if (linked_ && m.chains[CurrChain].chain.empty()) {
        // The chain after a CYANA linker gets its entry in the chain table too.
        m.chains[CurrChain].chain = a.chain;
        m.chains[CurrChain].chainNumber = static_cast<uint16_t>(CurrChain);
    }
    if (Nchains < CurrChain) Nchains = CurrChain;
    a.chainNumber = static_cast<uint16_t>(chainNumber_);
    return FITS;
}

ModelBuilder::Overflow ModelBuilder::openOrJoinResidue(PDBRecord& a) {
    ModelRecord& m = *model_;
    const ResidueKey key = ResidueKeyOf(a);
    // An atom joins a residue only when its key equals that of the atom just before, even if that
    // atom was not kept.
    const bool joins = !firstAtom_ && key == previous_;
    if (joins) {
        ++m.DIH[nres_].natoms;
        ++placeInResidue_;
    } else {
        ++nres_;
        ++m.chains[a.chainNumber].nres;
        // numero_de_residuos is a running maximum over every model read.
        if (numero_de_residuos < nres_) numero_de_residuos = nres_;
        // The counts have already grown when this check fails, and no DIH record is added.
        if (nres_ > MAXRES) return TOO_MANY_RESIDUES;
        m.DIH.emplace_back();
        DihedralRecord& r = InitDihedrals(m.DIH[nres_]);
        r.present = true;
        r.resName = a.resName;
        // SequenceSlot may give no slot, and then the sequence is left unchanged.
        if (BareName<6>* slot = SequenceSlot(nres_)) *slot = a.resName.c_str();
        r.resNum = r.resNumRead = a.resNum;
        r.insertion = r.insertionRead = a.insertion;
        r.natoms = 1;
        r.resOrder = nres_;
        r.chain = a.chain;
        r.chainNumber = a.chainNumber;
        placeInResidue_ = 1;
    }
    previous_ = key;
    a.resIndex = nres_;
    // A file may number residues beyond what 100 x number holds in an int
    // (mmCIF sets no bound): the key wraps as two's complement does instead
    // of overflowing, and stays as it was for every number that fits.
    a.atomKey = static_cast<int>(static_cast<unsigned>(a.resNum) * 100u + static_cast<unsigned>(placeInResidue_) - 1u);
    return FITS;
}

void ModelBuilder::end() {
    ModelRecord& m = *model_;
    m.natoms = index_ - 1;
    // At least 2 records stay, so PDB[1] exists even in an empty model; a trailing record left by
    // an atom not kept is dropped.
    m.PDB.resize(std::max(index_, 2));
    // The layout is DIH[0], residues 1 to nres_, and an end record at nres_ + 1 marked absent.
    m.DIH.resize(nres_ + 2);
    m.DIH[nres_ + 1].present = false;
    m.nres = nres_;
    residuesOfLastModel_ = nres_;
    // An empty model gets 0 for both its first and last residue numbers.
    m.firstResNum = m.natoms > 0 ? m.PDB[1].resNum : 0;
    m.lastResNum = m.natoms > 0 ? m.PDB[m.natoms].resNum : 0;
    m.nchains = Nchains;
    InitModel(m);
    ModelAtomsChanged(slot_);
}

namespace {

// An atom's place as read, in 0.001 A (the precision PDB and mmCIF files
// give).
using AtomPlace = std::array<int64_t, 3>;

AtomPlace PlaceAsRead(const PDBRecord& atom) {
    AtomPlace p;
    // Rounding to thousandths, 12.3454 gives 12345, so float noise below the file's precision does
    // not split equal places.
    for (int c = 0; c < 3; ++c) p[c] = std::llround(static_cast<double>(atom.xyzRead[c]) * 1000.0);
    return p;
}

// The bits are mixed so that close places give unrelated values.
uint64_t Scrambled(uint64_t v) {
    v ^= v >> 30;
    v *= 0xbf58476d1ce4e5b9ull;
    v ^= v >> 27;
    v *= 0x94d049bb133111ebull;
    return v ^ (v >> 31);
}

// The places of a model's atoms folded into one number that does not
// depend on their order: files of one entry list the atoms of a residue in
// different orders (an mmCIF file and the NMR-STAR conformers of the
// entry).
uint64_t FingerprintOf(const ModelRecord& m) {
    const int atoms = AtomsHeld(m);
    uint64_t sum = 0;
    for (int a = 1; a <= atoms; ++a) {
        const AtomPlace p = PlaceAsRead(m.PDB[a]);
        // The axes are chained within an atom, so swapping x and y changes the value, and the
        // atoms are summed so their order does not; the unsigned sum wraps.
        sum += Scrambled(Scrambled(Scrambled(static_cast<uint64_t>(p[0])) + static_cast<uint64_t>(p[1])) +
                         static_cast<uint64_t>(p[2]));
    }
    // The atom count is folded in as well.
    return Scrambled(sum + static_cast<uint64_t>(atoms));
}

std::vector<AtomPlace> SortedPlaces(const ModelRecord& m) {
    const int atoms = AtomsHeld(m);
    std::vector<AtomPlace> places;
    places.reserve(atoms);
    for (int a = 1; a <= atoms; ++a) places.push_back(PlaceAsRead(m.PDB[a]));
    std::sort(places.begin(), places.end());
    return places;
}

// Whether two models hold atoms at the same places as read, atom by atom
// whatever the order of their lines.
bool SameAtomsAsRead(const ModelRecord& a, const ModelRecord& b) {
    // The counts are compared first, so sorting runs only when they match; this confirms a
    // fingerprint match, which may be a collision.
    return AtomsHeld(a) == AtomsHeld(b) && SortedPlaces(a) == SortedPlaces(b);
}

}  // namespace

void SayModelsAdded(int modelsBefore) {
    // Nothing is said when no model was held before or none was added.
    if (modelsBefore <= 0 || total_models <= modelsBefore) return;
    const int added = total_models - modelsBefore;
    std::printf("   %4d models held: the %d held before and the %d read \n", total_models, modelsBefore, added);
    std::unordered_map<uint64_t, int> held;
    // emplace keeps the first held model for a fingerprint; a later held model with the same
    // fingerprint is not in the map.
    for (int k = 1; k <= modelsBefore; ++k) held.emplace(FingerprintOf(MODELS[k]), k);
    int repeats = 0, firstRead = 0, firstHeld = 0;
    for (int k : EveryModelSlot(modelsBefore + 1)) {
        const auto found = held.find(FingerprintOf(MODELS[k]));
        if (found == held.end() || !SameAtomsAsRead(MODELS[found->second], MODELS[k])) continue;
        // Every repeat is counted, but only the first pair is named.
        if (repeats++ > 0) continue;
        firstRead = k;
        firstHeld = found->second;
    }
    if (repeats == 0) return;
    std::printf("   ** %d of the %d models read repeat models held (model %d is model %d again): each is held twice "
                "and counted twice by every analysis over the models",
                repeats, added, firstRead, firstHeld);
    // The delete hint is given only when every model read is a repeat, since then the range covers
    // exactly those read.
    if (repeats == added) std::printf("; delete %d %d removes those read", modelsBefore + 1, total_models);
    std::printf(" \n");
}

void AfterCoordinateRead() {
    AllocateModels(0, AverageModel + 2);
    SetAminoCodes();
    // Model 1 is copied into the working slot 0.
    do_copy_model(1, 0);
}

void SequenceRowsAfterRead(const char* building, const char* alreadyBuilt) {
    if (!HaveSequence) return;
    // When NEF rows already exist they are not rebuilt; only the note is printed, if one is given.
    if (NEFseqrecords) {
        if (alreadyBuilt) std::printf("%s", alreadyBuilt);
        return;
    }
    std::printf("%s", building);
    BuildNEFseqrecords();
}

}  // namespace quillon
