// Resolution of restraint atoms on a model of 10,000 atoms: 5,000 distance
// restraints (plain atoms, pseudo-atoms, wildcards, chain "*", N-terminal
// amides) resolved once after reading and then once per model of an
// ensemble, as the violation analysis does.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "model/atom_index.h"
#include "model/library.h"
#include "model/resolve.h"
#include "model/state.h"

using namespace quillon;

namespace {

constexpr int kChains = 2, kResiduesPerChain = 250, kModels = 20, kRestraints = 5000;
const char* const kResidueAtoms[20] = {" N   ", " H   ", " CA  ", " HA  ", " CB  ", "2HB  ", "3HB  ",
                                       " CG  ", "2HG  ", "3HG  ", " CD  ", "2HD  ", "3HD  ", " CE  ",
                                       "2HE  ", "3HE  ", " NZ  ", " C   ", " O   ", " OXT "};
const char* const kRestraintNames[8] = {"HN", "HA", "QB", "HB2", "HG*", "CA", "QD", "HE3"};

// Fills model slot `slot` with two chains of 250 lysines of 20 atoms each, 10,000 atoms in all;
// records are numbered from 1, so both arrays get two spare slots. ModelAtomsChanged is called
// once the atoms, counts and present flag are all set.
void buildModel(int slot) {
    ModelRecord& m = MODELS[slot];
    const int natoms = kChains * kResiduesPerChain * 20;
    m.PDB.assign(natoms + 2, PDBRecord());
    m.DIH.assign(kChains * kResiduesPerChain + 2, DihedralRecord());
    int a = 0, r = 0;
    for (int c = 0; c < kChains; ++c)
        for (int res = 1; res <= kResiduesPerChain; ++res) {
            DihedralRecord& d = m.DIH[++r];
            d.present = true;
            d.resOrder = r;
            d.resNum = res;
            d.resName = "LYS";
            d.chain = c == 0 ? "A" : "B";
            for (const char* name : kResidueAtoms) {
                PDBRecord& p = m.PDB[++a];
                p.present = true;
                p.resNum = res;
                p.resIndex = r;
                p.resName = "LYS";
                p.chain = d.chain;
                p.chainNumber = static_cast<uint16_t>(c + 1);
                // Only " H   " has 'H' then a blank, so residue 1 names its amide proton "1H   "
                // instead; this gives the N-terminal case that restraints on "HN" of residue 1
                // must resolve.
                p.atomName = res == 1 && name[1] == 'H' && name[2] == ' ' ? "1H   " : name;
            }
        }
    m.natoms = natoms;
    m.nres = r;
    m.present = true;
    ModelAtomsChanged(slot);
}

void fillRestraints() {
    // Each restraint is appended and numbered from 1. Its two sides take chains A, B and "*" in
    // turn, offset by one side to side, and residues from (n*7 + s*13) % 250 + 1. For example, n =
    // 0 gives side 1 chain A residue 1 "HN" and side 2 chain B residue 14 "HB2".
    for (int n = 0; n < kRestraints; ++n) {
        NoeRecord& r = AppendRecord(NOE, noecount);
        ++noecount;
        r.present = true;
        r.number = noecount;
        const char* chains[3] = {"A", "B", "*"};
        AtomDesc* sides[2] = {&r.atom1[0], &r.atom2[0]};
        for (int s = 0; s < 2; ++s) {
            AtomDesc& d = *sides[s];
            d.chain = chains[(n + s) % 3];
            d.resNum = d.resNumRead = 1 + (n * 7 + s * 13) % kResiduesPerChain;
            d.resName = "LYS";
            d.atomName = kRestraintNames[(n + 3 * s) % 8];
        }
    }
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
    ResetAllStateForTests();
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    GetLibraryData();
    std::printf("library: %d atom records\n", MaxLib);
    MODELS.resize(kModels + 2);
    for (int m = 1; m <= kModels; ++m) buildModel(m);
    total_models = kModels;
    fillRestraints();

    auto start = std::chrono::steady_clock::now();
    // All order indices are set before any atom is resolved, and the first timing covers both,
    // together with the index built on the first resolution in model 1.
    for (int n = 1; n <= noecount; ++n) SetNoeOrden(NOE[n]);
    for (int n = 1; n <= noecount; ++n) iatNoe(NOE[n], 1);
    const double first = seconds(start);

    long resolved = 0;
    start = std::chrono::steady_clock::now();
    // Each model is resolved in turn, as the violation analysis does, and the loop time is divided
    // by kModels to give the time per model.
    for (int m = 1; m <= kModels; ++m)
        for (int n = 1; n <= noecount; ++n) {
            iatNoe(NOE[n], m);
            // The first resolved index of each side is summed and printed, so the results of the
            // loop are used.
            resolved += NOE[n].atom1[0].iat[0] + NOE[n].atom2[0].iat[0];
        }
    const double perModel = seconds(start) / kModels;

    std::printf("model: %d atoms, %d restraints\n", MODELS[1].natoms, noecount);
    std::printf("order indices and resolution in model 1 (index built): %.4f s\n", first);
    std::printf("resolution per model over %d models: %.4f s (%ld atoms resolved)\n", kModels, perModel, resolved);
    return 0;
}
