/*
 * Holds the session's shared state as globals, together with the routines that size, copy and
 * reset the models and the constraint lists. MODELS starts empty; InitialiseLists gives it slots 0
 * and 1, and gives each list record 0 plus an end record whose present flag is false. Models 1 to
 * total_models sit in slots of MODELS, and each model's atoms (PDB) and residues (DIH) are indexed
 * from 1, with a not-present residue record after the last one. haz_ceros either resets a single
 * slot or resets the whole session. Routines that replace a slot's atoms report it through
 * ModelAtomsChanged.
 */
#include "core/state.h"

#include <algorithm>
#include <cstdio>

#include "core/atom_index.h"

namespace quillon {

// Indexed by model number from 1 to total_models; slot 0 is kept apart and exists whenever no
// models are loaded, once InitialiseLists or a reset has run.
std::vector<ModelRecord> MODELS;
int total_models = 0, AverageModel = 1, key_model = 0, modelo = 0, numero_de_residuos = 0;
int Nchains = 1, CurrChain = 1;
int TOPMODELS = TOPMODELS_DEFAULT;
int MAX = 0;
int temporalcount = 0;
int FirstResidue = 0, LastResidue = 0;
unsigned char Cyclic = 0, Xmer = 0, CyanaDimer = 0, Supramol = 0;
unsigned char CyanaFmt = 0, XplorFmt = 0;
std::string StoredChains = " ";
std::vector<std::string> HeaderPdb;

// After InitialiseLists or a reset these hold record 0 and an end record marked not present.
// ResetAllStateForTests empties ExpNOE, ContactNOE and NoeAt completely instead.
std::vector<NoeRecord> NOE, ExpNOE, ContactNOE;
std::vector<AcoRecord> ACO;
std::vector<RdcRecord> RDC;
std::vector<CSRecord> CS;
std::vector<JcoupRecord> JCOUP;
std::vector<NoeAtRecord> NoeAt;
int noecount = 0, countnoexpected = 0, closecount = 0, acocount = 0, sanicount = 0, Nmedia = 0;
int cshiftcount = 0, jcoupcount = 0, kount_jcoup = 0, kount_dist = 0, shiftcount = 0;
unsigned char ConsTrue = 0, SaniTrue = 0, AcoTrue = 0, JcoupTrue = 0, ShiftTrue = 0, ExpectedTrue = 0;
unsigned char HaveSequence = 0, NEFseqrecords = 0;
// Both sequence tables start with a single record, and every reset puts them back to one.
std::vector<SeqNefRecord> seqnef(1);
std::vector<SeqStarRecord> seqstar(1);
unsigned char RDCmatched = 1, NOEmatched = 1;
int CodeCons = 0;
unsigned char HomolConstraints = 0;

// One entry more than MAXRANGES, so ranges can be indexed from 1 up to MAXRANGES.
std::array<ResidueRange, MAXRANGES + 1> RNG, SCRNG;
int ResRanges = 0, ScResRanges = 0;
unsigned char SELECTED = 0;
std::string BestSupRes, CoreRes, SelcAtoms;
int Ndomains = 0;
unsigned char Multidomain = 0;
std::array<int, 10> FirsD{}, LastD{}, ChD{};
ModelRangeTable MODELRANGES;

std::vector<DisulfidePair> infodisu;
int disulfide_bonds = 0;

int normal_atoms = 0, q_atoms = 0, lone_pairs = 0, cristal = 0, option = 0;
unsigned char Leer = 0, Escribir = 0;
float allowed_d = 0.0f, allowed_j = 0.0f;
int tmpRet = 0;
int flagall = 0;
unsigned char BACKBONE = 0, HEAVY = 0;
std::vector<FixedStr<6>> SeqRes(SEQRESSLOTS);
unsigned char GLY_HA12 = 0;

std::string NamFile, entrada, NoF_crd, NoF_shf, NoF_seq, NoF_rdc, NoF_rst, NoF_aco, output_name;
std::string line;
std::FILE* fpi = nullptr;

unsigned char Interactive = 1;
int DEBUG = 0, VERBOSE = 0;
unsigned char WriteHeader = 1, WriteModelHeader = 1, WriteSequence = 1, WriteSSinfo = 0;
int CyanaOffset = 200;
unsigned char IsMonomer = 1, NEFstyle = 0, TitleExpl = 1, WantGrid = 0, ProCheck = 0;
int FullInfo = 1, OntoModel = 1;
float vdw = 1.8f;
double sscutoff = 3.0;
long gapw = 3;
float ENERGY_CUTOFF = 9999.0f, RMSD_MODEL_CUTOFF = 9999.0f;
float CutUpl = 0.3f, CutAco = 5.0f;
int flag_chiral = 0;
int Rows = 0, Cols = 0;
int Nelts = 0;
const char ChaIDs[] = " ABCDEFGHIJKLMNOPQRSTUVXYZ123456789";

std::string Cmnd, Option1, Option2, Option3, Option4, Option5, palabra;
std::vector<std::string> history(MAXHISTORY);
int count_history = 0;

// ------------------------------------------------------------ predicates ---

int ModelHasAtoms(int model) {
    // A model number outside MODELS answers 0 instead of indexing past the vector.
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return 0;
    return MODELS[model].natoms > 0 ? 1 : 0;
}

int IsThereAModel() { return total_models > 0 ? 1 : 0; }
int IsThereConstraints() { return noecount > 0 ? 1 : 0; }
// The && reads MODELS[key_model] only after ModelHasAtoms has confirmed that the index lies inside
// MODELS.
int IsThereSequence() { return ModelHasAtoms(key_model) && MODELS[key_model].nres > 0 ? 1 : 0; }
int MoreModelsThanAllowed(int count) { return count > TOPMODELS ? 1 : 0; }

// ----------------------------------------------------------- model slots ---

void AllocateModels(int first, int end) {
    // These are the largest atom and residue counts over models 1 to total_models, never below 1,
    // so every slot prepared here can hold the biggest model already loaded.
    int maxAtoms = 1, maxRes = 1;
    if (total_models < 1) {
        maxAtoms = 1;   // atoms 0 and 1
        maxRes = 1;     // residues 0..2
    } else {
        // The MODELS.size() bound keeps a total_models larger than the slots held from reading
        // past the vector.
        for (int m = 1; m <= total_models && static_cast<size_t>(m) < MODELS.size(); ++m) {
            maxAtoms = std::max(maxAtoms, MODELS[m].natoms);
            maxRes = std::max(maxRes, MODELS[m].nres);
        }
    }
    // MODELS grows to at least end slots and is never shrunk here.
    if (MODELS.size() < static_cast<size_t>(end)) MODELS.resize(end);
    for (int s = first; s < end; ++s) {
        ModelRecord& m = MODELS[s];
        // Each prepared slot gets fresh RMSD tables of AverageModel + 2 entries, all 9999; with
        // AverageModel 1 that is 3 entries.
        m.rmsdTableBb.assign(AverageModel + 2, 9999.0f);
        m.rmsdTableSc.assign(AverageModel + 2, 9999.0f);
        // PDB and DIH only grow, so a bigger slot keeps its extra records. With loaded models of
        // 40 and 55 residues, DIH is grown to at least 57 records.
        if (m.PDB.size() < static_cast<size_t>(maxAtoms) + 1) m.PDB.resize(maxAtoms + 1);
        if (m.DIH.size() < static_cast<size_t>(maxRes) + 2) m.DIH.resize(maxRes + 2);
        // Record maxRes + 1 marks the end of the residues (DIH[56] in the example above), even
        // when the slot already held more records.
        m.DIH[maxRes + 1].present = false;
    }
}

// Swapping with empty vectors releases the memory, which clear() would keep. natoms and nres keep
// their old values, and a slot outside models is ignored.
void FreePDBModels(std::vector<ModelRecord>& models, int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= models.size()) return;
    ModelRecord& m = models[slot];
    std::vector<float>().swap(m.rmsdTableBb);
    std::vector<float>().swap(m.rmsdTableSc);
    std::vector<DihedralRecord>().swap(m.DIH);
    std::vector<PDBRecord>().swap(m.PDB);
}

