/*
 * Helpers shared by the readers of foreign coordinate formats. A reader parses its lines into
 * ParsedAtom values, may rename terminal atoms or renumber residues with the helpers here, then
 * calls BuildParsedModel to fill a model slot through ModelBuilder. DescribeReadModel afterwards
 * works on key_model, which the reader must already point at that slot. The global counters
 * q_atoms and normal_atoms are reset and recomputed by each build.
 */
#include "coords/foreign_coords.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "coords/labels.h"
#include "coords/model_builder.h"
#include "structure/model_info.h"
#include "core/columns.h"
#include "model/atom_index.h"
#include "model/residues.h"
#include "model/state.h"

namespace quillon {

// A name of one character or less is never a pseudo-atom; " QB  " is one.
bool IsPseudoAtomName(const std::string& name) { return name.size() > 1 && name[1] == 'Q'; }

// The first entry whose `from` prefixes the name wins and only that prefix is replaced, e.g. " OT2
// " with {" OT2", " OXT"} becomes " OXT ".
void RenameTerminalAtom(std::string& name, const std::vector<std::pair<const char*, const char*>>& table) {
    for (const auto& [from, to] : table) {
        const size_t n = std::strlen(from);
        if (name.compare(0, n, from) == 0) {
            name.replace(0, n, to);
            return;
        }
    }
}

void RenameTerminalAtoms(std::vector<ParsedAtom>& atoms,
                         const std::vector<std::pair<const char*, const char*>>& table) {
    // Residues, keyed by number, chain and insertion, that hold an " N  " atom and those that hold
    // an " NT " atom.
    std::set<ResidueKey> withN, withNT;
    for (const ParsedAtom& a : atoms) {
        if (a.name.compare(0, 4, " N  ") == 0) withN.insert(a);
        if (a.name.compare(0, 4, " NT ") == 0) withNT.insert(a);
    }
    for (ParsedAtom& a : atoms) {
        const ResidueKey& residue = a;
        const bool amide = a.name.compare(0, 3, " NT") == 0 || a.name.compare(0, 3, " HT") == 0;
        // A residue holding both N and NT ends in a C-terminal amide: its NT, HT1 and HT2 keep
        // their names instead of taking the N-terminal renames.
        if (amide && withN.count(residue) && withNT.count(residue)) continue;
        RenameTerminalAtom(a.name, table);
    }
}

int Neighbour(const std::vector<ParsedAtom>& atoms, int i, int offset) {
    const int j = i + offset;
    // For example, with 10 atoms, i = 8 and offset 3 give 11, outside the model, so the result is
    // -1.
    return j >= 0 && j < static_cast<int>(atoms.size()) ? j : -1;
}

void NumberResiduesInOrder(std::vector<ParsedAtom>& atoms) {
    int count = 0;
    ResidueKey previous;
    for (ParsedAtom& a : atoms) {
        const ResidueKey here = a;
        // The first atom always opens residue 1; keys 5, 5, 7, 7 become 1, 1, 2, 2.
        if (count == 0 || here != previous) ++count;
        previous = here;
        a.resNum = count;
    }
}

BuildResult BuildParsedModel(int slot, const std::vector<ParsedAtom>& atoms, int& count) {
    ModelBuilder builder;
    builder.begin(slot, static_cast<int>(atoms.size()));
    // Reset for each model, so the pseudo-atom count describes only the model being built.
    q_atoms = 0;
    int place = 0;  // of the atom in the model: not every format numbers its atoms
    for (const ParsedAtom& in : atoms) {
        ++place;
        // A model is written back as PDB: its residue numbers and coordinates must fit there.
        if (!FitsPdbResidueColumns(in.resNum)) {
            std::printf("  > Residue number %d of atom %d does not fit a PDB file: the file is refused \n", in.resNum,
                        place);
            return BuildResult::Unwritable;
        }
        // The coordinate check is given the atom's place, not its serial, since some readers leave
        // serial at 0.
        if (!in.xyz.acceptedFor(place)) return BuildResult::Unwritable;
        // When the atom capacity is exceeded, count receives the builder's atom index for the
        // caller's message.
        if (builder.newAtom() != ModelBuilder::FITS) {
            count = builder.atomIndex();
            return BuildResult::TooManyAtoms;
        }
        PDBRecord& a = builder.atom();
        a.recordName = "ATOM  ";  // the six columns of a PDB record name
        a.serial = in.serial;
        a.atomName = in.name.c_str();
        a.atomNameRead = in.name.c_str();
        a.resName = in.resName.c_str();
        a.chain = in.chain;
        a.segId = in.segId.c_str();
        a.resNum = a.resNumRead = in.resNum;
        SetAtomCoordinates(a, in.xyz.held(0), in.xyz.held(1), in.xyz.held(2));
        // Placing the atom into a residue can exceed the residue capacity; count then receives the
        // builder's residue count.
        if (builder.placeAtom() != ModelBuilder::FITS) {
            count = builder.residues();
            return BuildResult::TooManyResidues;
        }
        if (IsPseudoAtomName(in.name)) ++q_atoms;
        builder.keepAtom();
    }
    builder.end();
    // Ordinary atoms are the model's atoms less the pseudo-atoms counted during the loop.
    normal_atoms = builder.model().natoms - q_atoms;
    count = builder.residues();
    return BuildResult::Built;
}

void DescribeReadModel(int labelMode, bool alone) {
    // Acts on key_model, so the reader must have pointed it at the new slot; the family records
    // the file name NoF_crd.
    ModelRecord& m = MODELS[key_model];
    m.labelMode = labelMode;
    m.family = NoF_crd;
    check_label_pdb(labelMode);
    SetAtomProperties(key_model);
    if (!alone) {
        MolWeight(0);
        CenterMass(0);
        return;
    }
    std::printf("  > =============================== INFO ================================ \n");
    MolWeight(1);
    CenterMass(2);
    info_res(key_model);
    std::printf("  > ===================================================================== \n");
}

}  // namespace quillon
