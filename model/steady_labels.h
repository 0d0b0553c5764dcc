// The one record of changes to the atoms' labels (names, residue names,
// numbers and order, chains): each model slot has a label version, a number
// that every writer of labels moves on (ModelAtomsChanged() does, for the
// model builder, renumbering, copies and resets; renames, nomenclature
// switches, stereo swaps and library reads call it or LabelsChanged()).
// The atom layouts of angles, which cost a walk over every atom of an
// ensemble, keep the version they were found at and are used again while
// the version is the same (docs/ARCHITECTURE.md lists every kept result and
// its key).
//
// Versions are handed out only while a command declared steady runs: the
// command loop brackets each command; a command that only measures declares
// itself with a SteadyLabels at the top of its handler, before anything it
// does. Every other command may change labels anywhere, so its end moves
// every model on; code run outside the loop (tests, tools) or outside a
// declared command always finds version 0 and checks every time. In the
// sanitizer build a digest of every label taken when a command begins is
// compared when it ends, and a steady command that changed one aborts.
#pragma once
#include <cstdint>

namespace quillon {

void CommandBegins();
void CommandEnds();

// Declares the running command one that changes no atom label.
class SteadyLabels {
public:
    SteadyLabels();
    ~SteadyLabels();
    SteadyLabels(const SteadyLabels&) = delete;
    SteadyLabels& operator=(const SteadyLabels&) = delete;
};

// The labels of a model slot changed (model < 0: of every slot).
void LabelsChanged(int model);

// The version of the model's labels a check made now holds for: equal
// versions other than 0 mean no label of the model changed in between. 0
// when no steady command is running.
uint64_t LabelVersion(int model);

// A digest of the labels of every model slot.
uint64_t LabelDigest();

}  // namespace quillon