// Releases only the residue records of one slot, with the same range check.
void FreeDIHModels(std::vector<ModelRecord>& models, int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= models.size()) return;
    std::vector<DihedralRecord>().swap(models[slot].DIH);
}

void Allocate_dsm() {
    // With no models each matrix gets side 3; otherwise the side is the largest nres plus 2, so
    // residues can be indexed from 1 to nres.
    int dim = 2;
    if (total_models > 0) {
        int maxRes = 0;
        for (int m = 1; m <= total_models; ++m) maxRes = std::max(maxRes, MODELS[m].nres);
        dim = maxRes + 1;
    }
    for (int m = 0; m <= total_models && static_cast<size_t>(m) < MODELS.size(); ++m) {
        // have is the old side minus one, so a matrix never shrinks. An old side of 60 with dim 41
        // keeps side 60, while an empty one with dim 41 gets side 42. All entries are set to 0
        // either way.
        int have = static_cast<int>(MODELS[m].dsm.size()) - 1;
        int size = std::max(dim, have) + 1;
        MODELS[m].dsm.assign(size, std::vector<float>(size, 0.0f));
    }
}

void Free_dsm() {
    // Releases the matrices of every slot of MODELS, including slots beyond total_models.
    for (auto& m : MODELS) std::vector<std::vector<float>>().swap(m.dsm);
}

