// The fingerprint of the whole session: every global of model/state.h with
// its records (the models, restraints, shifts, couplings, sequence rows,
// spectra and peaks), the session's settings (core/session_start_values.h)
// and the state every module registers beside them (ModuleState, below),
// each part hashed by what it holds. A read refused must leave it as it
// found it: where reads are checked (QUILLON_CHECK_READS in the
// environment, as every test runs), the undo of a read takes it before the
// read and compares it after a refusal, and ends the program naming the
// parts that changed.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/state_hash.h"
#include "model/records.h"
#include "model/state.h"

namespace quillon {

// Each record type hashed field by field (a field added to a record is
// added here too: tests/model/test_state_fingerprint.cpp fails for a field
// left out).
void HashState(StateHash& h, const TagBlock& b);
void HashState(StateHash& h, const NefDesc& d);
void HashState(StateHash& h, const CifDesc& d);
void HashState(StateHash& h, const PDBRecord& a);
void HashState(StateHash& h, const DihedralRecord& r);
void HashState(StateHash& h, const ChainRecord& c);
void HashState(StateHash& h, const ResidueRange& r);
void HashState(StateHash& h, const RdcAxis& a);
void HashState(StateHash& h, const AtomLines& lines);
void HashState(StateHash& h, const AtomSiteRows& rows);
void HashState(StateHash& h, const ModelRecord& m);
void HashState(StateHash& h, const AtomIndexList& l);
void HashState(StateHash& h, const AtomDesc& d);
void HashState(StateHash& h, const ModelDistances& d);
void HashState(StateHash& h, const NoeRecord& r);
void HashState(StateHash& h, const AcoAlternative& a);
void HashState(StateHash& h, const AcoRecord& r);
void HashState(StateHash& h, const RdcListTensor& t);
void HashState(StateHash& h, const RdcRecord& r);
void HashState(StateHash& h, const CsColumnTags& t);
void HashState(StateHash& h, const CSRecord& r);
void HashState(StateHash& h, const JcoupRecord& r);
void HashState(StateHash& h, const NoeAtRecord& r);
void HashState(StateHash& h, const SpectrumRecord& s);
void HashState(StateHash& h, const PeakRecord& p);
void HashState(StateHash& h, const PeakRestraintLink& l);
void HashState(StateHash& h, const SeqNefRecord& r);
void HashState(StateHash& h, const SeqStarRecord& r);
void HashState(StateHash& h, const ModelRange& r);
void HashState(StateHash& h, const ModelRangeTable& t);
void HashState(StateHash& h, const DisulfidePair& p);
template <size_t N>
void HashState(StateHash& h, const PooledStr<N>& s) {
    HashState(h, s.text());
}
inline void HashState(StateHash& h, const NameColumns& n) { HashState(h, n.all()); }
template <typename T>
void HashState(StateHash& h, const PerModel<T>& values) {
    HashState(h, values.unset());
    HashState(h, values.slots());
}

template <typename T>
struct IsHeldList : std::false_type {};
template <typename T>
struct IsHeldList<std::vector<T>> : std::true_type {};

// State a module keeps of its own beside the globals of model/state.h (a
// reader's memory between the files it reads, a list it holds aside):
// registered once, by name, in the module's own source, so that the undo of
// every read holds it (and gives it back when the read is refused) and the
// fingerprint of the session holds it. A list that reads only append to
// may be held as its length (HeldByRead::Appended).
class ModuleState {
public:
    template <typename T>
    ModuleState(const char* name, T& state, HeldByRead held = HeldByRead::Whole);

    // What gives the state back as the read found it.
    using GiveBack = std::function<void()>;
    struct Entry {
        const char* name;
        std::function<GiveBack()> hold;
        std::function<void(StateHash&)> hash;
    };
    // Every state registered, in the order of registration.
    static const std::vector<Entry>& All();

private:
    static void add(Entry entry);
};

template <typename T>
ModuleState::ModuleState(const char* name, T& state, HeldByRead held) {
    std::function<GiveBack()> hold;
    if constexpr (IsHeldList<T>::value) {
        if (held == HeldByRead::Appended) {
            hold = [&state] {
                return GiveBack([&state, length = state.size()] {
                    if (state.size() > length)
                        state.erase(state.begin() + static_cast<std::ptrdiff_t>(length), state.end());
                });
            };
        }
    }
    if (!hold) hold = [&state] { return GiveBack([&state, kept = state]() mutable { state = std::move(kept); }); };
    add({name, std::move(hold), [&state](StateHash& h) { HashState(h, state); }});
}

// The parts of the session, each with the hashes of what it holds: one for
// a value, one per record for a list (the first a list's length).
class StateFingerprint {
public:
    // The session as it stands.
    static StateFingerprint OfSession();
    // The parts that differ from `before`, named (a list by its first record
    // that differs).
    std::vector<std::string> changedFrom(const StateFingerprint& before) const;

    struct Part {
        std::string name;
        int first;                     // the index of a list's first record
        std::vector<uint64_t> hashes;  // a value's; a list's length, then its records'
    };

private:
    std::vector<Part> parts_;
};

// Whether reads are checked: QUILLON_CHECK_READS set in the environment.
bool ReadsChecked();

}  // namespace quillon
