#include "model/file_bonds.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/text.h"
#include "model/residues.h"
#include "model/state.h"

namespace quillon {

namespace {

using BondList = std::vector<std::array<int, 2>>;

// The serial number an atom's PDB line carries (columns 7-11); empty for a
// model read from a file of other lines.
std::string_view serialOf(const ModelRecord& m, int i) {
    const std::string_view line = m.atomLine[static_cast<size_t>(i)];
    return line.size() >= 11 ? TrimmedView(line.substr(6, 5)) : std::string_view();
}

std::string identityOf(const ResidueKey& residue, std::string_view atom) {
    std::string key(1, residue.chainLetter());
    key += residue.numberText();
    key += '|';
    key += atom;
    return key;
}

std::string identityOf(const PDBRecord& a) {
    return identityOf(MakeResidueKey(a.resNumRead, a.chain[0], a.insertion), TrimmedView(a.atomNameRead.c_str()));
}

std::string identityOf(const NamedBondEnd& e) { return e.serial.empty() ? identityOf(e, e.atom) : "#" + e.serial; }

// The atoms of a model that the ends of the bonds name (0 for none), found
// in one walk over its atoms; the first atom of a name wins.
std::vector<int> atomsNamed(const std::vector<std::string>& identities, const ModelRecord& m) {
    std::unordered_map<std::string_view, int> place;
    bool bySerial = false;
    for (size_t e = 0; e < identities.size(); ++e) {
        place.emplace(identities[e], static_cast<int>(e));
        bySerial = bySerial || identities[e][0] == '#';
    }
    std::vector<int> atoms(identities.size(), 0);
    auto take = [&](const std::string& id, int i) {
        const auto it = place.find(id);
        if (it != place.end()) atoms[it->second] = i;
    };
    for (int i = AtomsHeld(m); i >= 1; --i) {
        take(identityOf(m.PDB[i]), i);
        if (bySerial) take("#" + std::string(serialOf(m, i)), i);
    }
    return atoms;
}

// Whether the atoms found in `before`, every end found, are named alike in
// `m`: then `m` holds the same bonds.
bool namedAlike(const std::vector<int>& atoms, const ModelRecord& before, const ModelRecord& m) {
    if (AtomsHeld(before) != AtomsHeld(m)) return false;
    for (int i : atoms)
        if (!i || identityOf(before.PDB[i]) != identityOf(m.PDB[i]) || serialOf(before, i) != serialOf(m, i))
            return false;
    return true;
}

BondList bondsOf(const std::vector<std::array<int, 2>>& named, const std::vector<int>& atoms) {
    BondList pairs;
    for (const auto& bond : named) {
        const int a = atoms[bond[0]], b = atoms[bond[1]];
        if (a && b && a != b) pairs.push_back({std::min(a, b), std::max(a, b)});
    }
    // A bond named twice (from both ends, or by LINK and CONECT), once.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

}  // namespace

void HoldFileBonds(const std::vector<NamedBond>& bonds, int first, int last) {
    if (bonds.empty()) return;
    std::vector<std::string> identities;
    std::unordered_map<std::string, int> place;
    auto endOf = [&](const NamedBondEnd& e) {
        const auto [it, made] = place.emplace(identityOf(e), static_cast<int>(identities.size()));
        if (made) identities.push_back(it->first);
        return it->second;
    };
    std::vector<std::array<int, 2>> named;
    for (const NamedBond& bond : bonds) named.push_back({endOf(bond.ends[0]), endOf(bond.ends[1])});
    std::shared_ptr<const BondList> held;
    std::vector<int> heldAtoms;
    int heldBy = 0;
    for (int k = std::max(first, 1); k <= last && static_cast<size_t>(k) < MODELS.size(); ++k) {
        ModelRecord& m = MODELS[k];
        if (heldBy && namedAlike(heldAtoms, MODELS[heldBy], m)) {
            m.fileBonds = held;
            continue;
        }
        std::vector<int> atoms = atomsNamed(identities, m);
        BondList pairs = bondsOf(named, atoms);
        held = pairs.empty() ? nullptr : std::make_shared<const BondList>(std::move(pairs));
        heldAtoms = std::move(atoms);
        heldBy = k;
        m.fileBonds = held;
    }
}

}  // namespace quillon