namespace {

// Copies remarks up to the first one that begins with "STOP", taking at most MAXREMARKMODRECS - 1
// of them. It always ends the destination list with a "STOP" entry, so the list holds at most
// MAXREMARKMODRECS entries.
void copyRemarks(const ModelRecord& src, ModelRecord& dst) {
    dst.remarks.clear();
    int copied = 0;
    for (const std::string& r : src.remarks) {
        if (r.compare(0, 4, "STOP") == 0) break;
        if (copied == MAXREMARKMODRECS - 1) {
            std::printf("\n .. ** do_copy_model(): Remark capacity exhausted for model, %d!!! \n",
                        src.modelNumber);
            std::printf("    ** Although program will continue working fine (I hope) it is advisable");
            std::printf("    ** to take Action:  Please, increase MAXREMARKMODRECS and recompile ** ");
            std::printf("    ** Anyway!, Taking only first %d REMARK records and continuing ** \n\n",
                        MAXREMARKMODRECS);
            break;
        }
        dst.remarks.push_back(r);
        ++copied;
    }
    dst.remarks.push_back("STOP");
}

// The destination's chainNumber survives the copy, so the residue keeps the chain numbering of the
// slot it is copied into.
void copyResidue(const DihedralRecord& s, DihedralRecord& d) {
    uint16_t keepChainNumber = d.chainNumber;
    d = s;
    d.chainNumber = keepChainNumber;
}

// spare32, atomKey and chainNumber belong to the destination slot and are put back after the whole
// record is assigned.
void copyAtom(const PDBRecord& s, PDBRecord& d) {
    int keepSpare = d.spare32, keepKey = d.atomKey;
    uint16_t keepChainNumber = d.chainNumber;
    d = s;
    d.spare32 = keepSpare;
    d.atomKey = keepKey;
    d.chainNumber = keepChainNumber;
}

}  // namespace

