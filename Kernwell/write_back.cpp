/*
 * Writes a model of the core analysis back into its MODELS entry and rebuilds the domain tables
 * from it. BackToQuillon renders each atom's record and stores it as the model's line. It then
 * reads the coordinates, occupancy and B factor back from the printed columns, so the stored
 * numbers match the text. The whole part of the occupancy is the domain number. For a model other
 * than `first`, occupancy, B factor and domain flag are copied from the matching record that
 * `first` was written into, found by writtenCounterpart.
 */
#include "Kernwell/write_back.h"

#include <algorithm>

#include "core/columns.h"
#include "model/state.h"

namespace quillon {

namespace {

// The record of a's counterpart in the model `first` was written into.
const PDBRecord* writtenCounterpart(const Pdb& first, const atom& a) {
    const atom* same = first.Find(a.GetAtomDescription());
    // Without a matching atom or a valid model number in first's slot there is no record to copy
    // from.
    if (!same || first.slot < 1 || first.slot > static_cast<size_t>(total_models)) return nullptr;
    const int j = same->IndexInModel();
    const ModelRecord& model = MODELS[first.slot];
    return j >= 1 && j <= model.natoms && static_cast<size_t>(j) < model.PDB.size() ? &model.PDB[j] : nullptr;
}

}  // namespace

void ClearDomainTables() {
    FirsD.fill(0);
    LastD.fill(0);
    ChD.fill(0);
    Ndomains = 0;
    Multidomain = 0;
}

void BackToQuillon(const Pdb& p, const Pdb& first) {
    const int m = static_cast<int>(p.slot);
    if (m < 1 || m > total_models) return;
    ModelRecord& model = MODELS[m];
    // Whole lines replace the stored ones; the coordinates of the others are
    // the model's, written into their text when a file is written.
    AtomLines& lines = model.atomLine;
    std::string record;
    int current = 0, largest = 1;
    bool firstAtom = true;
    for (const atom* a : p.atoms()) {
        const int i = a->IndexInModel();
        // An atom whose index falls outside the model is skipped.
        if (i < 1 || i > model.natoms || static_cast<size_t>(i) >= model.PDB.size()) continue;
        if (!a->WriteAtomRecord(record)) {
            SayRecordUnwritable(*a);
            continue;
        }
        lines.set(i, record);
        PDBRecord& target = model.PDB[i];
        // The stored numbers are the printed ones.
        for (int k = 0; k < 3; ++k)
            target.xyz[k] = target.xyzWork[k] = static_cast<float>(
                LeadingDouble(Columns(record, 31 + 8 * k, 38 + 8 * k)));
        target.occRead = target.occupancy = static_cast<float>(LeadingDouble(Columns(record, 55, 60)));
        target.bRead = target.bFactor = static_cast<float>(LeadingDouble(Columns(record, 61, 66)));
        target.inDomain = target.occRead >= 1.0f ? 1 : 0;
        if (&first != &p)
            if (const PDBRecord* source = writtenCounterpart(first, *a)) {
                target.occRead = target.occupancy = source->occRead;
                target.bRead = target.bFactor = source->bRead;
                target.inDomain = source->inDomain;
            }
        // The occupancy is truncated to a domain number, e.g. 2.00 becomes domain 2; values
        // outside the tables are skipped before largest is updated.
        const int d = static_cast<int>(target.occRead);
        const int residue = LeadingInt(Columns(record, 23, 26));
        if (d < 0 || static_cast<size_t>(d) >= FirsD.size()) continue;
        // The first atom opens a run, even in domain 0. A later atom of the current nonzero domain
        // moves LastD, and a different nonzero domain restarts FirsD. Example: domains 1, 1, 2, 1
        // set FirsD[1], then LastD[1], then FirsD[2], then FirsD[1] again.
        if (firstAtom) {
            current = d;
            FirsD[d] = residue;
            ChD[d] = target.chainNumber;
            firstAtom = false;
        } else if (d != 0 && d == current) {
            LastD[d] = residue;
            ChD[d] = target.chainNumber;
        } else if (d != 0) {
            FirsD[d] = residue;
            ChD[d] = target.chainNumber;
            current = d;
        }
        // largest starts at 1 on each call, so Ndomains is at least 1 once any atom passes;
        // Multidomain is only ever set to 1, never cleared.
        largest = std::max(largest, d);
        Ndomains = largest;
        if (largest > 1) Multidomain = 1;
    }
}

}  // namespace quillon
