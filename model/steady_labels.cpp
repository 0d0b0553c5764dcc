/*
 * Keeps one running label version counter and decides when a caller may rely on it. CommandBegins
 * and CommandEnds bracket each command, and a SteadyLabels constructed in between marks the
 * running command steady. LabelVersion gives a nonzero version only while a command runs, is
 * marked steady and some SteadyLabels is still alive. LabelsChanged bumps the counter and stamps
 * it on one slot or on every slot at once; a slot's version is the later of the two stamps. With
 * QUILLON_LABEL_DIGEST defined, a digest taken at the begin is compared at the end, and a steady
 * command that changed it aborts.
 */
#include "model/steady_labels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/state.h"

namespace quillon {

namespace {

// Starts at 1 and only grows, so every version handed out is at least 1 and 0 stays free to mean
// no version.
uint64_t lastVersion = 1;
uint64_t everyModelFrom = 1;      // the version every slot took at once last
// Slots never stamped hold 0, which always loses to everyModelFrom.
std::vector<uint64_t> versionOf;  // by slot: the version it took on its own last
bool inCommand = false;
bool commandSteady = false;
int steadyScopes = 0;
#ifdef QUILLON_LABEL_DIGEST
uint64_t digestAtBegin = 0;
#endif

// FNV-1a over the bytes of fields.
struct Digest {
    uint64_t value = 1469598103934665603ull;
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t k = 0; k < size; ++k) value = (value ^ bytes[k]) * 1099511628211ull;
    }
    template <typename T>
    void add(const T& field) {
        add(&field, sizeof field);
    }
    // The terminating zero is hashed too, so "AB" then "C" and "A" then "BC" give different
    // digests.
    void addText(const char* text) { add(text, std::strlen(text) + 1); }
};

}  // namespace

void CommandBegins() {
    // A command begun inside another follows code of the outer one that may
    // have changed labels.
    if (inCommand) LabelsChanged(-1);
    inCommand = true;
    // A nested command starts undeclared: only its own SteadyLabels makes it steady.
    commandSteady = false;
#ifdef QUILLON_LABEL_DIGEST
    digestAtBegin = LabelDigest();
#endif
}

void CommandEnds() {
#ifdef QUILLON_LABEL_DIGEST
    if (commandSteady && LabelDigest() != digestAtBegin) {
        std::fprintf(stderr, "quillon: a command declared steady changed atom labels\n");
        std::abort();
    }
#endif
    // Stamping every slot here means that a version kept during an undeclared command never
    // matches one handed out later.
    if (!commandSteady) LabelsChanged(-1);
    inCommand = false;
    commandSteady = false;
}

SteadyLabels::SteadyLabels() {
    ++steadyScopes;
    // Outside a command only the scope count moves, so LabelVersion still returns 0.
    if (inCommand) commandSteady = true;
}

SteadyLabels::~SteadyLabels() { --steadyScopes; }

void LabelsChanged(int model) {
    ++lastVersion;
    if (model < 0) {
        everyModelFrom = lastVersion;
        return;
    }
    // New slots are filled with 0, so they fall back to everyModelFrom.
    if (versionOf.size() <= static_cast<size_t>(model)) versionOf.resize(static_cast<size_t>(model) + 1, 0);
    versionOf[model] = lastVersion;
}

uint64_t LabelVersion(int model) {
    // Once the last SteadyLabels is destroyed, the command stays marked steady but versions drop
    // to 0 until it ends.
    if (!inCommand || !commandSteady || steadyScopes == 0) return 0;
    const uint64_t own = model >= 0 && static_cast<size_t>(model) < versionOf.size() ? versionOf[model] : 0;
    // With everyModelFrom 5 and slot 2 stamped 7, slot 2 gets 7 and an unstamped slot 3 gets 5;
    // after LabelsChanged(-1) moves the counter to 8, both get 8.
    return own > everyModelFrom ? own : everyModelFrom;
}

uint64_t LabelDigest() {
    Digest d;
    for (const ModelRecord& m : MODELS) {
        const int atoms = AtomsHeld(m), residues = ResiduesHeld(m);
        d.add(atoms);
        d.add(residues);
        for (int i = 1; i <= atoms; ++i) {
            const PDBRecord& a = m.PDB[i];
            d.addText(a.atomName.c_str());
            d.addText(a.resName.c_str());
            d.addText(a.chain.c_str());
            d.add(a.resNum);
            d.add(a.resIndex);
            d.add(a.chainNumber);
        }
        for (int k = 1; k <= residues; ++k) {
            const DihedralRecord& r = m.DIH[k];
            d.addText(r.resName.c_str());
            d.addText(r.chain.c_str());
            d.add(r.resNum);
            d.add(r.resOrder);
            d.add(r.chainNumber);
            d.add(r.present);
        }
    }
    return d.value;
}

}  // namespace quillon
