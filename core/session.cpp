/*
 * Defines the session globals from one X-macro list of start values, and runs the reset hooks that
 * modules register while the program loads. Two hooks in this file restore the globals: the full
 * reset gives back only those marked Restart, and the reset to start-up gives back every one.
 * Hooks run in the order they registered.
 */
#include "core/session.h"

#include "core/session_start_values.h"

namespace quillon {

// Each entry expands to a definition such as `decltype(Option1) Option1 ("unknown");`, taking the
// type from the extern declaration.
#define QUILLON_DEFINE_SESSION_GLOBAL(name, start, onFullReset, part) decltype(name) name start;
QUILLON_SESSION_START_VALUES(QUILLON_DEFINE_SESSION_GLOBAL)
#undef QUILLON_DEFINE_SESSION_GLOBAL

namespace {

struct RegisteredReset {
    ResetScope scope;
    void (*forget)();
};

// Filled while the program loads, before main runs.
std::vector<RegisteredReset>& registeredResets() {
    // Function-local, so ResetHook objects built during static initialisation of other files find
    // the vector already built, whatever order the files initialise in.
    static std::vector<RegisteredReset> hooks;
    return hooks;
}

void restoreSessionStartValues(bool fullReset) {
// With fullReset false every global is restored; with true only Restart ones (entrada, NamFile).
// `history`'s `{}` becomes `history = decltype(history) {}`.
#define QUILLON_RESTORE_SESSION_GLOBAL(name, start, onFullReset, part) \
    if (!fullReset || OnFullReset::onFullReset == OnFullReset::Restart) name = decltype(name) start;
    QUILLON_SESSION_START_VALUES(QUILLON_RESTORE_SESSION_GLOBAL)
#undef QUILLON_RESTORE_SESSION_GLOBAL
}

const ResetHook restartOnFullReset(ResetScope::FullReset, [] { restoreSessionStartValues(true); });
const ResetHook restartAtStartUp(ResetScope::StartUpOnly, [] { restoreSessionStartValues(false); });

}  // namespace

ResetHook::ResetHook(ResetScope scope, void (*forget)()) { registeredResets().push_back({scope, forget}); }

// The full reset runs only FullReset hooks; the reset to start-up runs all of them, so both hooks
// above run then.
void RunResetHooks(bool fullReset) {
    for (const RegisteredReset& hook : registeredResets())
        if (!fullReset || hook.scope == ResetScope::FullReset) hook.forget();
}

}  // namespace quillon
