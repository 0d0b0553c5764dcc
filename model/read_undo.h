// The undo of a read: a file refused part-way (cut inside a row, changed
// while it was read, a list past its capacity, a read that runs out of
// memory) leaves every list, table and flag as the read found them. Every
// reader holds one for the time it reads, and it holds everything a read
// may change, whatever the read's kind: every global of model/
// start_values.h, the settings of the session, the state the modules
// register (ModuleState, model/state_fingerprint.h), the lengths of the
// record lists and the records held that the read changed, the working
// model slot and the slots past the last model. Where reads are checked
// (QUILLON_CHECK_READS, as every test runs), the fingerprint of the whole
// session is taken before the read and compared after a refusal: a read
// that leaves any part changed ends the program, naming it.
//
//   StateBeforeRead before(StateBeforeRead::Unsettled::Keep);
//   ... append records; before.keepDistance(i) before record i held changes
//   if (cut) { before.refuse(); return; }   // everything given back now
//
// A reader that runs inside another's read (the coordinates of an NMR-STAR
// file, the restraints of a NEF file) takes part in that read: its refusal
// refuses the whole file, and the outer read gives back what both changed.
// ModelsBeforeRead (coords/model_builder.h) and RestraintsBeforeRead
// (restraints/restraint_builder.h) are the coordinate and restraint
// readers' forms of it. What follows a read and changes what was held before
// it (the NEF rows of the restraints after a shift list, the working slot
// after a coordinate read) runs once the read is kept.
// tests/undo/test_refused_reads.cpp runs every reader out of memory
// part-way, after lists of every kind are held, and fails for a reader of
// the format switch it does not run.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "model/records.h"
#include "model/state.h"

namespace quillon {

class StateBeforeRead {
public:
    // What the end of its scope does with a read neither kept nor refused
    // (a read that ends by an exception, as one out of memory does, is
    // always given back).
    enum class Unsettled { Keep, GiveBack };

    explicit StateBeforeRead(Unsettled unsettled);
    ~StateBeforeRead();
    StateBeforeRead(const StateBeforeRead&) = delete;
    StateBeforeRead& operator=(const StateBeforeRead&) = delete;

    // The read is refused: everything it changed goes back now (of the
    // whole read this one is part of); later calls and keep() do nothing.
    void refuse();
    // The read is taken; inside another read, the other read settles it
    // (as it does a part that ends neither kept nor refused).
    void keep();
    bool refused() const;

    // Distance restraint `index`, held before the read, is about to change
    // (or shift `index`, counted from 0).
    void keepDistance(int index);
    void keepShift(int index);
    // A file that replaces a list (CONGEN, IMPACT): the list held is set
    // aside, whole, and starts again empty at record 1.
    void setAsideDistances();
    void setAsideDihedrals();

    // The models held when the read began.
    int modelsFound() const;

private:
    struct Found;
    StateBeforeRead* whole_;  // the read this one is part of; itself when none
    Unsettled unsettled_;
    bool settled_ = false, refused_ = false;
    std::unique_ptr<Found> found_;  // held by the whole read only

    void giveBack();
    void settle();
};

// Shift `index` (counted from 0), held before the read in progress, is
// about to change: that read keeps it (outside a read, nothing).
void KeepHeldShift(int index);
// The read in progress is refused (StateBeforeRead::refuse()), or kept
// (keep()).
void RefuseReadInProgress();
void KeepReadInProgress();
// Whether a read is in progress: one begun and neither kept nor refused.
bool ReadInProgress();

}  // namespace quillon