// Copies model source into slot destination field by field. Records are copied from index 1, so
// record 0 of the destination is untouched, and destination records beyond the source's counts
// stay in place.
void do_copy_model(int source, int destination) {
    if (DEBUG > 0)
        std::printf("  > QuillonUtil - do_copy_model(): Copying from model %4d to model %4d\n", source,
                    destination);
    // Both indices must name existing slots; otherwise the copy is refused with a message and the
    // destination is not changed.
    if (source < 0 || destination < 0 || static_cast<size_t>(std::max(source, destination)) >= MODELS.size()) {
        std::printf("\n\n NULL pointer in MODELS in do_copy_model for model %4d", destination);
        return;
    }
    const ModelRecord& s = MODELS[source];
    ModelRecord& d = MODELS[destination];
    // The destination arrays grow to fit the source's atoms, and its residues plus the end record;
    // they never shrink.
    if (d.PDB.size() < static_cast<size_t>(s.natoms) + 1) d.PDB.resize(s.natoms + 1);
    if (d.DIH.size() < static_cast<size_t>(s.nres) + 2) d.DIH.resize(s.nres + 2);

    d.present = s.present;
    d.noHydrogens = s.noHydrogens;
    d.selected = s.selected;
    d.atomsSelected = s.atomsSelected;
    d.selectedFlag3 = s.selectedFlag3;
    d.family = s.family;
    d.energy = s.energy;
    d.energyRst = s.energyRst;
    d.energyHb = s.energyHb;
    d.modelRmsd = s.modelRmsd;
    d.nchains = s.nchains;
    d.naxes = s.naxes;
    d.axes = s.axes;
    d.rmsdTableBb = s.rmsdTableBb;
    d.rmsdTableSc = s.rmsdTableSc;
    d.radiusOfGyration = s.radiusOfGyration;
    d.skipOnWrite = s.skipOnWrite;
    d.badDetU = s.badDetU;
    d.badOmega = s.badOmega;
    d.badChirality = s.badChirality;
    d.badScChirality = s.badScChirality;
    d.badRama = s.badRama;
    d.badModel = s.badModel;
    d.cis = s.cis;
    d.modelNumber = s.modelNumber;
    d.serial = s.serial;
    d.serialRead = s.serialRead;
    d.nres = s.nres;
    d.firstResNum = s.firstResNum;
    d.lastResNum = s.lastResNum;
    d.natoms = s.natoms;
    d.labelMode = s.labelMode;
    std::copy(s.center, s.center + 3, d.center);
    std::copy(s.gyration, s.gyration + 6, d.gyration);
    std::copy(s.meanAbsXyz, s.meanAbsXyz + 3, d.meanAbsXyz);
    d.sequence = s.sequence;
    d.nbbRanges = s.nbbRanges;
    d.nscRanges = s.nscRanges;
    // Ranges and chains are copied from index 1, and chains stop at MAXCHAINS even when nchains is
    // larger.
    for (int i = 1; i <= s.nbbRanges; ++i) d.bbRanges[i] = s.bbRanges[i];
    for (int i = 1; i <= s.nscRanges; ++i) d.scRanges[i] = s.scRanges[i];
    for (int i = 1; i <= s.nchains && i <= MAXCHAINS; ++i) {
        d.chains[i].chain = s.chains[i].chain;
        d.chains[i].nres = s.chains[i].nres;
    }
    for (int r = 1; r <= s.nres; ++r) {
        copyResidue(s.DIH[r], d.DIH[r]);
        // A residue's name and line are taken only where the source holds an entry for that
        // residue.
        if (static_cast<size_t>(r) < s.resNames3.size()) d.nameOfResidue(r) = s.resNames3[r];
        if (static_cast<size_t>(r) < s.resLine.size()) d.lineOfResidue(r) = s.resLine[r];
    }
    // Ends the copied residues with a not-present record at nres + 1, as AllocateModels does.
    d.DIH[s.nres + 1].present = false;
    if (d.atomLine.size() < static_cast<size_t>(s.natoms) + 1) d.atomLine.resize(s.natoms + 1);
    for (int a = 1; a <= s.natoms; ++a) {
        if (static_cast<size_t>(a) < s.atomLine.size()) d.atomLine[a] = s.atomLine[a];
        copyAtom(s.PDB[a], d.PDB[a]);
    }
    copyRemarks(s, d);
    // Tells ModelAtomsChanged which slot now holds different atoms.
    ModelAtomsChanged(destination);
}

