#include "model/atom_index.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/state.h"
#include "model/steady_labels.h"

namespace quillon {

namespace {

// Items grouped by an integer key: the keys in ascending order, and for key
// k the items items[starts[k] .. starts[k+1]), ascending. Keys that lie close
// together (residue numbers, residue order) are also found by their offset
// from the first key, in place of a search for every atom of every restraint.
struct Grouping {
    std::vector<int> keys, starts, items;
    std::vector<int> byOffset;  // the k of key keys[0] + offset, -1 for none; empty when the keys spread

    template <typename KeyOf>
    void build(int count, KeyOf keyOf) {
        std::vector<std::pair<int, int>> pairs;
        pairs.reserve(count);
        for (int i = 1; i <= count; ++i) pairs.emplace_back(keyOf(i), i);
        std::sort(pairs.begin(), pairs.end());
        keys.clear();
        starts.clear();
        items.clear();
        items.reserve(pairs.size());
        for (size_t p = 0; p < pairs.size(); ++p) {
            if (p == 0 || pairs[p].first != pairs[p - 1].first) {
                keys.push_back(pairs[p].first);
                starts.push_back(static_cast<int>(p));
            }
            items.push_back(pairs[p].second);
        }
        starts.push_back(static_cast<int>(items.size()));
        byOffset.clear();
        if (keys.empty()) return;
        const int64_t span = static_cast<int64_t>(keys.back()) - keys.front() + 1;
        if (span > 4 * static_cast<int64_t>(keys.size()) + 64) return;
        byOffset.assign(static_cast<size_t>(span), -1);
        for (size_t k = 0; k < keys.size(); ++k)
            byOffset[static_cast<size_t>(static_cast<int64_t>(keys[k]) - keys.front())] = static_cast<int>(k);
    }

    IndexSpan find(int key) const {
        size_t k;
        if (!byOffset.empty()) {
            const int64_t offset = static_cast<int64_t>(key) - keys.front();
            if (offset < 0 || offset >= static_cast<int64_t>(byOffset.size()) || byOffset[offset] < 0)
                return IndexSpan();
            k = static_cast<size_t>(byOffset[offset]);
        } else {
            auto it = std::lower_bound(keys.begin(), keys.end(), key);
            if (it == keys.end() || *it != key) return IndexSpan();
            k = static_cast<size_t>(it - keys.begin());
        }
        return IndexSpan{items.data() + starts[k], items.data() + starts[k + 1]};
    }
};

struct ModelIndex {
    bool built = false;
    uint64_t generation = 0;  // generation of the slot it was built for
    int natoms = -1, nres = -1;
    Grouping atomsByNumber, atomsByOrder, residuesByNumber;
    std::vector<int> places;  // by residue record, PlaceAlongChain
    bool placesAreNumbers = true;
};

std::vector<ModelIndex> indexes;
std::vector<uint64_t> generations;
uint64_t changeCounter = 0;

bool slotExists(int model) { return model >= 0 && static_cast<size_t>(model) < MODELS.size(); }

int atomsHeld(const ModelRecord& m) { return std::max(0, std::min<int>(m.natoms, static_cast<int>(m.PDB.size()) - 1)); }
int residuesHeld(const ModelRecord& m) {
    return std::max(0, std::min<int>(m.nres, static_cast<int>(m.DIH.size()) - 1));
}

ModelIndex& rebuiltIndex(int model) {
    if (indexes.size() <= static_cast<size_t>(model)) indexes.resize(model + 1);
    if (generations.size() <= static_cast<size_t>(model)) generations.resize(model + 1, 0);
    ModelIndex& x = indexes[model];
    const ModelRecord& m = MODELS[model];
    const int natoms = atomsHeld(m), nres = residuesHeld(m);
    x.atomsByNumber.build(natoms, [&](int i) { return m.PDB[i].resNum; });
    x.atomsByOrder.build(natoms, [&](int i) { return m.PDB[i].resIndex; });
    x.residuesByNumber.build(nres, [&](int r) { return m.DIH[r].resNum; });
    x.places.assign(static_cast<size_t>(nres) + 1, 0);
    for (int r = 1; r <= nres; ++r) {
        const DihedralRecord& here = m.DIH[r];
        const bool follows = r > 1 && m.DIH[r - 1].chainNumber == here.chainNumber &&
                             here.resNum >= m.DIH[r - 1].resNum;
        x.places[r] = follows ? std::max(here.resNum, x.places[r - 1] + 1) : here.resNum;
    }
    x.placesAreNumbers = true;
    for (int r = 1; r <= nres; ++r) x.placesAreNumbers = x.placesAreNumbers && x.places[r] == m.DIH[r].resNum;
    x.natoms = natoms;
    x.nres = nres;
    x.generation = generations[model];
    x.built = true;
    return x;
}

// The index of a model slot when it is current, none when the slot changed
// since it was built. The counts are checked as well: a reader that forgot
// to report a fill still gets a fresh index when the model's size changed.
// Asked apart from the building: restraint rows ask it for every atom.
const ModelIndex* currentIndex(int model) {
    const size_t slot = static_cast<size_t>(model);
    if (slot >= indexes.size() || slot >= generations.size()) return nullptr;
    const ModelIndex& x = indexes[slot];
    const ModelRecord& m = MODELS[slot];
    const bool current = x.built && x.generation == generations[slot] && x.natoms == atomsHeld(m) &&
                         x.nres == residuesHeld(m);
    return current ? &x : nullptr;
}

// Looks a key up and checks the items found still carry it; an index left
// stale by an unreported change is rebuilt once.
template <typename Select, typename KeyOfItem>
IndexSpan lookUp(int model, int key, Select select, KeyOfItem keyOfItem) {
    if (!slotExists(model)) return IndexSpan();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ModelIndex* index = currentIndex(model);
        IndexSpan s = select(index ? *index : rebuiltIndex(model)).find(key);
        bool current = true;
        for (int i : s)
            if (keyOfItem(MODELS[model], i) != key) current = false;
        if (current) return s;
        ModelAtomsChanged(model);
    }
    return IndexSpan();
}

}  // namespace

