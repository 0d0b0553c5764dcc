#include "model/read_undo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <new>
#include <optional>
#include <string>

#include "core/session_start_values.h"
#include "model/atom_index.h"
#include "model/state_fingerprint.h"

namespace quillon {

namespace {

// The read in progress: the undo every reader inside it takes part in.
StateBeforeRead* readInProgress = nullptr;

// The records of a list after its first `kept` let go, and the record
// after them made its end record; out of memory, a record read stays there,
// marked as no record.
template <typename T>
void dropRecordsFrom(std::vector<T>& list, size_t kept) {
    if (kept >= list.size()) return;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept) + 1, list.end());
    try {
        list[kept] = T();
    } catch (const std::bad_alloc&) {
    }
    list[kept].present = false;
}

// The records of a list held before the read that the read changed, each
// as it was before its first change (looked up by index: a read may change
// every record held).
template <typename Record>
struct ChangedRecords {
    std::vector<std::pair<int, Record>> kept;
    std::vector<bool> isKept;  // by index, made when the first is kept

    // Record `index` of `list`, of the `held` records (by index below it)
    // held before the read, is about to change.
    void keep(const std::vector<Record>& list, int index, int held) {
        if (index < 0 || index >= held) return;
        if (isKept.empty()) isKept.resize(static_cast<size_t>(held));
        if (isKept[index]) return;
        isKept[index] = true;
        kept.emplace_back(index, list[index]);
    }

    void giveBack(std::vector<Record>& list) {
        for (auto& record : kept) list[record.first] = std::move(record.second);
    }
};

}  // namespace

// The settings of the session (core/session_start_values.h) as a read
// found them; those of the command being run are its own.
struct SessionAsFound {
#define QUILLON_HOLD_SESSION_GLOBAL(name, start, onFullReset, part) decltype(name) name##_ = name;
    QUILLON_SESSION_START_VALUES(QUILLON_HOLD_SESSION_GLOBAL)
#undef QUILLON_HOLD_SESSION_GLOBAL

    void giveBack() {
#define QUILLON_GIVE_BACK_SESSION_GLOBAL(name, start, onFullReset, part) \
    if (SessionPart::part == SessionPart::Session) name = std::move(name##_);
        QUILLON_SESSION_START_VALUES(QUILLON_GIVE_BACK_SESSION_GLOBAL)
#undef QUILLON_GIVE_BACK_SESSION_GLOBAL
    }
};

// What the whole read holds: every global, the session's settings, the
// lengths of the record lists (reads append to them), the records held that
// the read changed, the lists it set aside, the working slot and the model
// slots past the last model, and the state the modules registered; where
// reads are checked, the fingerprint of the session.
struct StateBeforeRead::Found {
    Found()
        : models(total_models),
          noes(noecount),
          acos(acocount),
          rdcs(sanicount),
          shifts(cshiftcount),
          couplings(jcoupcount) {
        if (ReadsChecked()) fingerprint = StateFingerprint::OfSession();
        if (!MODELS.empty()) working = MODELS[0];
        if (static_cast<size_t>(total_models) + 1 < MODELS.size())
            slotsAbove.assign(MODELS.begin() + total_models + 1, MODELS.end());
        for (const ModuleState::Entry& state : ModuleState::All()) modules.push_back(state.hold());
    }

    StateFingerprint fingerprint;
    GlobalsAsFound globals;
    SessionAsFound session;
    int models, noes, acos, rdcs, shifts, couplings;
    std::optional<ModelRecord> working;   // slot 0, which reads update
    std::vector<ModelRecord> slotsAbove;  // the average and spare slots
    ChangedRecords<NoeRecord> changedNoes;
    ChangedRecords<CSRecord> changedShifts;
    std::vector<NoeRecord> asideNoes;
    std::vector<AcoRecord> asideAcos;
    bool noesAside = false, acosAside = false;
    std::vector<ModuleState::GiveBack> modules;

    // Moves only, no allocation: it runs while a read that ran out of
    // memory ends, after what the read added is let go.
    void giveBack() {
        if (noesAside) NOE.swap(asideNoes);
        if (acosAside) ACO.swap(asideAcos);
        // 1-based lists, their records then an end record; the shifts from 0.
        dropRecordsFrom(NOE, noes + 1);
        dropRecordsFrom(ACO, acos + 1);
        dropRecordsFrom(RDC, rdcs + 1);
        dropRecordsFrom(JCOUP, couplings + 1);
        if (shifts >= 0) dropRecordsFrom(CS, shifts);
        changedNoes.giveBack(NOE);
        changedShifts.giveBack(CS);
        giveModelsBack();
        globals.giveBack();
        session.giveBack();
        for (auto& module : modules) module();
    }