// ------------------------------------------------------------------ lists ---

namespace {

// Drops the old records and their memory, leaving record 0 and an end record marked not present.
template <typename T>
void recreateList(std::vector<T>& list) {
    std::vector<T>().swap(list);
    list.resize(2);          // record 0 and the end record
    list[1].present = false;
}

// Gives slot 0 one chain, no backbone ranges and an initialised record 0 among its residues.
void prepareSlotZero() {
    ModelRecord& m0 = MODELS[0];
    m0.nchains = 1;
    if (m0.DIH.size() < 1) m0.DIH.resize(1);
    InitDihedrals(m0.DIH[0]);
    m0.nbbRanges = 0;
}

}  // namespace

// Rebuilds the constraint lists and MODELS from nothing, then passes -1 to ModelAtomsChanged, as a
// full reset also does.
void InitialiseLists() {
    recreateList(JCOUP);
    recreateList(NOE);
    recreateList(RDC);
    recreateList(ACO);
    std::vector<CSRecord>(1).swap(CS);   // records 0..count-1, then the end record
    std::vector<ModelRecord>(2).swap(MODELS);
    AverageModel = 1;
    // total_models must be 0 before AllocateModels so that slot 0 gets the minimum sizes: 2 atom
    // records, and 3 residue records with record 2 as the end marker. Slot 1 exists but is not
    // prepared.
    total_models = 0;
    AllocateModels(0, 1);
    prepareSlotZero();
    ResRanges = 0;
    ModelAtomsChanged(-1);
}

// ------------------------------------------------------------------ reset ---