void ModelAtomsChanged(int model) {
    LabelsChanged(model);
    ++changeCounter;
    if (model < 0) {
        for (uint64_t& g : generations) g = changeCounter;
        return;
    }
    if (generations.size() <= static_cast<size_t>(model)) generations.resize(model + 1, 0);
    generations[model] = changeCounter;
}

uint64_t ModelGeneration(int model) {
    if (model < 0 || static_cast<size_t>(model) >= generations.size()) return 0;
    return generations[model];
}

IndexSpan AtomsOfResidue(int model, int resNum) {
    return lookUp(
        model, resNum, [](const ModelIndex& x) -> const Grouping& { return x.atomsByNumber; },
        [](const ModelRecord& m, int i) { return m.PDB[i].resNum; });
}

IndexSpan AtomsOfResidueOrder(int model, int resIndex) {
    return lookUp(
        model, resIndex, [](const ModelIndex& x) -> const Grouping& { return x.atomsByOrder; },
        [](const ModelRecord& m, int i) { return m.PDB[i].resIndex; });
}

int PlaceAlongChain(int model, int r) {
    if (!slotExists(model)) return 0;
    const ModelIndex* index = currentIndex(model);
    const ModelIndex& x = index ? *index : rebuiltIndex(model);
    return r >= 1 && static_cast<size_t>(r) < x.places.size() ? x.places[r] : 0;
}

bool PlacesAreNumbers(int model) {
    if (!slotExists(model)) return true;
    const ModelIndex* index = currentIndex(model);
    return (index ? *index : rebuiltIndex(model)).placesAreNumbers;
}

IndexSpan ResiduesNumbered(int model, int resNum) {
    return lookUp(
        model, resNum, [](const ModelIndex& x) -> const Grouping& { return x.residuesByNumber; },
        [](const ModelRecord& m, int r) { return m.DIH[r].resNum; });
}

}  // namespace quillon