    void giveModelsBack() {
        MODELS.erase(MODELS.begin() + std::min(MODELS.size(), static_cast<size_t>(models) + 1), MODELS.end());
        MODELS.insert(MODELS.end(), std::make_move_iterator(slotsAbove.begin()),
                      std::make_move_iterator(slotsAbove.end()));
        if (!MODELS.empty() && working) MODELS[0] = std::move(*working);
        // Every model's atom index is made again at its next use (no
        // allocation, as the index of one slot would make).
        ModelAtomsChanged(-1);
    }

    // Where reads are checked: the parts of the session the refused read
    // left changed end the program, named.
    void checkGivenBack() const {
        if (!ReadsChecked()) return;
        const std::vector<std::string> changed = StateFingerprint::OfSession().changedFrom(fingerprint);
        if (changed.empty()) return;
        std::fprintf(stderr, "** a refused read left the session changed:");
        for (const std::string& part : changed) std::fprintf(stderr, " %s;", part.c_str());
        std::fprintf(stderr, "\n");
        std::abort();
    }
};

StateBeforeRead::StateBeforeRead(Unsettled unsettled)
    : whole_(readInProgress ? readInProgress : this), unsettled_(unsettled) {
    if (whole_ != this) return;
    found_ = std::make_unique<Found>();
    readInProgress = this;
}

StateBeforeRead::~StateBeforeRead() {
    // A part left unsettled leaves the read to the whole read.
    if (whole_ != this || settled_) return;
    const bool unwinding = std::uncaught_exceptions() > 0;
    if (!unwinding && unsettled_ == Unsettled::Keep) {
        keep();
        return;
    }
    giveBack();
    if (unwinding)
        std::printf("\n  > ** The read did not end: nothing read, what was held stays as it was (%d models)\n",
                    found_->models);
}

void StateBeforeRead::refuse() {
    if (whole_ != this) settled_ = true;
    whole_->giveBack();
}

void StateBeforeRead::giveBack() {
    if (settled_) return;
    settle();
    refused_ = true;
    found_->giveBack();
    // A read that ran out of memory is given back as its exception passes:
    // no fingerprint is made then.
    if (std::uncaught_exceptions() == 0) found_->checkGivenBack();
}

void StateBeforeRead::keep() {
    if (settled_) return;
    if (whole_ != this) {
        settled_ = true;
        return;
    }
    settle();
    found_->globals.keep();
}

// A read settled is no longer in progress: a read begun after it (while
// this one's scope goes on) is a read of its own.
void StateBeforeRead::settle() {
    settled_ = true;
    if (readInProgress == this) readInProgress = nullptr;
}

bool StateBeforeRead::refused() const { return whole_->refused_; }

// The distances count from 1, the shifts from 0.
void StateBeforeRead::keepDistance(int index) {
    Found& f = *whole_->found_;
    if (index >= 1 && !f.noesAside) f.changedNoes.keep(NOE, index, f.noes + 1);
}

void StateBeforeRead::keepShift(int index) {
    Found& f = *whole_->found_;
    f.changedShifts.keep(CS, index, f.shifts);
}

namespace {

// The list `held` taken out of `list`, which starts again empty at record 1.
template <typename Record>
void setAside(std::vector<Record>& list, int& count, std::vector<Record>& held, bool& aside) {
    if (aside) return;
    held.swap(list);
    list.assign(2, Record());
    list[1].present = false;
    count = 0;
    aside = true;
}

}  // namespace

void StateBeforeRead::setAsideDistances() {
    Found& f = *whole_->found_;
    setAside(NOE, noecount, f.asideNoes, f.noesAside);
}

void StateBeforeRead::setAsideDihedrals() {
    Found& f = *whole_->found_;
    setAside(ACO, acocount, f.asideAcos, f.acosAside);
}

void KeepHeldShift(int index) {
    if (readInProgress) readInProgress->keepShift(index);
}

void RefuseReadInProgress() {
    if (readInProgress) readInProgress->refuse();
}

void KeepReadInProgress() {
    if (readInProgress) readInProgress->keep();
}

bool ReadInProgress() { return readInProgress != nullptr; }

int StateBeforeRead::modelsFound() const { return whole_->found_->models; }

}  // namespace quillon
