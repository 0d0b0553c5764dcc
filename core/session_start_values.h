// The start value of every global of core/session.h, written once, in the
// form of model/start_values.h: the definitions take these values, the
// reset to start-up gives every one of them back, and the full reset of the
// `initial` command gives back those marked Restart.
//
//   X(global, its start value as constructor arguments, Restart | Keep,
//     Session | Command)
//
// Session: a setting the session keeps, which no read changes (the undo of
// a read holds it and the fingerprint of the session, model/
// state_fingerprint.h, holds it); Command: the command being run, its line,
// its words, the file it opened and the history line it adds, which a read
// uses as it runs.
#pragma once

#include "core/capacities.h"
#include "core/session.h"

namespace quillon {

// What the full reset of the `initial` command does with a global: gives it
// its start value again, or keeps it as it is.
enum class OnFullReset { Restart, Keep };

// Whether a global of the list is a setting the session keeps or belongs to
// the command being run.
enum class SessionPart { Session, Command };

}  // namespace quillon

// clang-format off
#define QUILLON_SESSION_START_VALUES(X) \
    X(Interactive,   (1),           Keep,    Session) \
    X(DEBUG,         (0),           Keep,    Session) \
    X(VERBOSE,       (0),           Keep,    Session) \
    X(Rows,          (0),           Keep,    Session) \
    X(Cols,          (0),           Keep,    Session) \
    X(entrada,       (""),          Restart, Command) \
    X(NamFile,       (""),          Restart, Command) \
    X(fpi,           (nullptr),     Keep,    Command) \
    X(Cmnd,          (""),          Keep,    Command) \
    X(Option1,       ("unknown"),   Keep,    Command) \
    X(Option2,       ("unknown"),   Keep,    Command) \
    X(Option3,       ("unknown"),   Keep,    Command) \
    X(Option4,       ("unknown"),   Keep,    Command) \
    X(Option5,       ("unknown"),   Keep,    Command) \
    X(palabra,       (""),          Keep,    Command) \
    X(history,       {},            Keep,    Command) \
    X(count_history, (0),           Keep,    Command)
// clang-format on