namespace {

// Puts slot n back to empty: counts at 0, energies and RMSD at 9999, and record 0 of its residues
// and atoms blanked. It also clears the global atom counters and the Leer and Escribir flags,
// whichever slot is named.
void resetModelSlot(int n) {
    if (n < 0 || static_cast<size_t>(n) >= MODELS.size()) {
        std::printf(" ** No such model allocated ");
        return;
    }
    if (DEBUG > 0) std::printf("\n  > INIT:  ** Initializing model %d\n", n);
    allowed_d = allowed_j = 0.0f;
    option = q_atoms = normal_atoms = cristal = 0;
    Leer = Escribir = 0;

    ModelRecord& m = MODELS[n];
    m.energy = 9999.0f;
    m.energyRst = 0;
    m.energyHb = 0;
    m.modelRmsd = 9999.0f;
    m.rmsdTableBb.assign(AverageModel + 2, 9999.0f);
    m.rmsdTableSc.assign(AverageModel + 2, 9999.0f);
    m.skipOnWrite = m.badDetU = 0;
    m.badOmega = m.badChirality = m.badScChirality = 0;
    m.badModel = m.cis = 0;
    m.modelNumber = 9999;
    m.nres = 0;
    m.natoms = 0;

    if (DEBUG > 0) std::printf("  > INIT:  ** Initializing DIH for model %d\n", n);
    // An empty slot first gets two records, so record 0 can be written.
    if (m.DIH.empty()) m.DIH.resize(2);
    DihedralRecord& r0 = m.DIH[0];
    r0.resName.clear();
    r0.resNum = 9999;
    r0.omega = r0.phi = r0.psi = r0.chi1 = r0.chi2 = 999.0f;
    r0.buried = ' ';
    r0.chi1Rotamer = "   ";
    r0.chi2Rotamer = "   ";
    r0.chi3 = r0.chi4 = r0.chi5 = r0.planO = r0.planH = r0.chiral = r0.scChiral = 999.0f;
    SeqRes[0].clear();
    if (!m.sequence.empty()) m.sequence[0] = '\0';
    m.sequence = " ";
    m.nameOfResidue(0).clear();

    // Resets chain entries 0 through nchains, capped at MAXCHAINS; nchains itself keeps its value.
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

// Gives the same shape as recreateList: record 0 plus an end record marked not present.
template <typename T>
void releaseList(std::vector<T>& list) {
    std::vector<T>().swap(list);
    list.resize(2);
    list[1].present = false;
}

// Drops every model, constraint list, sequence and range, and reallocates MODELS with two slots.
// With n equal to 99999, total_models is first set to AverageModel, which affects only the count
// printed.
void resetEverything(int n) {
    if (n == 99999) total_models = AverageModel;
    std::printf("\n  > INIT: ** Initializing  `%d' models, wait a moment please.\n", total_models - 1);
    infodisu.clear();
    HaveSequence = 0;
    // The sequence rows describe the models being released.
    NEFseqrecords = 0;
    std::vector<SeqNefRecord>(1).swap(seqnef);
    std::vector<SeqStarRecord>(1).swap(seqstar);
    if (DEBUG > 0) std::printf("  > INIT: ... Initializing RANGES ...");
    ResRanges = ScResRanges = 0;
    for (auto& r : RNG) InitRanges(r);
    for (auto& r : SCRNG) InitRanges(r);
    if (DEBUG > 0) std::printf("  > INIT: ... Initializing NOE values ...");
    // Read before MODELS is replaced below: slot 0's residue count decides how many SeqRes entries
    // are cleared, capped by SeqRes.size().
    int res0 = MODELS.empty() ? 0 : MODELS[0].nres;
    for (int i = 0; i < res0 && static_cast<size_t>(i) < SeqRes.size(); ++i) SeqRes[i].clear();

    kount_jcoup = 0;
    releaseList(JCOUP);
    releaseList(NOE);
    noecount = 0;
    ConsTrue = 0;
    releaseList(ExpNOE);
    countnoexpected = 0;
    releaseList(ContactNOE);
    closecount = 0;
    releaseList(RDC);
    Nmedia = sanicount = 0;
    SaniTrue = 0;
    releaseList(ACO);
    acocount = 0;
    AcoTrue = 0;

    std::vector<ModelRecord>(2).swap(MODELS);
    AverageModel = 1;
    total_models = 1;
    // total_models is 1 during this call, so the sizes come from the fresh slot 1 and are at least
    // 1 each; total_models is set to 0 further down.
    AllocateModels(0, 1);

    if (DEBUG > 0) std::printf("  > INIT: ... Initializing General variables ...");
    kount_jcoup = 0;
    allowed_d = allowed_j = 0.0f;
    MAX = 0;
    modelo = 1;
    key_model = 0;
    NamFile.clear();
    Nchains = 1;
    NoF_crd.clear();
    NoF_shf.clear();
    entrada.clear();
    NoF_seq.clear();
    NoF_rdc.clear();
    NoF_rst.clear();
    output_name.clear();
    Leer = 0;
    disulfide_bonds = 0;
    option = 0;
    line.clear();
    Escribir = 0;
    cristal = normal_atoms = q_atoms = kount_dist = 0;
    total_models = 0;
    noecount = 0;
    numero_de_residuos = 0;
    AverageModel = 1;
    std::printf("\n");
}

}  // namespace

// An n up to TOPMODELS resets only that slot, and any larger n resets the whole session.
// ModelAtomsChanged then receives the slot, or -1 after a full reset.
void haz_ceros(int n) {
    temporalcount = 0;
    std::printf("\n  ** Initializing with %d ", n);
    if (n <= TOPMODELS)
        resetModelSlot(n);
    else
        resetEverything(n);
    ModelAtomsChanged(n <= TOPMODELS ? n : -1);
}

// Returns the globals to the values they are defined with and rebuilds MODELS through
// InitialiseLists.
void ResetAllStateForTests() {
    total_models = 0;
    AverageModel = 1;
    key_model = modelo = numero_de_residuos = 0;
    Nchains = CurrChain = 1;
    TOPMODELS = TOPMODELS_DEFAULT;
    MAX = temporalcount = 0;
    FirstResidue = LastResidue = 0;
    Cyclic = Xmer = CyanaDimer = Supramol = 0;
    CyanaFmt = XplorFmt = 0;
    StoredChains = " ";
    // HeaderPdb keeps a single "STOP" entry here, while its definition leaves it empty.
    HeaderPdb.assign(1, "STOP");
    std::vector<NoeRecord>().swap(ExpNOE);
    std::vector<NoeRecord>().swap(ContactNOE);
    std::vector<NoeAtRecord>().swap(NoeAt);
    noecount = countnoexpected = closecount = acocount = sanicount = Nmedia = 0;
    cshiftcount = jcoupcount = kount_jcoup = kount_dist = shiftcount = 0;
    ConsTrue = SaniTrue = AcoTrue = JcoupTrue = ShiftTrue = ExpectedTrue = 0;
    HaveSequence = NEFseqrecords = 0;
    std::vector<SeqNefRecord>(1).swap(seqnef);
    std::vector<SeqStarRecord>(1).swap(seqstar);
    RDCmatched = NOEmatched = 1;
    CodeCons = 0;
    HomolConstraints = 0;
    for (auto& r : RNG) InitRanges(r);
    for (auto& r : SCRNG) InitRanges(r);
    ResRanges = ScResRanges = 0;
    SELECTED = 0;
    BestSupRes.clear();
    CoreRes.clear();
    SelcAtoms.clear();
    MODELRANGES = ModelRangeTable();
    Ndomains = 0;
    Multidomain = 0;
    FirsD.fill(0);
    LastD.fill(0);
    ChD.fill(0);
    infodisu.clear();
    disulfide_bonds = 0;
    normal_atoms = q_atoms = lone_pairs = cristal = option = 0;
    Leer = Escribir = 0;
    allowed_d = allowed_j = 0.0f;
    tmpRet = 0;
    flagall = 0;
    BACKBONE = HEAVY = 0;
    SeqRes.assign(SEQRESSLOTS, FixedStr<6>());
    GLY_HA12 = 0;
    NamFile.clear();
    entrada.clear();
    NoF_crd.clear();
    NoF_shf.clear();
    NoF_seq.clear();
    NoF_rdc.clear();
    NoF_rst.clear();
    NoF_aco.clear();
    output_name.clear();
    line.clear();
    fpi = nullptr;
    Interactive = 1;
    DEBUG = VERBOSE = 0;
    WriteHeader = WriteModelHeader = WriteSequence = 1;
    WriteSSinfo = 0;
    CyanaOffset = 200;
    IsMonomer = 1;
    NEFstyle = 0;
    TitleExpl = 1;
    WantGrid = ProCheck = 0;
    FullInfo = 1;
    OntoModel = 1;
    vdw = 1.8f;
    sscutoff = 3.0;
    gapw = 3;
    ENERGY_CUTOFF = RMSD_MODEL_CUTOFF = 9999.0f;
    CutUpl = 0.3f;
    CutAco = 5.0f;
    flag_chiral = 0;
    Rows = Cols = 0;
    Cmnd.clear();
    // The option strings become "unknown" here, while their definitions leave them empty.
    Option1 = Option2 = Option3 = Option4 = Option5 = "unknown";
    palabra.clear();
    history.assign(MAXHISTORY, std::string());
    count_history = 0;
    // Called last, this rebuilds MODELS and the NOE, JCOUP, RDC, ACO and CS lists, which the lines
    // above leave alone.
    InitialiseLists();
}

}  // namespace quillon
